#include "annotate/Renderer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <cmath>

namespace Renderer {

namespace {

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

QRectF markRect(const Mark& mark)
{
    return QRectF(QPointF(std::min(mark.start.x(), mark.end.x()), std::min(mark.start.y(), mark.end.y())),
                  QPointF(std::max(mark.start.x(), mark.end.x()), std::max(mark.start.y(), mark.end.y())));
}

void drawArrow(QPainter& p, const Mark& mark, double lineWidth, double scale)
{
    const QPointF a = mark.start;
    const QPointF b = mark.end;
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const double head = arrowHead(length, scale);
    const double theta = std::atan2(d.y(), d.x());
    QPen pen(mark.color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(a, QPointF(b.x() - std::cos(theta) * head * 0.8, b.y() - std::sin(theta) * head * 0.8));
    QPainterPath triangle;
    triangle.setFillRule(Qt::WindingFill);
    triangle.moveTo(b);
    triangle.lineTo(b.x() - std::cos(theta - 0.45) * head, b.y() - std::sin(theta - 0.45) * head);
    triangle.lineTo(b.x() - std::cos(theta + 0.45) * head, b.y() - std::sin(theta + 0.45) * head);
    triangle.closeSubpath();
    p.fillPath(triangle, mark.color);
}

void drawBox(QPainter& p, const Mark& mark, double lineWidth)
{
    const QRectF r = markRect(mark);
    // A box smaller than its corners rounds them by half its shorter side.
    const double radius = std::min(lineWidth, std::min(r.width(), r.height()) / 2);
    p.setPen(QPen(mark.color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (r.width() == 0 && r.height() == 0)
        p.drawPoint(r.topLeft()); // a click: a dot of the line's width
    else if (r.width() == 0 || r.height() == 0)
        p.drawLine(r.topLeft(), r.bottomRight());
    else
        p.drawRoundedRect(r, radius, radius);
}

bool hasRightToLeft(const QString& text)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The part of a line of text that can reach the bitmap when it starts `room`
// pixels before the bitmap's right edge. Turning thousands of glyphs into
// outlines takes far longer than a frame, and every drag step renders again,
// so the characters past the edge (with a margin of one text size for
// kerning and the outline) are left out. Right-to-left text is laid out in
// another order than it is stored and is kept whole.
QString visibleText(const QString& text, const QFontMetricsF& metrics, double room, double margin)
{
    if (room + margin <= 0)
        return {};
    if (hasRightToLeft(text))
        return text;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    double x = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype to = clusters.toNextBoundary();
        if (to < 0)
            break;
        x += metrics.horizontalAdvance(text.mid(from, to - from));
        from = to;
        if (x > room + margin)
            return text.left(from);
    }
    return text;
}

void drawText(QPainter& p, const Mark& mark, double textSize, const QSize& bitmap)
{
    if (mark.text.isEmpty())
        return;
    // The interface's font, with the face it draws the interface language in.
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(textSize))));
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // A line wholly above or below the bitmap draws nothing.
    if (mark.start.y() + metrics.height() + textSize < 0 || mark.start.y() - textSize > bitmap.height())
        return;
    const QString text = visibleText(mark.text, metrics, bitmap.width() - mark.start.x(), textSize);
    if (text.isEmpty())
        return;
    QPainterPath path;
    path.addText(QPointF(mark.start.x(), mark.start.y() + metrics.ascent()), font, text);
    p.fillPath(path, mark.color);
    // Outlined in white, 3 % of the text size wide.
    p.strokePath(path, QPen(Qt::white, textSize * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace

double arrowHead(double length, double scale)
{
    return std::min(22.0 * scale, std::max(length, 1.0) * 0.45);
}

QRect mosaicRect(const QRectF& rect, const QSize& bitmap)
{
    if (!std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.right())
        || !std::isfinite(rect.bottom()))
        return {};
    const QRectF bounds(0, 0, bitmap.width(), bitmap.height());
    const QRectF clipped = rect.normalized().intersected(bounds);
    if (clipped.isEmpty())
        return {};
    const int left = int(std::floor(clipped.left()));
    const int top = int(std::floor(clipped.top()));
    const int right = int(std::ceil(clipped.right()));
    const int bottom = int(std::ceil(clipped.bottom()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::optional<QImage> pixellate(const QImage& base, const QRectF& rect, double scale)
{
    const QRect r = mosaicRect(rect, base.size());
    if (r.isEmpty())
        return std::nullopt;
    QImage crop = base.copy(r).convertToFormat(kFormat);
    crop.setDevicePixelRatio(1);
    if (crop.isNull())
        return std::nullopt;
    const double block = 14 * scale > 10 ? 14 * scale : 10;
    const int w = std::max(1, int(r.width() / block));
    const int h = std::max(1, int(r.height() / block));

    // Each block takes the average of its pixels and is painted back over the
    // same pixels, so block edges stay hard and line up with what was averaged.
    QImage mosaic(r.size(), kFormat);
    if (mosaic.isNull())
        return std::nullopt;
    for (int j = 0; j < h; ++j) {
        const int y0 = int(qint64(j) * r.height() / h);
        const int y1 = int(qint64(j + 1) * r.height() / h);
        for (int i = 0; i < w; ++i) {
            const int x0 = int(qint64(i) * r.width() / w);
            const int x1 = int(qint64(i + 1) * r.width() / w);
            quint64 sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(crop.constScanLine(y));
                for (int x = x0; x < x1; ++x) {
                    const QRgb px = line[x];
                    sum[0] += qAlpha(px);
                    sum[1] += qRed(px);
                    sum[2] += qGreen(px);
                    sum[3] += qBlue(px);
                }
            }
            const quint64 n = std::max<quint64>(1, quint64(y1 - y0) * quint64(x1 - x0));
            auto avg = [n](quint64 v) { return int((v + n / 2) / n); };
            const QRgb average = qRgba(avg(sum[1]), avg(sum[2]), avg(sum[3]), avg(sum[0]));
            for (int y = y0; y < y1; ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(mosaic.scanLine(y));
                std::fill(line + x0, line + x1, average);
            }
        }
    }
    mosaic.setDevicePixelRatio(1);
    return mosaic;
}

QImage render(const QImage& base, const QList<Mark>& marks, double scale)
{
    const double s = scale > 0 ? scale : 1.0;
    QImage out = base.convertToFormat(kFormat);
    if (out.isNull())
        return base;
    out.detach();
    out.setDevicePixelRatio(1);
    {
        QPainter p(&out);
        if (!p.isActive())
            return base;
        p.setRenderHint(QPainter::Antialiasing);
        const double lineWidth = 4 * s;
        const double textSize = 22 * s;
        for (const Mark& mark : marks) {
            switch (mark.tool) {
            case Mark::Tool::Arrow:
                drawArrow(p, mark, lineWidth, s);
                break;
            case Mark::Tool::Rect:
                drawBox(p, mark, lineWidth);
                break;
            case Mark::Tool::Text:
                drawText(p, mark, textSize, out.size());
                break;
            case Mark::Tool::Blur: {
                const QRectF r = markRect(mark);
                if (!(r.width() > 2 && r.height() > 2))
                    break;
                // Made from the unmarked shot, so a blur hides earlier marks too.
                if (const auto mosaic = pixellate(base, r, s))
                    p.drawImage(mosaicRect(r, base.size()).topLeft(), *mosaic);
                break;
            }
            }
        }
    }
    out.setDevicePixelRatio(s);
    return out;
}

} // namespace Renderer
