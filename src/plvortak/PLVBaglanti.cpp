#include "plvortak/PLVBaglanti.h"

namespace PLVBaglanti {

namespace {
QString g_slug;
}

void setBuUygulama(const QString& slug)
{
    g_slug = slug;
}

QString buUygulama()
{
    return g_slug;
}

} // namespace PLVBaglanti
