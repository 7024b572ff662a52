#include "keepawake/KeepAwake.h"

KeepAwake& KeepAwake::shared()
{
    static KeepAwake* instance = new KeepAwake();
    return *instance;
}

void KeepAwake::turnOff()
{
    if (!m_on)
        return;
    m_on = false;
    emit changed();
}
