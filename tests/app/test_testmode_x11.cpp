// The test mode on a real X desktop: our windows front to back as the window
// manager stacks them, and the real program driven by "plv-" URL commands.
#include "support/TestMain.h"
#include "support/WindowSearch.h"

#include "app/TestModeHost.h"
#include "platform/AppInstance.h"
#include "platform/Defaults.h"
#include "platform/Panels.h"
#include "platform/X11.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <xcb/xcb.h>

namespace {

const QString kSettingsTitle = QString::fromUtf8("Quillo Ayarları");
const QString kShelfTitle = QString::fromUtf8("Dosya Rafı");

// The visible windows titled exactly `title`, as xdotool finds them.
QList<uint32_t> windowsNamed(const QString& title)
{
    QList<uint32_t> out;
    // The name is matched as a regular expression. Escaping it and tying it to both ends keeps a
    // window whose title merely contains this text out of the result.
    const QStringList ids = QuilloTest::searchWindows(
        {QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    for (const QString& line : ids) {
        bool ok = false;
        const uint32_t id = line.trimmed().toUInt(&ok);
        // A line that is not a plain decimal number is skipped, not entered as window 0.
        if (ok)
            out << id;
    }
    return out;
}

bool windowShown(const QString& title)
{
    return !windowsNamed(title).isEmpty();
}

QSize windowSize(uint32_t window)
{
    xcb_connection_t* c = X11::connection();
    // The reply is null when the query fails, for instance because the window is gone, and the
    // size is then invalid and equal to no picture's. XCB leaves the reply to the caller to free,
    // and free accepts null.
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
    free(reply);
    return size;
}

// Runs `quillo URL` as a second process, which hands it to the running one.
bool forward(const QString& url)
{
    QProcess second;
    second.start(QStringLiteral(QUILLO_BINARY), {url});
    // A second process that hangs is killed and waited for, so it does not run on into the next
    // step. True means that it ended with code 0, not that the command had any effect.
    if (!second.waitForFinished(10000)) {
        second.kill();
        second.waitForFinished();
        return false;
    }
    return second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

// Connects to the instance's socket and drops the connection without sending anything, so a probe
// gives no command to the program.
bool answering()
{
    QLocalSocket probe;
    probe.connectToServer(AppInstance::socketPath());
    const bool ok = probe.waitForConnected(500);
    probe.abort();
    return ok;
}

// A missing, unreadable or malformed file gives an empty object. Looking up a key in it then
// yields an empty value, and the caller's own check fails.
QJsonObject readJson(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

class TestModeX11Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QProcess> m_quillo;
    std::unique_ptr<QTemporaryDir> m_out;

    void start(bool testMode)
    {
        // The setting has to be on disk before the launch, because the program reads it from
        // another process.
        Defaults::standard().set(QStringLiteral("testModu"), testMode);
        QVERIFY(Defaults::standard().synchronize());
        m_quillo = std::make_unique<QProcess>();
        m_quillo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_quillo->start(QStringLiteral(QUILLO_BINARY));
        QVERIFY(m_quillo->waitForStarted(5000));
        // waitForStarted only tells that the process exists. Commands can be forwarded once the
        // socket takes connections.
        QTRY_VERIFY_WITH_TIMEOUT(answering(), 15000);
    }

    QString out(const QString& name) const { return m_out->filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(X11::available());
        // A launch after onboarding, so only the windows we ask for open.
        Defaults::standard().set(QStringLiteral("tanitimGoruldu"), true);
        QVERIFY(Defaults::standard().synchronize());
        // Installed in the test's own process for frontToBackFollowsTheWindowManager, whose two
        // windows belong to the test and not to the launched program.
        TestModeHost::install();
    }

    void init()
    {
        // A new directory for each test, so that its being empty at the end proves that no command
        // wrote into it.
        m_out = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        // The pointer is null after a test that started no program. A running one is asked to end
        // first and killed only if it is still there after 10 seconds.
        if (m_quillo && m_quillo->state() != QProcess::NotRunning) {
            m_quillo->terminate();
            if (!m_quillo->waitForFinished(10000)) {
                m_quillo->kill();
                m_quillo->waitForFinished();
            }
        }
        m_quillo.reset();
        // The window may stay visible for a moment after the process has ended, and the next test
        // would take it for its own.
        QTRY_VERIFY_WITH_TIMEOUT(!windowShown(kSettingsTitle), 10000);
    }

    void frontToBackFollowsTheWindowManager()
    {
        QWidget a;
        QWidget b;
        a.setWindowTitle(QStringLiteral("a"));
        b.setWindowTitle(QStringLiteral("b"));
        // The two rectangles overlap: a covers x from 100 to 400 and b from 150 to 450, so one
        // really lies in front of the other.
        a.setGeometry(100, 100, 300, 200);
        b.setGeometry(150, 150, 300, 200);
        a.show();
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        const auto front = [] { return TestModeHost::windowsFrontToBack().value(0); };

        Panels::activate(&a);
        // The window manager restacks in its own time, so the test first waits for the front
        // window. Only then is the whole order compared.
        QTRY_COMPARE_WITH_TIMEOUT(front(), &a, 5000);
        QCOMPARE(TestModeHost::windowsFrontToBack(), (QList<QWidget*>{&a, &b}));
        Panels::activate(&b);
        QTRY_COMPARE_WITH_TIMEOUT(front(), &b, 5000);
        // Creation order does not follow the stacking.
        const QList<QWidget*> created = TestModeHost::windows();
        QVERIFY(created.indexOf(&a) < created.indexOf(&b));
    }

    void realProgramOpensSettingsAndDrawsThem()
    {
        start(true);
        QVERIFY(forward(QStringLiteral("quillo://plv-ayarlar")));
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(kSettingsTitle), 15000);
        const uint32_t settings = windowsNamed(kSettingsTitle).value(0);

        QVERIFY(forward(QStringLiteral("quillo://plv-ciz-hepsi?cikti=") + out(QStringLiteral("a.png"))));
        // The command names a.png, but the wait is for a.json, the list of what was drawn. The
        // picture's own file name is taken from the entry in that list.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out(QStringLiteral("a.json"))), 10000);
        const QJsonArray drawn = readJson(out(QStringLiteral("a.json"))).value(QStringLiteral("pencereler")).toArray();
        QJsonObject entry;
        // Other windows may have been drawn too, so the entry is picked by title. If there is
        // none, the check below prints the whole list.
        for (const QJsonValue& v : drawn) {
            if (v.toObject().value(QStringLiteral("baslik")).toString() == kSettingsTitle)
                entry = v.toObject();
        }
        QVERIFY2(!entry.isEmpty(), QJsonDocument(drawn).toJson().constData());
        const QImage picture(out(entry.value(QStringLiteral("png")).toString()));
        QVERIFY(!picture.isNull());
        // Its content at its size: the frame is the window manager's.
        QCOMPARE(picture.size(), windowSize(settings));
        // The comparison above would also hold if window and picture were wrong in the same way.
        // The fixed numbers rule that out.
        QCOMPARE(picture.size(), QSize(560, 620));
    }

    void realProgramWithTheSettingOffIgnoresThem()
    {
        start(false);
        QVERIFY(forward(QStringLiteral("quillo://plv-ayarlar")));
        // Forwarding succeeds even here, because the second process only passes the URL on.
        // Whether it was ignored shows in what does not appear.
        QVERIFY(forward(QStringLiteral("quillo://plv-ciz-hepsi?cikti=") + out(QStringLiteral("a.png"))));
        QVERIFY(forward(QStringLiteral("quillo://plv-durum?cikti=") + out(QStringLiteral("durum.json"))));
        // Commands run in the order they arrive: once the shelf shows, the
        // ones before it have run.
        QVERIFY(forward(QStringLiteral("quillo://raf")));
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(kShelfTitle), 15000);
        QVERIFY(!windowShown(kSettingsTitle));
        // Neither the drawing nor the status command may have left a file, whatever its name.
        QVERIFY(QDir(m_out->path()).isEmpty());
    }
};

QUILLO_TEST_MAIN(TestModeX11Test)
#include "test_testmode_x11.moc"
