#pragma once

#include <QHash>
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

private:
    struct State {
        bool down = false;
        bool released = false;
        uint32_t releaseTime = 0;
    };
    QHash<uint32_t, State> m_keys;
};
