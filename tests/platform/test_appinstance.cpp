/*
 * Exercises the hand-over between launches over the real local socket: one AppInstance listens on
 * the main thread while a client on a worker thread, or a second process, sends to it. What
 * arrives is seen through spies on urlReceived and reopenRequested. The client blocks and the
 * listener needs the event loop, so the main thread must keep processing events until the client
 * has ended. The tests share the path from AppInstance::socketPath(), so each needs the socket
 * left free by the one before; the last test moves that path through environment variables and
 * puts them back.
 */
#include "platform/AppInstance.h"
#include "support/TestMain.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtConcurrent>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The client side blocks while it sends, so it runs on a worker thread while
// the main thread's loop serves the listening instance.
static bool forwardFromWorker(const QString& url)
{
    // A null string selects the reopen message; an empty but non-null one would still go to
    // forwardUrl().
    auto future = QtConcurrent::run([url] { return url.isNull() ? AppInstance::forwardReopen() : AppInstance::forwardUrl(url); });
    // Asking for the result first would block this thread, and the listening instance could not
    // serve the client that is waiting for it.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
}

// Puts bytes on the socket exactly as given, without forwardUrl(), so a test can send malformed
// messages. It reports nothing, not even a failed connection; the caller has to judge by what the
// instance does.
static void sendRaw(const QByteArray& bytes)
{
    auto future = QtConcurrent::run([bytes] {
        QLocalSocket socket;
        socket.connectToServer(AppInstance::socketPath());
        if (!socket.waitForConnected(1000))
            return;
        socket.write(bytes);
        // Ends when the buffer is empty or a wait fails, so an instance that hangs up in the
        // middle of a large message ends the loop too.
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
        }
        socket.disconnectFromServer();
    });
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class AppInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondLaunchForwardsUrlAndReopen();
    void programHandsOverBeforeBuildingItself_data();
    void programHandsOverBeforeBuildingItself();
    void onlyOneInstanceListens();
    void staleSocketIsTakenOver();
    void oversizedAndGarbageMessagesAreDropped();
    void releasedSocketCanBeTakenByAnother();
    void stalledSenderIsCutOffUnheard();
    void fallbackFolderMustBeOursAlone_data();
    void fallbackFolderMustBeOursAlone();
};

void AppInstanceTest::secondLaunchForwardsUrlAndReopen()
{
    AppInstance first;
    QVERIFY(first.listen());
    QSignalSpy urls(&first, &AppInstance::urlReceived);
    QSignalSpy reopens(&first, &AppInstance::reopenRequested);
    // The & in the query, the é and the %20 must arrive as typed: the comparison below fails if
    // the URL is cut, decoded or encoded again.
    const QString url = QStringLiteral("quillo://uyanik?dk=15&é=%20");
    QVERIFY(forwardFromWorker(url));
    // A successful send speaks only for the client side; the signal may come a little later, so
    // the count is waited for.
    QTRY_COMPARE(urls.count(), 1);
    QCOMPARE(urls.first().first().toString(), url);
    QVERIFY(forwardFromWorker(QString()));
    QTRY_COMPARE(reopens.count(), 1);
}

void AppInstanceTest::programHandsOverBeforeBuildingItself_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("received"); // "url …", "reopen" or nothing
    const QString url = QStringLiteral("quillo://yakala?tur=tam&not=%C3%A7");
    QTest::newRow("a URL") << QStringList{url} << 0 << "url " + url;
    QTest::newRow("a URL after other arguments") << QStringList{"--x", url} << 0 << "url " + url;
    QTest::newRow("no URL: reopen") << QStringList{} << 0 << "reopen";
    // The prefix alone is 19 characters, so the URL ends up 19 over kMaxMessage. The program must
    // exit with 2 and the instance must hear nothing.
    QTest::newRow("a URL too long for a message")
        << QStringList{"quillo://ayarlar?x=" + QString(AppInstance::kMaxMessage, QLatin1Char('a'))} << 2 << QString();
}

