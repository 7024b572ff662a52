// The real program on a real (private) X display.
#include "platform/Defaults.h"
#include "support/TestMain.h"
#include "support/WindowSearch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>

namespace {

// Opens the settings anew on each call, because the program that writes them is another process.
Defaults reread()
{
    return Defaults(QStringLiteral(QUILLO_DOMAIN));
}

// Gives the exit code of a second launch, -1 when it did not start or finish within 20 seconds,
// and -2 when it crashed. Exit codes are never negative here, so comparing with 0 catches each
// kind of failure and the value tells which one it was.
int runSecond(const QStringList& args)
{
    QProcess second;
    second.start(QUILLO_BINARY, args);
    if (!second.waitForFinished(20000))
        return -1;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void launchRecordsVersionAndPermissions();
    void secondLaunchForwardsAndExits();
    void terminationIsQuickAndClean_data();
    void terminationIsQuickAndClean();
    void damagedSettingsDoNotStopTheStart();
    void schemeHandlerReachesTheRunningInstance_data();
    void schemeHandlerReachesTheRunningInstance();

private:
    void startFirst();
    // Made in init but not started there, so a test can prepare the settings file or the desktop
    // entry before it calls startFirst.
    QProcess* m_first = nullptr;
};

void StartupTest::init()
{
    // startFirst takes the presence of "izinDurumu" as the sign that the launch is complete. A
    // file left by an earlier test would already hold that value and end the wait too early.
    QFile::remove(Defaults(QUILLO_DOMAIN).filePath());
    m_first = new QProcess(this);
    m_first->setProcessChannelMode(QProcess::ForwardedChannels);
}

void StartupTest::cleanup()
{
    // A test that has ended the program itself skips this. Otherwise the process is killed and
    // waited for, so the next test does not meet a running instance.
    if (m_first->state() != QProcess::NotRunning) {
        m_first->kill();
        m_first->waitForFinished(5000);
    }
    delete m_first;
}

void StartupTest::startFirst()
{
    m_first->start(QUILLO_BINARY, {});
    QVERIFY(m_first->waitForStarted(10000));
    // Ready once the launch sequence has stored its summary.
    QTRY_VERIFY_WITH_TIMEOUT(reread().stringValue("izinDurumu").has_value(), 20000);
}

void StartupTest::launchRecordsVersionAndPermissions()
{
    startFirst();
    Defaults d = reread();
    QCOMPARE(d.stringValue("izinDurumu").value(), QStringLiteral("ekran=1 erisim=1"));
    QCOMPARE(d.stringValue("sonSurum").value(), QStringLiteral(QUILLO_VERSION));
    // Compares the optional itself, so a missing key fails just as a stored false does.
    QCOMPARE(d.boolValue("eskiAdTasindi"), std::optional<bool>(true));
}

void StartupTest::secondLaunchForwardsAndExits()
{
    startFirst();
    // With or without a URL, the second launch must end by itself with code 0 while the first one
    // goes on running.
    QCOMPARE(runSecond({"quillo://x"}), 0);
    QCOMPARE(runSecond({}), 0);
    QCOMPARE(m_first->state(), QProcess::Running);
}

void StartupTest::terminationIsQuickAndClean_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void StartupTest::terminationIsQuickAndClean()
{
    QFETCH(int, signalNumber);
    startFirst();
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(m_first->processId()), signalNumber);
    // Waits up to 5 seconds although only 1 is allowed, so that an exit that is merely slow fails
    // at the next check with its measured time.
    QVERIFY(m_first->waitForFinished(5000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // A process that dies from an unhandled signal is reported as CrashExit. NormalExit with code
    // 0 shows that the program caught the signal and shut down in order.
    QCOMPARE(m_first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first->exitCode(), 0);
    // The socket is free again for the next start.
    QProcess next;
    next.start(QUILLO_BINARY, {});
    QVERIFY(next.waitForStarted());
    QTest::qWait(0);
    QTRY_VERIFY_WITH_TIMEOUT(next.state() == QProcess::Running, 5000);
    next.kill();
    next.waitForFinished();
}

void StartupTest::damagedSettingsDoNotStopTheStart()
{
    const QString path = Defaults(QUILLO_DOMAIN).filePath();
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Has to be written before startFirst, which then also proves that settings can be stored
    // again: it waits for a value that this broken text does not contain.
    f.write("{ not json");
    f.close();
    startFirst();
    QCOMPARE(m_first->state(), QProcess::Running);
    // The damaged file must be kept under a new name, once, and not thrown away.
    const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({"defaults.json.bad-*"});
    QCOMPARE(aside.size(), 1);
}

// What ./run installs: the desktop entry that makes Quillo the handler of
// quillo:// links, so opening one reaches the running instance. The generic
// xdg-open splits Exec at spaces, so the path that needs quoting goes through
// GLib's launcher, which reads the entry as written.
void StartupTest::schemeHandlerReachesTheRunningInstance_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("opener");
    // An empty folder means that the program is registered under its own path.
    QTest::newRow("plain path, xdg-open") << QString() << QStringList{"xdg-open"};
    // Holds spaces, an ampersand, quotes, a dollar sign, a backslash and backticks. They are a
    // literal directory name: $HOME must not be expanded and `x` must not be run.
    QTest::newRow("path needing quotes, gio") << QStringLiteral("Uygulamalar & \"ek\" $HOME \\ `x`")
                                              << QStringList{"gio", "open"};
}

void StartupTest::schemeHandlerReachesTheRunningInstance()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, opener);
    if (QStandardPaths::findExecutable(opener.first()).isEmpty())
        QSKIP("the opener is not installed");
    QString program = QStringLiteral(QUILLO_BINARY);
    if (!folder.isEmpty()) {
        const QString dir = QuilloTest::root() + "/" + folder;
        QVERIFY(QDir().mkpath(dir));
        // QFile::link fails when the name already exists, so a link from an earlier run is removed
        // first.
        QFile::remove(dir + "/quillo");
        // A symbolic link gives the program the awkward path without copying it.
        QVERIFY(QFile::link(program, dir + "/quillo"));
        program = dir + "/quillo";
    }
    QCOMPARE(QProcess::execute(QStringLiteral(QUILLO_SOURCE_DIR "/scripts/install-desktop-entry.sh"), {program}), 0);

    startFirst();
    QProcess open;
    // The first word is the opener and the rest are its arguments, so the second row runs gio with
    // "open" and then the URL.
    open.start(opener.first(), opener.mid(1) << QStringLiteral("quillo://ayarlar"));
    QVERIFY(open.waitForFinished(20000));
    QCOMPARE(open.exitCode(), 0);
    auto settingsShown = [] {
        return !QuilloTest::searchWindows({"--onlyvisible", "--name", "Quillo Ayarları"}).isEmpty();
    };
    // Exit code 0 only says that the opener did its part. The visible settings window proves that
    // the URL arrived and was acted on.
    QTRY_VERIFY_WITH_TIMEOUT(settingsShown(), 15000);
    QCOMPARE(m_first->state(), QProcess::Running);
}

QUILLO_TEST_MAIN(StartupTest)
#include "test_startup.moc"
