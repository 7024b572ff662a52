// The showcase: its pure pieces in process, and the real "quillo --vitrin"
// without a display.
#include "support/TestMain.h"

#include "annotate/EditorModel.h"
#include "annotate/EditorView.h"
#include "annotate/Mark.h"
#include "clipboard/ClipItem.h"
#include "platform/Defaults.h"
#include "showcase/Showcase.h"
#include "theme/Palette.h"
#include "theme/Theme.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Picture names without suffix or extension. Several tests derive file lists and counts from these
// six, so a picture added to or dropped from the program has to change here too.
const QStringList kBaseNames = {"menu", "pano", "tanitim", "raf", "ayarlar", "isaretle"};

// The starting exit code of -1 stands for a run that timed out, never started or crashed. It
// matches neither the 0 nor the 1 the tests ask for, so such a run cannot pass for a result.
struct Run {
    int exitCode = -1;
    QString folder;
    QString stderrText;
};

// Runs the real program with "--vitrin folder", no display, no platform chosen,
// the given extra environment on top of the test's isolated folders.
Run showcase(const QString& folder, const QHash<QString, QString>& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each of these, inherited from the developer's session, would change the outcome: a scale
    // factor doubles the sizes, the dark switch renames the files, a language may mirror the
    // layout.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "VITRIN_KOYU",
                             "VITRIN_RESIM", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    // Added after the removals, so a test can put back one of the removed variables with a value
    // of its own, such as QT_SCALE_FACTOR=2.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILLO_BINARY), {QStringLiteral("--vitrin"), folder});
    Run run;
    run.folder = folder;
    // False after 60 seconds or when the program could not be started. The second wait lets the
    // killed process end before its QProcess is destroyed; the run goes back with -1 and no error
    // text.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // After a crash exitCode() carries no meaning, so the exit status is asked first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The name includes any "-koyu" suffix. A missing or unreadable file gives a null image, whose
// size fails the size checks.
QImage picture(const Run& run, const QString& name)
{
    return QImage(run.folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The mean grey from 0 (black) to 255 (white), with alpha dropped by the conversion. A null image
// gives 0 / 0, which is not a number; comparisons with it are false, so a missing picture fails
// the darker-than checks.
double meanLuminance(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            sum += qGray(rgb.pixel(x, y));
    return sum / (double(rgb.width()) * rgb.height());
}

// The share of pixels that differ from the most common one.
double shareUnlikeTheCommonest(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Counts each exact colour, alpha included. If 9,700 of 10,000 pixels share one colour, the
    // result is 1 - 0.97 = 0.03; a picture in a single colour gives 0.
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            ++counts[argb.pixel(x, y)];
    qint64 most = 0;
    for (qint64 n : std::as_const(counts))
        most = std::max(most, n);
    const qint64 all = qint64(argb.width()) * argb.height();
    // An empty image would divide by zero; 0 makes it count as blank.
    return all == 0 ? 0 : 1.0 - double(most) / double(all);
}

// The mean x (as a share of the width) of the pixels in the top `band`
// points whose hue is near `color`'s; -1 when there are none.
double hueCentre(const QImage& image, const QColor& color, int band)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The band is given in points and turned into pixel rows; a picture shorter than the band is
    // searched whole.
    const int rows = std::min(argb.height(), int(band * image.devicePixelRatio()));
    double sum = 0;
    qint64 n = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            // Hue is an angle, so the shorter way round counts: 355 and 5 are 350 apart one way
            // and 10 the other, which is within the 12 allowed.
            const int dh = std::abs(c.hsvHue() - color.hsvHue());
            // Translucent, greyish and very dark pixels are left out, since their hue says little.
            // Greys have hue -1 in Qt and fall to the saturation limit.
            if (c.alpha() > 200 && c.hsvSaturation() > 120 && c.value() > 100 && std::min(dh, 360 - dh) <= 12) {
                sum += x;
                ++n;
            }
        }
    }
    // Matches centred on x = 34 in a picture 340 wide give 0.1. The -1 lies outside the 0 to 1
    // range, so no real position can be mistaken for it.
    return n == 0 ? -1 : sum / n / argb.width();
}

// Compares channel by channel and ignores alpha: with the default tolerance an expected 100
// accepts 97 to 103, which absorbs rounding in the drawing.
bool near(QRgb pixel, const QColor& expected, int tolerance = 3)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

