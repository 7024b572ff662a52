/*
 * Checks the editor's model and its bitmap renderer without showing a window. Most tests build a
 * small synthetic shot, hand marks to the renderer or the model, and then count or compare exact
 * pixels, so expected numbers follow from the geometry of the shot. The table-driven tests take
 * their rows from a sibling function with the suffix _data, which Qt Test pairs by name and runs
 * row by row. Signal spies cover the notification rules of the model. The tests share no state:
 * each builds its own shots, marks and models.
 */
#include "annotate/EditorModel.h"
#include "annotate/Renderer.h"
#include "support/TestMain.h"
#include "theme/Theme.h"

#include <QSignalSpy>
#include <cmath>

namespace {

// Opaque fill colours matter here, because the pixel counts compare alpha as well as the three
// colour channels.
QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A left half black, right half white, to see averaging.
QImage halves(int w, int h)
{
    QImage image = solid(w, h, Qt::white);
    // Columns 0 to w/2 - 1 turn black. With the widths used here the seam falls exactly in the
    // middle: for 100 columns, 0..49 are black and 50..99 white.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixelColor(x, y, Qt::black);
    return image;
}

// Each call makes a new id, so a test that needs the same mark twice keeps one in a variable
// instead of calling this again with equal arguments.
Mark mark(Mark::Tool tool, QPointF a, QPointF b, QColor color = Qt::red, QString text = {})
{
    return Mark{QUuid::createUuid(), tool, a, b, color, text};
}

// Counts exact matches only, so antialiased edge pixels are not included. qRgb() sets alpha to
// 255, which means a translucent pixel never matches. The area must lie inside the image, as
// QImage::pixel() is undefined outside it; QRect's right and bottom are inclusive, hence the <= in
// both loops.
int countColor(const QImage& image, QRgb rgb, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == rgb;
    return n;
}

} // namespace

class AnnotateTest : public QObject {
    Q_OBJECT

private slots:
    void toolsAndRawValues();
    void newModelStartsAsTheShot();
    void notificationsOnlyOnRealChange();
    void undo();

    void mosaicRect_data();
    void mosaicRect();
    void mosaicBlocksAverageAndKeepHardEdges();
    void blurIsMadeFromTheUnmarkedShotAndHidesEarlierMarks();
    void blurPartlyOutsideIsDrawnIntoTheClippedRectangle();
    void tinyOrOutsideBlurDrawsNothing();

    void arrowHead_data();
    void arrowHead();
    void marksDrawInOrderWithDraftLast();
    void textHasWhiteOutlineAndEmptyTextDrawsNothing();
    void degenerateMarksDoNotFail();
    void longTextLooksTheSameOnTheBitmap_data();
    void longTextLooksTheSameOnTheBitmap();
    void renderedKeepsTheScale();
};

void AnnotateTest::toolsAndRawValues()
{
    // The three lists below are matched to tools() by position. A tool added or moved must be
    // added or moved in each of them, and the loop bound changed along with this count.
    QCOMPARE(Mark::tools().size(), 4);
    const QStringList raws{"arrow", "rect", "text", "blur"};
    const QStringList titles{"Ok", "Kutu", "Yazı", "Bulanık"};
    const QStringList symbols{"arrow.up.right", "rectangle", "textformat", "eye.slash"};
    for (int i = 0; i < 4; ++i) {
        const Mark::Tool tool = Mark::tools().at(i);
        QCOMPARE(Mark::rawValue(tool), raws.at(i));
        QCOMPARE(Mark::toolFromRawValue(raws.at(i)), std::optional<Mark::Tool>(tool));
        QCOMPARE(Mark::titleKey(tool), titles.at(i));
        QCOMPARE(Mark::symbol(tool), symbols.at(i));
    }
    // Raw values are matched with their case, and an unknown one gives no tool rather than a
    // default.
    QVERIFY(!Mark::toolFromRawValue("Arrow"));
    QVERIFY(!Mark::toolFromRawValue(""));
}

