#include "platform/HotKeyCenter.h"

#include "platform/KeyCodes.h"
#include "platform/MainThread.h"
#include "platform/X11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QList>
#include <QTimer>
#include <algorithm>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>

// ---- KeyRepeatFilter -------------------------------------------------------

bool KeyRepeatFilter::press(uint32_t keycode, uint32_t time)
{
    State& s = m_keys[keycode];
    if (s.down)
        return false;
    s.down = true;
    // A release at the very same server time is the server's own repeat pair.
    const bool repeat = s.released && s.releaseTime == time;
    s.released = false;
    return !repeat;
}

void KeyRepeatFilter::release(uint32_t keycode, uint32_t time)
{
    State& s = m_keys[keycode];
    s.down = false;
    s.released = true;
    s.releaseTime = time;
}

void KeyRepeatFilter::forget(uint32_t keycode)
{
    m_keys.remove(keycode);
}

void KeyRepeatFilter::keyboardState(uint32_t keycode, bool down)
{
    if (!down) {
        // A release this filter saw stays: its time still tells a repeat pair.
        if (auto it = m_keys.find(keycode); it != m_keys.end() && it->down)
            m_keys.erase(it);
        return;
    }
    State& s = m_keys[keycode];
    s.down = true;
    s.released = false;
}

QList<uint32_t> KeyRepeatFilter::heldKeys() const
{
    QList<uint32_t> held;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it->down)
            held.append(it.key());
    }
    return held;
}

// ---- X11 backend -----------------------------------------------------------

namespace {

class X11HotKeyCenter final : public HotKeyCenter, public QAbstractNativeEventFilter {
public:
    X11HotKeyCenter() = default;
    ~X11HotKeyCenter() override
    {
        if (m_filterInstalled && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    Ref registerHotKey(uint32_t key, uint32_t mods, uint32_t id) override
    {
        xcb_connection_t* c = X11::connection();
        if (!c)
            return 0;
        const auto keycode = KeyCodes::xKeycode(key);
        if (!keycode)
            return 0;
        installFilter();
        if (!m_numLockMask)
            m_numLockMask = findNumLockMask(c);
        Grab grab{++m_lastRef, id, key, mods, *keycode, KeyCodes::xModifiers(mods)};
        if (!grabKey(c, grab))
            return 0;
        m_grabs.append(grab);
        holdIfDown(c, {grab.keycode});
        return grab.ref;
    }

    void unregisterHotKey(Ref ref) override
    {
        for (qsizetype i = 0; i < m_grabs.size(); ++i) {
            if (m_grabs[i].ref != ref)
                continue;
            const Grab grab = m_grabs.takeAt(i);
            if (xcb_connection_t* c = X11::connection())
                ungrabKey(c, grab);
            m_repeats.forget(grab.keycode);
            return;
        }
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || m_grabs.isEmpty())
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS: {
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (key->event != X11::rootWindow())
                return false;
            const uint16_t mods = key->state & 0xff & ~(m_numLockMask | XCB_MOD_MASK_LOCK);
            for (const Grab& grab : std::as_const(m_grabs)) {
                if (grab.keycode == key->detail && grab.xmods == mods) {
                    const bool fresh = m_repeats.press(key->detail, key->time);
                    watchHeldKeys();
                    if (fresh)
                        emit pressed(grab.id);
                    return true;
                }
            }
            return false;
        }
        case XCB_KEY_RELEASE: {
            auto* key = reinterpret_cast<xcb_key_release_event_t*>(event);
            if (key->event != X11::rootWindow())
                return false;
            for (const Grab& grab : std::as_const(m_grabs)) {
                if (grab.keycode == key->detail) {
                    m_repeats.release(key->detail, key->time);
                    return true;
                }
            }
            return false;
        }
        case XCB_MAPPING_NOTIFY: {
            auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
            if (mapping->request != XCB_MAPPING_POINTER)
                keymapChanged();
            return false;
        }
        default:
            // Clients using XKB (Qt does) hear of a new keymap through its own
            // events instead of the core MappingNotify.
            if (m_xkbEvent && (event->response_type & 0x7f) == m_xkbEvent) {
                const uint8_t xkbType = event->pad0;
                if (xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify)
                    keymapChanged();
            }
            return false;
        }
    }

private:
    struct Grab {
        Ref ref;
        uint32_t id;
        uint32_t key;
        uint32_t mods;
        uint8_t keycode;
        uint16_t xmods;
    };

