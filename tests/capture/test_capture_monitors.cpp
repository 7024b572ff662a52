// Captures on one X screen split into two RandR monitors side by side, A
// (960 × 1080 pixels at scale 1.5) and B (960 × 1080 pixels at scale 2), the
// way a laptop and a second display share one X screen. The shots are taken
// by the real program, driven with the real pointer and keyboard.
#include "platform/ScreenGrabber.h"
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"
#include "support/WindowSearch.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <memory>

namespace {

QString shotsFolder()
{
    return QuilloTest::root() + "/shots";
}

QStringList shots()
{
    return QDir(shotsFolder()).entryList({"*.png"}, QDir::Files, QDir::Name);
}

// The shot that came after `before`. A shot shows in the folder only once it
// is whole, so it is read as soon as it is there.
QImage newestShot(const QStringList& before)
{
    for (const QString& name : shots()) {
        if (!before.contains(name))
            return QImage(shotsFolder() + "/" + name);
    }
    return {};
}

bool xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

QString xdotoolOutput(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(5000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

// The program's visible windows that cover one monitor each: its overlays.
int overlaysShown()
{
    int count = 0;
    for (const QString& id : QuilloTest::searchWindows({"--onlyvisible", "--class", "quillo"})) {
        if (xdotoolOutput({"getwindowgeometry", id}).contains("Geometry: 960x1080"))
            ++count;
    }
    return count;
}

std::optional<GrabbedWindow> findWindow(const QString& title)
{
    QString error;
    for (const GrabbedWindow& w : ScreenGrabber::shared().windows(QCoreApplication::applicationPid(), &error)) {
        if (w.title == title)
            return w;
    }
    return std::nullopt;
}

// A plain window of one colour from another client.
class Helper {
public:
    Helper(const QString& title, const QString& colour, const QRect& r, bool bare = false)
    {
        QStringList args{QStringLiteral(QUILLO_TEST_DATA "/helper_window.py"), title, colour,
                         QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
                         QString::number(r.height())};
        if (bare)
            args << "bare";
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("/usr/bin/python3", args);
    }
    ~Helper()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }
    bool ready() { return m_process.waitForReadyRead(10000) && m_process.readAll().contains("ready"); }

private:
    QProcess m_process;
};

} // namespace

class CaptureMonitorsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens.at(0)->name(), QStringLiteral("A"));
        QCOMPARE(screens.at(0)->devicePixelRatio(), 1.5);
        QCOMPARE(screens.at(1)->devicePixelRatio(), 2.0);
        QCOMPARE(ScreenGrabber::pixelGeometry(screens.at(1)), QRect(960, 0, 960, 1080));

        QDir().mkpath(shotsFolder());
        QVERIFY(QuilloTest::seedSettings({{"duzenleyiciAc", false}, {"kayitKlasoru", shotsFolder()}}));
        // The program inherits the monitors' scales from this process.
        QVERIFY(m_quillo.start());
        QVERIFY(m_quillo.waitUntilLaunched());
    }

    void cleanupTestCase() { m_quillo.stop(); }

    void windowAcrossBothMonitors()
    {
        // 200 pixels of the window's width on A, 300 on B.
        Helper helper("quillo-wide", "3366cc", QRect(760, 300, 500, 300));
        QVERIFY(helper.ready());
        QTRY_VERIFY_WITH_TIMEOUT(findWindow("quillo-wide").has_value(), 10000);
        const GrabbedWindow window = *findWindow("quillo-wide");
        QVERIFY2(window.pixels.left() < 960 && window.pixels.right() >= 960,
                 qPrintable(QStringLiteral("%1,%2").arg(window.pixels.left()).arg(window.pixels.right())));

        // The grabber reads it whole, at the scale of the monitor it is mostly on.
        double scale = 0;
        QString error;
        const QImage read = ScreenGrabber::shared().grabWindow(window, &scale, &error);
        QVERIFY2(!read.isNull(), qPrintable(error));
        QCOMPARE(read.size(), window.pixels.size());
        QCOMPARE(scale, 2.0);

        // Picked through the program's overlays, with a click on its part on A.
        const QStringList before = shots();
        QVERIFY(xdotool({"mousemove", "880", "500"}));
        QVERIFY(xdotool({"key", "super+shift+1"}));
        QTRY_COMPARE_WITH_TIMEOUT(overlaysShown(), 2, 5000);
        QVERIFY(xdotool({"mousemove", "860", "520"})); // the overlay follows the pointer
        QVERIFY(xdotool({"click", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(shots().size(), before.size() + 1, 10000);
        const QImage shot = newestShot(before);
        QCOMPARE(shot.size(), window.pixels.size());
        // Both monitors' parts hold the window's own colour.
        const int y = shot.height() - 40;
        for (const int x : {20, 960 - window.pixels.left() - 20, 960 - window.pixels.left() + 20, shot.width() - 20})
            QCOMPARE(shot.pixelColor(x, y).name(), QStringLiteral("#3366cc"));
    }

    void windowMostlyOnTheFirstMonitor()
    {
        Helper helper("quillo-left", "33cc66", QRect(600, 100, 400, 200));
        QVERIFY(helper.ready());
        QTRY_VERIFY_WITH_TIMEOUT(findWindow("quillo-left").has_value(), 10000);
        const GrabbedWindow window = *findWindow("quillo-left");
        double scale = 0;
        QString error;
        const QImage read = ScreenGrabber::shared().grabWindow(window, &scale, &error);
        QVERIFY2(!read.isNull(), qPrintable(error));
        QCOMPARE(read.size(), window.pixels.size());
        QCOMPARE(scale, 1.5);
    }

    void areaInWholeDevicePixels_data()
    {
        // A patch of one colour at exactly those pixels; dragging from its
        // first pixel to the one after its last must give the patch alone.
        QTest::addColumn<QRect>("patch");
        QTest::newRow("A at 1.5, odd pixels") << QRect(401, 301, 203, 150);
        QTest::newRow("A at 1.5, even start") << QRect(400, 300, 203, 153);
        QTest::newRow("B at 2, odd pixels") << QRect(1361, 301, 203, 151);
    }

    void areaInWholeDevicePixels()
    {
        QFETCH(QRect, patch);
        Helper helper("quillo-patch", "cc3333", patch, true);
        QVERIFY(helper.ready());
        const QStringList before = shots();
        QVERIFY(xdotool({"mousemove", QString::number(patch.x()), QString::number(patch.y())}));
        QVERIFY(xdotool({"key", "super+shift+2"}));
        QTRY_COMPARE_WITH_TIMEOUT(overlaysShown(), 2, 5000);
        QVERIFY(xdotool({"mousedown", "1"}));
        QVERIFY(xdotool({"mousemove", QString::number(patch.x() + 40), QString::number(patch.y() + 30)}));
        QVERIFY(xdotool({"mousemove", QString::number(patch.x() + patch.width()),
                         QString::number(patch.y() + patch.height())}));
        QVERIFY(xdotool({"mouseup", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(shots().size(), before.size() + 1, 10000);
        const QImage shot = newestShot(before);
        QCOMPARE(shot.size(), patch.size());
        // Every edge of the shot is the patch: not a pixel of what lies beside it.
        const int w = shot.width() - 1;
        const int h = shot.height() - 1;
        for (const QPoint& p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h), QPoint(w / 2, 0),
                                QPoint(0, h / 2), QPoint(w, h / 2), QPoint(w / 2, h)})
            QCOMPARE(shot.pixelColor(p).name(), QStringLiteral("#cc3333"));
        QTRY_COMPARE_WITH_TIMEOUT(overlaysShown(), 0, 5000);
    }

private:
    QuilloTest::ProgramUnderTest m_quillo;
};

int main(int argc, char** argv)
{
    QuilloTest::IsolatedEnvironment environment;
    // Two monitors on the one X screen of the private server, before any
    // client (this test, the program) reads them.
    if (QProcess::execute("xrandr", {"--setmonitor", "A", "960/254x1080/286+0+0", "screen"}) != 0
        || QProcess::execute("xrandr", {"--setmonitor", "B", "960/254x1080/286+960+0", "none"}) != 0) {
        qCritical("xrandr could not split the screen into two monitors");
        return 1;
    }
    qputenv("QT_SCREEN_SCALE_FACTORS", "A=1.5;B=2");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    CaptureMonitorsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_capture_monitors.moc"
