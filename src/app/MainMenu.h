#pragma once

#include <QList>

class QAction;
class QMenu;

// The application menu, the edit menu and the window menu.
namespace MainMenu {

// Builds the menu tree and installs its shortcuts in the program's windows.
void build();

} // namespace MainMenu
