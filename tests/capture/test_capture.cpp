// The capture service and its selection overlays, headless: three offscreen
// screens (one at a negative origin, one at device-pixel ratio 2) and a fake
// grabber in place of the screen.
#include "capture/Capture.h"
#include "capture/CaptureGeometry.h"
#include "capture/SelectionOverlay.h"
#include "capture/ShotWriter.h"
#include "platform/Defaults.h"
#include "platform/Permissions.h"
#include "platform/Sounds.h"
#include "support/FakeScreenGrabber.h"
#include "support/TestMain.h"
#include "system/Toast.h"
#include "system/WindowManager.h"
#include "theme/Theme.h"

#include <QClipboard>
#include <QColorSpace>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>


namespace {

// Gives null for an unknown name; initTestCase checks the three names that the cases rely on.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->name() == name)
            return s;
    }
    return nullptr;
}

// Gives an empty string while no toast is up, so a case can poll it until the expected message
// appears.
QString toastText()
{
    QWidget* panel = Toast::current();
    if (!panel)
        return {};
    auto* label = panel->findChild<QLabel*>(QStringLiteral("toastMessage"));
    // The toast wraps long messages at a space.
    return label ? label->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString();
}

// Finds the view through its screen's name, because a view's position in the overlay list says
// nothing readable in a test. Null when no overlay covers that screen, so call it after
// waitForOverlays.
SelectionView* viewOn(const QString& screen)
{
    for (SelectionOverlay* o : Capture::shared().overlays()) {
        if (o->view()->screen() && o->view()->screen()->name() == screen)
            return o->view();
    }
    return nullptr;
}

// The default pid is non-zero and plays another program's. Pass the test's own pid for a window
// that the candidate list must drop, or 0 for one without a known owner.
GrabbedWindow window(uint32_t id, const QRect& frame, qint64 pid = 4242)
{
    GrabbedWindow w;
    w.id = id;
    w.frame = frame;
    w.pid = pid;
    return w;
}

// Saves through the worker and waits, bounded, for the answer on the main
// thread. Gives "unanswered" when none came.
std::optional<QString> saveAndWait(const QImage& image, const QString& folder = {})
{
    bool answered = false;
    std::optional<QString> got;
    Capture::saveAsync(image, folder, [&](const std::optional<QString>& path) {
        answered = true;
        got = path;
    });
    // The answer is delivered on this thread, so events must be processed here; merely sleeping
    // would hold it back until the deadline.
    QDeadlineTimer deadline(10000);
    while (!answered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // An empty optional is a real answer, namely that the save failed. The distinct text keeps a
    // timeout from passing as that failure in saveFailures.
    return answered ? got : std::optional<QString>(QStringLiteral("unanswered"));
}

// A screen-sized shot with detail everywhere, slow enough to encode that a
// second job is given while the first still runs.
QImage detailedShot(int w = 2560, int h = 1440)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The fixed seed gives the same picture on each run, and the noise leaves the PNG encoder
    // little to compress.
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The multiplication wraps modulo 2^32, which is defined for unsigned numbers. The
            // shift drops the lowest 8 bits, the least random of such a generator, and leaves 24
            // bits for red, green and blue under a full alpha.
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (seed >> 8);
        }
    }
    return image;
}

// Decodes the PNG bytes on the clipboard rather than Qt's own image entry. Gives a null image when
// there are none, so it can be polled after a shot.
QImage clipboardPng()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat("image/png") ? QImage::fromData(data->data("image/png"), "PNG") : QImage();
}

} // namespace

// QtTest finds the private slots through the meta-object: initTestCase runs once, init and cleanup
// run around each case and each data row, and a slot ending in _data supplies the rows for its
// namesake. The cases share the Capture, WindowManager, Toast and clipboard singletons, so they
// depend on init and cleanup to return these to a known state.
class TestCapture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kindFromText_data();
    void kindFromText();
    void screenUnderPointer_data();
    void screenUnderPointer();
    void sourceAndOutput_data();
    void sourceAndOutput();
    void areaSelection_data();
    void areaSelection();
    void windowHitTest();
    void screenHoldingMostOfAWindow_data();
    void screenHoldingMostOfAWindow();
    void badgeAndHint_data();
    void badgeAndHint();

    void fullScreenTakesScreenUnderPointer_data();
    void fullScreenTakesScreenUnderPointer();
    void areaOpensOneOverlayPerScreen();
    void restartNeverStacksOverlaysOrCursors();
    void dragOnSecondaryScreenCapturesGlobalRect();
    void dragLeavingScreenIsClampedAndReportsOnce();
    void cancelling_data();
    void cancelling();
    void windowModePicksTopmostCandidate();
    void frozenBackgroundWithoutCompositor();
    void ownWindowsLeaveTheScreenFirst_data();
    void ownWindowsLeaveTheScreenFirst();
    void editorOpensByDefault();
    void withoutPermissionOnboardingOpens();
    void grabFailureShowsToast();
    void saveNeverOverwrites();
    void saveFailures_data();
    void saveFailures();
    void copyPutsPngAndImage();
    void pngKeepsEveryPixel_data();
    void pngKeepsEveryPixel();
    void editorOffEncodesOnce();
    void secondShotWhileFirstEncodes();
    void quittingFinishesShotsInProgress();

private:
    void waitForOverlays(int count);
    void finishAnyCapture();

    // Created by init and deleted by cleanup. A case may put another grabber here, as
    // ownWindowsLeaveTheScreenFirst does, and cleanup then deletes that one.
    FakeScreenGrabber* m_grabber = nullptr;
    // One folder for the whole run; init empties it, so a case can count files from zero.
    QTemporaryDir m_shots;
    // Names of the sounds played since init, in order.
    QStringList m_sounds;
};

void TestCapture::initTestCase()
{
    // These checks guard the screen setup that main writes; the coordinates in the cases below
    // hold only for it.
    QCOMPARE(QGuiApplication::screens().size(), 3);
    QVERIFY(screenNamed("left") && screenNamed("main") && screenNamed("retina"));
    QStringList names;
    for (QScreen* s : QGuiApplication::screens())
        names << s->name();
    // The platform lists screens left to right; the first is the primary.
    QCOMPARE(names, QStringList({"left", "main", "retina"}));
    QCOMPARE(screenNamed("retina")->devicePixelRatio(), 2.0);
    QCOMPARE(screenNamed("retina")->geometry(), QRect(1440, 0, 1440, 900));
    // Replaces playback for the whole run. The lambda keeps a pointer to this object, which main
    // holds until the run is over.
    Sounds::setPlayerForTesting([this](const QString& name) { m_sounds.append(name); });
}

void TestCapture::init()
{
    m_grabber = new FakeScreenGrabber();
    // Offscreen is not X11, where the permission is always there.
    Permissions::setScreenRecordingCheckForTesting([] { return true; });
    m_sounds.clear();
    // With the editor off a shot goes to the clipboard and the folder, the route most cases look
    // at. A case about the editor must change this itself.
    Defaults::standard().set("duzenleyiciAc", false);
    Defaults::standard().set("kayitKlasoru", m_shots.path());
    // This removes the folder itself along with its files, so it has to be made again before
    // anything can be saved into it.
    QDir(m_shots.path()).removeRecursively();
    QDir().mkpath(m_shots.path());
    // The point lies on "main", so a full-screen shot takes that screen, 1440 × 900 pixels, unless
    // a case moves the pointer.
    QCursor::setPos(QPoint(100, 100));
    // Without this an image left by an earlier case, often of the same size, would satisfy a wait
    // for the clipboard at once.
    QGuiApplication::clipboard()->clear();
}

