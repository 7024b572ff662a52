#include "shelf/Shelf.h"

Shelf& Shelf::shared()
{
    static Shelf* instance = new Shelf();
    return *instance;
}

void Shelf::startMonitoring()
{
}
