// The screen grabber and the capture service on a real X server (Xvfb with
// openbox, no compositing manager), against a helper client of one colour.
#include "capture/Capture.h"
#include "capture/SelectionOverlay.h"
#include "platform/Defaults.h"
#include "platform/ScreenGrabber.h"
#include "platform/Sounds.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <memory>

namespace {

// The helper process is started with "3366cc" in initTestCase(), the same three bytes as here. The
// pixel checks compare colour names, so the two values have to change together.
const QColor kHelperColour(0x33, 0x66, 0xcc);

// Passes this process's pid so that its own windows stay out of the list, and returns the first
// match in the grabber's order. A failed listing also gives nullopt, because the error text is
// dropped; callers that expect a window to appear therefore poll this.
std::optional<GrabbedWindow> findWindow(const QString& title)
{
    QString error;
    for (const GrabbedWindow& w : ScreenGrabber::shared().windows(QCoreApplication::applicationPid(), &error)) {
        if (w.title == title)
            return w;
    }
    return std::nullopt;
}

// Blocks until xdotool has exited. A tool that is missing or crashes gives a negative code and so
// false. Success means the event was sent to the X server, not that Qt has handled it, which is
// why callers poll for the effect.
bool runXdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

} // namespace

// Qt Test runs the slots in the order they are declared, between initTestCase() and
// cleanupTestCase(). They share one helper window and one shots folder, so a test that adds a
// window takes it away again, and a test that counts files empties the folder first.
class TestCaptureX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowListFollowsStacking();
    void realPixels();
    void bandsReadTheSamePixels_data();
    void bandsReadTheSamePixels();
    void bandsOnlyInsideTheScreen();
    void windowPartlyOffScreen();
    void fullScreenLandsInShotsFolder();
    void areaDragWithRealPointer();

private:
    // Runs from initTestCase() to cleanupTestCase(); the tests find its window by the title
    // "quillo-helper".
    std::unique_ptr<QProcess> m_helper;
    QTemporaryDir m_shots;
};

void TestCaptureX11::initTestCase()
{
    // The grabs and the xdotool events both need the X server, so nothing below means much under
    // another Qt platform plugin.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Sounds::setPlayerForTesting([](const QString&) {});
    Defaults::standard().set("duzenleyiciAc", false);
    // Sends the shots to the temporary folder, where the tests count files. It has to be set
    // before the first Capture start.
    Defaults::standard().set("kayitKlasoru", m_shots.path());

    m_helper = std::make_unique<QProcess>();
    m_helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The arguments after the script are title, colour, x, y, width and height: 400x300 asked for
    // at 300,200.
    m_helper->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUILLO_TEST_DATA "/helper_window.py"),
                                                "quillo-helper", "3366cc", "300", "200", "400", "300"});
    QVERIFY(m_helper->waitForStarted(5000));
    // A started process has not yet mapped its window, so the window list is polled for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(findWindow("quillo-helper").has_value(), 10000);
}

void TestCaptureX11::cleanupTestCase()
{
    if (m_helper) {
        // The end of its standard input tells the helper to quit; kill() is the fallback after
        // three seconds.
        m_helper->closeWriteChannel();
        if (!m_helper->waitForFinished(3000))
            m_helper->kill();
    }
}