void TestCapture::cleanup()
{
    // Leave nothing open for the next case.
    for (SelectionOverlay* o : Capture::shared().overlays())
        QTest::keyClick(o->view(), Qt::Key_Escape);
    // Closing is waited for, since an overlay or a pushed cursor left behind would change what the
    // next case counts.
    QTRY_VERIFY(Capture::shared().overlays().isEmpty());
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    for (const QString& key : WindowManager::shared().keys())
        WindowManager::shared().close(key);
    Permissions::setScreenRecordingCheckForTesting({});
    // Deleted only after the overlays have gone, so none of them is open while its source of
    // pixels disappears.
    delete m_grabber;
    m_grabber = nullptr;
}

// Overlays appear on a later turn of the event loop, not inside start(). The callers expect 3, one
// for each configured screen.
void TestCapture::waitForOverlays(int count)
{
    QTRY_COMPARE(Capture::shared().overlays().size(), count);
}

// --- geometry -------------------------------------------------------------

void TestCapture::kindFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind"); // -1: none
    QTest::newRow("alan") << "alan" << int(Capture::Kind::Area);
    QTest::newRow("pencere") << "pencere" << int(Capture::Kind::Window);
    QTest::newRow("tam") << "tam" << int(Capture::Kind::Full);
    // Matching is exact: neither case nor surrounding spaces are forgiven.
    QTest::newRow("capitals") << "TAM" << -1;
    QTest::newRow("padded") << " alan" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestCapture::kindFromText()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    const auto parsed = Capture::kindFromText(text);
    // The column is a plain int, so -1 stands for an empty optional. A text that does parse must
    // also come back unchanged from kindText.
    QCOMPARE(parsed ? int(*parsed) : -1, kind);
    if (parsed)
        QCOMPARE(Capture::kindText(*parsed), text);
}

void TestCapture::screenUnderPointer_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("index");
    const QList<QRect> frames = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1440, 900), QRect(-1920, 0, 1920, 1080)};
    QTest::newRow("primary") << QPointF(10, 10) << 0;
    QTest::newRow("secondary") << QPointF(2000, 500) << 1;
    // A frame owns its left edge but not its right one: the first covers x from 0 to 1439, so 1440
    // is already the second's.
    QTest::newRow("right edge belongs to neighbour") << QPointF(1440, 0) << 1;
    // Only the third frame reaches this low: y = 1000 is under its 1080 but past the 900 of the
    // other two.
    QTest::newRow("negative origin") << QPointF(-5, 1000) << 2;
    // y = 950 is below the first frame and x = 100 is right of the third, so no frame holds the
    // point and the fallback index is returned.
    QTest::newRow("beside every screen: fallback") << QPointF(100, 950) << 0;
}

void TestCapture::screenUnderPointer()
{
    QFETCH(QPointF, point);
    QFETCH(int, index);
    const QList<QRect> frames = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1440, 900), QRect(-1920, 0, 1920, 1080)};
    QCOMPARE(CaptureGeometry::screenIndexAt(frames, point, 0), index);
    // With an empty list the result is -1 whatever the fallback, because even index 0 would point
    // at nothing.
    QCOMPARE(CaptureGeometry::screenIndexAt({}, point, -1), -1);
    QCOMPARE(CaptureGeometry::screenIndexAt({}, point, 0), -1); // no screen at all
}

void TestCapture::sourceAndOutput_data()
{
    QTest::addColumn<QRectF>("global");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("source"); // device pixels
    QTest::addColumn<QSize>("output");
    // A y-up rectangle (100, 200, 300, 150) on a 1440 × 900 screen is
    // (100, 550, 300, 150) from the top-left.
    QTest::newRow("primary") << QRectF(100, 550, 300, 150) << QRect(0, 0, 1440, 900) << 1.0
                             << QRect(100, 550, 300, 150) << QSize(300, 150);
    // The screen's origin is subtracted before scaling: -1820 - (-1920) = 100.
    QTest::newRow("negative origin") << QRectF(-1820, 40, 300, 150) << QRect(-1920, 0, 1920, 1080) << 1.0
                                     << QRect(100, 40, 300, 150) << QSize(300, 150);
    QTest::newRow("whole retina screen") << QRectF(1440, 0, 1440, 900) << QRect(1440, 0, 1440, 900) << 2.0
                                         << QRect(0, 0, 2880, 1800) << QSize(2880, 1800);
    // Edges between pixels are read to the nearest pixel edge; the output
    // size is truncated all the same.
    QTest::newRow("truncated") << QRectF(1450, 20, 100.4, 50.9) << QRect(1440, 0, 1440, 900) << 2.0
                               << QRect(20, 40, 201, 102) << QSize(200, 101);
    // 99 × 1.75 = 173.25 gives 173 both ways, but 10 × 1.75 = 17.5 rounds up to 18 rows read and
    // is cut to 17 in the output.
    QTest::newRow("fractional scale") << QRectF(0, 0, 99, 10) << QRect(0, 0, 1440, 900) << 1.75
                                      << QRect(0, 0, 173, 18) << QSize(173, 17);
}

void TestCapture::sourceAndOutput()
{
    QFETCH(QRectF, global);
    QFETCH(QRect, screen);
    QFETCH(double, scale);
    QFETCH(QRect, source);
    QFETCH(QSize, output);
    // The two results are computed separately and may differ by a pixel, so each has its own
    // expected column.
    QCOMPARE(CaptureGeometry::sourcePixels(global, screen, scale), source);
    QCOMPARE(CaptureGeometry::outputSize(global.size(), scale), output);
}

