#pragma once

#include <QObject>

// The program's system-wide keyboard shortcuts.
class Hotkeys : public QObject {
    Q_OBJECT
public:
    static Hotkeys& shared();

    // Registers every shortcut with the system.
    void install();

private:
    Hotkeys() = default;
};
