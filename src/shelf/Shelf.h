#pragma once

#include <QObject>

// The file shelf: a floating panel that catches dragged files.
class Shelf : public QObject {
    Q_OBJECT
public:
    static Shelf& shared();

    // Starts watching file drags, to show the shelf when one begins.
    void startMonitoring();

private:
    Shelf() = default;
};