void TestCapture::areaSelection_data()
{
    // A drag between two device pixels, as the pointer reports it (the pixel
    // divided by the scale), through to the pixels read and the shot's size.
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("screen"); // its frame in points
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QRectF>("expected"); // global points; null: cancelled
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QSize>("output");
    const QRect main(0, 0, 1440, 900);
    QTest::newRow("click") << 1.0 << main << QPoint(50, 50) << QPoint(50, 50) << QRectF() << QRect() << QSize();
    // Both sides must be longer than 4 points. Here the drag is 4 by 40, and the short side alone
    // cancels it; the 5 x 5 row is just large enough.
    QTest::newRow("4 wide") << 1.0 << main << QPoint(50, 50) << QPoint(54, 90) << QRectF() << QRect() << QSize();
    QTest::newRow("4 high") << 1.0 << main << QPoint(50, 50) << QPoint(90, 54) << QRectF() << QRect() << QSize();
    QTest::newRow("5 x 5") << 1.0 << main << QPoint(50, 50) << QPoint(55, 55) << QRectF(50, 50, 5, 5)
                           << QRect(50, 50, 5, 5) << QSize(5, 5);
    // The corners are put in order, so the direction of the drag does not matter.
    QTest::newRow("backwards drag") << 1.0 << main << QPoint(55, 55) << QPoint(50, 50) << QRectF(50, 50, 5, 5)
                                    << QRect(50, 50, 5, 5) << QSize(5, 5);
    // y-up (10, 20)→(110, 220) on a 900-high screen at (1440, 0) is
    // (10, 880)→(110, 680) from the top-left.
    QTest::newRow("secondary screen") << 1.0 << QRect(1440, 0, 1440, 900) << QPoint(10, 880) << QPoint(110, 680)
                                      << QRectF(1450, 680, 100, 200) << QRect(10, 680, 100, 200) << QSize(100, 200);
    // The result is global: the view's corner (0, 0) becomes -1920, while the source pixels stay
    // relative to the screen.
    QTest::newRow("negative origin") << 1.0 << QRect(-1920, 0, 1920, 1080) << QPoint(0, 0) << QPoint(20, 30)
                                     << QRectF(-1920, 0, 20, 30) << QRect(0, 0, 20, 30) << QSize(20, 30);

    // 1920 × 1080 pixels at 1.5: 1280 × 720 points. Odd pixels are no whole
    // points, and still start and end the shot exactly.
    const QRect at15(0, 0, 1280, 720);
    // Pixel 401 is 267.33 points. Rounding the points would move the start, so the selection keeps
    // the fraction and scaling it back gives 401 again. The width is 604 - 401 = 203 pixels.
    QTest::newRow("1.5: odd start pixel") << 1.5 << at15 << QPoint(401, 301) << QPoint(604, 451)
                                          << QRectF(401 / 1.5, 301 / 1.5, 203 / 1.5, 100)
                                          << QRect(401, 301, 203, 150) << QSize(203, 150);
    QTest::newRow("1.5: 203 pixels wide") << 1.5 << at15 << QPoint(400, 300) << QPoint(603, 453)
                                          << QRectF(400 / 1.5, 200, 203 / 1.5, 102)
                                          << QRect(400, 300, 203, 153) << QSize(203, 153);
    // The limit is measured in points, not pixels: 6 / 1.5 is exactly 4 and cancels, while 7 / 1.5
    // = 4.67 in the next row is kept.
    QTest::newRow("1.5: 6 pixels are 4 points") << 1.5 << at15 << QPoint(100, 100) << QPoint(106, 200) << QRectF()
                                                << QRect() << QSize();
    QTest::newRow("1.5: 7 pixels") << 1.5 << at15 << QPoint(100, 100) << QPoint(107, 200)
                                   << QRectF(100 / 1.5, 100 / 1.5, 7 / 1.5, 100 / 1.5) << QRect(100, 100, 7, 100)
                                   << QSize(7, 100);
    // The screen has 1920 × 1080 pixels, so the end (2000, 1200) is pulled back to (1920, 1080).
    // That leaves 120 × 80 pixels, which is 80 points wide.
    QTest::newRow("1.5: past the edge") << 1.5 << at15 << QPoint(1800, 1000) << QPoint(2000, 1200)
                                        << QRectF(1200, 1000 / 1.5, 80, 80 / 1.5) << QRect(1800, 1000, 120, 80)
                                        << QSize(120, 80);
    // Qt keeps a scaled screen's origin where its pixels start.
    QTest::newRow("1.5: second monitor") << 1.5 << QRect(1920, 0, 1280, 720) << QPoint(11, 20) << QPoint(161, 320)
                                         << QRectF(1920 + 11 / 1.5, 20 / 1.5, 100, 200) << QRect(11, 20, 150, 300)
                                         << QSize(150, 300);

    const QRect retina(1440, 0, 1440, 900);
    // 401 / 2 = 200.5 points, so half points must survive. The 202 pixels of width are 101 points.
    QTest::newRow("2: odd pixels") << 2.0 << retina << QPoint(401, 301) << QPoint(603, 501)
                                   << QRectF(1440 + 200.5, 150.5, 101, 100) << QRect(401, 301, 202, 200)
                                   << QSize(202, 200);
    QTest::newRow("2: 8 pixels are 4 points") << 2.0 << retina << QPoint(100, 100) << QPoint(108, 300) << QRectF()
                                              << QRect() << QSize();
    // One pixel more than the cancelled row above: 9 / 2 = 4.5 points passes the limit, and the
    // start is 1440 + 100 / 2 = 1490.
    QTest::newRow("2: 9 pixels") << 2.0 << retina << QPoint(100, 100) << QPoint(109, 300)
                                 << QRectF(1490, 50, 4.5, 100) << QRect(100, 100, 9, 200) << QSize(9, 200);
}

// Sends one drag through the same chain as a real one: pointer points to device pixels, pixels to
// a global rectangle in points, and that back to the pixels to read. Any rounding lost on the way
// shows up as a source rectangle that differs from the pixels the drag began with.
void TestCapture::areaSelection()
{
    QFETCH(double, scale);
    QFETCH(QRect, screen);
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(QRectF, expected);
    QFETCH(QRect, source);
    QFETCH(QSize, output);
    // The size in pixels is the bound for devicePixel; 1280 × 720 points at 1.5 give 1920 × 1080.
    const QSize pixels = (QSizeF(screen.size()) * scale).toSize();
    // The view's points for the pointer, and the pixels the view keeps.
    const QPoint from = CaptureGeometry::devicePixel(QPointF(start) / scale, scale, pixels);
    const QPoint to = CaptureGeometry::devicePixel(QPointF(end) / scale, scale, pixels);
    const auto area = CaptureGeometry::areaSelection(from, to, scale, screen.topLeft());
    // A null rectangle in the row means the drag must be cancelled, and then there is nothing
    // further to compare.
    QCOMPARE(area.has_value(), !expected.isNull());
    if (!area)
        return;
    // QRectF compares approximately, so values such as 401 / 1.5 need not match to the last bit.
    QCOMPARE(*area, expected);
    QCOMPARE(CaptureGeometry::sourcePixels(*area, screen, scale), source);
    QCOMPARE(CaptureGeometry::outputSize(area->size(), scale), output);
}

void TestCapture::windowHitTest()
{
    // A y-up window (100, 50, 400, 300) below a 900-high primary screen is
    // (100, 550, 400, 300) from the top-left; its view rect is its frame.
    QCOMPARE(CaptureGeometry::viewRect(QRect(100, 550, 400, 300), QPoint()), QRectF(100, 550, 400, 300));
    // The view's origin is taken off the global frame: 1500 - 1440 = 60.
    QCOMPARE(CaptureGeometry::viewRect(QRect(1500, 10, 600, 400), QPoint(1440, 0)), QRectF(60, 10, 600, 400));
    // Topmost first: the small window on top hides part of the big one.
    const QList<QRectF> rects = {QRectF(150, 100, 100, 100), QRectF(100, 50, 400, 300)};
    // (160, 110) lies in both rectangles and the first match wins, so the list must be ordered
    // from the top window down.
    QCOMPARE(CaptureGeometry::hitTest(rects, QPointF(160, 110)), 0);
    QCOMPARE(CaptureGeometry::hitTest(rects, QPointF(110, 60)), 1);
    QCOMPARE(CaptureGeometry::hitTest(rects, QPointF(10, 10)), -1);
    // A window spanning two screens is found on both.
    const QRect spanning(1300, 100, 400, 300);
    // The window covers x from 1300 to 1700. On the first view it is hit at 1350; on the second it
    // runs from -140 to 260 and is hit at 50.
    QCOMPARE(CaptureGeometry::hitTest({CaptureGeometry::viewRect(spanning, QPoint())}, QPointF(1350, 150)), 0);
    QCOMPARE(CaptureGeometry::hitTest({CaptureGeometry::viewRect(spanning, QPoint(1440, 0))}, QPointF(50, 150)), 0);

    // Monitors of 960 pixels at 1.5 and at 2 side by side on one X screen:
    // in points they do not meet (the second starts at 960 points), so a
    // window across both is placed on each from its pixels.
    const QRect pixels(760, 300, 500, 300);
    QCOMPARE(CaptureGeometry::viewRectOfPixels(pixels, QRect(0, 0, 960, 1080), 1.5),
             QRectF(760 / 1.5, 200, 500 / 1.5, 200));
    // (760 - 960) / 2 = -100: the rectangle may begin outside the view, on the neighbouring
    // monitor, and is not cut to fit.
    QCOMPARE(CaptureGeometry::viewRectOfPixels(pixels, QRect(960, 0, 960, 1080), 2.0), QRectF(-100, 150, 250, 150));
}