QColor rgbF(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

// Qt Test calls each "_data" slot before the slot of the same name, then runs that slot once per
// row. The first group calls the code directly; the second starts the program and judges its exit
// code, messages and files.
class ShowcaseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // Pure pieces.
    void tableRectanglesTurnTopDown_data();
    void tableRectanglesTurnTopDown();
    void marksFollowThePictureSize_data();
    void marksFollowThePictureSize();
    void samplePicturePixels_data();
    void samplePicturePixels();
    void editorSymbolsTakeThePaletteTextColour_data();
    void editorSymbolsTakeThePaletteTextColour();

    // The real program.
    void darkSwitch_data();
    void darkSwitch();
    void sizes_data();
    void sizes();
    void noPictureIsBlank_data();
    void noPictureIsBlank();
    void darkPicturesAreDarker();
    void arabicMirrorsTheHeaders_data();
    void arabicMirrorsTheHeaders();
    void makesNestedFoldersAndReplacesEarlierFiles();
    void unreadableEditorPictureGivesTheSample();
    void folderUnderARegularFileFails();
    void emptyFolderWritesNothing();
    void storedHistoryAndShelfStayUntouched();

private:
    // One run per environment, shared by the cases that only read its files.
    const Run& cached(const QString& key, const QHash<QString, QString>& env);

    // Holds the output folders of the runs. Pictures are read from disk when a test asks for them,
    // so the folder has to last as long as the runs that name it.
    QTemporaryDir m_dir;
    // Finished runs by key, failed ones included: a failed run is not tried again, and each test
    // that checks its exit code reports it.
    QHash<QString, Run> m_runs;
};

void ShowcaseTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The environment counts only on the first call for a key; later calls get the stored run whatever
// they pass. One key must therefore stand for one environment everywhere, and the key also names
// the output folder.
const Run& ShowcaseTest::cached(const QString& key, const QHash<QString, QString>& env)
{
    auto it = m_runs.find(key);
    if (it == m_runs.end())
        it = m_runs.insert(key, showcase(m_dir.filePath(QStringLiteral("run-") + key), env));
    return *it;
}

void ShowcaseTest::tableRectanglesTurnTopDown_data()
{
    QTest::addColumn<QRectF>("table");
    QTest::addColumn<QRectF>("topDown");
    // On the 860-pixel canvas of the sample picture.
    QTest::newRow("title strip") << QRectF(90, 720, 1220, 60) << QRectF(90, 80, 1220, 60);
    // The new top is the canvas height less the old y and the rectangle's own height: 860 - 0 -
    // 860 = 0 here, 860 - 720 - 60 = 80 for the title strip.
    QTest::newRow("whole canvas") << QRectF(0, 0, 1400, 860) << QRectF(0, 0, 1400, 860);
    QTest::newRow("bottom row icon") << QRectF(140, 190, 90, 90) << QRectF(140, 580, 90, 90);
    // With no height to subtract, y = 0 lands on 860, the bottom edge itself.
    QTest::newRow("empty at the bottom") << QRectF(10, 0, 0, 0) << QRectF(10, 860, 0, 0);
}

void ShowcaseTest::tableRectanglesTurnTopDown()
{
    QFETCH(QRectF, table);
    QFETCH(QRectF, topDown);
    QCOMPARE(Showcase::fromBottomLeft(table, 860), topDown);
    // Turning twice gives the table back.
    QCOMPARE(Showcase::fromBottomLeft(Showcase::fromBottomLeft(table, 860), 860), table);
    // A point has no height, so only y is subtracted: the title strip's corner at 720 becomes 140,
    // the strip's lower edge, while its rectangle starts at 80.
    QCOMPARE(Showcase::fromBottomLeft(table.topLeft(), 860), QPointF(table.x(), 860 - table.y()));
}

void ShowcaseTest::marksFollowThePictureSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("boxStart");
    QTest::addColumn<QPointF>("boxEnd");
    QTest::addColumn<QPointF>("textStart");
    // The expected points are fixed shares of the picture: 112 is 0.08 of 1400, 103.2 is 0.12 of
    // 860, and the text starts at 0.10 and 0.48.
    QTest::newRow("sample picture") << QSize(1400, 860) << QPointF(112, 103.2) << QPointF(770, 361.2)
                                    << QPointF(140, 412.8);
    // Doubling both sides has to double each coordinate, which a fixed pixel offset in the marks
    // would break.
    QTest::newRow("twice as large") << QSize(2800, 1720) << QPointF(224, 206.4) << QPointF(1540, 722.4)
                                    << QPointF(280, 825.6);
}

