#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The program names its icons by symbol names ("doc.on.clipboard",
// "cup.and.saucer.fill"…). One table lists every symbol the views use: each
// maps to an icon of the freedesktop icon theme (its symbolic form first:
// one-colour line art, like the symbols), or, where themes lack a fitting
// one, to an SVG of our own, resources/icons/<symbol>.svg (one colour too).
namespace Symbols {

// The icon-theme name a symbol maps to; empty for our own SVGs and for names
// the table lacks.
QString themeName(const QString& symbol);
// Whether the symbol is drawn by an SVG of our own.
bool isOwn(const QString& symbol);
// Every symbol the table knows.
QStringList known();

// The symbol as a template: its shape painted in the text colour of the
// application's palette for the icon's mode (disabled, selected…), the way a
// label's text is, so it reads on light and dark palettes alike. An empty
// icon for a symbol the table lacks. Its name (QIcon::name) is the symbol.
QIcon icon(const QString& symbol);
// The status icon's drawing of a symbol: our two-tone SVG where there is one
// (resources/icons/tray/: a dark edge under a light shape, which reads on
// light and dark panels, since the tray's colour is not ours to know), else
// icon().
QIcon trayIcon(const QString& symbol);

} // namespace Symbols