void TestCapture::screenHoldingMostOfAWindow_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("screen");
    QTest::newRow("on the first only") << QRect(100, 100, 300, 200) << 0;
    // The window runs from 800 to 1200: 160 columns on the first screen and 240 on the second.
    QTest::newRow("mostly on the second") << QRect(800, 100, 400, 200) << 1;
    QTest::newRow("mostly on the first") << QRect(700, 100, 400, 200) << 0;
    // From 760 to 1160 each screen holds 200 columns. On a tie the lower index wins.
    QTest::newRow("half and half: the first") << QRect(760, 100, 400, 200) << 0;
    // Only the part that is on a screen counts: 120 columns by 150 rows, all on the second.
    QTest::newRow("partly off the X screen") << QRect(1800, -50, 400, 200) << 1;
    // The screens end at 1920, so there is no overlap with either and no index to give.
    QTest::newRow("on no screen") << QRect(2000, 0, 100, 100) << -1;
}

void TestCapture::screenHoldingMostOfAWindow()
{
    QFETCH(QRect, window);
    QFETCH(int, screen);
    const QList<QRect> screens = {QRect(0, 0, 960, 1080), QRect(960, 0, 960, 1080)};
    QCOMPARE(ScreenGrabber::mostlyOn(screens, window), screen);
}

void TestCapture::badgeAndHint_data()
{
    QTest::addColumn<QRectF>("selection");
    QTest::addColumn<QRectF>("badge");
    // Text 60 × 14 on a view 900 high.
    QTest::newRow("room below") << QRectF(100, 100, 300, 150) << QRectF(100, 254, 70, 18);
    // Below the selection the badge would start at 904, outside the view. It moves up to 900 - 4 -
    // 18 = 878 and lies over the selection.
    QTest::newRow("touching bottom") << QRectF(100, 700, 300, 200) << QRectF(100, 878, 70, 18);
    // Just past the limit: 875 + 4 = 879 would end at 897, one point beyond 896, so the badge is
    // held at 878.
    QTest::newRow("nearly bottom") << QRectF(0, 0, 50, 875) << QRectF(0, 878, 70, 18);
}

// Besides the badge this checks the hint's capsule: a 200 × 16 text gets 28 points more width and
// 12 more height, and is centred, so its left edge is (1440 - 228) / 2 = 606.
void TestCapture::badgeAndHint()
{
    QFETCH(QRectF, selection);
    QFETCH(QRectF, badge);
    const QRectF b = CaptureGeometry::badgeRect(selection, QSizeF(60, 14), 900);
    QCOMPARE(b, badge);
    QVERIFY(b.bottom() <= 900 - 4);
    // y-up capsule y = maxY − 90 with height th + 12: its bottom edge sits
    // 90 points below the top.
    QCOMPARE(CaptureGeometry::hintRect(QSizeF(200, 16), QRectF(0, 0, 1440, 900)), QRectF(606, 62, 228, 28));
}

// --- the service ------------------------------------------------------------

void TestCapture::fullScreenTakesScreenUnderPointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("primary") << QPoint(700, 400) << "main" << QSize(1440, 900);
    // The frame is 1440 × 900 points; at ratio 2 the shot must have the full 2880 × 1800 pixels.
    QTest::newRow("retina") << QPoint(2000, 100) << "retina" << QSize(2880, 1800);
    QTest::newRow("negative origin") << QPoint(-100, 1000) << "left" << QSize(1920, 1080);
}

// Follows a full-screen shot through the whole service: choice of screen, grab request, file,
// clipboard, toast and sound.
void TestCapture::fullScreenTakesScreenUnderPointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(QString, screen);
    QFETCH(QSize, pixels);
    // The pointer has to be in place before start(), since it decides the screen. The next check
    // makes sure the platform really moved it.
    QCursor::setPos(pointer);
    QCOMPARE(QCursor::pos(), pointer);

    Capture::shared().start(Capture::Kind::Full);
    QVERIFY(Capture::shared().overlays().isEmpty());
    QTRY_COMPARE(m_grabber->screenRequests.size(), 1);
    const auto request = m_grabber->screenRequests.first();
    QCOMPARE(request.screen, screen);
    // The request is in device pixels relative to its own screen, so it starts at (0, 0) even on
    // "left", whose global origin is -1920.
    QCOMPARE(request.pixels, QRect(QPoint(), pixels));
    QCOMPARE(request.outputSize, pixels);

    // Editor off: copied, saved, and the toast names the file.
    QTRY_COMPARE(QDir(m_shots.path()).entryList(QDir::Files).size(), 1);
    const QString name = QDir(m_shots.path()).entryList(QDir::Files).first();
    QVERIFY2(QRegularExpression("^Ekran Görüntüsü \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.png$")
                 .match(name).hasMatch(), qPrintable(name));
    QCOMPARE(QImage(m_shots.filePath(name)).size(), pixels);
    // The file is written before the clipboard and the toast follow, and
    // an earlier case's toast may still show the same name.
    QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), pixels);
    QCOMPARE(toastText(), "Kopyalandı ve kaydedildi: " + name);
    QCOMPARE(m_sounds, QStringList{"screen-capture"});
}

void TestCapture::areaOpensOneOverlayPerScreen()
{
    Capture::shared().start(Capture::Kind::Area);
    waitForOverlays(3);
    QStringList screens;
    for (SelectionOverlay* o : Capture::shared().overlays()) {
        QVERIFY(o->isVisible());
        // Each overlay covers its whole screen, so positions in its view can be treated as
        // positions on that screen.
        QCOMPARE(o->geometry(), o->view()->screen()->geometry());
        QVERIFY(o->windowFlags() & Qt::X11BypassWindowManagerHint);
        QVERIFY(o->windowFlags() & Qt::WindowStaysOnTopHint);
        // Being visible does not mean having been drawn; the paint comes with later events, hence
        // the wait.
        QTRY_VERIFY(o->view()->paintCount() > 0);
        screens << o->view()->screen()->name();
    }
    // Overlays come in the platform's screen order, which lets other cases take the first one as
    // "left".
    QCOMPARE(screens, QStringList({"left", "main", "retina"}));
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QVERIFY(m_grabber->screenRequests.isEmpty()); // compositing: nothing frozen
}

