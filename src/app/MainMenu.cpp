#include "app/MainMenu.h"

namespace MainMenu {

void build()
{
}

} // namespace MainMenu
