#pragma once

#include "platform/MainThread.h"
#include "platform/RunningApplications.h"

#include <QHash>
#include <QPointer>
#include <QSet>

// Running applications under the test's control: `start` and `quit` them;
// a quit reports to its watches as a step of its own, like the real backend.
class FakeRunningApplications : public RunningApplications {
public:
    struct Watch : QObject {
        std::function<void()> exited;
    };

    void start(qint32 pid, const QString& name = {})
    {
        apps.append({pid, name});
        running.insert(pid);
    }

    // The process exits: gone from the list, its watches told.
    void quit(qint32 pid)
    {
        running.remove(pid);
        apps.removeIf([pid](const RunningApplication& a) { return a.pid == pid; });
        for (const QPointer<Watch>& watch : watches.values(pid)) {
            if (!watch)
                continue;
            MainThread::post([watch] {
                if (watch && watch->exited)
                    watch->exited();
            });
        }
    }

    // Only the watches not yet dropped.
    int liveWatches() const
    {
        int n = 0;
        for (const QPointer<Watch>& w : watches)
            n += w ? 1 : 0;
        return n;
    }

    QList<RunningApplication> list() const override { return apps; }
    bool isRunning(qint32 pid) const override { return running.contains(pid); }
    std::unique_ptr<QObject> watchExit(qint32 pid, std::function<void()> exited) override
    {
        auto watch = std::make_unique<Watch>();
        watch->exited = std::move(exited);
        watches.insert(pid, QPointer<Watch>(watch.get()));
        return watch;
    }

    QList<RunningApplication> apps;
    QSet<qint32> running;
    QMultiHash<qint32, QPointer<Watch>> watches;
};

class ScopedFakeRunningApplications {
public:
    ScopedFakeRunningApplications() { RunningApplications::setShared(&fake); }
    ~ScopedFakeRunningApplications() { RunningApplications::setShared(nullptr); }
    FakeRunningApplications* operator->() { return &fake; }
    FakeRunningApplications fake;
};
