/*
 * Paints a fixed 1920x1080 layout and returns it as a QImage. draw() lays down the wallpaper, ends
 * that painter so noise() can change the raw pixels, then opens a second painter for everything in
 * front. Later shapes cover earlier ones, so the order of the blocks is the stacking order.
 * window() leaves its own pen, brush and font on the painter it is given, and draw() sets what it
 * needs again before filling a window. The random details come from fixed seeds, so one more or
 * one fewer draw from a generator shifts all its later values.
 */
#pragma once
// A busy but ordinary desktop, drawn the same way every time: a photo-like
// wallpaper (gradient, soft highlights, sensor noise), a top bar, a code
// editor, a web page with a photo in it, a spreadsheet and a dock. Shots of
// it encode like shots of a real desktop (anti-aliased text, flat panels and
// a noisy photo), so the capture benchmarks read it instead of a black
// screen. `scale` 2 draws the same desktop at twice the pixels (HiDPI).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>

namespace DesktopPicture {

// Works on raw pixels, so `area` is in device pixels, not the painter's scaled units, and the
// image must have a 32-bit format. The result is opaque, since qRgb sets alpha to 255.
inline void noise(QImage& image, const QRect& area, int amount, quint32 seed)
{
    QRandomGenerator random(seed);
    // Clipping to the image keeps scanLine and line[x] in bounds; an area wholly outside leaves an
    // empty rectangle and the loops do not run.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            // With amount 3, bounded(7) gives 0 to 6, so d runs from -3 to 3. One d serves all
            // three channels, which shifts brightness rather than hue; qBound stops 254 + 3 from
            // wrapping.
            const int d = int(random.bounded(2 * amount + 1)) - amount;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
        }
    }
}

inline void photo(QPainter& p, const QRectF& r, quint32 seed)
{
    QRandomGenerator random(seed);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(120, 170, 220));
    sky.setColorAt(0.55, QColor(230, 200, 160));
    // The stops at 0.55 and 0.56 almost touch, which makes a sharp horizon: in a picture 240 high
    // the change takes only 2.4 units.
    sky.setColorAt(0.56, QColor(70, 110, 60));
    sky.setColorAt(1, QColor(40, 70, 35));
    p.fillRect(r, sky);
    for (int i = 0; i < 40; ++i) {
        const QPointF c(r.left() + random.bounded(r.width()), r.top() + random.bounded(r.height()));
        // For the 360 wide picture in draw() the radius lies between 10 and 82.
        const double radius = 10 + random.bounded(r.width() / 5);
        QRadialGradient blob(c, radius);
        blob.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 90, 200, 120));
        blob.setColorAt(1, QColor(0, 0, 0, 0));
        // Filling the whole of r is enough to draw one blob: beyond its radius the gradient keeps
        // its last, fully transparent colour. It also cuts off blobs that reach past the picture's
        // edge.
        p.fillRect(r, blob);
    }
}

inline void window(QPainter& p, const QRect& r, const QString& title)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow reaches 3 left, 1 up, 5 right and 7 down, so it shows mostly below and to the
    // right once the panel covers its middle.
    p.drawRoundedRect(r.adjusted(-3, -1, 5, 7), 10, 10);
    p.setBrush(QColor(250, 250, 251));
    p.drawRoundedRect(r, 8, 8);
    p.setBrush(QColor(232, 232, 236));
    p.drawRoundedRect(QRect(r.left(), r.top(), r.width(), 34), 8, 8);
    // The title bar was drawn with all four corners rounded. This strip over its last 8 rows (26
    // to 33) squares the lower two, so the bar meets the content in a straight edge.
    p.fillRect(QRect(r.left(), r.top() + 26, r.width(), 8), QColor(232, 232, 236));
    const QColor dots[] = {QColor(237, 106, 94), QColor(245, 191, 79), QColor(98, 197, 84)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QPoint(r.left() + 18 + 20 * i, r.top() + 17), 6, 6);
    }
    p.setPen(QColor(60, 60, 66));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(r.left(), r.top(), r.width(), 34), Qt::AlignCenter, title);
}