void AnnotateTest::newModelStartsAsTheShot()
{
    const QImage shot = solid(2880, 1800, Qt::darkGray);
    // The shot itself has a device pixel ratio of 1; the scale arrives only as the second
    // argument. The rendered image must carry it all the same: 2880 × 1800 pixels at scale 2
    // measure 1440 × 900 points, while the pixel size stays as it was.
    EditorModel model(shot, 2);
    QVERIFY(model.marks().isEmpty());
    QVERIFY(!model.draft());
    QCOMPARE(model.tool(), Mark::Tool::Arrow);
    QCOMPARE(model.color(), Theme::red());
    QCOMPARE(model.text(), QStringLiteral("Not"));
    QCOMPARE(model.pointSize(), QSizeF(1440, 900));
    QCOMPARE(model.rendered().deviceIndependentSize(), QSizeF(1440, 900));
    QCOMPARE(model.rendered().size(), QSize(2880, 1800));
}

// Writing an equal value stays silent for marks, draft and tool, but each write of marks or draft
// renders again and says so, changed or not.
void AnnotateTest::notificationsOnlyOnRealChange()
{
    EditorModel model(solid(40, 30, Qt::white), 1);
    QSignalSpy marks(&model, &EditorModel::marksChanged);
    QSignalSpy draft(&model, &EditorModel::draftChanged);
    QSignalSpy rendered(&model, &EditorModel::renderedChanged);
    QSignalSpy tool(&model, &EditorModel::toolChanged);

    model.setDraft(std::nullopt); // none → none: nobody told, but rendered again
    QCOMPARE(draft.count(), 0);
    QCOMPARE(rendered.count(), 1);

    const Mark m = mark(Mark::Tool::Rect, {2, 2}, {20, 20});
    model.setDraft(m);
    model.setDraft(m);
    QCOMPARE(draft.count(), 1);
    model.setMarks({m});
    model.setMarks({m});
    QCOMPARE(marks.count(), 1);
    // One render from the empty draft, two from the draft writes and two from the mark writes make
    // 5, although only two of those five writes changed a value.
    QCOMPARE(rendered.count(), 5);

    model.setTool(Mark::Tool::Arrow);
    QCOMPARE(tool.count(), 0);
    model.setTool(Mark::Tool::Blur);
    QCOMPARE(tool.count(), 1);
}

void AnnotateTest::undo()
{
    EditorModel model(solid(40, 30, Qt::white), 1);
    QSignalSpy marks(&model, &EditorModel::marksChanged);
    QSignalSpy rendered(&model, &EditorModel::renderedChanged);
    // With no marks, undo must return before it notifies or renders, so both spies stay at zero.
    model.undo();
    QCOMPARE(marks.count(), 0);
    QCOMPARE(rendered.count(), 0);
    const Mark a = mark(Mark::Tool::Rect, {2, 2}, {10, 10});
    const Mark b = mark(Mark::Tool::Arrow, {2, 2}, {30, 20});
    model.setMarks({a, b});
    // Resets the spy, since setMarks() above has already emitted once; the count below is then
    // undo's alone.
    marks.clear();
    model.undo();
    QCOMPARE(marks.count(), 1);
    // Undo takes the last mark in the list, so {a, b} becomes {a}.
    QCOMPARE(model.marks(), QList<Mark>{a});
}

void AnnotateTest::mosaicRect_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside, whole") << QRectF(10, 10, 20, 20) << QRect(10, 10, 20, 20);
    // The edges are rounded outwards: x runs from 10.5 to 15.5 and so covers 10 to 16, y from 10.2
    // to 15.2 and so also 10 to 16, giving 6 × 6.
    QTest::newRow("grown to whole pixels") << QRectF(10.5, 10.2, 5, 5) << QRect(10, 10, 6, 6);
    QTest::newRow("clipped at right and bottom") << QRectF(90, 40, 30, 30) << QRect(90, 40, 10, 10);
    // Clipping moves the origin and shortens the size together: x from -20 to 10 keeps 0 to 10, y
    // from -5 to 10 keeps 0 to 10.
    QTest::newRow("clipped at negative origin") << QRectF(-20, -5, 30, 15) << QRect(0, 0, 10, 10);
    // The comparison is exact, so an area with nothing on the bitmap must come back as a default
    // QRect, not as some other empty rectangle at the clipped position.
    QTest::newRow("entirely outside") << QRectF(120, 10, 10, 10) << QRect();
    QTest::newRow("not finite") << QRectF(qQNaN(), 0, 10, 10) << QRect();
}