// Each start() replaces the capture before it, whether that one is still waiting to show or is
// already on the screen.
void TestCapture::restartNeverStacksOverlaysOrCursors()
{
    // Two starts before the first could show, then one while overlays are open.
    Capture::shared().start(Capture::Kind::Area);
    Capture::shared().start(Capture::Kind::Window);
    waitForOverlays(3);
    // Gives a leftover opening from the first start() the chance to run; checking straight away
    // could miss a second set of overlays.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(Capture::shared().overlays().size(), 3);
    // Of the two starts, the later one decides the mode.
    QCOMPARE(Capture::shared().overlays().first()->view()->mode(), Capture::Kind::Window);
    // The old overlays may be deleted by the restart. A QPointer turns null then, so the loop
    // after it accepts either a deleted overlay or a hidden one without touching freed memory.
    QList<QPointer<SelectionOverlay>> first;
    for (SelectionOverlay* o : Capture::shared().overlays())
        first << o;

    Capture::shared().start(Capture::Kind::Area);
    for (const auto& o : first)
        QVERIFY(!o || !o->isVisible());
    waitForOverlays(3);
    QCOMPARE(Capture::shared().overlays().first()->view()->mode(), Capture::Kind::Area);
    // Counts over all top-level widgets, because an overlay that the service had forgotten would
    // not be in overlays() yet still cover the screen.
    int visible = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        visible += (w->inherits("SelectionOverlay") && w->isVisible()) ? 1 : 0;
    QCOMPARE(visible, 3);

    // One pop clears the cursor stack: it was pushed once.
    QTest::keyClick(Capture::shared().overlays().first()->view(), Qt::Key_Escape);
    QTRY_VERIFY(Capture::shared().overlays().isEmpty());
    // Override cursors form a stack: two pushes and one restore would leave the cross cursor in
    // place.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestCapture::dragOnSecondaryScreenCapturesGlobalRect()
{
    Capture::shared().start(Capture::Kind::Area);
    waitForOverlays(3);
    SelectionView* view = viewOn("retina");
    QVERIFY(view);
    // The drag runs from bottom right to top left, in points of the "retina" view, so it also
    // covers the reordering of corners.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(110, 220));
    QTest::mouseMove(view, QPoint(60, 120));
    QTest::mouseMove(view, QPoint(10, 20));
    // The selection is already in order during the drag, before the button is released.
    QCOMPARE(view->selectionRect(), std::optional<QRectF>(QRectF(10, 20, 100, 200)));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 20));

    QTRY_VERIFY(Capture::shared().overlays().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
    QTRY_COMPARE(m_grabber->screenRequests.size(), 1);
    QCOMPARE(m_grabber->screenRequests.first().screen, QStringLiteral("retina"));
    // The view's (10, 20, 100, 200) points doubled for ratio 2. The screen's own origin of 1440
    // does not appear, as the request is relative to the screen.
    QCOMPARE(m_grabber->screenRequests.first().pixels, QRect(20, 40, 200, 400));
    QCOMPARE(m_grabber->screenRequests.first().outputSize, QSize(200, 400));
    // Waits for the file so that the save does not run on into the next case.
    QTRY_COMPARE(QDir(m_shots.path()).entryList(QDir::Files).size(), 1);
}

void TestCapture::dragLeavingScreenIsClampedAndReportsOnce()
{
    int reports = 0;
    Capture::Selection got;
    QScreen* screen = screenNamed("main");
    // The view is used without the service or an overlay, so the callback sees exactly what the
    // view reports.
    SelectionView view(screen, Capture::Kind::Area, {}, [&](const Capture::Selection& s) {
        ++reports;
        got = s;
    });
    view.show();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(1400, 800));
    QTest::mouseMove(&view, QPoint(1700, 1200)); // past the right and bottom edges
    // "main" is 1440 × 900, so the end is held at its edges: 1440 - 1400 = 40 wide and 900 - 800 =
    // 100 high.
    QCOMPARE(view.selectionRect(), std::optional<QRectF>(QRectF(1400, 800, 40, 100)));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(1700, 1200));
    // Further input after the release must stay without effect: a capture ends once, either with a
    // selection or with a cancel.
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::mouseClick(&view, Qt::RightButton);
    QCOMPARE(reports, 1);
    QCOMPARE(got.type, Capture::Selection::Type::Rect);
    QCOMPARE(got.rect, QRectF(1400, 800, 40, 100));
    QCOMPARE(got.screen.data(), screen);
}

void TestCapture::cancelling_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("esc") << "esc";
    QTest::newRow("right button") << "right";
    QTest::newRow("plain click") << "click";
    QTest::newRow("4 point drag") << "small";
    QTest::newRow("window mode, beside every window") << "beside";
}

void TestCapture::cancelling()
{
    QFETCH(QString, how);
    // The window ends at (400, 300), so the click at (700, 700) in the "beside" row misses it. In
    // area mode the same click is a drag of no size.
    m_grabber->windowList = {window(7, QRect(100, 100, 300, 200))};
    Capture::shared().start(how == "beside" ? Capture::Kind::Window : Capture::Kind::Area);
    waitForOverlays(3);
    SelectionView* view = viewOn("main");
    // Keys other than Esc do nothing.
    QTest::keyClick(view, Qt::Key_A);
    QTest::keyClick(view, Qt::Key_Return);
    // All three overlays are still open, so the other keys did not cancel.
    QCOMPARE(Capture::shared().overlays().size(), 3);

    if (how == "esc") {
        // Sent to another screen's view than the rest of the rows use: cancelling on one overlay
        // must close them all.
        QTest::keyClick(viewOn("left"), Qt::Key_Escape);
    } else if (how == "right") {
        QTest::mouseClick(view, Qt::RightButton, {}, QPoint(200, 200));
    } else if (how == "click" || how == "beside") {
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(700, 700));
    } else {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
        // 4 points wide and 100 high: one side at the limit is enough to cancel.
        QTest::mouseMove(view, QPoint(54, 150));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(54, 150));
    }
    QTRY_VERIFY(Capture::shared().overlays().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
    // Lets a grab that was wrongly queued run before the request lists are checked for being
    // empty.
    QTest::qWait(0);
    QVERIFY(m_grabber->screenRequests.isEmpty());
    QVERIFY(m_grabber->windowRequests.isEmpty());
}