    // The first event number of the XKB extension, which tells its events apart.
    static constexpr uint8_t kXkbNewKeyboardNotify = 0;
    static constexpr uint8_t kXkbMapNotify = 1;
    // How often the keyboard is asked while a key counts as held: well below
    // the time a person takes to release a key and press it again.
    static constexpr int kWatchMs = 40;

    void keymapChanged()
    {
        KeyCodes::keymapChanged();
        if (m_regrabPosted)
            return;
        m_regrabPosted = true;
        MainThread::post([this] { regrabAll(); });
    }

    // The keys of `keycodes` that the keyboard holds down now.
    static QList<uint32_t> downOf(xcb_connection_t* c, const QList<uint32_t>& keycodes)
    {
        QList<uint32_t> down;
        xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
        if (!reply)
            return down;
        for (uint32_t code : keycodes) {
            if (code < 256 && (reply->keys[code / 8] >> (code % 8)) & 1)
                down.append(code);
        }
        free(reply);
        return down;
    }

    // Newly grabbed keys already down (the shortcut recorder re-registers
    // while the user still holds what was just recorded): held, so that their
    // auto-repeats are not taken for a press.
    void holdIfDown(xcb_connection_t* c, const QList<uint32_t>& keycodes)
    {
        const QList<uint32_t> down = downOf(c, keycodes);
        for (uint32_t code : down)
            m_repeats.keyboardState(code, true);
        if (!down.isEmpty())
            watchHeldKeys();
    }

    // While a key counts as held, its release may go to a window that grabbed
    // the keyboard meanwhile: ask the keyboard itself until the key is up.
    void watchHeldKeys()
    {
        if (!m_watch) {
            m_watch = new QTimer(this);
            m_watch->setInterval(kWatchMs);
            QObject::connect(m_watch, &QTimer::timeout, this, [this] { checkHeldKeys(); });
        }
        if (!m_watch->isActive())
            m_watch->start();
    }

    void checkHeldKeys()
    {
        const QList<uint32_t> held = m_repeats.heldKeys();
        xcb_connection_t* c = X11::connection();
        if (held.isEmpty() || !c) {
            m_watch->stop();
            return;
        }
        const QList<uint32_t> down = downOf(c, held);
        for (uint32_t code : held) {
            if (!down.contains(code))
                m_repeats.keyboardState(code, false);
        }
        if (down.isEmpty())
            m_watch->stop();
    }

