#pragma once

#include <QList>
#include <cstdint>

class QWidget;

// What the link library's developer test mode (PLVDeneme) needs from this
// program, given through the port it offers: the "testModu" setting (read at
// every command; set `"testModu": true` in defaults.json before start), our
// windows in creation order and front to back, the main menu, and the
// contents of the About box.
namespace TestModeHost {

// Fills the port. Called once at launch.
void install();

// Our windows in the order they were created on screen (first shown; the
// record begins at install()), without menus, tooltips and the tray icon's
// own window. A hidden window keeps its place.
QList<QWidget*> windows();

// Those of them on screen, the front one first. On X11 the order is the
// window manager's stacking list (_NET_CLIENT_LIST_STACKING).
QList<QWidget*> windowsFrontToBack();

// The front-to-back order of windows, by index into `ids` (native window ids
// in creation order), given the window manager's stacking list bottom to
// top. Windows the list does not hold (override-redirect popups, which lie
// above the managed ones, or every window when no window manager keeps a
// list) come first, the newest first; then the listed ones, the topmost first.
QList<int> frontToBack(const QList<uint32_t>& ids, const QList<uint32_t>& stacking);

} // namespace TestModeHost
