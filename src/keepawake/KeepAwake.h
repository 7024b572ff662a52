#pragma once

#include <QObject>

// Keeps the computer (and its display) awake on request.
class KeepAwake : public QObject {
    Q_OBJECT
public:
    static KeepAwake& shared();

    bool isOn() const { return m_on; }
    void turnOff();

signals:
    void changed();

private:
    KeepAwake() = default;
    bool m_on = false;
};
