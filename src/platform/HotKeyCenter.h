#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <cstdint>

// The system-wide keyboard shortcut service: grabs (key code, modifier mask)
// pairs (the stored form of KeyCodes.h) for the whole desktop and reports the
// id of the one pressed, once per press.
//
// The real backend grabs the key on the X root window, with every NumLock and
// CapsLock variant so that a shortcut works whatever the lock state. A grab
// another client already holds is refused (the X server answers BadAccess to
// the checked request), as is every grab without an X11 display (pure
// Wayland). Presses arrive through a native event filter on the main thread;
// a key held down reports once until it is released.
//
// A key's release reaches the root window only while nobody else has the
// keyboard: when a window grabs it (a selection overlay of this program, the
// shortcut recorder, another program) the release goes to that window. So the
// backend never waits on the release alone: while it counts a key as held it
// asks the server for the keyboard's real state every few tens of
// milliseconds and takes a key found up as released. A grab made (register,
// or the regrab after a keymap change) while its key is physically down
// counts that key as held, so its auto-repeats do not fire the shortcut.
// Callers that grab the keyboard, or suspend and re-register the shortcuts,
// need to do nothing for this.
class HotKeyCenter : public QObject {
    Q_OBJECT
public:
    // A registration; 0 is never a valid one.
    using Ref = quint64;

    using QObject::QObject;

    // The program's service, created on first use. Tests may install another
    // (the caller keeps ownership); null restores the real one.
    static HotKeyCenter& shared();
    static void setShared(HotKeyCenter* center);

    // Grabs the pair for `id`; the reference of the grab, or 0 when the system
    // refused it (taken by another program, no such key, no X11 display).
    virtual Ref registerHotKey(uint32_t key, uint32_t mods, uint32_t id) = 0;
    // Releases a grab this service made; unknown references are ignored.
    virtual void unregisterHotKey(Ref ref) = 0;

signals:
    // A registered shortcut was pressed. Emitted from the event handler:
    // receivers only schedule their work.
    void pressed(uint32_t id);
};

// Tells a key's first press from the auto-repeats that follow while it is held.
// X reports a held key either as more presses (detectable auto-repeat) or as
// release/press pairs with the same server time; both are repeats.
class KeyRepeatFilter {
public:
    // True when this press of `keycode` at server time `time` is a new press.
    bool press(uint32_t keycode, uint32_t time);
    void release(uint32_t keycode, uint32_t time);
    void forget(uint32_t keycode);
    // What the keyboard itself says of `keycode` (asked of the server, not
    // told by an event): up ends a hold whose release went elsewhere; down
    // makes the next press a repeat, as for a key held since before its grab.
    void keyboardState(uint32_t keycode, bool down);
    // The keys counted as held now.
    QList<uint32_t> heldKeys() const;

private:
    struct State {
        bool down = false;
        bool released = false;
        uint32_t releaseTime = 0;
    };
    QHash<uint32_t, State> m_keys;
};
