#include "showcase/Showcase.h"

#include <QDir>

namespace Showcase {

bool render(const QString& folder)
{
    return QDir().mkpath(folder);
}

} // namespace Showcase
