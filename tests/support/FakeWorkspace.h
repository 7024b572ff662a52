/*
 * Answers straight from public members that a test sets and reads. activate() accepts just the ids
 * in windows and logs those, so a refused id leaves activated unchanged, and front never follows.
 */
#pragma once

#include "platform/Workspace.h"

#include <QList>
#include <QSet>

// A desktop with a settable application in front.
class FakeWorkspace : public Workspace {
public:
    Application front;
    QSet<uint32_t> windows;
    QList<uint32_t> activated;

    Application frontmostApplication() override { return front; }
    bool windowExists(uint32_t window) override { return windows.contains(window); }
    bool activate(uint32_t window) override
    {
        if (!windows.contains(window))
            return false;
        activated.append(window);
        return true;
    }
};
