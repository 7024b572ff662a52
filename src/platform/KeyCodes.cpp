/*
 * Translates a binding's key code and modifier mask into X terms and back, and finds the text a
 * key types. The key lookups start from one constant table that ties a position to its US key sym
 * and Linux input code. The forward lookup asks the server's current mapping for the key sym and
 * falls back on the position; the reverse one runs that forward lookup over the rows, so both
 * directions agree. Symbol tables are fetched and freed within a call, while the xkbcommon keymap
 * behind the text lookup stays in a process-wide cache until keymapChanged() drops it.
 */
#include "platform/KeyCodes.h"

#include "platform/X11.h"

#include <QHash>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace KeyCodes {

namespace {

struct KeyRow {
    uint32_t code;   // position on the ANSI keyboard
    uint32_t keysym; // what it types on a US layout
    uint32_t evdev;  // Linux input code of the same position
};

// Every key of the ANSI keyboard by position. Keys the PC keyboard lacks
// (the keypad's Clear) are left out and cannot be bound.
constexpr KeyRow kKeys[] = {
    {0, XKB_KEY_a, 30},        {1, XKB_KEY_s, 31},          {2, XKB_KEY_d, 32},
    {3, XKB_KEY_f, 33},        {4, XKB_KEY_h, 35},          {5, XKB_KEY_g, 34},
    {6, XKB_KEY_z, 44},        {7, XKB_KEY_x, 45},          {8, XKB_KEY_c, 46},
    {9, XKB_KEY_v, 47},        {10, XKB_KEY_less, 86},      {11, XKB_KEY_b, 48},
    {12, XKB_KEY_q, 16},       {13, XKB_KEY_w, 17},         {14, XKB_KEY_e, 18},
    {15, XKB_KEY_r, 19},       {16, XKB_KEY_y, 21},         {17, XKB_KEY_t, 20},
    {18, XKB_KEY_1, 2},        {19, XKB_KEY_2, 3},          {20, XKB_KEY_3, 4},
    {21, XKB_KEY_4, 5},        {22, XKB_KEY_6, 7},          {23, XKB_KEY_5, 6},
    {24, XKB_KEY_equal, 13},   {25, XKB_KEY_9, 10},         {26, XKB_KEY_7, 8},
    {27, XKB_KEY_minus, 12},   {28, XKB_KEY_8, 9},          {29, XKB_KEY_0, 11},
    {30, XKB_KEY_bracketright, 27}, {31, XKB_KEY_o, 24},    {32, XKB_KEY_u, 22},
    {33, XKB_KEY_bracketleft, 26},  {34, XKB_KEY_i, 23},    {35, XKB_KEY_p, 25},
    {36, XKB_KEY_Return, 28},  {37, XKB_KEY_l, 38},         {38, XKB_KEY_j, 36},
    {39, XKB_KEY_apostrophe, 40}, {40, XKB_KEY_k, 37},      {41, XKB_KEY_semicolon, 39},
    {42, XKB_KEY_backslash, 43}, {43, XKB_KEY_comma, 51},   {44, XKB_KEY_slash, 53},
    {45, XKB_KEY_n, 49},       {46, XKB_KEY_m, 50},         {47, XKB_KEY_period, 52},
    {48, XKB_KEY_Tab, 15},     {49, XKB_KEY_space, 57},     {50, XKB_KEY_grave, 41},
    {51, XKB_KEY_BackSpace, 14}, {53, XKB_KEY_Escape, 1},
    {64, XKB_KEY_F17, 187},    {65, XKB_KEY_KP_Decimal, 83}, {67, XKB_KEY_KP_Multiply, 55},
    {69, XKB_KEY_KP_Add, 78},  {75, XKB_KEY_KP_Divide, 98}, {76, XKB_KEY_KP_Enter, 96},
    {78, XKB_KEY_KP_Subtract, 74}, {79, XKB_KEY_F18, 188},  {80, XKB_KEY_F19, 189},
    {81, XKB_KEY_KP_Equal, 117}, {82, XKB_KEY_KP_0, 82},    {83, XKB_KEY_KP_1, 79},
    {84, XKB_KEY_KP_2, 80},    {85, XKB_KEY_KP_3, 81},      {86, XKB_KEY_KP_4, 75},
    {87, XKB_KEY_KP_5, 76},    {88, XKB_KEY_KP_6, 77},      {89, XKB_KEY_KP_7, 71},
    {90, XKB_KEY_F20, 190},    {91, XKB_KEY_KP_8, 72},      {92, XKB_KEY_KP_9, 73},
    {96, XKB_KEY_F5, 63},      {97, XKB_KEY_F6, 64},        {98, XKB_KEY_F7, 65},
    {99, XKB_KEY_F3, 61},      {100, XKB_KEY_F8, 66},       {101, XKB_KEY_F9, 67},
    {103, XKB_KEY_F11, 87},    {105, XKB_KEY_F13, 183},     {106, XKB_KEY_F16, 186},
    {107, XKB_KEY_F14, 184},   {109, XKB_KEY_F10, 68},      {111, XKB_KEY_F12, 88},
    {113, XKB_KEY_F15, 185},   {114, XKB_KEY_Insert, 110},  {115, XKB_KEY_Home, 102},
    {116, XKB_KEY_Page_Up, 104}, {117, XKB_KEY_Delete, 111}, {118, XKB_KEY_F4, 62},
    {119, XKB_KEY_End, 107},   {120, XKB_KEY_F2, 60},       {121, XKB_KEY_Page_Down, 109},
    {122, XKB_KEY_F1, 59},     {123, XKB_KEY_Left, 105},    {124, XKB_KEY_Right, 106},
    {125, XKB_KEY_Down, 108},  {126, XKB_KEY_Up, 103},
};

// Searches by value rather than by index, because the codes have gaps (52 and 63 have no row). The
// pointer leads into the constant table, so it stays valid and must not be freed; null means no
// such key.
const KeyRow* row(uint32_t code)
{
    for (const KeyRow& r : kKeys)
        if (r.code == code)
            return &r;
    return nullptr;
}

// X keycodes are the Linux input codes plus 8 on servers with evdev keycodes
// (every current server).
constexpr uint32_t kEvdevOffset = 8;

// Process-wide xkbcommon state. setupDone records that the setup was tried and setupOk how it
// ended, so a failed setup is not tried again. The context and device outlive a keymap change; the
// keymap does not.
struct XkbCache {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    int32_t device = -1;
    bool setupDone = false;
    bool setupOk = false;
};

XkbCache& xkb()
{
    static XkbCache cache;
    return cache;
}

// Sets up the XKB extension on first use and compiles the device's keymap when none is cached. The
// result is borrowed from the cache and valid until keymapChanged(). A failed compilation leaves
// the cache empty, so the next call tries again.
xkb_keymap* currentKeymap(xcb_connection_t* c)
{
    XkbCache& k = xkb();
    if (!k.setupDone) {
        k.setupDone = true;
        k.setupOk = xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                                nullptr) == 1;
        if (k.setupOk) {
            // The keymap is read from the server, so the context needs no include paths for layout
            // files.
            k.context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
            k.device = xkb_x11_get_core_keyboard_device_id(c);
            // The device id is -1 on failure, which must not reach the keymap or state calls.
            k.setupOk = k.context && k.device >= 0;
        }
    }
    if (!k.setupOk)
        return nullptr;
    if (!k.keymap)
        k.keymap = xkb_x11_keymap_new_from_device(k.context, c, k.device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    return k.keymap;
}

} // namespace

