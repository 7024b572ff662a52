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
    bool fail = false; // the key map has no Control or V key


    FakeKeySynth() { clock.start(); }
    bool sendPaste() override
    {
        if (fail)
            return false;
        ++pastes;
        times.append(clock.elapsed());
        return true;
    }
};