void AnnotateTest::mosaicRect()
{
    QFETCH(QRectF, rect);
    QFETCH(QRect, expected);
    QCOMPARE(Renderer::mosaicRect(rect, QSize(100, 50)), expected);
}

void AnnotateTest::mosaicBlocksAverageAndKeepHardEdges()
{
    // Scale 2: blocks of 28 pixels; 100 × 50 becomes 3 × 1 blocks.
    const QImage shot = halves(100, 50);
    const auto mosaic = Renderer::pixellate(shot, QRectF(0, 0, 100, 50), 2);
    // Pixellating may give no image, so this has to pass before the result is dereferenced.
    QVERIFY(mosaic);
    QCOMPARE(mosaic->size(), QSize(100, 50));
    // Block columns 0..32 black, 33..65 mixed grey, 66..99 white: constant within each.
    const QRgb first = mosaic->pixel(0, 0);
    const QRgb middle = mosaic->pixel(50, 25);
    const QRgb last = mosaic->pixel(99, 49);
    QCOMPARE(first, qRgb(0, 0, 0));
    QCOMPARE(last, qRgb(255, 255, 255));
    // The middle block spans the seam at column 50, so about half of it is black and half white;
    // the average lies near 127, and the wide range leaves room for rounding in the scaling.
    QVERIFY(qRed(middle) > 100 && qRed(middle) < 160);
    // The top and bottom rows are both walked, which shows that the blocks meet at a hard edge:
    // smooth scaling would leave intermediate greys near columns 33 and 66.
    for (int x = 0; x < 100; ++x) {
        const QRgb expected = x < 33 ? first : x < 66 ? middle : last;
        QCOMPARE(mosaic->pixel(x, 0), expected);
        QCOMPARE(mosaic->pixel(x, 49), expected);
    }
    // Scale 0.5 still uses blocks of at least 10 pixels.
    const auto coarse = Renderer::pixellate(halves(40, 10), QRectF(0, 0, 40, 10), 0.5);
    QCOMPARE(coarse->pixel(0, 0), coarse->pixel(9, 9));
}

void AnnotateTest::blurIsMadeFromTheUnmarkedShotAndHidesEarlierMarks()
{
    const QImage shot = solid(60, 60, Qt::white);
    const QList<Mark> marks{mark(Mark::Tool::Rect, {10, 10}, {50, 50}, Qt::blue),
                            mark(Mark::Tool::Blur, {0, 0}, {60, 60})};
    const QImage out = Renderer::render(shot, marks, 1);
    // All 60 × 60 = 3600 pixels must be white. Were the mosaic made from the canvas as drawn so
    // far, the blue box would tint the blocks; were it not opaque, the box would show through.
    QCOMPARE(countColor(out, qRgb(255, 255, 255), QRect(0, 0, 60, 60)), 3600);
}

void AnnotateTest::blurPartlyOutsideIsDrawnIntoTheClippedRectangle()
{
    // Left 50 columns black, right 50 white; the blur runs past the right edge.
    const QImage shot = halves(100, 20);
    const QImage out = Renderer::render(shot, {mark(Mark::Tool::Blur, {80, -10}, {140, 30})}, 1);
    // Only the part on the bitmap (80..99) is covered, by mosaic of that part:
    // all white there, and nothing left of it changed.
    QCOMPARE(countColor(out, qRgb(255, 255, 255), QRect(80, 0, 20, 20)), 400);
    QCOMPARE(countColor(out, qRgb(0, 0, 0), QRect(0, 0, 50, 20)), 1000);
    QCOMPARE(countColor(out, qRgb(255, 255, 255), QRect(50, 0, 30, 20)), 600);
    // A blur over the seam takes the seam's average, not a stretched copy of a wider area.
    const QImage seam = Renderer::render(shot, {mark(Mark::Tool::Blur, {40, 0}, {60, 20})}, 1);
    // The seam blur covers columns 40 to 59, ten black and ten white, so opposite corners must
    // share one grey near 127.
    QCOMPARE(seam.pixel(40, 0), seam.pixel(59, 19));
    QVERIFY(qRed(seam.pixel(45, 5)) > 100 && qRed(seam.pixel(45, 5)) < 160);
}

