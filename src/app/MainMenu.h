#pragma once

#include <QList>

class QAction;
class QMenu;
class QWidget;

// The main menu: the application menu ("Quillo": settings, hide, quit), the
// edit menu and the window menu. There is no menu bar; the tree is offered in
// the tray icon's menu, and its shortcuts (Ctrl+, Ctrl+Z …) act in each of the
// program's ordinary windows (the settings, onboarding and editor windows) as
// window-scoped actions. Nothing is grabbed globally.
//
// The edit items go to the focused widget, then to its parents in turn, like
// a chain of responders: the first that has an invokable undo() / redo() /
// cut() / copy() / paste() / selectAll() gets the call (text fields have
// them; a view of ours gets the item by declaring the slot). A window that
// already has its own shortcut for one of these keys keeps it: the menu's
// action is not added there, so the two never clash.
namespace MainMenu {

// Builds a new menu tree: the top-level items carry the three submenus and
// no action of their own.
QMenu* build();

// Makes `menu` the program's main menu (once at launch; the menu lives for
// the rest of the process): its shortcuts are added to every ordinary window
// as it is shown.
void install(QMenu* menu);
// The installed menu, or null.
QMenu* installed();

// Every item with a shortcut in `menu`'s tree.
QList<QAction*> shortcutActions(QMenu* menu);

// The window the window items act on: the active window when it is one of
// our ordinary windows (not a popup, a tool panel or a menu).
QWidget* keyWindow();
// Hides every visible window of the program.
void hideAllWindows();
// Sends an edit command ("undo", "redo", "cut", "copy", "paste",
// "selectAll") along the focus chain; false when nothing took it.
bool sendEditCommand(const char* method);

} // namespace MainMenu
