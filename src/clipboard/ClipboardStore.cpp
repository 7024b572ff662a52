#include "clipboard/ClipboardStore.h"

ClipboardStore& ClipboardStore::shared()
{
    static ClipboardStore* store = new ClipboardStore();
    return *store;
}

void ClipboardStore::start()
{
}