void TestCapture::windowModePicksTopmostCandidate()
{
    const qint64 own = QCoreApplication::applicationPid();
    // The fake grabber's window shots are twice the frame's size, so the saved file shows whether
    // the window's own scale was used.
    m_grabber->windowScale = 2;
    m_grabber->windowList = {
        window(1, QRect(120, 120, 40, 300)),      // 40 wide: too small
        window(2, QRect(150, 100, 100, 100)),     // topmost of the two below
        window(3, QRect(100, 50, 400, 300)),
        window(4, QRect(0, 0, 800, 800), own),    // this program's own
        window(5, QRect(1300, 100, 400, 300), 0), // no known owner: kept
    };
    QList<uint32_t> ids;
    for (const GrabbedWindow& w : Capture::candidateWindows())
        ids << w.id;
    // Window 1 drops out for its width and 4 for its owner. The order is kept, and the hovered
    // indexes below count in this shorter list: 0 is window 2, 1 is window 3 and 2 is window 5.
    QCOMPARE(ids, QList<uint32_t>({2, 3, 5}));

    Capture::shared().start(Capture::Kind::Window);
    waitForOverlays(3);
    SelectionView* main = viewOn("main");
    SelectionView* retina = viewOn("retina");
    // (50, 150) on "retina" is global (1490, 150), inside window 5, which runs from 1300 to 1700
    // across both screens.
    QTest::mouseMove(retina, QPoint(50, 150));
    QTRY_COMPARE(retina->hoveredIndex(), 2); // the window spanning both screens
    // This point is only in window 3; the later one at (160, 110) is also in window 2, which lies
    // above it.
    QTest::mouseMove(main, QPoint(110, 60));
    QTRY_COMPARE(main->hoveredIndex(), 1);
    // In window mode the selection is the hovered window's frame, moved into the view.
    QCOMPARE(main->selectionRect(), std::optional<QRectF>(QRectF(100, 50, 400, 300)));
    QTest::mouseMove(main, QPoint(160, 110));
    QTRY_COMPARE(main->hoveredIndex(), 0);
    QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(160, 110));

    QTRY_VERIFY(Capture::shared().overlays().isEmpty());
    QTRY_COMPARE(m_grabber->windowRequests.size(), 1);
    // Identified by window id, so the click took the hovered window and not a rectangle of the
    // screen.
    QCOMPARE(m_grabber->windowRequests.first().id, 2u);
    QTRY_COMPARE(QDir(m_shots.path()).entryList(QDir::Files).size(), 1);
    const QString file = m_shots.filePath(QDir(m_shots.path()).entryList(QDir::Files).first());
    // The frame of 100 × 100 at windowScale 2.
    QCOMPARE(QImage(file).size(), QSize(200, 200));
    // The clipboard follows the file on the main thread's next turns.
    QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), QSize(200, 200));
}

void TestCapture::frozenBackgroundWithoutCompositor()
{
    // Without compositing a translucent overlay cannot show what is beneath, so each overlay
    // paints a picture of its screen taken beforehand.
    m_grabber->compositingActive = false;
    m_grabber->colour = QColor(200, 40, 40);
    Capture::shared().start(Capture::Kind::Area);
    waitForOverlays(3);
    // Each screen was read once, whole, before its overlay showed.
    QCOMPARE(m_grabber->screenRequests.size(), 3);
    // Each read starts at its own screen's corner, whatever that screen's global position.
    for (const auto& r : m_grabber->screenRequests)
        QCOMPARE(r.pixels.topLeft(), QPoint());
    SelectionOverlay* overlay = Capture::shared().overlays().first();
    // The picture fills the overlay, so it has to be an ordinary opaque window.
    QVERIFY(!overlay->testAttribute(Qt::WA_TranslucentBackground));

    SelectionView* view = overlay->view();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseMove(view, QPoint(400, 500));
    const QImage shown = view->grab().toImage();
    // (50, 600) is outside the dragged rectangle, which spans (100, 300) to (400, 500); (250, 400)
    // is inside it.
    const QColor dimmed = shown.pixelColor(50, 600);
    const QColor hole = shown.pixelColor(250, 400);
    QCOMPARE(hole, QColor(200, 40, 40));                 // the frozen screen, undimmed
    // 28 % darker takes the red of 200 to about 144; the range leaves room for rounding.
    QVERIFY(dimmed.red() < 170 && dimmed.red() > 120);   // darkened by 28 %
    // One pixel left of the selection's edge at x = 100, so the border reaches outside the
    // rectangle and does not only cover its inside.
    QCOMPARE(shown.pixelColor(99, 350).name(), Theme::turquoise().name()); // the border
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(400, 500));

    // The real shot is still taken after the overlays close.
    QTRY_COMPARE(m_grabber->screenRequests.size(), 4);
    // Three reads came from freezing the screens and this is the fourth. It asks for just the
    // selection, 300 × 200, on a screen of ratio 1.
    QCOMPARE(m_grabber->screenRequests.last().pixels, QRect(100, 300, 300, 200));
}

namespace {

// Notes, when the screen is read, whether a window was on it and how long
// after the test's clock started.
class WatchingGrabber : public FakeScreenGrabber {
public:
    QWidget* watched = nullptr;
    QElapsedTimer clock;
    // Stays -1 until the first read, which would fail the lower bound in the test.
    qint64 readAfterMs = -1;
    bool watchedShown = false;
    QImage grabScreen(QScreen* screen, const QRect& localRect, const QSize& outputSize, QString* error) override
    {
        // Noted before the base class does its work, so the time is that of the request and not of
        // the finished picture.
        readAfterMs = clock.elapsed();
        watchedShown = watched && watched->isVisible();
        return FakeScreenGrabber::grabScreen(screen, localRect, outputSize, error);
    }
};

} // namespace

void TestCapture::ownWindowsLeaveTheScreenFirst_data()
{
    QTest::addColumn<bool>("stillShown");
    // Both rows need the delay. In the second the window has already gone when the shot starts,
    // yet its last pixels may still be on the screen.
    QTest::newRow("one of ours on screen") << true;
    QTest::newRow("one of ours closed just before, as a menu does") << false;
}

// A full-screen shot reads the screen at once unless a window of ours was on
// it: then that window is hidden (or has just gone), and the windows beneath
// get their time to repaint before the pixels are read.
void TestCapture::ownWindowsLeaveTheScreenFirst()
{
    QFETCH(bool, stillShown);
    // The plain grabber from init goes first, then the watching one takes its place in m_grabber
    // so that cleanup deletes it.
    delete m_grabber;
    auto* grabber = new WatchingGrabber;
    m_grabber = grabber;
    if (QWidget* toast = Toast::current())
        toast->hide(); // an earlier case's: the window below is the only one of ours
    QWidget window;
    window.resize(300, 200);
    window.show();
    // The window must really have been shown; hiding one that never reached the screen would not
    // exercise the wait.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    grabber->watched = &window;
    if (!stillShown)
        window.hide();
    // Started after the window is hidden and right before the shot, so both rows measure the delay
    // from about the same point.
    grabber->clock.start();

    Capture::shared().start(Capture::Kind::Full);
    QTRY_COMPARE(grabber->screenRequests.size(), 1);
    QVERIFY(!grabber->watchedShown);
    QCOMPARE_GE(grabber->readAfterMs, 145); // the settling time, give or take the clock's rounding
    // A window hidden for the shot is shown again, but one that its owner had closed must not come
    // back.
    QCOMPARE(window.isVisible(), stillShown); // back once the screen was read
    // Lets the save finish inside this case, before cleanup deletes the grabber.
    QTRY_COMPARE(QDir(m_shots.path()).entryList(QDir::Files).size(), 1);
}

