#include "capture/CaptureGeometry.h"

#include <algorithm>
#include <cmath>

namespace CaptureGeometry {

namespace {
bool contains(const QRect& frame, const QPointF& p)
{
    // Half-open, like a screen: the right and bottom edges belong to the
    // neighbour.
    return p.x() >= frame.x() && p.x() < frame.x() + frame.width() && p.y() >= frame.y()
        && p.y() < frame.y() + frame.height();
}
} // namespace

int screenIndexAt(const QList<QRect>& frames, const QPointF& point, int fallback)
{
    for (int i = 0; i < frames.size(); ++i) {
        if (contains(frames.at(i), point))
            return i;
    }
    return fallback < frames.size() ? fallback : -1;
}

QRectF sourceRect(const QRectF& global, const QRect& screenFrame)
{
    return global.translated(-QPointF(screenFrame.topLeft()));
}

QSize outputSize(const QSizeF& points, double scale)
{
    const auto side = [scale](double v) { return int(std::max(0.0, std::trunc(v * scale))); };
    return QSize(side(points.width()), side(points.height()));
}

QRectF normalise(const QPointF& a, const QPointF& b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSizeF(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

QPointF clampToView(const QPointF& point, const QSizeF& size)
{
    return QPointF(std::clamp(point.x(), 0.0, std::max(0.0, size.width())),
                   std::clamp(point.y(), 0.0, std::max(0.0, size.height())));
}

std::optional<QRectF> areaSelection(const QPointF& start, const QPointF& current, const QPoint& screenOrigin)
{
    const QRectF r = normalise(start, current);
    if (!(r.width() > kMinimumSide && r.height() > kMinimumSide))
        return std::nullopt;
    return r.translated(QPointF(screenOrigin));
}

QRectF viewRect(const QRect& windowFrame, const QPoint& screenOrigin)
{
    return QRectF(windowFrame).translated(-QPointF(screenOrigin));
}

int hitTest(const QList<QRect>& windowFrames, const QPoint& screenOrigin, const QPointF& point)
{
    for (int i = 0; i < windowFrames.size(); ++i) {
        if (viewRect(windowFrames.at(i), screenOrigin).contains(point))
            return i;
    }
    return -1;
}

QRectF badgeRect(const QRectF& selection, const QSizeF& text, double viewHeight)
{
    const double height = text.height() + 4;
    const double top = std::min(selection.bottom() + 4, viewHeight - 4 - height);
    return QRectF(selection.left(), top, text.width() + 10, height);
}

QRectF hintRect(const QSizeF& text, const QRectF& bounds)
{
    const double height = text.height() + 12;
    return QRectF(bounds.center().x() - text.width() / 2 - 14, bounds.top() + 90 - height, text.width() + 28,
                  height);
}

} // namespace CaptureGeometry
