#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace Theme {

// A symbol drawn in one colour: the symbol's icon at `pixelSize` device-
// independent pixels, every opaque pixel painted `color` (the icon's alpha is
// kept). A null pixmap when the symbol has no icon on this system.
QPixmap symbolPixmap(const QString& symbol, const QColor& color, int pixelSize, qreal devicePixelRatio = 1.0);

} // namespace Theme
