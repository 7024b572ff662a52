// The whole road through the real program: a copy in another X client, the
// panel opened by URL (then by its global shortcut), a query typed, Return,
// and the text arriving in the window that was in front, which has the
// keyboard again.
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QWindow>

namespace {

// The helper: a window of another process with one text field. It reports
// its text and whether it has the keyboard on stdout, one line each.
int runHelper(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("paste target"));
    field.resize(400, 40);
    auto say = [](const QByteArray& line) {
        fputs(line.constData(), stdout);
        fputc('\n', stdout);
        fflush(stdout);
    };
    QObject::connect(&field, &QLineEdit::textChanged, [&](const QString& text) { say("text:" + text.toUtf8()); });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged,
                     [&](QWindow* window) { say(window ? "active:1" : "active:0"); });
    field.show();
    field.activateWindow();
    return app.exec();
}

class Lines {
public:
    explicit Lines(QProcess& process)
        : m_process(process)
    {
    }
    // The lines read so far.
    const QStringList& read()
    {
        while (m_process.canReadLine())
            m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
        return m_lines;
    }
    QString last(const QString& prefix)
    {
        const QStringList& all = read();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->startsWith(prefix))
                return *it;
        return {};
    }

private:
    QProcess& m_process;
    QStringList m_lines;
};

void xclipIn(const QString& text)
{
    QProcess::startDetached(QStringLiteral("sh"),
                            {"-c", QStringLiteral("printf %s '%1' | xclip -selection clipboard -quiet >/dev/null 2>&1 &").arg(text)});
}

int run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(10000))
        return -1;
    return p.exitCode();
}

QByteArray history()
{
    QFile file(QuilloTest::root() + "/home/.local/share/Quillo/pano.json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PastePanelX11Test : public QObject {
    Q_OBJECT

private slots:
    void pasteIntoTheWindowInFront()
    {
        // A first launch without the onboarding window in the way.
        QVERIFY(QuilloTest::seedSettings());

        QuilloTest::ProgramUnderTest quillo;
        QVERIFY(quillo.start());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QuilloTest::root() + "/home/.local/share/Quillo/resimler"), 15000);

        xclipIn("alpha old entry");
        QTRY_VERIFY_WITH_TIMEOUT(history().contains("alpha old entry"), 10000);
        xclipIn("beta newer entry");
        QTRY_VERIFY_WITH_TIMEOUT(history().contains("beta newer entry"), 10000);

        QProcess helper;
        helper.start(QCoreApplication::applicationFilePath(), {"--helper"});
        Lines lines(helper);
        QTRY_COMPARE_WITH_TIMEOUT(lines.last("active:"), QStringLiteral("active:1"), 15000);

        QCOMPARE(run(QStringLiteral(QUILLO_BINARY), {"quillo://pano"}), 0);
        // The panel takes the keyboard.
        QTRY_COMPARE_WITH_TIMEOUT(lines.last("active:"), QStringLiteral("active:0"), 10000);
        QCOMPARE(run("xdotool", {"type", "--delay", "30", "alpha"}), 0);
        QCOMPARE(run("xdotool", {"key", "Return"}), 0);

        QTRY_COMPARE_WITH_TIMEOUT(lines.last("text:"), QStringLiteral("text:alpha old entry"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lines.last("active:"), QStringLiteral("active:1"), 10000);

        // The same through the global shortcut, pressed in the other window.
        QCOMPARE(run("xdotool", {"key", "super+shift+v"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(lines.last("active:"), QStringLiteral("active:0"), 10000);
        QCOMPARE(run("xdotool", {"type", "--delay", "30", "beta"}), 0);
        QCOMPARE(run("xdotool", {"key", "Return"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(lines.last("text:"), QStringLiteral("text:alpha old entrybeta newer entry"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lines.last("active:"), QStringLiteral("active:1"), 10000);

        helper.kill();
        helper.waitForFinished();
        quillo.stop();
    }
};

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--helper") == 0)
        return runHelper(argc, argv);
    QuilloTest::IsolatedEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    PastePanelX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pastepanel_x11.moc"
