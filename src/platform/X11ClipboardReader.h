#pragma once

#include "platform/Pasteboard.h"

#include <QObject>
#include <functional>
#include <memory>

// Reads the CLIPBOARD selection that another X client owns, on a thread of
// its own and over an X connection of its own: an owner that answers slowly,
// or never, holds up nothing but that thread, and the program's windows,
// timers and hot keys go on.
//
// One read at a time, in the order asked. Each read gets a snapshot of the
// contents as they are when it starts: formats() asks the owner for its
// TARGETS, data() for one target (large answers arrive in pieces, INCR);
// each waits at most kAnswerMs for an answer, or for the next piece. An owner
// that stays silent is not asked again in the same snapshot: formats() and
// data() then answer empty. A read that still waits when the next one is
// asked gives up at once (its contents are gone from the clipboard anyway).
class X11ClipboardReader {
public:
    // Null when no X display can be reached.
    static std::unique_ptr<X11ClipboardReader> open();
    ~X11ClipboardReader();

    // Runs `job` on the reader's thread with a snapshot of the clipboard,
    // then `done` on the application's (UI) thread, unless `context` (an
    // object of that thread) is gone by then.
    void read(QObject* context, std::function<void(Pasteboard::Snapshot&)> job, std::function<void()> done);

    // How long a request waits for the owner's answer, or for the next piece
    // of a large one: as patient as Qt's own clipboard, since nothing else
    // waits meanwhile (a newer read ends the wait at once).
    static constexpr int kAnswerMs = 5000;
    // The most one format may bring (a larger answer is not taken).
    static constexpr qsizetype kMaxBytes = qsizetype(512) << 20;

    struct Impl;

private:
    X11ClipboardReader() = default;
    std::unique_ptr<Impl> d;
};
