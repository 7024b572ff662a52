#include "system/Hotkeys.h"

Hotkeys& Hotkeys::shared()
{
    static Hotkeys* instance = new Hotkeys();
    return *instance;
}

void Hotkeys::install()
{
}
