#include "app/UrlCommands.h"

namespace UrlCommands {

void handleURL(const QString& text)
{
    Q_UNUSED(text);
}

} // namespace UrlCommands
