#pragma once

#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

// Key codes and modifier masks of the program's global shortcuts.
//
// Bindings keep their stored form everywhere (settings files included): a key
// code numbering the keys of the ANSI keyboard by position (0 = A, 9 = V,
// 49 = Space, 122 = F1…) and a modifier mask with Command 256, Shift 512,
// Option 2048 and Control 4096. On X11 a key code is turned into the key sym
// that key types on a US layout, then into whichever X keycode types that key
// sym in the current keymap, so a binding still means the same letter on
// another layout. The modifiers map as Command → Super (Mod4), Shift → Shift,
// Option → Alt (Mod1), Control → Control.
namespace KeyCodes {

constexpr uint32_t kCommand = 0x100;
constexpr uint32_t kShift = 0x200;
constexpr uint32_t kOption = 0x800;
constexpr uint32_t kControl = 0x1000;

// The key sym the key types on a US layout; empty for a code no key has.
std::optional<uint32_t> keysym(uint32_t keyCode);
// The Linux input (evdev) code of the key at that position; empty when unknown.
std::optional<uint32_t> evdevCode(uint32_t keyCode);

// The X core modifier mask of a binding's modifier mask; bits outside the
// four modifiers are dropped.
uint16_t xModifiers(uint32_t mods);
// A binding's modifier mask from Qt's modifier flags (Meta is the Super key).
uint32_t fromQtModifiers(Qt::KeyboardModifiers modifiers);

// The X keycode that types the key in the server's current keymap: the first
// keycode producing its key sym, else the key at the same position. Empty
// without an X11 display or when neither exists.
std::optional<uint8_t> xKeycode(uint32_t keyCode);

// The key code of an X keycode, the inverse of xKeycode(): the key whose US
// key sym the X key types in the current keymap (first group, no modifier),
// else any code that xKeycode() turns into this key. So under a German layout
// the key that types z gives the code of Z, while ö, which no code reaches,
// gives none. Without an X11 display, the key at the same position.
std::optional<uint32_t> fromXKeycode(uint32_t xKeycode);

// What the key types in the current keyboard layout and group without any
// modifier (xkbcommon), e.g. "a"; empty without an X11 display, without layout
// data or when the key types nothing printable.
QString layoutText(uint32_t keyCode);

// Forgets the cached keymap; called when the server announces a new mapping.
void keymapChanged();

} // namespace KeyCodes
