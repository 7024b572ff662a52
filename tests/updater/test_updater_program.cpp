// The self-updater through the real program: a Quillo.app made by
// scripts/make-bundle.sh, a local server offering a newer signed release, the
// automatic check 4 s after launch, `quillo quillo://guncelle` replacing and
// reopening the bundle; a tampered archive refused; and, outside a bundle,
// the download page handed to the browser.
#include "UpdateFixtures.h"
#include "support/TestMain.h"

#include "platform/AppInstance.h"
#include "platform/Defaults.h"

#include <QDirIterator>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <memory>
#include <csignal>

using namespace UpdateFixtures;

namespace {

const QByteArray kFeed = "/quillo/surum.json";
const QByteArray kArchive = "/Quillo-1.1.0.zip";

// Connects to the single-instance socket the program listens on and drops the connection without
// sending anything. A refusal or 500 ms without an answer both give false, so callers can poll
// this while the program starts or ends.
bool answering()
{
    QLocalSocket probe;
    probe.connectToServer(AppInstance::socketPath());
    const bool ok = probe.waitForConnected(500);
    probe.abort();
    return ok;
}

// The processes whose executable is `path`, by id.
QList<qint64> processesOf(const QString& path)
{
    QList<qint64> out;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.next();
        bool number = false;
        const qint64 pid = QFileInfo(entry).fileName().toLongLong(&number);
        // Entries of /proc that are not numbers are skipped. A link that cannot be read gives an
        // empty target and so no match, and Linux adds " (deleted)" to the target once the
        // executable is unlinked, so a process whose file is gone is not listed.
        if (number && QFileInfo(entry + QStringLiteral("/exe")).symLinkTarget() == path)
            out << pid;
    }
    return out;
}

bool runScript(const QStringList& arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(QUILLO_SOURCE_DIR "/scripts/make-bundle.sh"), arguments);
    // A script that fails to start, runs past 60 seconds, crashes or exits with a code other than
    // 0 gives false. The exit status is looked at before the code, which means nothing after a
    // crash.
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

} // namespace

// The release is built once for the whole class, while the 1.0.0 bundle, the server and the stored
// version are renewed for each test. The socket and the stored settings are shared with the
// launched programs, so one test's programs must be gone before the next test starts.
class UpdaterProgramTest : public QObject {
    Q_OBJECT

private:
    // Declared first and so destroyed last: the folder outlives the server and the process that
    // use it.
    QTemporaryDir m_root;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QProcess> m_quillo;
    QByteArray m_archive;
    Key m_key{nullptr, &EVP_PKEY_free};

    QString path(const QString& name) const { return m_root.filePath(name); }
    QString bundle() const { return path(QStringLiteral("apps/Quillo.app")); }
    QString executable() const { return bundle() + QStringLiteral("/quillo"); }
    QString temp() const { return path(QStringLiteral("tmp")); }
    QString pages() const { return path(QStringLiteral("opened-pages")); }

    QStringList workFolders() const
    {
        return QDir(temp()).entryList({QStringLiteral("quillo-guncelleme-*")}, QDir::Dirs | QDir::Hidden);
    }

    QString storedVersion() const
    {
        // Opened anew on each call, because the value is written by the program, another process.
        // A missing key reads as an empty string, which lets callers poll for the version.
        Defaults stored(QStringLiteral(QUILLO_DOMAIN), {}, true);
        return stored.stringValue(QStringLiteral("sonSurum")).value_or(QString());
    }

    // The bytes served and the signed hash are separate arguments, so a test can make them
    // disagree. The size in the manifest is that of the served bytes and matches either way.
    void offer(const QByteArray& served, const QString& sha)
    {
        QJsonObject extra{{"boyut", qint64(served.size())}, {"notlar", QJsonArray{"Yeni şeyler"}}};
        m_server->route(kFeed, Response(200, json(signedManifest("1.1.0", m_server->url(kArchive), sha, m_key.get(), extra))));
        m_server->route(kArchive, Response(200, served));
    }

