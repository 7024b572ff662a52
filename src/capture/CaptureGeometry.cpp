/*
 * Pure arithmetic without shared state that carries rectangles between global points, points local
 * to one screen, and device pixels. areaSelection divides whole pixels by the scale and adds the
 * screen's origin; sourcePixels undoes both, so the two need the same scale and origin to arrive
 * at the same pixels. The remaining functions find what lies under a point and place the overlay's
 * labels.
 */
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
    // A fallback of -1 passes through, and an empty list turns 0 into -1, so callers need only
    // test for a negative index.
    return fallback < frames.size() ? fallback : -1;
}

QRect sourcePixels(const QRectF& global, const QRect& screenFrame, double scale)
{
    const QRectF local = global.translated(-QPointF(screenFrame.topLeft()));
    // Edges are rounded, not widths, so neighbours meet without gap or overlap: at scale 1.5,
    // points 0 to 1 and 1 to 2 become pixels 0 to 2 and 2 to 3.
    const auto edge = [scale](double v) { return int(std::lround(v * scale)); };
    const int left = edge(local.left());
    const int top = edge(local.top());
    return QRect(left, top, std::max(0, edge(local.right()) - left), std::max(0, edge(local.bottom()) - top));
}

QSize outputSize(const QSizeF& points, double scale)
{
    const auto side = [scale](double v) {
        const double pixels = v * scale;
        const double whole = std::round(pixels);
        // Truncation alone would turn 202.9999999 into 202 and lose a pixel; 125.625 still drops
        // to 125.
        const double exact = std::abs(pixels - whole) < 1e-6 ? whole : std::trunc(pixels);
        return int(std::max(0.0, exact));
    };
    return QSize(side(points.width()), side(points.height()));
}

QRectF normalise(const QPointF& a, const QPointF& b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSizeF(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

QPoint devicePixel(const QPointF& viewPoint, double scale, const QSize& pixels)
{
    const auto pixel = [scale](double v, int limit) {
        // The limit itself is allowed, as an edge: 1920 on a screen 1920 wide keeps the last
        // column selectable.
        return std::clamp(int(std::lround(v * scale)), 0, std::max(0, limit));
    };
    return QPoint(pixel(viewPoint.x(), pixels.width()), pixel(viewPoint.y(), pixels.height()));
}

std::optional<QRectF> areaSelection(const QPoint& start, const QPoint& current, double scale,
                                    const QPoint& screenOrigin)
{
    // Written as a negation so that NaN is refused too.
    if (!(scale > 0))
        return std::nullopt;
    const QRectF r = normalise(QPointF(start) / scale, QPointF(current) / scale);
    if (!(r.width() > kMinimumSide && r.height() > kMinimumSide))
        return std::nullopt;
    return r.translated(QPointF(screenOrigin));
}

QRectF viewRect(const QRect& windowFrame, const QPoint& screenOrigin)
{
    return QRectF(windowFrame).translated(-QPointF(screenOrigin));
}

QRectF viewRectOfPixels(const QRect& windowPixels, const QRect& screenPixels, double scale)
{
    if (!(scale > 0))
        return {};
    const QPointF local = QPointF(windowPixels.topLeft() - screenPixels.topLeft()) / scale;
    return QRectF(local, QSizeF(windowPixels.size()) / scale);
}

int hitTest(const QList<QRectF>& viewRects, const QPointF& point)
{
    for (int i = 0; i < viewRects.size(); ++i) {
        // QRectF counts its right and bottom edges as inside, unlike the half-open test for
        // screens; on a shared edge the earlier rectangle wins.
        if (viewRects.at(i).contains(point))
            return i;
    }
    return -1;
}

QRectF badgeRect(const QRectF& selection, const QSizeF& text, double viewHeight)
{
    const double height = text.height() + 4;
    // With a view 1080 high, text 16 high and a selection ending at 1078, the top is 1056, so the
    // badge then overlaps the selection.
    const double top = std::min(selection.bottom() + 4, viewHeight - 4 - height);
    return QRectF(selection.left(), top, text.width() + 10, height);
}

QRectF hintRect(const QSizeF& text, const QRectF& bounds)
{
    const double height = text.height() + 12;
    // The capsule's bottom stays 90 points below the top of the bounds; taller text grows it
    // upwards.
    return QRectF(bounds.center().x() - text.width() / 2 - 14, bounds.top() + 90 - height, text.width() + 28,
                  height);
}

} // namespace CaptureGeometry
