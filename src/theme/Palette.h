#pragma once

#include <QPalette>

// The light and dark appearance as explicit palettes. Qt 6.4 has no switch
// for the colour scheme, and a desktop's own palette (a dark theme, say) must
// not leak into a picture of a chosen appearance: the showcase sets one of
// these application-wide before it builds any view, and view tests use them
// to check that a view follows the palette.
namespace Theme {

QPalette lightPalette();
QPalette darkPalette();
inline QPalette palette(bool dark) { return dark ? darkPalette() : lightPalette(); }

// Makes `palette` the application's palette, with a style that draws every
// control from it (Fusion), whatever the desktop's own style would be.
void applyPalette(const QPalette& palette);

} // namespace Theme