void ShowcaseTest::marksFollowThePictureSize()
{
    QFETCH(QSize, size);
    QFETCH(QPointF, boxStart);
    QFETCH(QPointF, boxEnd);
    QFETCH(QPointF, textStart);
    const QList<Mark> marks = Showcase::sampleMarks(size.width(), size.height());
    QCOMPARE(marks.size(), 4);
    // The order matters, because the checks below pick the marks by index.
    const QList<Mark::Tool> tools = {Mark::Tool::Rect, Mark::Tool::Arrow, Mark::Tool::Blur, Mark::Tool::Text};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(marks.at(i).tool, tools.at(i));
    QCOMPARE(marks.at(0).start, boxStart);
    QCOMPARE(marks.at(0).end, boxEnd);
    QCOMPARE(marks.at(0).color, Theme::red());
    // On the 1400 by 860 picture the arrow runs from (1190, 645) up and left to (812, 387).
    QCOMPARE(marks.at(1).start, QPointF(0.85 * size.width(), 0.75 * size.height()));
    QCOMPARE(marks.at(1).end, QPointF(0.58 * size.width(), 0.45 * size.height()));
    QCOMPARE(marks.at(1).color, Theme::orange());
    QCOMPARE(marks.at(3).start, textStart);
    QCOMPARE(marks.at(3).color, Theme::blue());
    QCOMPARE(marks.at(3).text, QString::fromUtf8("Buraya tıkla"));
    // Each mark is its own.
    QSet<QUuid> ids;
    for (const Mark& mark : marks)
        ids.insert(mark.id);
    // A set drops duplicates, so four entries mean four different ids. The next check rules out
    // the null id that a default-made QUuid has.
    QCOMPARE(ids.size(), 4);
    QVERIFY(!ids.contains(QUuid()));
}

void ShowcaseTest::samplePicturePixels_data()
{
    QTest::addColumn<QPoint>("at"); // top-left origin
    QTest::addColumn<QColor>("expected");
    // The three dots sit 34 pixels apart at y = 110, halfway down the title strip that spans 80 to
    // 140.
    QTest::newRow("red dot") << QPoint(130, 110) << rgbF(0.95, 0.29, 0.33);
    QTest::newRow("yellow dot") << QPoint(164, 110) << rgbF(1.00, 0.75, 0.20);
    QTest::newRow("green dot") << QPoint(198, 110) << rgbF(0.19, 0.78, 0.46);
    QTest::newRow("sun") << QPoint(1015, 475) << rgbF(1.00, 0.90, 0.60);
    QTest::newRow("mountain foot") << QPoint(1000, 700) << rgbF(0.06, 0.12, 0.25);
    QTest::newRow("mountain peak") << QPoint(1150, 450) << rgbF(0.06, 0.12, 0.25);
    QTest::newRow("title strip") << QPoint(700, 110) << rgbF(0.88, 0.91, 0.97);
    QTest::newRow("window body") << QPoint(700, 600) << rgbF(0.96, 0.97, 1.00);
    QTest::newRow("top row icon") << QPoint(185, 235) << rgbF(0.17, 0.47, 0.98);
    // The centre of the icon from the rectangle table: its top-down box starts at (140, 580) and
    // is 90 wide and high, so the centre is (185, 625). An unflipped drawing would have it
    // elsewhere.
    QTest::newRow("bottom row icon") << QPoint(185, 625) << rgbF(0.19, 0.78, 0.46);
    QTest::newRow("row bar") << QPoint(450, 215) << rgbF(0.75, 0.80, 0.90);
    QTest::newRow("background top") << QPoint(10, 0) << rgbF(0.10, 0.36, 0.78);
    // Row 859 is the last of 860. Checking both ends of the background shows which way its colours
    // run.
    QTest::newRow("background bottom") << QPoint(10, 859) << rgbF(0.07, 0.15, 0.34);
    QTest::newRow("sky middle") << QPoint(800, 450) << rgbF(0.95, 0.35, 0.45);
    QTest::newRow("sky top") << QPoint(1010, 181) << rgbF(0.25, 0.20, 0.55);
}

void ShowcaseTest::samplePicturePixels()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    // The test runs once per row; static draws the picture for the first row and keeps it for the
    // others.
    static const QImage image = Showcase::sampleImage();
    QCOMPARE(image.size(), QSize(1400, 860));
    const QRgb pixel = image.pixel(at);
    QVERIFY2(near(pixel, expected), qPrintable(QStringLiteral("%1 instead of %2").arg(QColor(pixel).name(), expected.name())));
}

