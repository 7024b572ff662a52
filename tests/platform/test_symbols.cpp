#include "annotate/Mark.h"
#include "platform/Symbols.h"
#include "plvortak/PLVEylem.h"
#include "plvortak/PLVUygulama.h"
#include "support/TestMain.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>

namespace {

// How much of a drawing is drawn: the share of its pixels that are (mostly)
// opaque, and the share of the box around them that is left empty.
struct Coverage {
    double drawn = 0;
    double empty = 0;
};

Coverage coverage(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    QRect box;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) >= 128) {
                ++drawn;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    Coverage c;
    c.drawn = double(drawn) / (argb.width() * argb.height());
    if (!box.isEmpty())
        c.empty = 1.0 - double(drawn) / (box.width() * box.height());
    return c;
}

} // namespace

class SymbolsTest : public QObject {
    Q_OBJECT

private slots:
    // Every symbol of the table, at the sizes the views use, draws a shape:
    // something (not a blank), and not a solid blot (what a full-colour
    // picture becomes when drawn in one colour, as the theme's camera and
    // keyboard once did).
    void everySymbolDrawsAShape_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("size");
        QStringList symbols = Symbols::known();
        symbols.sort();
        for (const QString& symbol : symbols) {
            for (int size : {16, 32})
                QTest::newRow(qPrintable(QStringLiteral("%1 @%2").arg(symbol).arg(size))) << symbol << size;
        }
    }
    void everySymbolDrawsAShape()
    {
        QFETCH(QString, symbol);
        QFETCH(int, size);
        const QIcon icon = Symbols::icon(symbol);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.name(), symbol);
        const QPixmap pixmap = icon.pixmap(size);
        QVERIFY(!pixmap.isNull());
        QVERIFY(qMax(pixmap.width(), pixmap.height()) >= size);
        const Coverage c = coverage(pixmap.toImage());
        QVERIFY2(c.drawn > 0.05, qPrintable(QString::number(c.drawn)));
        QVERIFY2(c.empty > 0.08, qPrintable(QString::number(c.empty)));
        if (Symbols::isOwn(symbol))
            QVERIFY(QFile::exists(QStringLiteral(":/icons/%1.svg").arg(symbol)));
        else
            QVERIFY(!Symbols::themeName(symbol).isEmpty());
    }

    // The symbols named by data rather than by the views' code: the sibling
    // applications, their actions and the editor's tools.
    void symbolsNamedByDataAreInTheTable()
    {
        QStringList named;
        for (const PLVUygulama& app : PLVUygulama::hepsi())
            named << app.simge;
        for (const PLVEylem& action : PLVEylem::hepsi())
            named << action.simge;
        for (Mark::Tool tool : Mark::tools())
            named << Mark::symbol(tool);
        for (const QString& symbol : named)
            QVERIFY2(Symbols::known().contains(symbol), qPrintable(symbol));
    }

    // A symbol takes the palette's text colour for its mode, so it reads on
    // dark palettes as on light ones.
    void symbolsTakeThePalettesTextColour_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("normal") << int(QIcon::Normal) << QColor(240, 240, 240);
        QTest::newRow("disabled") << int(QIcon::Disabled) << QColor(120, 120, 120);
        QTest::newRow("selected") << int(QIcon::Selected) << QColor(250, 250, 0);
    }
    void symbolsTakeThePalettesTextColour()
    {
        QFETCH(int, mode);
        QFETCH(QColor, expected);
        const QPalette saved = QGuiApplication::palette();
        QPalette dark = saved;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::Active, QPalette::WindowText, QColor(240, 240, 240));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
        dark.setColor(QPalette::Active, QPalette::HighlightedText, QColor(250, 250, 0));
        QGuiApplication::setPalette(dark);
        // One theme icon (drawn dark by the theme) and one of ours (drawn black).
        for (const char* symbol : {"doc.on.doc", "xmark.circle.fill"}) {
            const QImage image = Symbols::icon(symbol).pixmap(QSize(32, 32), QIcon::Mode(mode)).toImage();
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() < 255)
                        continue;
                    ++opaque;
                    QCOMPARE(pixel.rgb(), expected.rgb());
                }
            }
            QVERIFY2(opaque > 20, symbol);
        }
        QGuiApplication::setPalette(saved);
    }

    // The status icon keeps its two tones: a dark edge and a light shape.
    void trayIconsKeepTheirTwoTones()
    {
        for (const char* symbol : {"wrench.and.screwdriver.fill", "cup.and.saucer.fill"}) {
            const QImage image = Symbols::trayIcon(symbol).pixmap(32).toImage();
            bool dark = false;
            bool light = false;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() < 255)
                        continue;
                    dark = dark || pixel.lightness() < 80;
                    light = light || pixel.lightness() > 200;
                }
            }
            QVERIFY2(dark && light, symbol);
        }
    }

    void unknownSymbolIsEmpty()
    {
        QVERIFY(Symbols::icon("no.such.symbol").isNull());
        QVERIFY(Symbols::themeName("no.such.symbol").isEmpty());
        QVERIFY(!Symbols::known().contains("no.such.symbol"));
    }
};

QUILLO_TEST_MAIN(SymbolsTest)
#include "test_symbols.moc"
