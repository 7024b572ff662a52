#pragma once

#include <QIcon>
#include <QString>

// The program names its icons by symbol names ("doc.on.clipboard",
// "cup.and.saucer.fill"…). This table maps each to an icon of the freedesktop
// icon theme, or to an SVG of our own under :/icons/ where themes lack one.
namespace Symbols {

// The icon-theme name a symbol maps to; empty when the table has none.
QString themeName(const QString& symbol);
// Every symbol the table knows.
QStringList known();
// The icon for a symbol: our own SVG when there is one, else the theme's icon,
// else an empty icon. The accessible name of the icon stays `symbol`.
QIcon icon(const QString& symbol);

} // namespace Symbols