void TestCaptureX11::windowListFollowsStacking()
{
    // One of our own windows, shown on top, is never offered.
    QWidget own;
    own.setWindowTitle("quillo-own");
    own.resize(300, 300);
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));

    const auto helper = findWindow("quillo-helper");
    QVERIFY(helper);
    // Holds because python3 is started directly, without a shell in between whose pid would be
    // reported instead.
    QCOMPARE(helper->pid, m_helper->processId());
    // The frame holds the client area and whatever the window manager adds.
    QVERIFY2(helper->frame.width() >= 400 && helper->frame.height() >= 300,
             qPrintable(QStringLiteral("%1x%2").arg(helper->frame.width()).arg(helper->frame.height())));
    QVERIFY(helper->frame.height() > 300); // openbox draws a title bar
    QVERIFY(!findWindow("quillo-own"));

    // The list the capture works with must offer the helper too, not just the grabber's raw list.
    bool found = false;
    for (const GrabbedWindow& w : Capture::candidateWindows())
        found = found || w.title == "quillo-helper";
    QVERIFY(found);

    // A second helper on top comes first in the list.
    QProcess top;
    // At 900,500 this window does not touch the helper, which was asked to cover 300 to 700
    // across. The order checked below is thus the stacking order and does not depend on overlap.
    top.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUILLO_TEST_DATA "/helper_window.py"), "quillo-top",
                                          "cc3333", "900", "500", "200", "150"});
    QVERIFY(top.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(findWindow("quillo-top").has_value(), 10000);
    QString error;
    QStringList order;
    // The prefix leaves out whatever else runs on the server. "quillo-own" is still shown and has
    // the prefix too, so the comparison would also catch it slipping in.
    for (const GrabbedWindow& w : ScreenGrabber::shared().windows(QCoreApplication::applicationPid(), &error)) {
        if (w.title.startsWith("quillo-"))
            order << w.title;
    }
    QCOMPARE(order, QStringList({"quillo-top", "quillo-helper"}));
    top.closeWriteChannel();
    QVERIFY(top.waitForFinished(3000));
    // The window may stay listed for a moment after its process ends; later tests rely on it being
    // gone.
    QTRY_VERIFY(!findWindow("quillo-top"));
}

void TestCaptureX11::realPixels()
{
    const auto helper = findWindow("quillo-helper");
    QVERIFY(helper);
    QScreen* screen = QGuiApplication::primaryScreen();
    QString error;
    // Runs from 10 pixels before the frame's centre, well away from title bar and borders, so
    // pixel (10, 10) of the part is the centre itself.
    const QRect centre(helper->frame.center() - QPoint(10, 10), QSize(20, 20));
    const QImage part = ScreenGrabber::shared().grabScreen(screen, centre, QSize(20, 20), &error);
    QVERIFY2(!part.isNull(), qPrintable(error));
    QCOMPARE(part.size(), QSize(20, 20));
    QCOMPARE(part.pixelColor(10, 10).name(), kHelperColour.name());
    // Opaque as read, also once drawn into a format with alpha (as the
    // editor does): the server's fourth byte is not taken for alpha.
    const QRgb opaque = QColor(kHelperColour).rgb();
    QCOMPARE(part.convertToFormat(QImage::Format_ARGB32).pixel(10, 10), opaque);
    QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent: if the part carried a fourth byte of 0 as alpha, drawing it would
    // leave this pixel transparent instead of opaque.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, part);
    painter.end();
    QCOMPARE(canvas.pixel(10, 10), opaque);

    double scale = 0;
    const QImage whole = ScreenGrabber::shared().grabWindow(*helper, &scale, &error);
    QVERIFY2(!whole.isNull(), qPrintable(error));
    // One image pixel per screen unit on this server, so the image must have exactly the frame's
    // size.
    QCOMPARE(scale, 1.0);
    QCOMPARE(whole.size(), helper->frame.size());
    QCOMPARE(whole.pixelColor(whole.width() / 2, whole.height() / 2).name(), kHelperColour.name());
}

void TestCaptureX11::bandsReadTheSamePixels_data()
{
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("the whole screen") << QRect(0, 0, 1920, 1080);
    // Starts 3 left of and 7 above the corner the helper asked for, and ends at 708,526, so the
    // edges of the window and the desktop around it are both read.
    QTest::newRow("odd corner and size, across the helper") << QRect(297, 193, 411, 333);
    QTest::newRow("one row") << QRect(5, 600, 1000, 1);
    // 1900 + 20 = 1920 and 1000 + 80 = 1080: ends exactly in the bottom right corner, the furthest
    // a reading in bands may reach.
    QTest::newRow("the last rows and columns") << QRect(1900, 1000, 20, 80);
}