void ShowcaseTest::editorSymbolsTakeThePaletteTextColour_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Theme icons come in one colour, often dark: on a dark palette the editor's
// button symbols must still read, so they are drawn in the text colour.
void ShowcaseTest::editorSymbolsTakeThePaletteTextColour()
{
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    // Set before the view is built, so that the view is created under the palette being tested.
    // The inner scope destroys the view before the earlier palette returns.
    QApplication::setPalette(Theme::palette(dark));
    {
        EditorView view(new EditorModel(QImage(40, 30, QImage::Format_ARGB32_Premultiplied), 1), [] {});
        // Tool buttons and push buttons are collected through their common base class, so one loop
        // can check both kinds.
        QList<QAbstractButton*> buttons;
        for (QToolButton* b : view.findChildren<QToolButton*>())
            buttons << b;
        for (QPushButton* b : view.findChildren<QPushButton*>())
            buttons << b;
        // A lower bound: further buttons may be added, and they then have to pass the colour check
        // as well.
        QVERIFY(buttons.size() >= 9); // four tools, undo, four actions
        for (QAbstractButton* button : buttons) {
            // ARGB32 is not premultiplied, so a half-transparent edge pixel keeps its full colour
            // instead of looking darker than it is.
            const QImage icon = button->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
            double sum = 0;
            int n = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    if (qAlpha(icon.pixel(x, y)) > 40) {
                        // Only pixels with alpha above 40 get here; the nearly invisible rest
                        // would blur the mean.
                        sum += qGray(icon.pixel(x, y));
                        ++n;
                    }
            // Has to come before the division. A button without a visible icon fails here under
            // its object name.
            QVERIFY2(n > 0, qPrintable(button->objectName()));
            const double mean = sum / n;
            // Greys run from 0 to 255. Light symbols must average above 160 and dark ones below
            // 100, so a mid-grey of 130 fails under both palettes.
            QVERIFY2(dark ? mean > 160 : mean < 100,
                     qPrintable(QStringLiteral("%1: %2").arg(button->objectName()).arg(mean)));
        }
    }
    QApplication::setPalette(before);
}

void ShowcaseTest::darkSwitch_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("suffix");
    // Only the exact value "1" gives the dark names. The last row sets the variable to an empty
    // value, which is not the same as leaving it out.
    QTest::newRow("1") << "1" << "-koyu";
    QTest::newRow("0") << "0" << "";
    QTest::newRow("true") << "true" << "";
    QTest::newRow("empty") << "" << "";
}

void ShowcaseTest::darkSwitch()
{
    QFETCH(QString, value);
    QFETCH(QString, suffix);
    // The row "1" makes the key "koyu-1", which darkPicturesAreDarker() shares with the same
    // environment.
    const Run& run = cached(QStringLiteral("koyu-") + (value.isEmpty() ? QStringLiteral("empty") : value),
                            {{QStringLiteral("VITRIN_KOYU"), value}});
    QCOMPARE(run.exitCode, 0);
    QStringList expected;
    for (const QString& base : kBaseNames)
        expected << base + suffix + QStringLiteral(".png");
    // The folder listing comes sorted by name, while the base names start with "menu". The
    // comparison is exact, so a stray extra file fails it too.
    expected.sort();
    QCOMPARE(QDir(run.folder).entryList(QDir::Files, QDir::Name), expected);
}

void ShowcaseTest::sizes_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("factor");
    // The empty string means no scale variable at all, which lets this row use the plain "light"
    // run.
    QTest::newRow("scale 1") << "" << 1;
    QTest::newRow("scale 2") << "2" << 2;
}

void ShowcaseTest::sizes()
{
    QFETCH(QString, scale);
    QFETCH(int, factor);
    const Run& run = scale.isEmpty() ? cached(QStringLiteral("light"), {})
                                     : cached(QStringLiteral("scale2"), {{QStringLiteral("QT_SCALE_FACTOR"), scale}});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(picture(run, "menu").width(), 340 * factor);
    // The factor multiplies both sides: 460 by 440 becomes 920 by 880 at scale 2.
    QCOMPARE(picture(run, "pano").size(), QSize(460, 440) * factor);
    QCOMPARE(picture(run, "isaretle").size(), QSize(900, 620) * factor);
    // The shelf card with 20 points around it.
    QCOMPARE(picture(run, "raf").size(), QSize(380 + 40, 150 + 40) * factor);
}

void ShowcaseTest::noPictureIsBlank_data()
{
    QTest::addColumn<QString>("base");
    for (const QString& base : kBaseNames)
        QTest::newRow(qPrintable(base)) << base;
}

