// The clipboard history through the real program, with other X clients
// owning the clipboard: one that answers, and one that takes the clipboard
// and never answers, which must hold up nothing of the program.
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

namespace {

QByteArray history()
{
    QFile file(QuilloTest::root() + "/home/.local/share/Quillo/pano.json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The helper owner (clipboard_owner.py): a command a line, an answer a line.
class Owner {
public:
    Owner()
    {
        // The system interpreter, which has the Debian python3-xlib package.
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({QStringLiteral(QUILLO_TEST_DATA "/clipboard_owner.py")});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setReadChannel(QProcess::StandardOutput);
        m_process.start();
    }
    ~Owner()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }
    void send(const QByteArray& line) { m_process.write(line + "\n"); }
    // The next answer that starts with `word`, waiting while the event loop runs.
    QByteArray answer(const QByteArray& word, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(word + ' '))
                    return line.mid(word.size() + 1);
            }
            QTest::qWait(5);
        }
        return {};
    }
    QByteArray ask(const QByteArray& line, const QByteArray& word)
    {
        send(line);
        return answer(word);
    }

private:
    QProcess m_process;
};

int quillo(const QString& url)
{
    QProcess p;
    p.start(QStringLiteral(QUILLO_BINARY), {url});
    if (!p.waitForFinished(10000))
        return -1;
    return p.exitCode();
}

} // namespace

class ClipboardProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QuilloTest::seedSettings());
        QVERIFY(m_quillo.start());
        QVERIFY(m_quillo.waitUntilLaunched());
    }

    void cleanupTestCase() { m_quillo.stop(); }

    // A copy of another client is recorded, a large one (in pieces) too.
    void copiesOfAnotherClient()
    {
        Owner owner;
        QVERIFY(!owner.ask("own text first copy", "owned").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(history().contains("first copy"), 10000);
        QVERIFY(!owner.ask("own big 3000000", "owned").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(history().contains("00050000 some copied line"), 20000);
        QCOMPARE(owner.ask("requests", "requests"), QByteArray("2")); // its TARGETS, then the text once
    }

    // An owner that never answers: for ten seconds of its silence the
    // program's UI thread goes on (it answers pings from the window manager's
    // side at once), URL commands are carried out, and the owner is asked
    // once, for that one change. The next copy is recorded as ever.
    void silentOwnerHoldsUpNothing()
    {
        QCOMPARE(quillo(QStringLiteral("quillo://pano")), 0);
        Owner owner;
        QByteArray window;
        QTRY_VERIFY_WITH_TIMEOUT((window = owner.ask("window quillo", "window")) != "0" && !window.isEmpty(), 10000);
        QCOMPARE(owner.ask("mapped " + window, "mapped"), QByteArray("1"));

        QVERIFY(!owner.ask("own silent", "owned").isEmpty());
        owner.send("probe " + window + " 10000");
        QDeadlineTimer silence(10000);
        // URL commands go on meanwhile: the panel hides and shows again.
        int rounds = 0;
        while (silence.remainingTime() > 2500) {
            QCOMPARE(quillo(QStringLiteral("quillo://pano?kapat")), 0);
            QTRY_COMPARE_WITH_TIMEOUT(owner.ask("mapped " + window, "mapped"), QByteArray("0"), 2000);
            QCOMPARE(quillo(QStringLiteral("quillo://pano")), 0);
            QTRY_COMPARE_WITH_TIMEOUT(owner.ask("mapped " + window, "mapped"), QByteArray("1"), 2000);
            ++rounds;
        }
        QVERIFY(rounds >= 2);
        const QList<QByteArray> probe = owner.answer("probe", 15000).split(' ');
        QCOMPARE(probe.size(), 2);
        const int answered = probe.at(0).toInt();
        const double longest = probe.at(1).toDouble();
        qInfo("pings answered: %d, longest wait for one: %.1f ms", answered, longest);
        QVERIFY2(answered > 100, probe.at(0).constData());
        // A wait on the owner would cost seconds; the rest is the machine's noise.
        QVERIFY2(longest < 250, probe.at(1).constData());
        QCOMPARE(owner.ask("requests", "requests"), QByteArray("1"));

        QVERIFY(!owner.ask("own text after the silence", "owned").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(history().contains("after the silence"), 10000);
    }

private:
    QuilloTest::ProgramUnderTest m_quillo;
};

QUILLO_TEST_MAIN(ClipboardProgramTest)
#include "test_clipboard_program.moc"