void TestCaptureX11::bandsReadTheSamePixels()
{
    // Read band by band on a connection of their own, the pixels are the
    // ones a whole reading gives, every one of them. (A window manager may
    // still repaint a frame after the tests before: the two readings are
    // taken again until the screen holds still.)
    QFETCH(QRect, pixels);
    QScreen* screen = QGuiApplication::primaryScreen();
    QString mismatch;
    // Takes both readings afresh at each call, since it is called again until they agree. It
    // leaves the reason for a failure in `mismatch`, or an empty string on success.
    const auto readingsAgree = [&] {
        QString error;
        const QImage whole = ScreenGrabber::shared().grabScreen(screen, pixels, pixels.size(), &error);
        const std::shared_ptr<ScreenBands> bands = ScreenGrabber::shared().requestBands(screen, pixels);
        if (whole.isNull() || !bands || bands->size() != pixels.size()) {
            mismatch = QStringLiteral("no reading: %1").arg(error);
            return false;
        }
        int top = 0;
        // A null band ends the reading. If it comes too early, `top` stays short of the height and
        // the check after the loop reports it.
        for (QImage band = bands->next(); !band.isNull(); band = bands->next()) {
            // Must come before the comparison: the height check keeps top + y inside `whole`, and
            // the width and format make width * 4 the right number of bytes, 1644 for a width of
            // 411.
            if (band.width() != pixels.width() || band.format() != QImage::Format_RGB32
                || top + band.height() > pixels.height()) {
                mismatch = QStringLiteral("band at row %1 is %2x%3").arg(top).arg(band.width()).arg(band.height());
                return false;
            }
            for (int y = 0; y < band.height(); ++y) {
                if (std::memcmp(band.constScanLine(y), whole.constScanLine(top + y), size_t(pixels.width()) * 4) != 0) {
                    mismatch = QStringLiteral("row %1 differs").arg(top + y);
                    return false;
                }
            }
            top += band.height();
        }
        mismatch = top == pixels.height() ? QString() : QStringLiteral("%1 rows read").arg(top);
        return mismatch.isEmpty();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(readingsAgree(), qPrintable(mismatch), 5000);
}

// The rectangle ends at 1900 + 40 = 1940, 20 columns beyond the 1920 wide screen, and a null
// result is the expected answer.
void TestCaptureX11::bandsOnlyInsideTheScreen()
{
    // A part reaching past the screen has no pixels there to read in bands:
    // the whole reading, through Qt, takes it.
    QVERIFY(!ScreenGrabber::shared().requestBands(QGuiApplication::primaryScreen(), QRect(1900, 0, 40, 10)));
}

void TestCaptureX11::windowPartlyOffScreen()
{
    // A window hanging over the right edge: only its visible part can be
    // read, and it must come out at its own size, not stretched to the frame.
    QProcess edge;
    edge.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // 1720 + 400 = 2120, so about 200 of the 400 columns hang over the edge of the 1920 wide
    // screen.
    edge.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUILLO_TEST_DATA "/helper_window.py"),
                                           "quillo-edge", "33cc66", "1720", "600", "400", "200"});
    QVERIFY(edge.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(findWindow("quillo-edge").has_value(), 10000);
    const auto window = findWindow("quillo-edge");
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect visible = window->frame & screen->geometry();
    // Makes sure the case is really there: had the window manager moved the window fully onto the
    // screen, the size check below would prove nothing.
    QVERIFY2(visible.width() < window->frame.width(),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4").arg(window->frame.x()).arg(window->frame.y())
                            .arg(window->frame.width()).arg(window->frame.height())));

    double scale = 0;
    QString error;
    const QImage image = ScreenGrabber::shared().grabWindow(*window, &scale, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), visible.size());
    // The right-most column is the window's, at the same place as on screen.
    const QImage screenPart = ScreenGrabber::shared().grabScreen(
        screen, visible.translated(-screen->geometry().topLeft()), visible.size(), &error);
    // grabScreen() takes coordinates within the screen while frames are global, hence the
    // translation above.
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() / 2),
             screenPart.pixelColor(screenPart.width() - 1, screenPart.height() / 2));
    // A point near the bottom as well, which would differ if the image were shifted or stretched
    // in height.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 5), screenPart.pixelColor(image.width() / 2, image.height() - 5));

    edge.closeWriteChannel();
    QVERIFY(edge.waitForFinished(3000));
    QTRY_VERIFY(!findWindow("quillo-edge"));
}