void ShowcaseTest::noPictureIsBlank()
{
    QFETCH(QString, base);
    const Run& run = cached(QStringLiteral("light"), {});
    QCOMPARE(run.exitCode, 0);
    const QImage image = picture(run, base);
    QVERIFY(!image.isNull());
    // More than one pixel in a hundred must differ from the commonest colour.
    QVERIFY2(shareUnlikeTheCommonest(image) > 0.01, "blank");
    // The panels keep their own shape: the corners outside the shelf's
    // rounded card are transparent.
    if (base == QLatin1String("raf"))
        QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
}

void ShowcaseTest::darkPicturesAreDarker()
{
    const Run& light = cached(QStringLiteral("light"), {});
    const Run& dark = cached(QStringLiteral("koyu-1"), {{QStringLiteral("VITRIN_KOYU"), QStringLiteral("1")}});
    QCOMPARE(dark.exitCode, 0);
    for (const QString& base : kBaseNames) {
        const double l = meanLuminance(picture(light, base));
        // Dark runs write their files under the suffixed name only, so the light name would give a
        // null image here.
        const double d = meanLuminance(picture(dark, base + QStringLiteral("-koyu")));
        QVERIFY2(d < l, qPrintable(QStringLiteral("%1: %2 dark, %3 light").arg(base).arg(d).arg(l)));
    }
    // Well darker, not a shade.
    QVERIFY(meanLuminance(picture(dark, "menu-koyu")) < 0.6 * meanLuminance(picture(light, "menu")));
}

void ShowcaseTest::arabicMirrorsTheHeaders_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("band"); // points from the top
    // The band keeps the search to the header, so the same hue further down cannot pull the mean
    // sideways.
    QTest::newRow("menu header badge") << "menu" << Theme::blue() << 60;
    QTest::newRow("shelf header symbol") << "raf" << Theme::orange() << 60;
    QTest::newRow("welcome badge") << "tanitim" << Theme::blue() << 80;
}

void ShowcaseTest::arabicMirrorsTheHeaders()
{
    QFETCH(QString, base);
    QFETCH(QColor, color);
    QFETCH(int, band);
    const Run& light = cached(QStringLiteral("light"), {});
    // The other runs have LANGUAGE removed, so the pair compared below differs only in this
    // variable.
    const Run& arabic = cached(QStringLiteral("ar"), {{QStringLiteral("LANGUAGE"), QStringLiteral("ar")}});
    QCOMPARE(arabic.exitCode, 0);
    const double left = hueCentre(picture(light, base), color, band);
    const double right = hueCentre(picture(arabic, base), color, band);
    // The lower bound catches the -1 for "no such colour"; in the mirrored case below, "above 0.5"
    // already excludes it.
    QVERIFY2(left >= 0 && left < 0.5, qPrintable(QString::number(left)));
    QVERIFY2(right > 0.5, qPrintable(QString::number(right)));
}

