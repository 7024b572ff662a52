#pragma once

#include "platform/ScreenGrabber.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QString>
#include <functional>
#include <optional>

class SelectionOverlay;

// Screenshots: of an area, a window or the whole screen under the pointer.
// An area or window is picked on one selection overlay per screen; the shot
// then opens in an annotation editor, or, with the editor switched off
// ("duzenleyiciAc"), is copied and saved into the shots folder
// ("kayitKlasoru").
class Capture : public QObject {
    Q_OBJECT
public:
    enum class Kind { Area, Window, Full };
    // "alan", "pencere", "tam"; from text by exact match only.
    static QString kindText(Kind kind);
    static std::optional<Kind> kindFromText(const QString& text);

    // What an overlay reports when the user is done.
    struct Selection {
        enum class Type { Rect, Window, Cancelled };
        Type type = Type::Cancelled;
        QRectF rect;                 // Rect: global points
        QPointer<QScreen> screen;    // Rect: the screen it was dragged on
        GrabbedWindow window;        // Window: the window clicked

        static Selection area(const QRectF& rect, QScreen* screen);
        static Selection ofWindow(const GrabbedWindow& window);
        static Selection cancelled() { return {}; }
    };

    static Capture& shared();

    // Starts a capture of `kind`. A selection still open is closed first;
    // a start that was not yet shown is dropped for the newer one.
    void start(Kind kind);

    // Other programs' windows that can be picked: visible, larger than 40
    // points each way, topmost first. Empty when none can be listed.
    static QList<GrabbedWindow> candidateWindows();

    // Captures `rect` (global points) on `screen` with this program's own
    // windows out of the picture, and delivers it. Reading waits briefly only
    // when one of those windows was on the screen (still shown, or hidden in
    // the last moment), so the windows beneath have repainted.
    void captureRect(const QRectF& rect, QScreen* screen);
    void captureWindow(const GrabbedWindow& window);

    // Called on the main thread with the written path, or with nothing
    // after the toast "Kaydedilemedi: …" has been shown.
    using SaveDone = std::function<void(const std::optional<QString>&)>;

    // Writes `image` as a PNG into `folder` (the shots folder when empty).
    // Never replaces a file: a name taken already gets " 2", " 3"… The file
    // is named for the moment of this call; encoding and writing happen on
    // a worker thread and `done` follows on the main thread.
    static void saveAsync(const QImage& image, const QString& folder, SaveDone done);
    // Puts `image` on the clipboard as PNG data and as an image sized
    // pixels ÷ `scale`, once encoded off the main thread; then `done`.
    static void copyAsync(const QImage& image, double scale, std::function<void()> done = {});
    // Both with one encoding: the clipboard first, then the file.
    static void copyAndSaveAsync(const QImage& image, double scale, const QString& folder, SaveDone done);
    // Waits up to `timeoutMs` for copies and saves still in progress and
    // finishes them now. True when none is left. Quitting does this too.
    static bool finishPending(int timeoutMs);
    static QString saveFolder();
    static bool openEditor();

    // The shot file name for a moment, before any clash suffix.
    static QString fileName(const QDateTime& when, int attempt = 1);

    // The open overlays, in the order of the screens.
    QList<SelectionOverlay*> overlays() const;

signals:
    // After the overlays of a selection are all shown.
    void overlaysShown();

private:
    Capture() = default;
    void cancel();
    void finish(const Selection& selection);
    void showOverlays(Kind kind, quint64 generation);
    void deliver(const QImage& image, double scale);
    // The editor off: `bands` of the screen encoded as they are read.
    void deliver(std::shared_ptr<ScreenBands> bands, double scale);

    QList<QPointer<SelectionOverlay>> m_overlays;
    quint64 m_generation = 0;
    bool m_cursorPushed = false;
};
