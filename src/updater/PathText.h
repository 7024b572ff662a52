#pragma once

#include <QString>

// A path (or a program's name) as it goes into a message: set apart as its
// own left-to-right run (first-strong isolate), so that in an Arabic message
// its slashes stay in their places.
inline QString pathText(const QString& path)
{
    return QChar(0x2068) + path + QChar(0x2069);
}