void ShowcaseTest::makesNestedFoldersAndReplacesEarlierFiles()
{
    const QString folder = m_dir.filePath(QStringLiteral("nested/a/b"));
    // An earlier run's file in a folder of the same name elsewhere is replaced.
    const QString earlierFolder = m_dir.filePath(QStringLiteral("earlier"));
    QVERIFY(QDir().mkpath(earlierFolder));
    QFile earlier(earlierFolder + QStringLiteral("/pano.png"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write(QByteArray(100000, 'x')); // longer than the new picture
    earlier.close();

    // Run directly instead of through the cache, since the output folder itself is what is being
    // tested.
    const Run nested = showcase(folder);
    QCOMPARE(nested.exitCode, 0);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), kBaseNames.size());
    const Run replaced = showcase(earlierFolder);
    QCOMPARE(replaced.exitCode, 0);
    QCOMPARE(picture(replaced, "pano").size(), QSize(460, 440));
    QFile again(earlierFolder + QStringLiteral("/pano.png"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    // Needed beside the size check above: an image reader can stop at the end of the picture and
    // never notice old bytes left behind it.
    QVERIFY(again.size() < 100000);
}

void ShowcaseTest::unreadableEditorPictureGivesTheSample()
{
    // The name ends in .png but the content is text, so the extension alone cannot make it pass as
    // a picture.
    const QString text = m_dir.filePath(QStringLiteral("not-an-image.png"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("just some words\n");
    file.close();
    const Run& light = cached(QStringLiteral("light"), {});
    const Run run = showcase(m_dir.filePath(QStringLiteral("resim")), {{QStringLiteral("VITRIN_RESIM"), text}});
    QCOMPARE(run.exitCode, 0);
    // Pixel for pixel the same as the run without the variable.
    QCOMPARE(picture(run, "isaretle"), picture(light, "isaretle"));
    QVERIFY2(run.stderrText.contains(QStringLiteral("VITRIN_RESIM")), qPrintable(run.stderrText));
    // Exactly one line break: the one-line warning and nothing else.
    QCOMPARE(run.stderrText.count(QLatin1Char('\n')), 1);
}

void ShowcaseTest::folderUnderARegularFileFails()
{
    const QString plain = m_dir.filePath(QStringLiteral("plain-file"));
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A regular file as parent makes creating the folder impossible whatever rights the user has,
    // which removing write permission would not ensure.
    const Run run = showcase(plain + QStringLiteral("/out"));
    QCOMPARE(run.exitCode, 1);
    // The folder, then each picture, on a line of its own.
    const QStringList lines = run.stderrText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // 1 + 6 = 7 lines: a failed folder does not stop the program from reporting each picture.
    QCOMPARE(lines.size(), 1 + kBaseNames.size());
    for (const QString& base : kBaseNames)
        QVERIFY2(run.stderrText.contains(QStringLiteral("/out/") + base + QStringLiteral(".png")), qPrintable(base));
}

// An empty folder argument (an unset variable in a script) is an error, not
// the folder the program happens to be started from.
void ShowcaseTest::emptyFolderWritesNothing()
{
    // Starts out empty, so any file found in it afterwards was written by the program.
    QTemporaryDir cwd;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(cwd.path());
    // QString() still passes an argument after the switch, an empty one; it is not the same as
    // leaving the folder out.
    process.start(QStringLiteral(QUILLO_BINARY), {QStringLiteral("--vitrin"), QString()});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(QStringLiteral("no folder")));
    QCOMPARE(QDir(cwd.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void ShowcaseTest::storedHistoryAndShelfStayUntouched()
{
    // A home of its own, with a history entry and a file on the shelf.
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral(".config"));
    const QString data = home.filePath(QStringLiteral(".local/share"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/Quillo")));
    const QString onShelf = home.filePath(QStringLiteral("report.txt"));
    QFile shelfFile(onShelf);
    QVERIFY(shelfFile.open(QIODevice::WriteOnly));
    shelfFile.write("x");
    shelfFile.close();
    {
        Defaults defaults(QStringLiteral(QUILLO_DOMAIN), config);
        QVERIFY(defaults.set(QStringLiteral("rafDosyalari"), QVariantList{onShelf}));
        // The settings must be on disk before their bytes are read below and before the program
        // starts.
        QVERIFY(defaults.synchronize());
    }
    ClipItem item;
    item.id = QUuid::createUuid();
    item.kind = ClipItem::Kind::Text;
    item.text = QStringLiteral("kept as it was");
    item.date = 700000000;
    QFile history(data + QStringLiteral("/Quillo/pano.json"));
    QVERIFY(history.open(QIODevice::WriteOnly));
    history.write(ClipItem::encodeList({item}));
    // Closing flushes the entry, so both the later read and the program see the whole file.
    history.close();

    // Gives empty bytes when the file cannot be opened, so two missing files would compare equal.
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString defaultsPath = config + QStringLiteral("/" QUILLO_DOMAIN "/defaults.json");
    const QByteArray defaultsBefore = bytes(defaultsPath);
    const QByteArray historyBefore = bytes(history.fileName());
    // Proves that the path is right and the settings were really stored; otherwise the comparison
    // after the run could match nothing with nothing.
    QVERIFY(!defaultsBefore.isEmpty());

    // Not cached, because this home belongs to this test alone. The three variables point the
    // program at the files prepared above.
    const Run run = showcase(m_dir.filePath(QStringLiteral("own-home")),
                             {{QStringLiteral("HOME"), home.path()},
                              {QStringLiteral("XDG_CONFIG_HOME"), config},
                              {QStringLiteral("XDG_DATA_HOME"), data}});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(bytes(defaultsPath), defaultsBefore);
    QCOMPARE(bytes(history.fileName()), historyBefore);
    // The shelf is drawn empty, as in a home without files on it.
    QCOMPARE(picture(run, "raf"), picture(cached(QStringLiteral("light"), {}), "raf"));
}

QUILLO_TEST_MAIN(ShowcaseTest)
#include "test_showcase.moc"