void TestCapture::editorOpensByDefault()
{
    // init turned the editor off; removing the value tests what happens when nothing is stored.
    Defaults::standard().remove("duzenleyiciAc");
    QVERIFY(Capture::openEditor());
    Defaults::standard().set("duzenleyiciAc", "hayır"); // not a flag: on
    QVERIFY(Capture::openEditor());

    Capture::shared().start(Capture::Kind::Full);
    // The editor opens on a later turn, so its key is waited for. The check after it makes sure
    // that one shot opens one editor.
    QTRY_VERIFY(!WindowManager::shared().keys().filter("duzenle-").isEmpty());
    QCOMPARE(WindowManager::shared().keys().filter("duzenle-").size(), 1);
    QTest::qWait(0);
    // With the editor open nothing is written to the folder by itself; the sound is still played.
    QVERIFY(QDir(m_shots.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(m_sounds, QStringList{"screen-capture"});
}

void TestCapture::withoutPermissionOnboardingOpens()
{
    Permissions::setScreenRecordingCheckForTesting([] { return false; });
    // The permission is asked for whatever the kind of capture, so all three are started.
    for (Capture::Kind kind : {Capture::Kind::Area, Capture::Kind::Window, Capture::Kind::Full})
        Capture::shared().start(kind);
    QTRY_VERIFY(WindowManager::shared().keys().contains("tanitim"));
    // Gives overlays or grabs that were queued in spite of the refusal the time to show up.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QVERIFY(Capture::shared().overlays().isEmpty());
    QVERIFY(m_grabber->screenRequests.isEmpty());
}

void TestCapture::grabFailureShowsToast()
{
    m_grabber->failure = "Ekran okunamadı";
    Capture::shared().start(Capture::Kind::Full);
    // The toast carries the grabber's own error text after the fixed beginning.
    QTRY_COMPARE(toastText(), QStringLiteral("Ekran görüntüsü alınamadı: Ekran okunamadı"));
    QVERIFY(QDir(m_shots.path()).entryList(QDir::Files).isEmpty());
    // The sound belongs to a shot that succeeded, so a failed grab stays silent.
    QVERIFY(m_sounds.isEmpty());

    // Window mode with no list shows overlays with nothing to pick.
    Capture::shared().start(Capture::Kind::Window);
    waitForOverlays(3);
    QTest::mouseMove(viewOn("main"), QPoint(100, 100));
    QCOMPARE(viewOn("main")->hoveredIndex(), -1);
}

void TestCapture::saveNeverOverwrites()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The first shot's name is taken already, by something else.
    QList<QString> written;
    for (int i = 0; i < 3; ++i) {
        const auto path = saveAndWait(image);
        // Checked before the optional is read; a failed save has no path to add.
        QVERIFY(path);
        written << *path;
    }
    // Three saves in (very likely) one second; when the clock ticked in
    // between, the later names simply start again without a number.
    QCOMPARE(QSet<QString>(written.begin(), written.end()).size(), 3);
    // Each file is opened again, since three different names alone would not prove that all three
    // were written.
    for (const QString& path : written)
        QCOMPARE(QImage(path).size(), QSize(8, 6));

    const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9));
    // The fixed time shows the padding: 3, 7, 5 and 9 become 03, 07, 05 and 09. The second form
    // puts the number after the time and before the extension.
    QCOMPARE(Capture::fileName(when), QStringLiteral("Ekran Görüntüsü 2025-03-07 14.05.09.png"));
    QCOMPARE(Capture::fileName(when, 3), QStringLiteral("Ekran Görüntüsü 2025-03-07 14.05.09 3.png"));

    // A file already there under a name is never replaced.
    QFile taken(m_shots.filePath(Capture::fileName(QDateTime::currentDateTime())));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("keep me");
    taken.close();
    const auto other = saveAndWait(image);
    QVERIFY(other);
    // Holds whether or not the clock ticked after the name was made: in the same second the save
    // must take a number, in a later one the name differs anyway.
    QVERIFY(*other != taken.fileName());
    QVERIFY(taken.open(QIODevice::ReadOnly));
    // Reads the contents back, because a different returned path alone would not show that the
    // existing file was left as it was.
    QCOMPARE(taken.readAll(), QByteArray("keep me"));
}

void TestCapture::saveFailures_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("nullImage");
    QTest::newRow("missing folder") << "missing/deeper" << false;
    QTest::newRow("folder is a file") << "plain.txt" << false;
    // An empty folder text means the ordinary folder here, so only the null image can make this
    // save fail.
    QTest::newRow("nothing to encode") << "" << true;
}

void TestCapture::saveFailures()
{
    QFETCH(QString, folder);
    QFETCH(bool, nullImage);
    // Made in all three rows, although one row alone uses it as the folder, so that the final
    // listing is the same for each.
    QFile file(m_shots.filePath("plain.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString dir = folder.isEmpty() ? m_shots.path() : m_shots.filePath(folder);
    Defaults::standard().set("kayitKlasoru", dir);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);

    // An empty optional is the answer for a failure; the helper's timeout text would not match it.
    QCOMPARE(saveAndWait(nullImage ? QImage() : image), std::optional<QString>());
    QCOMPARE(toastText(), "Kaydedilemedi: " + dir);
    // A missing folder is reported and not created along the way.
    QVERIFY(!QFileInfo::exists(m_shots.filePath("missing")));
    // No partly written file may stay behind after the failure.
    QCOMPARE(QDir(m_shots.path()).entryList(QDir::Files), QStringList{"plain.txt"});

    // One failing row is enough to show the whole delivery; the clipboard gets "main" at 1440 ×
    // 900, where init put the pointer.
    if (folder.startsWith("missing")) {
        // In delivery the copy is made before the failed save and stays.
        Capture::shared().start(Capture::Kind::Full);
        QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), QSize(1440, 900));
        QTRY_COMPARE(toastText(), "Kaydedilemedi: " + dir);
    }
}

void TestCapture::copyPutsPngAndImage()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    bool done = false;
    // The clipboard is filled only after the copy's work is done, so the callback marks when it
    // can be read.
    Capture::copyAsync(image, 2, [&done] { done = true; });
    QTRY_VERIFY(done);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasFormat("image/png"));
    // Programs that read the PNG entry and those that take Qt's image entry must both get the
    // picture, so each is checked by itself.
    const QImage png = QImage::fromData(data->data("image/png"), "PNG");
    QCOMPARE(png.size(), QSize(40, 20));
    QCOMPARE(png.pixelColor(0, 0), QColor(1, 2, 3));
    QVERIFY(data->hasImage());
    const QImage held = qvariant_cast<QImage>(data->imageData());
    QCOMPARE(held.size(), QSize(40, 20));
    // The scale of 2 travels with the image: 40 × 20 pixels show as 20 × 10 points.
    QCOMPARE(held.deviceIndependentSize(), QSizeF(20, 10));
}