    void start(const QString& program, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_quillo = std::make_unique<QProcess>();
        m_quillo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_quillo->setProcessEnvironment(environment);
        m_quillo->start(program, QStringList());
        QVERIFY(m_quillo->waitForStarted(5000));
        // A started process may not be listening yet. Waiting for the socket ensures that a
        // following forward() finds a running program to hand its URL to.
        QTRY_VERIFY_WITH_TIMEOUT(answering(), 15000);
    }

    // `quillo URL` from the bundle: it hands the URL to the running one.
    void forward(const QString& program, const QString& url)
    {
        QProcess second;
        second.start(program, {url});
        QVERIFY(second.waitForFinished(10000));
        // Exit code 0 covers the second process only. What the running program does with the URL
        // comes later, and the tests wait for it separately.
        QCOMPARE(second.exitCode(), 0);
    }

    void stopEverything()
    {
        if (m_quillo && m_quillo->state() != QProcess::NotRunning) {
            m_quillo->terminate();
            // Ten seconds are given for an orderly end after SIGTERM before the process is killed.
            if (!m_quillo->waitForFinished(10000)) {
                m_quillo->kill();
                m_quillo->waitForFinished();
            }
        }
        m_quillo.reset();
        // The reopened program is the script's child, not ours: ended by its id.
        for (const qint64 pid : processesOf(executable()))
            ::kill(pid_t(pid), SIGTERM);
        // Both conditions matter: a program still answering on the socket would satisfy the wait
        // in the next start() before the new one was ready.
        QTRY_VERIFY_WITH_TIMEOUT(processesOf(executable()).isEmpty() && !answering(), 10000);
    }

private slots:
    void initTestCase()
    {
        m_key = testKey();
        QVERIFY(m_key);
        QVERIFY(QDir().mkpath(temp()));
        // Set before any script or program is started, since child processes inherit the
        // environment as it is at their start.
        qputenv("TMPDIR", QFile::encodeName(temp()));
        // The release: the same program, bundled as 1.1.0.
        QVERIFY(runScript({"--binary", QUILLO_BINARY, "--version", "1.1.0", "--id", QUILLO_DOMAIN, path("rel")}));
        m_archive = readAll(path(QStringLiteral("rel/Quillo-1.1.0.zip")));
        QVERIFY(!m_archive.isEmpty());
        Defaults::standard().set(QStringLiteral("tanitimGoruldu"), true);
        QVERIFY(Defaults::standard().synchronize());
    }

    void init()
    {
        QVERIFY(QDir(temp()).removeRecursively() && QDir().mkpath(temp()));
        // Built again for each test, because a successful update leaves 1.1.0 in this place.
        QVERIFY(runScript({"--binary", QUILLO_BINARY, "--version", "1.0.0", "--id", QUILLO_DOMAIN, "--no-zip",
                           path("apps")}));
        m_server = std::make_unique<TestServer>();
        Defaults::standard().set(QStringLiteral("guncellemeAdresi"), m_server->url(kFeed));
        // Without this, the version stored by an earlier test could pass for one written by the
        // program under test.
        Defaults::standard().remove(QStringLiteral("sonSurum"));
        QVERIFY(Defaults::standard().synchronize());
    }

    void cleanup()
    {
        // The programs end first, so none is left running against a server that is gone.
        stopEverything();
        m_server.reset();
    }

    void offeredAtLaunchAndInstalledByUrlCommand()
    {
        offer(m_archive, sha256Hex(m_archive));
        // Read before the process starts, so the measured delay includes the launch itself and can
        // only be longer than the program's own wait.
        const qint64 launched = m_server->elapsedMs();
        start(executable());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(kFeed), 1, 15000);
        // The bound leaves one millisecond for rounding: launched at 120, a request at 4119 gives
        // 3999 and passes, one at 4118 fails.
        QVERIFY2(m_server->requests.first().atMs - launched >= 3999,
                 qPrintable(QString::number(m_server->requests.first().atMs - launched)));
        QCOMPARE(m_server->requests.first().headers.value("user-agent"), QByteArray("Quillo/1.0.0"));
        QCOMPARE(storedVersion(), QStringLiteral("1.0.0"));
        // Kept now because QProcess reports 0 once the process has ended.
        const qint64 oldPid = m_quillo->processId();

