/*
 * Pastes into the focused window by faking Ctrl+V through the XTEST extension. shared() hands out
 * this sender unless setShared() has installed another, which then takes precedence.
 */
#include "platform/KeySynth.h"

#include "platform/X11.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

constexpr uint32_t kKeysymControlL = 0xffe3;
constexpr uint32_t kKeysymV = 0x0076;

// Returns the first keycode typing the key sym, or 0 when there is none; real X keycodes start at
// 8, so 0 is free to mean failure.
xcb_keycode_t keycodeFor(xcb_key_symbols_t* symbols, uint32_t keysym)
{
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    free(codes);
    return code == XCB_NO_SYMBOL ? 0 : code;
}

class XTestKeySynth : public KeySynth {
public:
    bool sendPaste() override
    {
        xcb_connection_t* c = X11::connection();
        // Checked first because xcb shuts the connection down when a request uses an extension the
        // server lacks.
        if (!c || !X11::hasExtension("XTEST"))
            return false;
        // The map is read afresh each time: the user may have switched layouts.
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        if (!symbols)
            return false;
        const xcb_keycode_t control = keycodeFor(symbols, kKeysymControlL);
        const xcb_keycode_t v = keycodeFor(symbols, kKeysymV);
        xcb_key_symbols_free(symbols);
        // Both keys are resolved before anything is sent, so a failure cannot leave Control
        // pressed.
        if (!control || !v)
            return false;
        const uint32_t root = X11::rootWindow();
        // Control must enclose V, and both releases must follow, or the server would go on
        // treating the keys as held.
        xcb_test_fake_input(c, XCB_KEY_PRESS, control, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_PRESS, v, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, v, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, control, XCB_CURRENT_TIME, root, 0, 0, 0);
        // Requests wait in xcb's buffer until flushed. True then means they were sent, not that
        // the window pasted.
        xcb_flush(c);
        return true;
    }
};

KeySynth* g_override = nullptr;

} // namespace

KeySynth& KeySynth::shared()
{
    if (g_override)
        return *g_override;
    static XTestKeySynth real;
    return real;
}

void KeySynth::setShared(KeySynth* synth)
{
    g_override = synth;
}