void TestCaptureX11::fullScreenLandsInShotsFolder()
{
    // Emptied and made again, so that the count starts at 0 and the first file found is this
    // test's own shot.
    QDir(m_shots.path()).removeRecursively();
    QDir().mkpath(m_shots.path());
    Capture::shared().start(Capture::Kind::Full);
    QTRY_COMPARE_WITH_TIMEOUT(QDir(m_shots.path()).entryList(QDir::Files).size(), 1, 10000);
    const QImage shot(m_shots.filePath(QDir(m_shots.path()).entryList(QDir::Files).first()));
    QCOMPARE(shot.size(), QSize(1920, 1080));
    const auto helper = findWindow("quillo-helper");
    QVERIFY(helper);
    // The frame's global coordinates serve as image coordinates, as the shot shows the whole
    // screen one to one from 0,0.
    QCOMPARE(shot.pixelColor(helper->frame.center()).name(), kHelperColour.name());
    // The shot goes to the clipboard as well as to the file, possibly a little later, so this is
    // polled too.
    QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), QSize(1920, 1080));
}

void TestCaptureX11::areaDragWithRealPointer()
{
    QDir(m_shots.path()).removeRecursively();
    QDir().mkpath(m_shots.path());
    const auto helper = findWindow("quillo-helper");
    QVERIFY(helper);
    // 50 and 40 to either side of the centre make a selection of 100x80 that lies wholly on the
    // helper's colour.
    const QPoint from = helper->frame.center() - QPoint(50, 40);
    const QPoint to = helper->frame.center() + QPoint(50, 40);

    // The pointer is put on the first corner before the overlay opens, so the press below needs no
    // move of its own.
    QVERIFY(runXdotool({"mousemove", QString::number(from.x()), QString::number(from.y())}));
    Capture::shared().start(Capture::Kind::Area);
    QTRY_COMPARE(Capture::shared().overlays().size(), 1);
    SelectionOverlay* overlay = Capture::shared().overlays().first();
    QVERIFY(QTest::qWaitForWindowExposed(overlay));
    // An exposed window may not have painted yet; the drag starts once the view has drawn at least
    // once.
    QTRY_VERIFY(overlay->view()->paintCount() > 0);

    QVERIFY(runXdotool({"mousedown", "1"}));
    // A step on the way, so that the selection is seen to follow the pointer and to end at the
    // last position.
    QVERIFY(runXdotool({"mousemove", QString::number(from.x() + 30), QString::number(from.y() + 30)}));
    QVERIFY(runXdotool({"mousemove", QString::number(to.x()), QString::number(to.y())}));
    QTRY_VERIFY(overlay->view()->selectionRect().has_value());
    QTRY_COMPARE(overlay->view()->selectionRect()->size(), QSizeF(100, 80));
    QVERIFY(runXdotool({"mouseup", "1"}));

    QTRY_VERIFY(Capture::shared().overlays().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(QDir(m_shots.path()).entryList(QDir::Files).size(), 1, 10000);
    const QImage shot(m_shots.filePath(QDir(m_shots.path()).entryList(QDir::Files).first()));
    QCOMPARE(shot.size(), QSize(100, 80));
    // Taken after the overlay closed: the helper's own colour, not dimmed.
    QCOMPARE(shot.pixelColor(50, 40).name(), kHelperColour.name());

    // Esc through the real keyboard closes a selection.
    Capture::shared().start(Capture::Kind::Area);
    QTRY_COMPARE(Capture::shared().overlays().size(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(Capture::shared().overlays().first()));
    QVERIFY(runXdotool({"key", "Escape"}));
    QTRY_VERIFY(Capture::shared().overlays().isEmpty());
    // Closing with Esc must also take back a cursor that was set for the whole application.
    QVERIFY(!QGuiApplication::overrideCursor());
}

QUILLO_TEST_MAIN(TestCaptureX11)
#include "test_capture_x11.moc"
