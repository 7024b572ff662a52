/*
 * Computes where the panel goes from plain rectangles: screenFor() picks a screen and origin()
 * centres the panel near its top.
 */
#include "shelf/ShelfPlacement.h"

#include <cmath>

namespace ShelfPlacement {

std::optional<int> screenFor(const QPoint& pointer, const QList<Screen>& screens, int primary)
{
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& g = screens[i].geometry;
        // Right and bottom edges are exclusive: of two 1920-wide screens side by side, x = 1920
        // belongs to the second.
        if (pointer.x() >= g.x() && pointer.x() < g.x() + g.width() && pointer.y() >= g.y()
            && pointer.y() < g.y() + g.height())
            return i;
    }
    if (primary >= 0 && primary < screens.size())
        return primary;
    return std::nullopt;
}

std::optional<QPoint> origin(const QPoint& pointer, const QList<Screen>& screens, int primary, const QSize& panel)
{
    const auto index = screenFor(pointer, screens, primary);
    if (!index)
        return std::nullopt;
    const Screen& s = screens[*index];
    const double midX = s.geometry.x() + s.geometry.width() * 0.5;
    // floor() rounds the same way left of zero: -650.5 gives -651, where a bare cast would give
    // -650.
    const int x = int(std::floor(midX - panel.width() * 0.5));
    return QPoint(x, s.available.y() + kTopGap);
}

} // namespace ShelfPlacement
