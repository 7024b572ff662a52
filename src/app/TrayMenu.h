#pragma once

class QMenu;

// The tray icon's context menu (right click): the three captures, the paste
// panel and the shelf with their global shortcut texts, the keep-awake switch
// and the settings, followed by the main menu's submenus (so they are
// reachable while no window of ours is open).
namespace TrayMenu {

// The global shortcut ids the rows show the bindings of.
enum ShortcutId { PastePanel = 1, AreaCapture = 2, WindowCapture = 3, Shelf = 4, FullCapture = 5 };

// Clears `menu` and fills it afresh from the current command table: shortcut
// texts and the keep-awake check mark are read now.
void populate(QMenu* menu);

// A menu that fills itself each time it is about to open. The caller owns it.
QMenu* create();

} // namespace TrayMenu
