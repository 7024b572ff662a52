/*
 * Hands out one shared drag watcher, creating the X11 one on first use unless another was
 * installed, and scans URI lists for file entries.
 */
#include "platform/DragWatcher.h"

#include "platform/X11DragWatcher.h"

#include <QCoreApplication>

namespace {
DragWatcher* g_standard = nullptr;
}

DragWatcher& DragWatcher::standard()
{
    if (!g_standard)
        g_standard = new X11DragWatcher(QCoreApplication::instance());
    return *g_standard;
}

void DragWatcher::setStandard(DragWatcher* watcher)
{
    g_standard = watcher;
}

bool DragWatcher::uriListCarriesFiles(const QByteArray& uriList)
{
    qsizetype start = 0;
    while (start < uriList.size()) {
        qsizetype end = uriList.indexOf('\n', start);
        if (end < 0)
            end = uriList.size();
        const QByteArray line = uriList.mid(start, end - start).trimmed();
        // trimmed() has already removed the carriage return of a CRLF line end; a bare "file:"
        // names nothing and does not count.
        if (!line.startsWith('#') && line.size() > 5 && line.first(5).toLower() == "file:")
            return true;
        start = end + 1;
    }
    return false;
}