        forward(executable(), QStringLiteral("quillo://guncelle"));
        // The program ends, the script swaps the bundle and reopens it.
        QTRY_VERIFY_WITH_TIMEOUT(m_quillo->state() == QProcess::NotRunning, 30000);
        QCOMPARE(m_quillo->exitStatus(), QProcess::NormalExit);
        QTRY_VERIFY_WITH_TIMEOUT(!processesOf(executable()).isEmpty(), 20000);
        QVERIFY(!processesOf(executable()).contains(oldPid));
        QTRY_VERIFY_WITH_TIMEOUT(answering(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(storedVersion(), QStringLiteral("1.1.0"), 15000);
        QCOMPARE(readAll(bundle() + QStringLiteral("/bundle.json")), readAll(path("rel/Quillo.app/bundle.json")));
        QVERIFY(!QFileInfo::exists(bundle() + QStringLiteral(".eski")));
        // Polled, since the reopened program can already be answering while the work folder is
        // still being removed.
        QTRY_VERIFY_WITH_TIMEOUT(workFolders().isEmpty(), 10000);
        QCOMPARE(m_server->count(kArchive), 1);
    }

    void tamperedArchiveLeavesItRunning()
    {
        // Signed for the real archive; served with a byte changed.
        QByteArray tampered = m_archive;
        // Flipping one bit always changes the byte, for example 0x41 to 0x61, and keeps the
        // length, so only the hash can give the change away.
        tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x20);
        offer(tampered, sha256Hex(m_archive));
        start(executable());
        forward(executable(), QStringLiteral("quillo://guncelle"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(kArchive), 1, 15000);
        // A second try is only possible once the first has failed: the offer
        // is found again and the archive fetched again, by the same program.
        forward(executable(), QStringLiteral("quillo://guncelle"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(kArchive), 2, 15000);
        QCOMPARE(m_quillo->state(), QProcess::Running);
        QVERIFY(answering());
        // The same process id, and no other, shows that the program was neither replaced nor
        // started twice.
        QCOMPARE(processesOf(executable()), QList<qint64>({m_quillo->processId()}));
        QCOMPARE(readAll(bundle() + QStringLiteral("/bundle.json")).contains("\"1.0.0\""), true);
        QCOMPARE(storedVersion(), QStringLiteral("1.0.0"));
    }

    void outsideABundleTheDownloadPageOpens()
    {
        offer(m_archive, sha256Hex(m_archive));
        const QString browser = path(QStringLiteral("browser.sh"));
        QFile script(browser);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Each argument is appended on its own line, so a page opened twice would show as two
        // lines and fail the comparison below.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + QFile::encodeName(pages()) + "\"\n");
        // Closing flushes the text, and Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BROWSER"), browser);
        // Openers such as xdg-open prefer a desktop's own handler when this variable names one,
        // and may then pass over BROWSER.
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));

        // The program as built, in the build tree.
        start(QStringLiteral(QUILLO_BINARY), environment);
        forward(QStringLiteral(QUILLO_BINARY), QStringLiteral("quillo://guncelle"));
        QTRY_COMPARE_WITH_TIMEOUT(readAll(pages()), QByteArray("https://127.0.0.1/quillo/\n"), 15000);
        // Checked once the page has opened, when the command has taken its course: nothing was
        // downloaded, no work folder was made and the program still runs.
        QCOMPARE(m_server->count(kArchive), 0);
        QVERIFY(workFolders().isEmpty());
        QCOMPARE(m_quillo->state(), QProcess::Running);
    }
};

QUILLO_TEST_MAIN(UpdaterProgramTest)
#include "test_updater_program.moc"