void TestCapture::pngKeepsEveryPixel_data()
{
    // Every channel value in every position, an odd width, translucent and
    // clear pixels where the format has them.
    QImage pattern(257, 3, QImage::Format_ARGB32);
    // x runs to 256, one past the largest channel value. The odd width of 257 catches rows that
    // are padded or stepped wrongly.
    for (int x = 0; x < 257; ++x) {
        // 7 shares no factor with 256, so (x × 7) % 256 passes through all 256 values in another
        // order than the other channels. A swap of channels would show.
        pattern.setPixel(x, 0, qRgba(x, 255 - x % 256, (x * 7) % 256, 255));
        // Alpha runs through its full range here; the third row has colour under an alpha of 0,
        // which an encoder might drop.
        pattern.setPixel(x, 1, qRgba((x * 3) % 256, x % 256, 255 - x % 256, x % 256));
        pattern.setPixel(x, 2, qRgba(x % 256, 0, 0, 0));
    }
    // Only the first row, where alpha is 255 throughout.
    QImage opaque = pattern.copy(0, 0, 257, 1);
    QImage profiled = opaque.convertToFormat(QImage::Format_RGB32);
    // setColorSpace only labels the image and leaves the pixel values as they are, so the row
    // tests that the label is written too.
    profiled.setColorSpace(QColorSpace::SRgbLinear);
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("opaque RGB32") << opaque.convertToFormat(QImage::Format_RGB32) << false;
    // The format has an alpha channel but no pixel uses it, so the PNG is expected without one.
    QTest::newRow("opaque ARGB32: written without alpha") << opaque << false;
    QTest::newRow("opaque premultiplied") << opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied) << false;
    QTest::newRow("translucent ARGB32") << pattern << true;
    // Converting to premultiplied loses colour under low alpha before the test begins. The
    // comparison is with this converted image, not with the pattern.
    QTest::newRow("translucent premultiplied") << pattern.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                               << true;
    QTest::newRow("RGB888") << opaque.convertToFormat(QImage::Format_RGB888) << false;
    QTest::newRow("grey") << opaque.convertToFormat(QImage::Format_Grayscale8) << false;
    QTest::newRow("RGBA8888 translucent") << pattern.convertToFormat(QImage::Format_RGBA8888) << true;
    QTest::newRow("with a colour profile") << profiled << false;
}

void TestCapture::pngKeepsEveryPixel()
{
    QFETCH(QImage, image);
    QFETCH(bool, alpha);
    // The two densities differ so that an exchange of x and y would be noticed. PNG stores whole
    // pixels per metre, so both come back exactly.
    image.setDotsPerMeterX(5000);
    image.setDotsPerMeterY(4000);
    const QByteArray png = ShotWriter::encodePng(image);
    QImage back;
    QVERIFY(back.loadFromData(png, "PNG"));
    QCOMPARE(back.size(), image.size());
    QCOMPARE(back.hasAlphaChannel(), alpha);
    // Both sides are brought to one format first, as the decoder may choose another than the
    // source had.
    const QImage want = image.convertToFormat(QImage::Format_ARGB32);
    const QImage got = back.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            // The message gives the place and both values as eight hexadecimal digits, alpha
            // first.
            if (got.pixel(x, y) != want.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3 instead of %4")
                                     .arg(x).arg(y).arg(got.pixel(x, y), 8, 16).arg(want.pixel(x, y), 8, 16)));
        }
    }
    QCOMPARE(back.dotsPerMeterX(), 5000);
    QCOMPARE(back.dotsPerMeterY(), 4000);
    QCOMPARE(back.colorSpace(), image.colorSpace());
}

void TestCapture::editorOffEncodesOnce()
{
    // The counter keeps running across cases, so only its growth during this shot means anything.
    const int before = ShotWriter::encodings();
    Capture::shared().start(Capture::Kind::Full);
    // init cleared the clipboard, so a PNG there comes from this shot. The file is written before
    // it and can be read straight after.
    QTRY_VERIFY(!clipboardPng().isNull());
    QVERIFY(toastText().startsWith("Kopyalandı ve kaydedildi: "));
    QCOMPARE(ShotWriter::encodings() - before, 1);
    // The clipboard's PNG and the file are the same bytes.
    const QString name = QDir(m_shots.path()).entryList(QDir::Files).value(0);
    QFile file(m_shots.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Equal bytes show that the single encoding serves both places.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("image/png"), file.readAll());
}

void TestCapture::secondShotWhileFirstEncodes()
{
    const QImage first = detailedShot();
    // At 30 × 20 this encodes far faster than the first shot and would finish ahead of it if the
    // jobs were not kept in order.
    QImage second(30, 20, QImage::Format_ARGB32_Premultiplied);
    second.fill(QColor(200, 10, 10));
    QStringList finished;
    const auto record = [&finished](const std::optional<QString>& path) {
        finished << (path ? QFileInfo(*path).fileName() : QStringLiteral("failed"));
    };
    // Both jobs are given without a turn of the event loop in between, so the second one arrives
    // before the first can have answered.
    Capture::copyAndSaveAsync(first, 1, {}, record);
    Capture::copyAndSaveAsync(second, 1, {}, record);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 15000);

    // Both files are there, in the order the shots were taken: the first
    // one's name is never pushed aside by the later, quicker one.
    QVERIFY(!finished.contains("failed"));
    // The sizes tell the shots apart: the first answer must belong to the large one.
    QCOMPARE(QImage(m_shots.filePath(finished[0])).size(), first.size());
    QCOMPARE(QImage(m_shots.filePath(finished[1])).size(), second.size());
    QVERIFY(finished[0] != finished[1]);
    // The later shot is what stays on the clipboard, with its pixels intact.
    const QImage held = clipboardPng();
    QCOMPARE(held.size(), second.size());
    QCOMPARE(held.pixelColor(3, 3), QColor(200, 10, 10));
}

void TestCapture::quittingFinishesShotsInProgress()
{
    const QImage image = detailedShot();
    bool saved = false;
    // The large image makes it likely that encoding is still under way when the quit signal comes
    // on the next statement.
    Capture::copyAndSaveAsync(image, 1, {}, [&saved](const std::optional<QString>& path) { saved = bool(path); });
    // The application is about to quit: no event loop turns after this.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // The direct connection runs the connected handlers inside the call, so the save and its
    // callback have to be complete when it returns.
    QVERIFY(saved);
    QCOMPARE(QDir(m_shots.path()).entryList(QDir::Files).size(), 1);
    QCOMPARE(clipboardPng().size(), image.size());
    QVERIFY(Capture::finishPending(0));
}

// Three screens, side by side: "left" at a negative origin, "main",
// "retina" at device-pixel ratio 2.
int main(int argc, char** argv)
{
    // Declared first, so it outlives the application and the test object, and its folder holds the
    // screen file.
    QuilloTest::IsolatedEnvironment environment;
    const QString config = environment.root() + "/screens.json";
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    // The order here is not the order Qt reports: initTestCase expects "left" first, although
    // "main" heads this list.
    file.write(R"({"windowFrameMargins": false, "screens": [
        {"name": "main", "x": 0, "y": 0, "width": 1440, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "retina", "x": 1440, "y": 0, "width": 1440, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2},
        {"name": "left", "x": -1920, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    // Closing flushes the text to disk; the platform plugin reads the file by its name.
    file.close();
    // The variable must be set before QApplication is constructed, because the constructor loads
    // the platform plugin and with it the screens.
    qputenv("QT_QPA_PLATFORM", QFile::encodeName("offscreen:configfile=" + config));
    QApplication app(argc, argv);
    // The cases close their windows again and again. Without this, closing the last one would ask
    // the application to quit in the middle of the run.
    app.setQuitOnLastWindowClosed(false);
    TestCapture test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_capture.moc"
