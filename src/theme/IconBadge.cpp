/*
 * Paints a symbol centred on a rounded gradient tile; geometry() works out all positions from the
 * side length alone, and paintEvent() only draws them.
 */
#include "theme/IconBadge.h"

#include "theme/SymbolPixmap.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

// A side of 28 gives a 14 pixel symbol at (7, 7) and a corner radius of 7.84. A negative side
// counts as 0.
IconBadge::Geometry IconBadge::geometry(qreal size)
{
    Geometry g;
    const qreal side = size > 0 ? size : 0;
    g.tile = QRectF(0, 0, side, side);
    const qreal symbolSide = side * 0.5;
    g.symbol = QRectF((side - symbolSide) / 2, (side - symbolSide) / 2, symbolSide, symbolSide);
    g.cornerRadius = side * 0.28;
    g.symbolPixelSize = int(std::lround(symbolSide));
    return g;
}

QLinearGradient IconBadge::gradient(const QColor& color, const QRectF& tile)
{
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    gradient.setColorAt(0, color.lighter(115));
    gradient.setColorAt(1, color.darker(105));
    return gradient;
}

IconBadge::IconBadge(const QString& symbol, const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_size(qMax(0, size))
{
    setFixedSize(m_size, m_size);
    setAccessibleName(symbol);
}

void IconBadge::paintEvent(QPaintEvent*)
{
    const Geometry g = geometry(m_size);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(g.tile, g.cornerRadius, g.cornerRadius);
    p.fillPath(tile, gradient(m_color, g.tile));
    // Asked for at the screen's pixel ratio so it stays sharp when scaled. With a null pixmap the
    // bare tile remains.
    const QPixmap symbol = Theme::symbolPixmap(m_symbol, Qt::white, g.symbolPixelSize, devicePixelRatioF());
    if (!symbol.isNull())
        p.drawPixmap(g.symbol.topLeft(), symbol);
}
