#pragma once

#include <QObject>

// The clipboard history: watches the clipboard and keeps what was copied.
class ClipboardStore : public QObject {
    Q_OBJECT
public:
    static ClipboardStore& shared();

    // Starts watching the clipboard.
    void start();

private:
    ClipboardStore() = default;
};