std::optional<uint32_t> keysym(uint32_t keyCode)
{
    if (const KeyRow* r = row(keyCode))
        return r->keysym;
    return std::nullopt;
}

std::optional<uint32_t> evdevCode(uint32_t keyCode)
{
    if (const KeyRow* r = row(keyCode))
        return r->evdev;
    return std::nullopt;
}

// Tests one bit at a time, so masks combine: 0x300 (Command and Shift) gives Mod4 0x40 plus Shift
// 0x01, that is 0x41.
uint16_t xModifiers(uint32_t mods)
{
    uint16_t x = 0;
    if (mods & kCommand)
        x |= XCB_MOD_MASK_4;
    if (mods & kShift)
        x |= XCB_MOD_MASK_SHIFT;
    if (mods & kOption)
        x |= XCB_MOD_MASK_1;
    if (mods & kControl)
        x |= XCB_MOD_MASK_CONTROL;
    return x;
}

// Control and Shift together give 0x1000 + 0x200 = 0x1200. Other Qt flags, such as the keypad one,
// are dropped.
uint32_t fromQtModifiers(Qt::KeyboardModifiers modifiers)
{
    uint32_t mods = 0;
    if (modifiers & Qt::MetaModifier)
        mods |= kCommand;
    if (modifiers & Qt::ShiftModifier)
        mods |= kShift;
    if (modifiers & Qt::AltModifier)
        mods |= kOption;
    if (modifiers & Qt::ControlModifier)
        mods |= kControl;
    return mods;
}

namespace {

// The X keycode that types the row's key sym, else the one at its position.
std::optional<uint8_t> keycodeOf(xcb_connection_t* c, xcb_key_symbols_t* symbols, const KeyRow& r)
{
    std::optional<uint8_t> found;
    if (symbols) {
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, r.keysym)) {
            // The list ends with XCB_NO_SYMBOL, so finding it in first place means that no key
            // types this key sym. With several keycodes the first one wins.
            if (codes[0] != XCB_NO_SYMBOL)
                found = codes[0];
            // The library allocates the list with malloc and leaves freeing it to the caller.
            free(codes);
        }
    }
    if (!found) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        // For Z this is 44 + 8 = 52. The range check drops positions the server has no keycode for
        // and keeps the value within eight bits for the cast.
        const uint32_t x = r.evdev + kEvdevOffset;
        if (x >= setup->min_keycode && x <= setup->max_keycode)
            found = uint8_t(x);
    }
    return found;
}

} // namespace