inline QImage draw(int scale = 1)
{
    const int w = 1920, h = 1080;
    // The pixels start uninitialised; the wallpaper fill below covers them all. At scale 2 the
    // image is 3840x2160, while the drawing code keeps using 1920x1080 units through p.scale.
    QImage image(w * scale, h * scale, QImage::Format_RGB32);
    {
        // This painter lives in its own block so that it has finished with the image before
        // noise() writes to the scan lines.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        QLinearGradient wall(0, 0, w, h);
        wall.setColorAt(0, QColor(38, 52, 110));
        wall.setColorAt(0.5, QColor(120, 70, 140));
        wall.setColorAt(1, QColor(235, 130, 90));
        p.fillRect(QRect(0, 0, w, h), wall);
        QRandomGenerator random(11);
        for (int i = 0; i < 30; ++i) {
            const QPointF c(random.bounded(w), random.bounded(h));
            // Radii run from 40 to 259. As in photo(), the transparent last stop lets a fill of
            // the full area add just one soft spot.
            QRadialGradient glow(c, 40 + random.bounded(220));
            glow.setColorAt(0, QColor(255, 255, 255, 50));
            glow.setColorAt(1, QColor(255, 255, 255, 0));
            p.fillRect(QRect(0, 0, w, h), glow);
        }
    }
    // The wallpaper is a photo: its sensor noise is what makes real shots big.
    noise(image, image.rect(), 3, 5);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    QFont sans(QStringLiteral("DejaVu Sans"));
    QFont mono(QStringLiteral("DejaVu Sans Mono"));

    // Top bar.
    p.fillRect(QRect(0, 0, w, 28), QColor(24, 24, 28, 235));
    sans.setPixelSize(13);
    p.setFont(sans);
    p.setPen(QColor(235, 235, 240));
    p.drawText(QRect(16, 0, 400, 28), Qt::AlignVCenter, QStringLiteral("Etkinlikler    Dosyalar    Düzen    Görünüm"));
    p.drawText(QRect(0, 0, w, 28), Qt::AlignCenter, QStringLiteral("Perşembe 14:05"));
    p.drawText(QRect(w - 300, 0, 284, 28), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("TR   ◐   ♪   ⚡ 87%"));

    // A code editor.
    const QRect editor(60, 70, 930, 700);
    window(p, editor, QStringLiteral("Capture.cpp — düzenleyici"));
    // The line number strip starts under the 34 high title bar and ends 8 above the window's
    // bottom, clear of the rounded corner.
    p.fillRect(QRect(editor.left(), editor.top() + 34, 46, editor.height() - 42), QColor(240, 240, 243));
    mono.setPixelSize(13);
    p.setFont(mono);
    static const char* const code[] = {
        "void Capture::captureRect(const QRectF& rect, QScreen* target)",
        "{",
        "    QPointer<QScreen> screen(target);",
        "    if (!screen)",
        "        return; // nothing to capture",
        "    const double scale = screen->devicePixelRatio();",
        "    const QRectF source = CaptureGeometry::sourceRect(rect, screen->geometry());",
        "    const QSize output = CaptureGeometry::outputSize(rect.size(), scale);",
        "    QString error;",
        "    const QImage image = grabber.grabScreen(screen, source.toRect(), output, &error);",
        "    if (image.isNull()) {",
        "        Toast::show(Tr::f(\"Ekran görüntüsü alınamadı: %@\", {error}), kWarning);",
        "        return;",
        "    }",
        "    deliver(image, scale);",
        "}",
        "",
    };
    const QColor syntax[] = {QColor(40, 40, 48), QColor(160, 30, 120), QColor(30, 100, 170), QColor(110, 120, 60),
                             QColor(150, 80, 20)};
    int line = 1;
    // y is the text baseline. It goes from 126 to 753 in steps of 19, which gives 34 rows: the
    // snippet exactly twice.
    for (int y = editor.top() + 56; y < editor.bottom() - 10; y += 19, ++line) {
        // 17 is the number of entries in `code`, the empty last one included; change both
        // together, or the index can pass the end of the array.
        const QString text = QString::fromUtf8(code[(line - 1) % 17]);
        p.setPen(QColor(150, 150, 160));
        p.drawText(QRect(editor.left(), y - 14, 38, 19), Qt::AlignRight, QString::number(line));
        // Colours a whole row, not single words. The integer division makes the sequence uneven:
        // rows 1 to 5 take colours 2, 4, 2, 4 and 1.
        p.setPen(syntax[(line * 7 / 3) % 5]);
        p.drawText(editor.left() + 58, y, text);
    }

    // A web page with a photo.
    const QRect page(1010, 90, 850, 620);
    window(p, page, QStringLiteral("Okul duyuruları — Tarayıcı"));
    p.fillRect(QRect(page.left() + 10, page.top() + 42, page.width() - 20, 28), QColor(236, 238, 242));
    sans.setPixelSize(12);
    sans.setBold(false);
    p.setFont(sans);
    p.setPen(QColor(90, 90, 100));
    p.drawText(page.left() + 22, page.top() + 61, QStringLiteral("https://okul.example/duyurular/karne-toreni"));
    photo(p, QRectF(page.left() + 30, page.top() + 90, 360, 240), 3);
    sans.setPixelSize(22);
    sans.setBold(true);
    p.setFont(sans);
    p.setPen(QColor(20, 30, 60));
    p.drawText(page.left() + 410, page.top() + 116, QStringLiteral("Karne töreni"));
    sans.setPixelSize(14);
    sans.setBold(false);
    p.setFont(sans);
    p.setPen(QColor(50, 50, 58));
    const QString paragraph = QStringLiteral(
        "Sevgili velilerimiz, karne töreni 23 Ocak Cuma günü saat 10.00'da okul bahçesinde yapılacaktır. "
        "Öğrencilerimizin törene okul formalarıyla katılmaları rica olunur. Veli toplantısı notları ve "
        "ikinci dönem ders çizelgesi sınıf öğretmenlerinden alınabilir. ");
    p.drawText(QRect(page.left() + 410, page.top() + 130, 410, 210), Qt::TextWordWrap, paragraph + paragraph);
    p.drawText(QRect(page.left() + 30, page.top() + 350, 790, 250), Qt::TextWordWrap,
               paragraph + paragraph + paragraph + paragraph);

    // A spreadsheet.
    const QRect sheet(300, 600, 760, 380);
    window(p, sheet, QStringLiteral("Not çizelgesi.ods"));
    sans.setPixelSize(12);
    p.setFont(sans);
    // window() leaves the brush of its last dot set; without this reset drawRect would fill every
    // cell with that green.
    p.setBrush(Qt::NoBrush);
    QRandomGenerator marks(17);
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 8; ++col) {
            // Eight columns of 92 and sixteen rows of 20 end at 746 and 364, inside the 760x380
            // window.
            const QRect cell(sheet.left() + 10 + col * 92, sheet.top() + 44 + row * 20, 92, 20);
            p.fillRect(cell, row == 0 ? QColor(220, 228, 240) : (row % 2 ? Qt::white : QColor(247, 248, 250)));
            p.setPen(QColor(210, 212, 218));
            p.drawRect(cell);
            p.setPen(row == 0 ? QColor(30, 40, 80) : QColor(40, 40, 46));
            // Row 0 holds headings and column 0 names. Only the other cells draw from `marks`,
            // giving values from 40 to 99.
            const QString value = row == 0 ? QStringLiteral("Sütun %1").arg(col + 1)
                                  : col == 0 ? QStringLiteral("Öğrenci %1").arg(row)
                                             : QString::number(40 + marks.bounded(60));
            p.drawText(cell.adjusted(5, 0, -5, 0), Qt::AlignVCenter | (col ? Qt::AlignRight : Qt::AlignLeft), value);
        }
    }

    // A dock.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRect(w / 2 - 330, h - 84, 660, 72), 18, 18);
    QRandomGenerator icons(23);
    for (int i = 0; i < 9; ++i) {
        // The gradient spans the same 56 units as the tiles, from h - 76 to h - 20, so each runs
        // through its full colour range.
        QLinearGradient tile(0, h - 76, 0, h - 20);
        const QColor base = QColor::fromHsv(int(icons.bounded(360)), 160, 220);
        tile.setColorAt(0, base.lighter(130));
        tile.setColorAt(1, base.darker(130));
        p.setBrush(tile);
        // Tiles start 70 apart, leaving gaps of 14; the ninth ends at x 1266, within the dock's
        // right edge at 1290.
        p.drawRoundedRect(QRect(w / 2 - 310 + i * 70, h - 76, 56, 56), 13, 13);
    }
    // Ends painting explicitly, because `p` would otherwise still be active on the image when it
    // is returned.
    p.end();
    return image;
}

} // namespace DesktopPicture
