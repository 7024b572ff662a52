// The real program on a private X desktop with a tray: the tray icon opens
// the popover; onboarding opens at the first start and, once "Başla" (here
// Return) has recorded it, not again; an onboarding closed by the window
// manager opens again at the next start. Built a second time for an X server
// without XTEST, where the accessibility step offers "Yeniden Aç": that
// restarts the program, and the new process takes over the instance socket.
#include "platform/Defaults.h"
#include "platform/X11.h"
#include "support/TestMain.h"
#include "support/WindowSearch.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <memory>

namespace {

const QString kWelcome = QStringLiteral("Hoş geldin");

Defaults reread()
{
    return Defaults(QStringLiteral(QUILLO_DOMAIN));
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList xdotool(const QStringList& args)
{
    const QString out = run(QStringLiteral("xdotool"), args);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

struct Window {
    QString id;
    QRect geometry;
};

QRect geometryOf(const QString& id)
{
    QHash<QString, int> values;
    for (const QString& line : xdotool({"getwindowgeometry", "--shell", id})) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1).toInt());
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

// Our program's windows that are on screen.
QList<Window> visibleWindows()
{
    QList<Window> out;
    for (const QString& id : QuilloTest::searchWindows({"--onlyvisible", "--class", "quillo"}))
        out.append({id, geometryOf(id)});
    return out;
}

QStringList welcomeWindows()
{
    return QuilloTest::searchWindows({"--onlyvisible", "--name", kWelcome});
}

int runSecond(const QStringList& args)
{
    QProcess second;
    second.start(QStringLiteral(QUILLO_BINARY), args);
    if (!second.waitForFinished(20000)) {
        second.kill();
        second.waitForFinished(2000);
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
}

bool processAlive(qint64 pid)
{
    return QFile::exists(QStringLiteral("/proc/%1").arg(pid)) && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

class UiProgramTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QProcess> m_program;
    qint64 m_relaunched = 0;

    // Starts the program and waits for its launch sequence to end (it
    // records the permission summary last but one).
    void start()
    {
        Defaults d = reread();
        d.remove(QStringLiteral("izinDurumu"));
        m_program = std::make_unique<QProcess>();
        m_program->setProcessChannelMode(QProcess::ForwardedChannels);
        m_program->start(QStringLiteral(QUILLO_BINARY), {});
        QVERIFY(m_program->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(reread().stringValue(QStringLiteral("izinDurumu")).has_value(), 20000);
    }

    void stop()
    {
        if (!m_program || m_program->state() == QProcess::NotRunning)
            return;
        m_program->terminate();
        if (!m_program->waitForFinished(10000)) {
            m_program->kill();
            m_program->waitForFinished(5000);
        }
    }

    void waitForActiveWelcome()
    {
        QTRY_VERIFY_WITH_TIMEOUT(welcomeWindows().size() == 1, 15000);
        const QString id = welcomeWindows().constFirst();
        QTRY_COMPARE_WITH_TIMEOUT(xdotool({"getactivewindow"}).value(0), id, 10000);
    }

    bool haveXtest() const { return X11::hasExtension("XTEST"); }

private slots:
    void init() { QFile::remove(reread().filePath()); }

    void cleanup()
    {
        stop();
        m_program.reset();
        if (m_relaunched > 0 && processAlive(m_relaunched)) {
            ::kill(pid_t(m_relaunched), SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(!processAlive(m_relaunched), 10000);
        }
        m_relaunched = 0;
    }

    // First start: onboarding, in front; Return records its completion and
    // closes it. The next start opens none, and a click on the tray icon
    // opens the 340-pixel popover.
    void onboardingUntilStartedThenTheTrayPopover()
    {
        if (!haveXtest())
            QSKIP("needs XTEST to type and click");
        start();
        waitForActiveWelcome();
        xdotool({"key", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(welcomeWindows().isEmpty(), 10000);
        QCOMPARE(reread().boolValue(QStringLiteral("tanitimGoruldu")), std::optional<bool>(true));
        stop();

        start();
        QList<Window> tray;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                tray.clear();
                for (const Window& w : visibleWindows())
                    if (w.geometry.width() <= 48 && w.geometry.height() <= 48)
                        tray << w;
                return !tray.isEmpty();
            }(),
            15000);
        const QPoint icon = tray.constFirst().geometry.center();
        xdotool({"mousemove", "--sync", QString::number(icon.x()), QString::number(icon.y()), "click", "1"});
        QList<Window> popovers;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                popovers.clear();
                for (const Window& w : visibleWindows())
                    if (w.geometry.width() == 340)
                        popovers << w;
                return !popovers.isEmpty();
            }(),
            10000);
        // Under the icon, not over it.
        QVERIFY(popovers.constFirst().geometry.top() >= tray.constFirst().geometry.bottom());
        // By now a window opened at launch would be on screen too.
        QVERIFY(welcomeWindows().isEmpty());
    }

    // Closed by the window manager (Alt+F4), onboarding records nothing and
    // opens again at the next start.
    void closedByTheWindowManagerItOpensAgain()
    {
        if (!haveXtest())
            QSKIP("needs XTEST to type");
        start();
        waitForActiveWelcome();
        xdotool({"key", "alt+F4"});
        QTRY_VERIFY_WITH_TIMEOUT(welcomeWindows().isEmpty(), 10000);
        QVERIFY(!reread().contains(QStringLiteral("tanitimGoruldu")));
        stop();
        start();
        QTRY_VERIFY_WITH_TIMEOUT(welcomeWindows().size() == 1, 15000);
    }

    // Without XTEST the accessibility step offers "Yeniden Aç". Reached by
    // the keyboard (keys sent to the window itself, as nothing can be
    // synthesised): the program ends and a new one starts, owning the
    // instance socket, so a second launch hands it its URL and exits.
    void relaunchHandsOverTheInstance()
    {
        if (haveXtest())
            QSKIP("runs on an X server without XTEST");
        start();
        waitForActiveWelcome();
        const QString window = welcomeWindows().constFirst();
        const qint64 first = m_program->processId();
        // The focus starts on "Başla"; Tab wraps to the accessibility step's
        // "İzin Ver" (the screen-recording step is granted), then "Yeniden Aç".
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral(QUILLO_TEST_DATA "/send_keys.py"), window, "Tab", "Tab", "space"}),
                 0);
        QVERIFY(m_program->waitForFinished(10000));
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(welcomeWindows().size() == 1, 20000);
        m_relaunched = xdotool({"getwindowpid", welcomeWindows().constFirst()}).value(0).toLongLong();
        QVERIFY(m_relaunched > 0);
        QVERIFY(m_relaunched != first);
        QVERIFY(processAlive(m_relaunched));
        QCOMPARE(runSecond({QStringLiteral("quillo://uyanik?kapat")}), 0);
        QVERIFY(processAlive(m_relaunched));
    }
};

QUILLO_TEST_MAIN(UiProgramTest)
#include "test_ui_program.moc"