// The real program as a second process, where building an application would
// fail at once (no such platform plugin): it must hand over and exit first.
void AppInstanceTest::programHandsOverBeforeBuildingItself()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, received);
    AppInstance first;
    QVERIFY(first.listen());
    QSignalSpy urls(&first, &AppInstance::urlReceived);
    QSignalSpy reopens(&first, &AppInstance::reopenRequested);

    QProcess second;
    // Starts from this process's environment, so that the second process looks for the socket in
    // the same place; only the platform name differs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(QStringLiteral(QUILLO_BINARY), arguments);
    QVERIFY(second.waitForStarted(5000));
    // Waits with the event loop running, since the first instance has to take the message before
    // the second process can finish.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
    // Qt aborts when it finds no platform plugin, which would show here as a crash exit.
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), exitCode);

    if (received.startsWith("url ")) {
        QTRY_COMPARE(urls.count(), 1);
        QCOMPARE(urls.first().first().toString(), received.mid(4));
    } else if (received == "reopen") {
        QTRY_COMPARE(reopens.count(), 1);
    }
    // Whatever else reached the instance by now would show here.
    QCoreApplication::processEvents();
    // Counts both signals together: a URL row that also caused a reopen would give 2, and the row
    // that is too long must give 0.
    QCOMPARE(urls.count() + reopens.count(), received.isEmpty() ? 0 : 1);
}

void AppInstanceTest::onlyOneInstanceListens()
{
    AppInstance first;
    QVERIFY(first.listen());
    // The rival is created, used and destroyed on the worker, so the first instance's loop stays
    // free while listen() is tried.
    auto second = QtConcurrent::run([] {
        AppInstance other;
        return other.listen();
    });
    while (!second.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QVERIFY(!second.result());
    QVERIFY(first.isListening());
}

void AppInstanceTest::staleSocketIsTakenOver()
{
    // A socket file nobody listens on, as a crashed instance leaves it.
    const QByteArray path = QFile::encodeName(AppInstance::socketPath());
    // Plain system calls, because QLocalServer removes its socket file on closing, while closing a
    // bound descriptor leaves the file behind.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    // A path too long for sun_path is cut here; the check for the file below would then fail.
    qstrncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path));
    // bind() refuses a path that already exists, so no earlier test may have left its socket file.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));

    AppInstance instance;
    QVERIFY(instance.listen());
    QSignalSpy urls(&instance, &AppInstance::urlReceived);
    QVERIFY(forwardFromWorker(QStringLiteral("quillo://raf")));
    QTRY_COMPARE(urls.count(), 1);
}

void AppInstanceTest::oversizedAndGarbageMessagesAreDropped()
{
    AppInstance instance;
    QVERIFY(instance.listen());
    QSignalSpy urls(&instance, &AppInstance::urlReceived);
    QSignalSpy reopens(&instance, &AppInstance::reopenRequested);
    sendRaw("url " + QByteArray(4 * 1024 * 1024, 'a'));
    // The explicit length of 10 keeps the zero byte and what follows; without it the array would
    // end after two bytes.
    sendRaw(QByteArray("\xff\xfe\x00garbage", 10));
    // Begins with a valid word, so matching only the start of a message would wrongly count as a
    // reopen.
    sendRaw("reopenX");
    // The instance still answers afterwards, and only the good message counts.
    QVERIFY(forwardFromWorker(QStringLiteral("quillo://pano")));
    QTRY_COMPARE(urls.count(), 1);
    QCOMPARE(urls.first().first().toString(), QStringLiteral("quillo://pano"));
    QCOMPARE(reopens.count(), 0);
}

void AppInstanceTest::releasedSocketCanBeTakenByAnother()
{
    AppInstance first;
    QVERIFY(first.listen());
    // The first object is still alive here: release() itself must free the socket, not the
    // destructor.
    first.release();
    AppInstance next;
    QVERIFY(next.listen());
}