std::optional<uint8_t> xKeycode(uint32_t keyCode)
{
    const KeyRow* r = row(keyCode);
    xcb_connection_t* c = X11::connection();
    if (!r || !c)
        return std::nullopt;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    // A null symbol table is allowed here: the lookup then goes by position alone.
    const std::optional<uint8_t> found = keycodeOf(c, symbols, *r);
    if (symbols)
        xcb_key_symbols_free(symbols);
    return found;
}

std::optional<uint32_t> fromXKeycode(uint32_t x)
{
    // Core keycodes have eight bits. Without this check the cast below would wrap, and 308 would
    // pass for keycode 52.
    if (x > 255)
        return std::nullopt;
    xcb_connection_t* c = X11::connection();
    if (!c) {
        for (const KeyRow& r : kKeys)
            if (r.evdev + kEvdevOffset == x)
                return r.code;
        return std::nullopt;
    }
    // One table serves all the lookups below, so the mapping is not fetched again for each row.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    std::optional<uint32_t> result;
    // The key whose US key sym this key types, as long as grabbing that code
    // grabs this very key.
    const xcb_keysym_t sym = symbols ? xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(x), 0) : XCB_NO_SYMBOL;
    if (sym != XCB_NO_SYMBOL) {
        // The table holds letters in lower case, so a key whose first key sym is a capital still
        // finds its row.
        const uint32_t lower = xkb_keysym_to_lower(sym);
        for (const KeyRow& r : kKeys) {
            // The second condition matters when two keys type the same key sym: the forward lookup
            // takes the first keycode, so the other key must not claim this code. An empty
            // optional compares unequal to x.
            if (r.keysym == lower && keycodeOf(c, symbols, r) == x) {
                result = r.code;
                break;
            }
        }
    }
    // Otherwise any code whose grab lands on this key; none (the key cannot
    // be bound) when the grab of every code lands elsewhere.
    if (!result) {
        // A usual keypad 7 key has KP_Home as its first key sym and KP_7 as its second. The pass
        // above finds no row for it, but the forward lookup of KP_7 lands on it, so it gets code
        // 89 here.
        for (const KeyRow& r : kKeys) {
            if (keycodeOf(c, symbols, r) == x) {
                result = r.code;
                break;
            }
        }
    }
    if (symbols)
        xcb_key_symbols_free(symbols);
    return result;
}

QString layoutText(uint32_t keyCode)
{
    xcb_connection_t* c = X11::connection();
    if (!c)
        return {};
    const auto x = xKeycode(keyCode);
    xkb_keymap* keymap = x ? currentKeymap(c) : nullptr;
    if (!keymap)
        return {};
    // A fresh state follows the current group (the layout the user switched to)
    // and lock keys; the key is looked up with no modifier held.
    xkb_state* state = xkb_x11_state_new_from_device(keymap, c, xkb().device);
    if (!state)
        return {};
    // The effective group already combines the base, latched and locked ones. It is all that is
    // kept from the live state, which also carries held modifiers and locks.
    const xkb_layout_index_t group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
    xkb_state_unref(state);
    state = xkb_state_new(keymap);
    if (!state)
        return {};
    // All modifier masks are zero, so neither Shift nor CapsLock changes the text. The group goes
    // in as the locked one, with nothing else to add to it.
    xkb_state_update_mask(state, 0, 0, 0, 0, 0, group);
    char text[64] = {};
    const int size = xkb_state_key_get_utf8(state, *x, text, sizeof text);
    xkb_state_unref(state);
    if (size <= 0)
        return {};
    // The returned size is the length the text needs, which can exceed the buffer; the clamp keeps
    // the read within the 63 bytes before the terminator.
    const QString result = QString::fromUtf8(text, qMin(size, int(sizeof text) - 1));
    // A name is at most four UTF-16 units long.
    if (result.size() > 4)
        return {};
    // Control characters (Return, Tab, Escape…) are not names.
    for (const QChar ch : result)
        if (!ch.isPrint())
            return {};
    return result;
}

// Drops the cache's reference; the next layoutText() compiles the new keymap. Calling it with
// nothing cached does nothing.
void keymapChanged()
{
    XkbCache& k = xkb();
    if (k.keymap) {
        xkb_keymap_unref(k.keymap);
        k.keymap = nullptr;
    }
}

} // namespace KeyCodes
