#include "platform/AppInstance.h"
#include "support/TestMain.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QtConcurrent>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The client side blocks while it sends, so it runs on a worker thread while
// the main thread's loop serves the listening instance.
static bool forwardFromWorker(const QString& url)
{
    auto future = QtConcurrent::run([url] { return url.isNull() ? AppInstance::forwardReopen() : AppInstance::forwardUrl(url); });
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
}

static void sendRaw(const QByteArray& bytes)
{
    auto future = QtConcurrent::run([bytes] {
        QLocalSocket socket;
        socket.connectToServer(AppInstance::socketPath());
        if (!socket.waitForConnected(1000))
            return;
        socket.write(bytes);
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
    void onlyOneInstanceListens();
    void staleSocketIsTakenOver();
    void oversizedAndGarbageMessagesAreDropped();
    void releasedSocketCanBeTakenByAnother();
    void stalledClientIsCutOffAndItsPartIgnored();
};

void AppInstanceTest::secondLaunchForwardsUrlAndReopen()
{
    AppInstance first;
    QVERIFY(first.listen());
    QSignalSpy urls(&first, &AppInstance::urlReceived);
    QSignalSpy reopens(&first, &AppInstance::reopenRequested);
    const QString url = QStringLiteral("quillo://uyanik?dk=15&é=%20");
    QVERIFY(forwardFromWorker(url));
    QTRY_COMPARE(urls.count(), 1);
    QCOMPARE(urls.first().first().toString(), url);
    QVERIFY(forwardFromWorker(QString()));
    QTRY_COMPARE(reopens.count(), 1);
}

void AppInstanceTest::onlyOneInstanceListens()
{
    AppInstance first;
    QVERIFY(first.listen());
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
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path));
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
    sendRaw(QByteArray("\xff\xfe\x00garbage", 10));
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
    first.release();
    AppInstance next;
    QVERIFY(next.listen());
}

void AppInstanceTest::stalledClientIsCutOffAndItsPartIgnored()
{
    // A client that sends the start of a message and then neither finishes nor
    // closes: the instance hangs up on it, and the part it got means nothing
    // ("quillo://uyanik?dk=1" of a longer "dk=120" must not run).
    AppInstance instance;
    QVERIFY(instance.listen());
    QSignalSpy urls(&instance, &AppInstance::urlReceived);
    auto client = QtConcurrent::run([] {
        QLocalSocket socket;
        socket.connectToServer(AppInstance::socketPath());
        if (!socket.waitForConnected(1000))
            return false;
        socket.write("url quillo://uyanik?dk=1");
        socket.waitForBytesWritten(1000);
        // The instance ends the connection; wait for that, not for a fixed time.
        return socket.waitForDisconnected(10000);
    });
    while (!client.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QVERIFY2(client.result(), "the instance never hung up on the stalled client");
    QVERIFY(forwardFromWorker(QStringLiteral("quillo://pano")));
    QTRY_COMPARE(urls.count(), 1);
    QCOMPARE(urls.first().first().toString(), QStringLiteral("quillo://pano"));
}

QUILLO_TEST_MAIN(AppInstanceTest)
#include "test_appinstance.moc"
