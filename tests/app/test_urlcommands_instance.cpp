// The URL commands through the real program: a running instance, a second
// `quillo URL` that forwards, and hostile input on the instance socket.
#include "support/TestMain.h"
#include "support/WindowSearch.h"

#include "platform/AppInstance.h"
#include "platform/Defaults.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <memory>

namespace {

const QString kSettingsTitle = QString::fromUtf8("Quillo Ayarları");

bool windowShown(const QString& title)
{
    return !QuilloTest::searchWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                       QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
                .isEmpty();
}

// Runs `quillo URL` as a second process; its exit code, or -1.
int forward(const QString& url)
{
    QProcess second;
    second.start(QStringLiteral(QUILLO_BINARY), {url});
    if (!second.waitForFinished(10000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

// Sends one raw message on the instance socket, as any local process could.
bool sendRaw(const QByteArray& message)
{
    QLocalSocket socket;
    socket.connectToServer(AppInstance::socketPath());
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(2000))
            break;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(2000);
    return true;
}

// Whether the instance answers on its socket.
bool answering()
{
    QLocalSocket probe;
    probe.connectToServer(AppInstance::socketPath());
    const bool ok = probe.waitForConnected(500);
    probe.abort();
    return ok;
}

QByteArray randomBytes(QRandomGenerator& random, int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (char& c : out)
        c = char(random.bounded(256));
    return out;
}

} // namespace

class UrlCommandsInstanceTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QProcess> m_quillo;

    void start(const QStringList& arguments = {})
    {
        m_quillo = std::make_unique<QProcess>();
        m_quillo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_quillo->start(QStringLiteral(QUILLO_BINARY), arguments);
        QVERIFY(m_quillo->waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(answering(), 15000);
    }

    bool running() const { return m_quillo && m_quillo->state() == QProcess::Running; }

private slots:
    void initTestCase()
    {
        // A launch after onboarding, so only the windows we ask for open.
        Defaults::standard().set(QStringLiteral("tanitimGoruldu"), true);
        QVERIFY(Defaults::standard().synchronize());
    }

    void cleanup()
    {
        if (m_quillo && m_quillo->state() != QProcess::NotRunning) {
            m_quillo->terminate();
            if (!m_quillo->waitForFinished(10000)) {
                m_quillo->kill();
                m_quillo->waitForFinished();
            }
        }
        m_quillo.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!windowShown(kSettingsTitle), 10000);
    }

    void firstProcessRunsItsOwnArgument()
    {
        start({QStringLiteral("quillo://ayarlar")});
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(kSettingsTitle), 15000);
    }

    void secondProcessForwardsToTheRunningOne()
    {
        start();
        QVERIFY(!windowShown(kSettingsTitle));
        QCOMPARE(forward(QStringLiteral("quillo://uyanik?dk=15")), 0);
        QCOMPARE(forward(QStringLiteral("quillo://ayarlar")), 0);
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(kSettingsTitle), 15000);
        QVERIFY(running());
    }

    void overlongArgumentIsRefusedNotCut()
    {
        start();
        // Cut at the message limit this would read "quillo://ayarlar?…" and run.
        const QString url = QStringLiteral("quillo://ayarlar?x=") + QString(AppInstance::kMaxMessage, QLatin1Char('a'));
        QCOMPARE(forward(url), 2);
        QVERIFY(running());
        // A command sent after it is handled, so had it run, its window would be up.
        QCOMPARE(forward(QStringLiteral("quillo://raf")), 0);
        QVERIFY(answering());
        QVERIFY(!windowShown(kSettingsTitle));
    }

    void hostileUrlsLeaveItAliveAndAnswering()
    {
        start();
        QRandomGenerator random(20240611);

        // Through the program's own command line.
        const QStringList throughArguments = {
            QStringLiteral("quillo://") + QString(60000, QLatin1Char('a')),
            QStringLiteral("quillo://PANO"),
            QStringLiteral("quillo://AYARLAR"),
            QStringLiteral("quillo://uyanik?dk=99999999999999999999999999"),
            QStringLiteral("quillo://uyanik?dk=-9223372036854775809"),
            QStringLiteral("quillo://yakala?tur=..%2F..%2F..%2Fetc%2Fpasswd"),
            QStringLiteral("quillo://%2e%2e%2f%2e%2e%2f?%00=%00"),
            QStringLiteral("quillo://ra%00f?kapat%00"),
            QStringLiteral("quillo://plv-ekran?yol=/tmp/../../etc/x.png"),
            QStringLiteral("quillo://pano?") + QStringLiteral("a=b&").repeated(8000),
            QStringLiteral("quillo://[::1"),
            QStringLiteral("quillo:///../../"),
            QStringLiteral("quillo://guncel\u202Ele"),
            QString::fromUtf8("quillo://pano?\xef\xbf\xbd=\xef\xbf\xbd"),
            QStringLiteral("x:") + QStringLiteral("%").repeated(20000),
            QStringLiteral("quillo://a@b@c:1:2:3/"),
            QStringLiteral("quillo://") + QStringLiteral("%41").repeated(15000),
            QStringLiteral("quillo://uyanik?dk=\t15"),
            QStringLiteral("quillo://yakala?tur=tam%0a%0d"),
            QStringLiteral("quillo://uyanik?kapat"),
        };
        for (const QString& url : throughArguments)
            QCOMPARE(forward(url), 0);

        // Straight onto the instance socket: bytes that are not UTF-8, NULs,
        // an oversized message, unknown messages, and a client that stalls.
        QLocalSocket stalled;
        stalled.connectToServer(AppInstance::socketPath());
        QVERIFY(stalled.waitForConnected(2000));
        stalled.write("url quillo://ay");
        stalled.flush();

        QList<QByteArray> messages = {
            "url " + QByteArray(AppInstance::kMaxMessage, 'a'),
            "url quillo://ayarlar?" + QByteArray(AppInstance::kMaxMessage, 'x'),
            QByteArray(1 << 20, '\0'),
            "url ",
            "url",
            "reopen?",
            "url quillo://ayar\0lar",
            "url \xff\xfe\xfd",
            "url quillo://raf?\xc3\x28=\xed\xa0\x80",
            "URL quillo://ayarlar",
        };
        while (messages.size() < 280) {
            const int kind = random.bounded(3);
            if (kind == 0)
                messages << randomBytes(random, random.bounded(1, 4000));
            else if (kind == 1)
                messages << "url quillo://" + randomBytes(random, random.bounded(1, 2000));
            else
                messages << "url quillo://uyanik?dk=" + QByteArray::number(random.generate64()) + "&"
                                + randomBytes(random, random.bounded(1, 200));
        }
        for (const QByteArray& message : messages) {
            // Random bytes must not spell a real settings command.
            if (message.contains("ayarlar") && !message.startsWith("url quillo://ayarlar?x"))
                QVERIFY(!message.startsWith("url quillo://ayarlar"));
            QVERIFY2(sendRaw(message), "the instance stopped accepting");
        }
        QCOMPARE(throughArguments.size() + messages.size(), 300);

        // Alive, answering, and none of it opened the settings.
        QVERIFY(running());
        QVERIFY(answering());
        QVERIFY(!windowShown(kSettingsTitle));
        QCOMPARE(forward(QStringLiteral("quillo://ayarlar")), 0);
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(kSettingsTitle), 15000);
        stalled.abort();
    }
};

QUILLO_TEST_MAIN(UrlCommandsInstanceTest)
#include "test_urlcommands_instance.moc"
