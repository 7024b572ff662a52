/*
 * Runs xdotool once per attempt and repeats while an attempt times out or reports an X error. A
 * clean run ends the loop, even when it found nothing.
 */
#include "support/WindowSearch.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace QuilloTest {

QStringList searchWindows(const QStringList& args, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        QProcess search;
        search.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("search")} + args);
        // Each attempt may take at least 1000 ms, so the last one can run past the deadline.
        if (!search.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 1000)))) {
            search.kill();
            search.waitForFinished();
            continue;
        }
        // No match is exit code 1 with nothing said; an X error is said.
        if (search.readAllStandardError().contains("X Error"))
            continue;
        return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } while (!deadline.hasExpired());
    return {};
}

} // namespace QuilloTest