void AnnotateTest::tinyOrOutsideBlurDrawsNothing()
{
    const QImage shot = halves(100, 20);
    // The reference is a render without marks rather than the shot, so anything rendering itself
    // does to the image is the same on both sides.
    const QImage reference = Renderer::render(shot, {}, 1);
    // The three blurs are in turn 2 pixels wide, 2 pixels high, and wholly to the right of the
    // 100-pixel shot.
    for (const Mark& m : {mark(Mark::Tool::Blur, {40, 5}, {42, 15}), mark(Mark::Tool::Blur, {40, 5}, {60, 7}),
                          mark(Mark::Tool::Blur, {200, 5}, {260, 15})})
        QCOMPARE(Renderer::render(shot, {m}, 1), reference);
}

void AnnotateTest::arrowHead_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("head");
    // The rows agree with 0.45 × length, the length taken as at least 1 and the result capped at
    // 22 × scale. A length of 40 gives 18; 49 would give 22.05 and is held at 22; 500 at scale 2
    // would give 225 and is held at 44.
    QTest::newRow("zero length") << 0.0 << 1.0 << 0.45;
    QTest::newRow("40 at scale 1") << 40.0 << 1.0 << 18.0;
    QTest::newRow("just past full") << 49.0 << 1.0 << 22.0;
    QTest::newRow("long at scale 2") << 500.0 << 2.0 << 44.0;
}

void AnnotateTest::arrowHead()
{
    QFETCH(double, length);
    QFETCH(double, scale);
    QFETCH(double, head);
    QVERIFY(std::abs(Renderer::arrowHead(length, scale) - head) < 1e-9);
}

void AnnotateTest::marksDrawInOrderWithDraftLast()
{
    EditorModel model(solid(80, 80, Qt::white), 1);
    model.setMarks({mark(Mark::Tool::Rect, {20, 20}, {60, 60}, Qt::blue)});
    model.setDraft(mark(Mark::Tool::Rect, {20, 20}, {60, 60}, Qt::green));
    // Both boxes have the same corners, so (20, 40) lies on the left outline of each and shows
    // whichever was drawn last.
    QCOMPARE(model.rendered().pixel(20, 40), QColor(Qt::green).rgb());
    // The final image leaves the draft out.
    QCOMPARE(model.finalImage().pixel(20, 40), QColor(Qt::blue).rgb());
}

void AnnotateTest::textHasWhiteOutlineAndEmptyTextDrawsNothing()
{
    const QImage shot = solid(200, 60, Qt::black);
    const QImage empty = Renderer::render(shot, {mark(Mark::Tool::Text, {10, 10}, {10, 10}, Qt::red, "")}, 1);
    QCOMPARE(empty, Renderer::render(shot, {}, 1));
    const QImage text = Renderer::render(shot, {mark(Mark::Tool::Text, {10, 10}, {10, 10}, Qt::red, "HW")}, 1);
    const QRect area(0, 0, 200, 60);
    QVERIFY(countColor(text, qRgb(255, 0, 0), area) > 20);
    int whiteish = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            whiteish += qGreen(text.pixel(x, y)) > 150;
    QVERIFY(whiteish > 0);
    // The text stands below its start point, not above it.
    QCOMPARE(countColor(text, qRgb(0, 0, 0), QRect(0, 0, 200, 10)), 2000);
}

