#pragma once

#include "annotate/Mark.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <optional>

// Draws marks onto a copy of a shot. Bitmaps are premultiplied ARGB; the
// result carries the device-pixel ratio `scale`.
namespace Renderer {

// The shot with the marks drawn in list order (later marks cover earlier
// ones); the shot itself when nothing can be drawn.
QImage render(const QImage& base, const QList<Mark>& marks, double scale);

// The whole-pixel rectangle a blur over `rect` covers: `rect` grown to whole
// pixels, clipped to the bitmap. Empty when nothing of it lies on the bitmap.
QRect mosaicRect(const QRectF& rect, const QSize& bitmap);
// The mosaic of `rect` of `base`: blocks of 14 × scale pixels (at least 10),
// each the average of its pixels, enlarged back with hard edges. It covers
// mosaicRect(rect) exactly; nothing when that is empty.
std::optional<QImage> pixellate(const QImage& base, const QRectF& rect, double scale);

// The arrow head's length for an arrow of `length` pixels at `scale`.
double arrowHead(double length, double scale);

} // namespace Renderer
