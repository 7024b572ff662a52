#pragma once

#include <QObject>
#include <QString>

// Checks for and installs new releases of the program.
class Updater : public QObject {
    Q_OBJECT
public:
    static Updater& shared();

    // The running version ("0" when the build carries none).
    static QString currentVersion();

    // Schedules the periodic update checks.
    void scheduleChecks();

private:
    Updater() = default;
};
