/*
 * Checks the theme's building blocks against fixed numbers and drawn pixels: the named colours,
 * the icon badge, tinted symbols and the card. Colours and badge proportions are compared as
 * values. The badge and the symbols are also rendered into images whose pixels are examined, so
 * those checks hold whichever way the drawing is done. The card is laid out in a shown window, in
 * both reading directions, because its geometry is settled by the layout.
 */
#include "support/TestMain.h"

#include "theme/Card.h"
#include "theme/IconBadge.h"
#include "theme/SymbolPixmap.h"
#include "theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void colours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::newRow("blue") << Theme::blue() << 0.17 << 0.47 << 0.98;
        QTest::newRow("turquoise") << Theme::turquoise() << 0.09 << 0.78 << 0.80;
        QTest::newRow("green") << Theme::green() << 0.19 << 0.78 << 0.46;
        QTest::newRow("orange") << Theme::orange() << 1.00 << 0.58 << 0.19;
        QTest::newRow("red") << Theme::red() << 0.95 << 0.29 << 0.33;
    }

    void colours()
    {
        QFETCH(QColor, colour);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QCOMPARE(colour.spec(), QColor::Rgb);
        // Narrow enough to notice a colour rounded to 8 bits: 0.17 would become 43 / 255 = 0.1686,
        // off by 0.0014. QColor's own 16-bit channels stay well within the limit.
        QVERIFY(qAbs(colour.redF() - red) < 1e-4);
        QVERIFY(qAbs(colour.greenF() - green) < 1e-4);
        QVERIFY(qAbs(colour.blueF() - blue) < 1e-4);
        QCOMPARE(colour.alphaF(), 1.0f);
    }

    void badgeGeometry_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("symbolPixels");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QRectF>("symbolRect");
        // The symbol takes half the side and the radius is 0.28 of it: 22 gives 11 and 6.16.
        // Centring leaves (22 - 11) / 2 = 5.5 on each side, so the rectangle may start on a half
        // pixel.
        QTest::newRow("22") << 22.0 << 11 << 6.16 << QRectF(5.5, 5.5, 11, 11);
        QTest::newRow("40") << 40.0 << 20 << 11.2 << QRectF(10, 10, 20, 20);
        // A badge without size must give empty geometry, not a minimum size or a negative offset.
        QTest::newRow("zero") << 0.0 << 0 << 0.0 << QRectF(0, 0, 0, 0);
    }

    void badgeGeometry()
    {
        QFETCH(double, size);
        QFETCH(int, symbolPixels);
        QFETCH(double, radius);
        QFETCH(QRectF, symbolRect);
        const IconBadge::Geometry g = IconBadge::geometry(size);
        QCOMPARE(g.tile, QRectF(0, 0, size, size));
        QCOMPARE(g.symbolPixelSize, symbolPixels);
        QVERIFY(qAbs(g.cornerRadius - radius) < 1e-9);
        QCOMPARE(g.symbol, symbolRect);
    }

    // The drawn tile: round corners, a gentle gradient of the one colour,
    // the symbol in white in the middle.
    void badgeDrawing()
    {
        const QColor colour = Theme::blue();
        IconBadge badge(QStringLiteral("cup.and.saucer.fill"), colour, 44);
        QCOMPARE(badge.size(), QSize(44, 44));
        QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the corner check needs a transparent start.
        image.fill(Qt::transparent);
        badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // no window background

        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // outside the rounded corner
        // Column 22 is the middle, clear of the rounded corners, and rows 1 and 42 lie one pixel
        // inside the top and bottom edges. Both are outside the symbol's square, so they show the
        // bare gradient.
        const QColor top = image.pixelColor(22, 1);
        const QColor bottom = image.pixelColor(22, 42);
        QCOMPARE(top.alpha(), 255);
        QVERIFY(top.lightness() > bottom.lightness());
        // The gradient may change the lightness but has to stay the same colour; 4 degrees of hue
        // allow for rounding.
        QVERIFY(qAbs(top.hslHue() - colour.hslHue()) <= 4);
        QVERIFY(qAbs(bottom.hslHue() - colour.hslHue()) <= 4);

        int white = 0;
        // For a side of 44 the symbol's square runs from 11 up to, but not including, 33. More
        // than 20 of its 484 pixels have to be nearly white, which a missing symbol would not
        // reach.
        for (int y = 11; y < 33; ++y)
            for (int x = 11; x < 33; ++x)
                if (image.pixelColor(x, y).lightness() > 240)
                    ++white;
        QVERIFY2(white > 20, qPrintable(QString::number(white)));
        for (int y = 0; y < 44; ++y) { // nothing white outside the symbol's square
            // Two sample columns, each two pixels in from a side. Near the corners they can be
            // transparent, which reads as black and passes.
            QVERIFY(image.pixelColor(2, y).lightness() <= 240);
            QVERIFY(image.pixelColor(41, y).lightness() <= 240);
        }
    }

    // A symbol in one colour keeps its drawing: the outline of a full-colour
    // theme icon (a keyboard, a camera, a power button) would be a filled blot.
    void tintedSymbolsKeepTheirShape_data()
    {
        QTest::addColumn<QString>("symbol");
        for (const char* symbol : {"keyboard", "camera.viewfinder", "power", "doc.on.clipboard", "arrow.up.right"})
            QTest::newRow(symbol) << QString::fromLatin1(symbol);
    }

    void tintedSymbolsKeepTheirShape()
    {
        QFETCH(QString, symbol);
        const QImage image = Theme::symbolPixmap(symbol, Qt::white, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        // Starts as a null rectangle, which a union ignores, so the box ends up tight around the
        // inked pixels and does not include the origin by accident.
        QRect box;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    box |= QRect(x, y, 1, 1);
                    ++inked;
                }
        // Has to come before the division: with nothing drawn, the box would have no area.
        QVERIFY(inked > 0);
        // The share of the symbol's bounding box that is inked. A solid rectangle scores 1.0; in a
        // box of 20 by 20, at most 319 of the 400 pixels may be inked.
        const double share = double(inked) / (box.width() * box.height());
        QVERIFY2(share < 0.8, qPrintable(QString::number(share)));
    }

    void cardSpansTheWidthWithLeadingContent_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void cardSpansTheWidthWithLeadingContent()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QWidget container;
        container.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&container);
        // Without margins the card's width can be compared with the container's full 400.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* card = new Card();
        auto* first = new QLabel(QStringLiteral("Kısa"));
        auto* second = new QLabel(QStringLiteral("İkinci"));
        card->addWidget(first);
        card->addWidget(second);
        layout->addWidget(card);
        // Takes up the spare height, so the card keeps the height of its content and the last
        // check can add it up exactly.
        layout->addStretch();
        container.resize(400, 300);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));

        QCOMPARE(card->width(), 400);
        QVERIFY(first->width() < 200); // a short text keeps its own width…
        if (direction == Qt::LeftToRight)
            QCOMPARE(first->x(), Card::kPadding); // …at the leading edge
        else
            QCOMPARE(first->geometry().right() + 1, 400 - Card::kPadding);
        QCOMPARE(first->y(), Card::kPadding);
        QCOMPARE(second->y(), first->geometry().bottom() + 1 + Card::kSpacing);
        QCOMPARE(card->height(), second->geometry().bottom() + 1 + Card::kPadding);
    }
};

QUILLO_TEST_MAIN(ThemeTest)
#include "test_theme.moc"
