#pragma once

#include <QByteArray>
#include <QObject>

// Watches drags that other programs start, for the file shelf.
//
// Every drag has a change count of its own: the count moves once when a new
// drag begins. For the latest drag the watcher tells whether it carries files
// (its "text/uri-list" names at least one "file:" URL). Reports arrive on the
// main thread:
//   dragMoved()     a drag of another program is under way; changeCount() and
//                   carriesFiles() describe it. It may come more than once for
//                   the same drag.
//   mouseReleased() the left mouse button went up anywhere.
//
// The X11 backend listens on a connection of its own: XFixes selection-owner
// notices on "XdndSelection" (each new drag source takes that selection, so
// the notice count is the change count), a conversion of the selection to
// "text/uri-list" that is answered asynchronously, and XInput2 raw button
// releases on the root window. Nothing polls the pointer. Without X11 (pure
// Wayland, offscreen) start() fails and nothing is ever reported.
class DragWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers with the display. False when the drags cannot be watched.
    virtual bool start() = 0;
    // The change count of the latest drag seen (0 before any).
    virtual qint64 changeCount() const = 0;
    // Whether the latest drag carries files.
    virtual bool carriesFiles() const = 0;

    // The program's watcher (the X11 one); created on first use. Tests may
    // install another with setStandard (the caller keeps ownership).
    static DragWatcher& standard();
    static void setStandard(DragWatcher* watcher);

    // True when a "text/uri-list" payload names at least one "file:" URL.
    static bool uriListCarriesFiles(const QByteArray& uriList);

signals:
    void dragMoved();
    void mouseReleased();
};