// A sender that writes part of a message and then stalls is cut off; what it
// wrote is not taken for a whole message ("dk=1" of "dk=15" would mean
// something else).
void AppInstanceTest::stalledSenderIsCutOffUnheard()
{
    AppInstance instance;
    QVERIFY(instance.listen());
    QSignalSpy urls(&instance, &AppInstance::urlReceived);
    auto future = QtConcurrent::run([] {
        QLocalSocket socket;
        socket.connectToServer(AppInstance::socketPath());
        if (!socket.waitForConnected(1000))
            return false;
        socket.write("url quillo://uyanik?dk=1");
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
        }
        // Never closes: waits for the instance to hang up.
        return socket.waitForDisconnected(10000) || socket.state() == QLocalSocket::UnconnectedState;
    });
    // The worker's own waits add up to about 12 seconds, so it normally reports its result before
    // this limit. The wait also runs the loop in which the instance cuts the sender off.
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 15000);
    QVERIFY(future.result());
    QVERIFY(forwardFromWorker(QStringLiteral("quillo://pano")));
    // The partial URL was sent first, so had it been accepted the count would pass 1 or the first
    // entry would be the wrong URL.
    QTRY_COMPARE(urls.count(), 1);
    QCOMPARE(urls.first().first().toString(), QStringLiteral("quillo://pano"));
}

void AppInstanceTest::fallbackFolderMustBeOursAlone_data()
{
    QTest::addColumn<QString>("prepared");
    QTest::addColumn<bool>("usable");
    QTest::newRow("absent") << "absent" << true;
    // Loose permissions on our own folder are no reason to refuse it, but they must be 0700 once
    // the instance listens.
    QTest::newRow("ours, open to all") << "open" << true;
    QTest::newRow("a link to a folder") << "link" << false;
    QTest::newRow("another user's") << "foreign" << false;
}

void AppInstanceTest::fallbackFolderMustBeOursAlone()
{
    // Without a runtime folder the socket lives in a folder of the temporary
    // directory; one that someone else controls would hand them our URLs.
    QFETCH(QString, prepared);
    QFETCH(bool, usable);
    if (prepared == "foreign" && ::getuid() != 0)
        QSKIP("needs root to make a folder of another user");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString temp = QuilloTest::root() + "/tmp-" + prepared;
    QVERIFY(QDir().mkpath(temp + "/elsewhere"));
    // For user id 1000 this is "quillo-1000". The name has to match the one AppInstance builds,
    // which the socketPath() check below confirms.
    const QString folder = temp + QStringLiteral("/quillo-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (prepared == "open") {
        QVERIFY(QDir().mkpath(folder));
        // Set explicitly, because the mode of a newly made folder depends on the umask.
        QCOMPARE(::chmod(native.constData(), 0777), 0);
    } else if (prepared == "link") {
        QVERIFY(QFile::link(temp + "/elsewhere", folder));
    } else if (prepared == "foreign") {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
    }
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    // A failed check returns from the function at once, so the variables are restored by a guard.
    // It is declared before the instance and therefore runs after the instance is destroyed, while
    // the path still pointed to the test folder.
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", runtime);
        if (tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
    });

    AppInstance instance;
    QCOMPARE(instance.listen(), usable);
    if (!usable) {
        // In the link row, a socket here would mean that the link had been followed.
        QVERIFY(!QFile::exists(temp + "/elsewhere/quillo.sock"));
        // The sending side must fail as well, not just listen().
        QVERIFY(!forwardFromWorker(QStringLiteral("quillo://pano")));
        return;
    }
    // The slash matters: without it "quillo-1000" would also match "quillo-10001".
    QVERIFY(AppInstance::socketPath().startsWith(folder + "/"));
    struct stat info = {};
    // lstat() looks at the entry itself and would not follow a link.
    QCOMPARE(::lstat(native.constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
    QSignalSpy urls(&instance, &AppInstance::urlReceived);
    QVERIFY(forwardFromWorker(QStringLiteral("quillo://pano")));
    QTRY_COMPARE(urls.count(), 1);
}

QUILLO_TEST_MAIN(AppInstanceTest)
#include "test_appinstance.moc"
