#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <functional>

// Scheduling of steps on the main thread's event loop. Timer, hot-key and
// notification handlers do no work themselves; they post their step here.
namespace MainThread {

// Runs `step` on the main thread at the loop's next turn.
inline void post(std::function<void()> step)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(step), Qt::QueuedConnection);
}

// Runs `step` on the main thread after `ms` milliseconds. When `context` is
// given, the step is dropped if that object is gone by then.
inline void postAfter(int ms, std::function<void()> step, const QObject* context = nullptr)
{
    QTimer::singleShot(ms, context ? context : QCoreApplication::instance(), std::move(step));
}

} // namespace MainThread