    void installFilter()
    {
        if (m_filterInstalled || !QCoreApplication::instance())
            return;
        if (xcb_connection_t* c = X11::connection()) {
            xcb_query_extension_reply_t* reply =
                xcb_query_extension_reply(c, xcb_query_extension(c, 9, "XKEYBOARD"), nullptr);
            if (reply && reply->present)
                m_xkbEvent = reply->first_event;
            free(reply);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }

    QList<uint16_t> lockVariants() const
    {
        return {0, m_numLockMask, XCB_MOD_MASK_LOCK, uint16_t(m_numLockMask | XCB_MOD_MASK_LOCK)};
    }

    // Grabs all lock variants with checked requests; all or none.
    bool grabKey(xcb_connection_t* c, const Grab& grab)
    {
        const xcb_window_t root = X11::rootWindow();
        QList<xcb_void_cookie_t> cookies;
        const QList<uint16_t> variants = lockVariants();
        for (uint16_t variant : variants) {
            // owner_events off: the press goes to the grab even when one of
            // our own windows has the focus.
            cookies.append(xcb_grab_key_checked(c, 0, root, grab.xmods | variant, grab.keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        bool ok = true;
        for (const xcb_void_cookie_t& cookie : std::as_const(cookies)) {
            if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                ok = false;
                free(error);
            }
        }
        if (!ok)
            ungrabKey(c, grab);
        return ok;
    }

    void ungrabKey(xcb_connection_t* c, const Grab& grab)
    {
        // Another of our registrations with the same keys shares the X grab.
        for (const Grab& other : std::as_const(m_grabs))
            if (other.ref != grab.ref && other.keycode == grab.keycode && other.xmods == grab.xmods)
                return;
        const QList<uint16_t> variants = lockVariants();
        for (uint16_t variant : variants)
            xcb_ungrab_key(c, grab.keycode, X11::rootWindow(), grab.xmods | variant);
        xcb_flush(c);
    }

    // The keymap changed (another layout, setxkbmap…, or the server
    // switching to another keyboard's keymap as that keyboard sends its first
    // key): the key syms may now sit on other keycodes, and NumLock on
    // another modifier.
    void regrabAll()
    {
        m_regrabPosted = false;
        KeyCodes::keymapChanged();
        xcb_connection_t* c = X11::connection();
        if (!c)
            return;
        const QList<Grab> old = m_grabs;
        const QList<uint16_t> oldVariants = lockVariants();
        m_grabs.clear();
        m_numLockMask = findNumLockMask(c);
        // The new grabs are made before the old ones are let go: a key that
        // stays where it was stays grabbed throughout (grabbing again what we
        // hold already just renews it), so a press that comes meanwhile (a
        // keyboard's first key comes right after its keymap) is not lost to
        // the window in front.
        QList<uint32_t> kept;
        QList<uint32_t> moved;
        for (Grab grab : old) {
            const auto keycode = KeyCodes::xKeycode(grab.key);
            if (!keycode)
                continue;
            const bool same = *keycode == grab.keycode;
            grab.keycode = *keycode;
            // A grab lost to another program stays lost; its reference is then
            // simply unknown.
            if (grabKey(c, grab)) {
                m_grabs.append(grab);
                (same ? kept : moved).append(grab.keycode);
            }
        }
        const QList<uint16_t> variants = lockVariants();
        for (const Grab& was : old) {
            for (uint16_t variant : oldVariants) {
                const uint16_t xmods = was.xmods | variant;
                const bool stillHeld = std::any_of(m_grabs.cbegin(), m_grabs.cend(), [&](const Grab& now) {
                    return now.keycode == was.keycode
                           && std::any_of(variants.cbegin(), variants.cend(),
                                          [&](uint16_t v) { return (now.xmods | v) == xmods; });
                });
                if (!stillHeld)
                    xcb_ungrab_key(c, was.keycode, X11::rootWindow(), xmods);
            }
        }
        xcb_flush(c);
        // A key that stays where it was keeps what its grab saw of it: its
        // press may still wait in the queue, and asking the keyboard would
        // find the key down and take that press for a held key's.
        for (const Grab& was : old) {
            if (!kept.contains(was.keycode))
                m_repeats.forget(was.keycode);
        }
        // A key that moved is new to its grab: held now, it was pressed before.
        holdIfDown(c, moved);
    }

    static uint16_t findNumLockMask(xcb_connection_t* c)
    {
        uint16_t mask = 0;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        xcb_keycode_t* numLock = symbols ? xcb_key_symbols_get_keycode(symbols, XKB_KEY_Num_Lock) : nullptr;
        xcb_get_modifier_mapping_reply_t* reply =
            xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
        if (reply && numLock) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
            const int perModifier = reply->keycodes_per_modifier;
            for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
                for (int i = 0; i < perModifier && !mask; ++i) {
                    const xcb_keycode_t code = codes[modifier * perModifier + i];
                    for (xcb_keycode_t* n = numLock; code && *n != XCB_NO_SYMBOL; ++n)
                        if (*n == code)
                            mask = uint16_t(1 << modifier);
                }
            }
        }
        free(reply);
        free(numLock);
        if (symbols)
            xcb_key_symbols_free(symbols);
        return mask ? mask : uint16_t(XCB_MOD_MASK_2);
    }

    QList<Grab> m_grabs;
    KeyRepeatFilter m_repeats;
    Ref m_lastRef = 0;
    uint16_t m_numLockMask = 0;
    uint8_t m_xkbEvent = 0;
    bool m_filterInstalled = false;
    bool m_regrabPosted = false;
    QTimer* m_watch = nullptr;
};

HotKeyCenter* g_center = nullptr;

} // namespace

HotKeyCenter& HotKeyCenter::shared()
{
    if (g_center)
        return *g_center;
    static X11HotKeyCenter* real = new X11HotKeyCenter();
    return *real;
}

void HotKeyCenter::setShared(HotKeyCenter* center)
{
    g_center = center;
}
