#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>

// The arithmetic of a capture, free of windows and screens so that it can be
// checked by tables. Everything is in Qt's coordinates: device-independent
// pixels ("points"), origin at the top-left, y growing downwards.
namespace CaptureGeometry {

// Sides of a dragged area must be longer than this to count as a selection.
constexpr double kMinimumSide = 4.0;

// Index of the first screen frame that contains `point`; else `fallback`
// (the primary screen's index, -1 when there is none).
int screenIndexAt(const QList<QRect>& frames, const QPointF& point, int fallback);

// A rectangle in global points, relative to its screen's top-left corner.
QRectF sourceRect(const QRectF& global, const QRect& screenFrame);

// Pixel size of `points` at `scale` pixels per point, each side truncated
// toward zero (never negative).
QSize outputSize(const QSizeF& points, double scale);

// The rectangle spanned by two corners, whichever way the drag went.
QRectF normalise(const QPointF& a, const QPointF& b);

// `point` held inside a view of `size` (a drag that leaves its screen stops
// at the screen's edge).
QPointF clampToView(const QPointF& point, const QSizeF& size);

// A finished drag from `start` to `current` in view coordinates: the area in
// global points (shifted by the screen's origin), or nothing when a side is
// kMinimumSide or shorter.
std::optional<QRectF> areaSelection(const QPointF& start, const QPointF& current, const QPoint& screenOrigin);

// A window frame in global points as a rectangle of the overlay of the
// screen whose frame starts at `screenOrigin`.
QRectF viewRect(const QRect& windowFrame, const QPoint& screenOrigin);

// Index of the first (topmost) frame containing `point`, in view
// coordinates; -1 when none does.
int hitTest(const QList<QRect>& windowFrames, const QPoint& screenOrigin, const QPointF& point);

// The size badge: hangs 4 points below the selection `selection`, but never
// closer than 4 points to the bottom of a view `viewHeight` high. `text` is
// the measured size of its text.
QRectF badgeRect(const QRectF& selection, const QSizeF& text, double viewHeight);

// The hint capsule, centred near the top of `bounds`.
QRectF hintRect(const QSizeF& text, const QRectF& bounds);

} // namespace CaptureGeometry
