#pragma once

#include "platform/KeySynth.h"

#include <QElapsedTimer>
#include <QList>

// Records the paste key presses instead of sending them.
class FakeKeySynth : public KeySynth {
public:
    int pastes = 0;
    QList<qint64> times; // ms on `clock` at each paste
    QElapsedTimer clock;

    FakeKeySynth() { clock.start(); }
    bool sendPaste() override
    {
        ++pastes;
        times.append(clock.elapsed());
        return true;
    }
};