void AnnotateTest::degenerateMarksDoNotFail()
{
    const QImage shot = solid(50, 50, Qt::white);
    const QList<Mark> marks{
        mark(Mark::Tool::Rect, {10, 10}, {10, 10}),            // a click with the box tool
        mark(Mark::Tool::Rect, {10, 10}, {12, 40}),            // thinner than its corners
        mark(Mark::Tool::Arrow, {25, 25}, {25, 25}),           // an arrow of length 0
        mark(Mark::Tool::Arrow, {-1e7, -1e7}, {1e7, 1e7}),     // far outside
        mark(Mark::Tool::Text, {5, 5}, {5, 5}, Qt::red, QString(5000, QLatin1Char('x'))),
        mark(Mark::Tool::Blur, {-1e9, -1e9}, {1e9, 1e9}),
    };
    const QImage out = Renderer::render(shot, marks, 1);
    QCOMPARE(out.size(), shot.size());
    QVERIFY(countColor(Renderer::render(shot, {marks.at(2)}, 1), qRgb(255, 0, 0), QRect(0, 0, 50, 50)) >= 0);
    // A box of no size must still leave a visible trace.
    QVERIFY(Renderer::render(shot, {marks.at(0)}, 1) != Renderer::render(shot, {}, 1));
}

void AnnotateTest::longTextLooksTheSameOnTheBitmap_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QString>("text");
    QTest::newRow("from the left") << QPointF(10, 10) << QString(5000, QLatin1Char('x'));
    QTest::newRow("at the right edge") << QPointF(195, 10) << QString(5000, QLatin1Char('W'));
    QTest::newRow("starting beside the shot") << QPointF(-60, 10) << QString(3000, QLatin1Char('m'));
    // Each repeat is three UTF-16 units, so the cut at 300 units further down falls between whole
    // groups and never parts an accent from its letter.
    QTest::newRow("combining marks") << QPointF(10, 10) << QString::fromUtf8("e\u0301a").repeated(2000);
    QTest::newRow("past the right edge") << QPointF(260, 10) << QString(3000, QLatin1Char('x'));
    // Sixty repeats of five characters make exactly 300, so the wide render below keeps the whole
    // text. In a right-to-left run the last characters stand leftmost, and a cut would change what
    // lands on the shot.
    QTest::newRow("right to left") << QPointF(10, 10) << QString::fromUtf8("\u0633\u0644\u0627\u0645 ").repeated(60);
}

// However long a text is, what lands on the shot is what the same text draws
// on a shot wide enough to hold it all.
void AnnotateTest::longTextLooksTheSameOnTheBitmap()
{
    QFETCH(QPointF, start);
    QFETCH(QString, text);
    const QList<Mark> marks{mark(Mark::Tool::Text, start, start, Qt::red, text)};
    const QImage narrow = Renderer::render(solid(200, 60, Qt::black), marks, 1);
    // Wide enough for the first few hundred characters, which cover far more than 200 pixels.
    QList<Mark> wideMarks = marks;
    wideMarks[0].text = text.left(300);
    const QImage wide = Renderer::render(solid(20000, 60, Qt::black), wideMarks, 1);
    // Glyphs cut by the shot's edge may differ by one step of antialiasing.
    const QImage part = wide.copy(0, 0, 200, 60);
    // Counts pixels where some channel differs by more than 2, so the small antialiasing steps
    // pass while a shifted or missing glyph does not.
    int differing = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QRgb a = narrow.pixel(x, y);
            const QRgb b = part.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2
                || std::abs(qBlue(a) - qBlue(b)) > 2;
        }
    }
    QCOMPARE(differing, 0);
    // Guards against two equally blank images passing as equal. A text starting at or beyond
    // column 200 is exempt, since it may rightly leave no red on the shot.
    QVERIFY(countColor(narrow, qRgb(255, 0, 0), QRect(0, 0, 200, 60)) > 0 || start.x() >= 200);
}

void AnnotateTest::renderedKeepsTheScale()
{
    QImage shot = solid(40, 20, Qt::white);
    // The bitmap stays 40 × 20 pixels while its ratio becomes 2; the render must keep both. The
    // blur spans the full pixel size, and all 800 pixels have to stay white.
    shot.setDevicePixelRatio(2);
    const QImage out = Renderer::render(shot, {mark(Mark::Tool::Blur, {0, 0}, {40, 20})}, 2);
    QCOMPARE(out.devicePixelRatio(), 2.0);
    QCOMPARE(out.size(), QSize(40, 20));
    QCOMPARE(countColor(out, qRgb(255, 255, 255), QRect(0, 0, 40, 20)), 800);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp; without
// it the class has no meta-object code.
QUILLO_TEST_MAIN(AnnotateTest)
#include "test_annotate.moc"
