#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>

// The arithmetic of a capture, free of windows and screens so that it can be
// checked by tables. Everything is in Qt's coordinates, origin at the
// top-left, y growing downwards: device-independent pixels ("points"), or
// device pixels where a function says so. A selection is made of whole device
// pixels from the pointer to the pixels read, whatever the scale.
namespace CaptureGeometry {

// Sides of a dragged area must be longer than this to count as a selection.
constexpr double kMinimumSide = 4.0;

// Index of the first screen frame that contains `point`; else `fallback`
// (the primary screen's index, -1 when there is none).
int screenIndexAt(const QList<QRect>& frames, const QPointF& point, int fallback);

// A rectangle in global points as device pixels of its screen (`scale`
// pixels per point), from the screen's top-left corner. Each edge is rounded
// to the nearest pixel edge: a selection made on the screen has its edges on
// whole device pixels (see devicePixel), so it gets exactly those pixels back.
QRect sourcePixels(const QRectF& global, const QRect& screenFrame, double scale);

// Pixel size of `points` at `scale` pixels per point, each side truncated
// toward zero (never negative). A side that is a whole number of pixels but
// for the last bits of floating point (203 pixels ÷ 1.5 × 1.5) is that number.
QSize outputSize(const QSizeF& points, double scale);

// The rectangle spanned by two corners, whichever way the drag went.
QRectF normalise(const QPointF& a, const QPointF& b);

// The device pixel under a pointer at `viewPoint` (points from the screen's
// top-left) on a screen of `scale` pixels per point and `pixels` in size;
// a drag that leaves its screen stops at the screen's edge. The platform
// reports the pointer as a whole device pixel divided by the scale, so the
// rounding gives that very pixel back.
QPoint devicePixel(const QPointF& viewPoint, double scale, const QSize& pixels);

// A finished drag from device pixel `start` to `current` of a screen of
// `scale` pixels per point: the area in global points (shifted by the
// screen's origin), or nothing when a side is kMinimumSide points or shorter.
std::optional<QRectF> areaSelection(const QPoint& start, const QPoint& current, double scale,
                                    const QPoint& screenOrigin);

// A window frame in global points as a rectangle of the overlay of the
// screen whose frame starts at `screenOrigin`.
QRectF viewRect(const QRect& windowFrame, const QPoint& screenOrigin);
// The same from the frame in device pixels of the X screen, on a screen
// covering `screenPixels` at `scale`: right on every screen, also for a
// window across screens of different scales, whose points do not line up.
QRectF viewRectOfPixels(const QRect& windowPixels, const QRect& screenPixels, double scale);

// Index of the first (topmost) rectangle containing `point`, both in view
// coordinates; -1 when none does.
int hitTest(const QList<QRectF>& viewRects, const QPointF& point);

// The size badge: hangs 4 points below the selection `selection`, but never
// closer than 4 points to the bottom of a view `viewHeight` high. `text` is
// the measured size of its text.
QRectF badgeRect(const QRectF& selection, const QSizeF& text, double viewHeight);

// The hint capsule, centred near the top of `bounds`.
QRectF hintRect(const QSizeF& text, const QRectF& bounds);

} // namespace CaptureGeometry
