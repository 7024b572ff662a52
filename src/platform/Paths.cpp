#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace Paths {

QString dataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString appSupport()
{
    return dataRoot() + QStringLiteral("/Quillo");
}

QString desktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString downloads()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

} // namespace Paths
