#include "updater/Updater.h"

Updater& Updater::shared()
{
    static Updater* instance = new Updater();
    return *instance;
}

QString Updater::currentVersion()
{
    const QString version = QStringLiteral(QUILLO_VERSION);
    return version.isEmpty() ? QStringLiteral("0") : version;
}

void Updater::scheduleChecks()
{
}
