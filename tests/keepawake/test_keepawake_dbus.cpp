// The power assertion's D-Bus backend against mock services: a screen saver
// on the session bus, and a login manager on a private bus standing in for
// the system bus. Also the application list from the window manager.
#include "keepawake/KeepAwake.h"
#include "platform/Defaults.h"
#include "platform/PowerAssertion.h"
#include "platform/RunningApplications.h"
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <csignal>
#include <unistd.h>

namespace {

const QString kSaverName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

QString python()
{
    // The mock library is installed for the system's interpreter.
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// A bus connection that never connects: a service "not there at all".
QDBusConnection noBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/quillo-test-bus"),
                                         QStringLiteral("quillo-no-bus"));
}

// A dbus-daemon of the test's own.
class PrivateBus {
public:
    bool start()
    {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!m_daemon.canReadLine() && t.elapsed() < 5000)
            m_daemon.waitForReadyRead(100);
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QDBusConnection connection(const QString& name) const { return QDBusConnection::connectToBus(address, name); }

    QString address;

private:
    QProcess m_daemon;
};

// A python-dbusmock service, on the session bus or on `address`.
class Mock {
public:
    bool start(const QStringList& arguments, const QString& address = {}, bool system = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!address.isEmpty())
            env.insert(system ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS", address);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(python(), QStringList{"-m", "dbusmock"} + arguments);
        return m_process.waitForStarted(5000);
    }
    ~Mock()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

bool waitForName(QDBusConnection bus, const QString& name)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        if (bus.interface() && bus.interface()->isServiceRegistered(name))
            return true;
        QTest::qWait(20);
    }
    return false;
}

QDBusMessage callMock(QDBusConnection bus, const QString& service, const QString& path, const QString& method,
                      const QVariantList& args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, kMockInterface, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 5000);
}

// The calls recorded by a mock: (method name, arguments) in order.
QList<QPair<QString, QVariantList>> mockCalls(QDBusConnection bus, const QString& service, const QString& path)
{
    QList<QPair<QString, QVariantList>> out;
    const QDBusMessage reply = callMock(bus, service, path, "GetCalls");
    if (reply.type() != QDBusMessage::ReplyMessage)
        return out;
    const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        qulonglong time = 0;
        QString method;
        QVariantList args;
        arg.beginStructure();
        arg >> time >> method;
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusVariant v;
            arg >> v;
            args.append(v.variant());
        }
        arg.endArray();
        arg.endStructure();
        out.append({method, args});
    }
    arg.endArray();
    return out;
}

// The method names a mock was called with, in order.
QStringList calledMethods(QDBusConnection bus, const QString& service, const QString& path)
{
    QStringList out;
    for (const auto& call : mockCalls(bus, service, path))
        out.append(call.first);
    return out;
}

// A second launch of the program with a URL, which hands it to the first.
bool forward(const QString& url)
{
    QProcess second;
    second.start(QUILLO_BINARY, {url});
    return second.waitForFinished(20000) && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

// A mock screen saver on the session bus whose Inhibit runs `inhibitCode`
// (python, setting `ret`) and whose UnInhibit answers at once.
void startScreenSaver(Mock& saver, const QString& inhibitCode)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    QVERIFY(saver.start({kSaverName, kSaverPath, kSaverName}));
    QVERIFY(waitForName(session, kSaverName));
    QCOMPARE(callMock(session, kSaverName, kSaverPath, "AddMethod", {QString(), "Inhibit", "ss", "u", inhibitCode}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(callMock(session, kSaverName, kSaverPath, "AddMethod", {QString(), "UnInhibit", "u", "", ""}).type(),
             QDBusMessage::ReplyMessage);
}

// The real program on fresh settings, once its launch is done.
void startProgram(QuilloTest::ProgramUnderTest& program)
{
    QFile::remove(Defaults(QStringLiteral(QUILLO_DOMAIN)).filePath());
    QVERIFY(program.start(10000));
    QVERIFY(program.waitUntilLaunched());
}

// Quits the program as the session does, with SIGTERM.
void quitBySignal(QuilloTest::ProgramUnderTest& program)
{
    ::kill(pid_t(program.process().processId()), SIGTERM);
    QVERIFY(program.process().waitForFinished(10000));
}

} // namespace

class KeepAwakeDBusTest : public QObject {
    Q_OBJECT

private slots:
    void screenSaverInhibitAndRelease()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        QVERIFY(session.isConnected());
        Mock saver;
        QVERIFY(saver.start({kSaverName, kSaverPath, kSaverName}));
        QVERIFY(waitForName(session, kSaverName));
        QCOMPARE(callMock(session, kSaverName, kSaverPath, "AddMethod",
                          {QString(), "Inhibit", "ss", "u", "ret = 4242"}).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(callMock(session, kSaverName, kSaverPath, "AddMethod", {QString(), "UnInhibit", "u", "", ""}).type(),
                 QDBusMessage::ReplyMessage);

        DBusPowerAssertion backend([] { return QDBusConnection::sessionBus(); }, noBus);
        PowerAssertion::setShared(&backend);
        {
            KeepAwake k;
            k.setKeepDisplayOn(true);
            k.turnOn(15);
            QVERIFY(k.isOn());
            QVERIFY(k.assertionID() != 0);
            QTRY_VERIFY_WITH_TIMEOUT(backend.isHeld(k.assertionID()), 5000);
            k.turnOff();
            QCOMPARE(k.assertionID(), 0u);

            // Only the system wanted, but no login manager: the screen saver serves.
            k.setKeepDisplayOn(false);
            k.turnOnIndefinitely();
            QTRY_VERIFY_WITH_TIMEOUT(backend.isHeld(k.assertionID()), 5000);
            k.turnOff();
        }
        PowerAssertion::setShared(nullptr);

        const auto calls = mockCalls(session, kSaverName, kSaverPath);
        QCOMPARE(calls.size(), 4);
        const QVariantList inhibitArgs = {QStringLiteral("Quillo"), QStringLiteral("Quillo: Uyanık Tut")};
        QCOMPARE(calls[0].first, QStringLiteral("Inhibit"));
        QCOMPARE(calls[0].second, inhibitArgs);
        QCOMPARE(calls[1].first, QStringLiteral("UnInhibit"));
        QCOMPARE(calls[1].second.value(0).toUInt(), 4242u);
        QCOMPARE(calls[2].first, QStringLiteral("Inhibit"));
        QCOMPARE(calls[3].first, QStringLiteral("UnInhibit"));
    }

    void loginManagerInhibitHeldByDescriptor()
    {
        PrivateBus system;
        QVERIFY(system.start());
        Mock login;
        QVERIFY(login.start({"--system", "--template", "logind"}, system.address, true));
        QDBusConnection bus = system.connection("quillo-test-system");
        QVERIFY(waitForName(bus, "org.freedesktop.login1"));
        const auto inhibitors = [&bus] {
            QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                            "org.freedesktop.login1.Manager", "ListInhibitors");
            const QDBusMessage reply = bus.call(m, QDBus::Block, 5000);
            QList<QStringList> out;
            const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
            arg.beginArray();
            while (!arg.atEnd()) {
                QString what, who, why, mode;
                uint uid = 0, pid = 0;
                arg.beginStructure();
                arg >> what >> who >> why >> mode >> uid >> pid;
                arg.endStructure();
                out.append({what, who, why, mode});
            }
            arg.endArray();
            return out;
        };

        DBusPowerAssertion backend(noBus, [&system] { return system.connection("quillo-test-system"); });
        const uint32_t id = backend.create(PowerAssertion::Kind::PreventUserIdleSystemSleep,
                                           "Quillo: Uyanık Tut", "Quillo");
        QVERIFY(id != 0);
        const QList<QStringList> expected = {{"idle", "Quillo", "Quillo: Uyanık Tut", "block"}};
        QCOMPARE(inhibitors(), expected);

        // A display request with no screen saver falls back to the login manager.
        const uint32_t second = backend.create(PowerAssertion::Kind::PreventUserIdleDisplaySleep,
                                               "Quillo: Uyanık Tut", "Quillo");
        QVERIFY(second != 0 && second != id);
        QCOMPARE(inhibitors().size(), 2);

        backend.release(id);
        backend.release(second);
        QTRY_VERIFY_WITH_TIMEOUT(inhibitors().isEmpty(), 5000);
    }

    void noServiceLeavesModeOff()
    {
        PrivateBus empty;
        QVERIFY(empty.start());
        DBusPowerAssertion backend([&empty] { return empty.connection("quillo-empty-a"); },
                                   [&empty] { return empty.connection("quillo-empty-b"); });
        PowerAssertion::setShared(&backend);
        {
            KeepAwake k;
            for (bool display : {true, false}) {
                k.setKeepDisplayOn(display);
                k.turnOn(15);
                // Both services are asked; the mode ends when both have refused.
                QTRY_VERIFY_WITH_TIMEOUT(!k.isOn(), 5000);
                QCOMPARE(k.assertionID(), 0u);
                QVERIFY(!k.hasTimer());
                QCOMPARE(k.statusText(), QStringLiteral("Kapalı"));
            }
        }
        {
            // No bus at all.
            DBusPowerAssertion none(noBus, noBus);
            QCOMPARE(none.create(PowerAssertion::Kind::PreventUserIdleDisplaySleep, "n", "a"), 0u);
        }
        PowerAssertion::setShared(nullptr);
    }

    // A screen saver that never answers costs no wait at all: the request is
    // asked for at once and lost when the give-up bound passes.
    void silentServiceIsBounded()
    {
        PrivateBus bus;
        QVERIFY(bus.start());
        Mock saver;
        QVERIFY(saver.start({kSaverName, kSaverPath, kSaverName}, bus.address));
        QDBusConnection c = bus.connection("quillo-silent");
        QVERIFY(waitForName(c, kSaverName));
        QCOMPARE(callMock(c, kSaverName, kSaverPath, "AddMethod",
                          {QString(), "Inhibit", "ss", "u", "import time; time.sleep(30); ret = 1"}).type(),
                 QDBusMessage::ReplyMessage);
        DBusPowerAssertion backend([&bus] { return bus.connection("quillo-silent"); }, noBus, 100, 600);
        QList<uint32_t> lost;
        QElapsedTimer t;
        t.start();
        const uint32_t id = backend.create(PowerAssertion::Kind::PreventUserIdleDisplaySleep, "n", "a",
                                           [&lost](uint32_t gone) { lost.append(gone); });
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(id != 0);
        QVERIFY(!backend.isHeld(id));
        QTRY_COMPARE_WITH_TIMEOUT(lost, QList<uint32_t>{id}, 10000);
        QVERIFY(!backend.isHeld(id));
    }

    // A screen saver that grants the inhibit only after 1.5 s, well past the
    // bound after which the other service is asked too. Whatever happens in
    // between, the inhibit is held exactly while the mode is on: a grant for
    // a mode still on is kept, one that comes after the mode went off (turned
    // off, or given up on) is given back at once.
    void lateGrant_data()
    {
        QTest::addColumn<bool>("turnOffEarly");
        QTest::addColumn<int>("giveUpMs");
        QTest::addColumn<bool>("kept");
        QTest::newRow("still on: kept") << false << DBusPowerAssertion::kDefaultGiveUpMs << true;
        QTest::newRow("turned off before it") << true << DBusPowerAssertion::kDefaultGiveUpMs << false;
        QTest::newRow("given up before it") << false << 300 << false;
    }
    void lateGrant()
    {
        QFETCH(bool, turnOffEarly);
        QFETCH(int, giveUpMs);
        QFETCH(bool, kept);
        PrivateBus bus;
        QVERIFY(bus.start());
        Mock saver;
        QVERIFY(saver.start({kSaverName, kSaverPath, kSaverName}, bus.address));
        // Named apart per row: a name stays bound to the first bus it was used for.
        const QString name = QStringLiteral("quillo-late-%1").arg(QString::fromUtf8(QTest::currentDataTag()));
        QDBusConnection c = bus.connection(name);
        QVERIFY(waitForName(c, kSaverName));
        QCOMPARE(callMock(c, kSaverName, kSaverPath, "AddMethod",
                          {QString(), "Inhibit", "ss", "u", "import time; time.sleep(1.5); ret = 4242"}).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(callMock(c, kSaverName, kSaverPath, "AddMethod", {QString(), "UnInhibit", "u", "", ""}).type(),
                 QDBusMessage::ReplyMessage);
        const auto calls = [&] { return mockCalls(c, kSaverName, kSaverPath); };
        const auto methods = [&] { return calledMethods(c, kSaverName, kSaverPath); };

        DBusPowerAssertion backend([&bus, name] { return bus.connection(name); }, noBus,
                                   DBusPowerAssertion::kDefaultAnswerBoundMs, giveUpMs);
        PowerAssertion::setShared(&backend);
        {
            KeepAwake k;
            k.setKeepDisplayOn(true);
            k.turnOnIndefinitely();
            QVERIFY(k.isOn());
            const uint32_t id = k.assertionID();
            QVERIFY(id != 0);
            if (turnOffEarly)
                k.turnOff();

            if (kept) {
                QTRY_VERIFY_WITH_TIMEOUT(backend.isHeld(id), 10000);
                QVERIFY(k.isOn());
                QCOMPARE(k.assertionID(), id);
                QCOMPARE(methods(), QStringList({"Inhibit"}));
                k.turnOff();
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!k.isOn(), 10000);
                QCOMPARE(k.assertionID(), 0u);
            }
            QTRY_COMPARE_WITH_TIMEOUT(methods(), QStringList({"Inhibit", "UnInhibit"}), 10000);
            QCOMPARE(calls().at(1).second.value(0).toUInt(), 4242u);
            QVERIFY(!backend.isHeld(id));
            QVERIFY(!k.isOn());
        }
        PowerAssertion::setShared(nullptr);
    }

    // With the screen saver slow, the login manager is asked as well and its
    // inhibit holds the mode; the screen saver's late cookie is then one too
    // many and goes back at once.
    void slowScreenSaverLeavesItToTheLoginManager()
    {
        PrivateBus session;
        QVERIFY(session.start());
        Mock saver;
        QVERIFY(saver.start({kSaverName, kSaverPath, kSaverName}, session.address));
        QDBusConnection s = session.connection("quillo-slow-session");
        QVERIFY(waitForName(s, kSaverName));
        QCOMPARE(callMock(s, kSaverName, kSaverPath, "AddMethod",
                          {QString(), "Inhibit", "ss", "u", "import time; time.sleep(1.5); ret = 99"}).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(callMock(s, kSaverName, kSaverPath, "AddMethod", {QString(), "UnInhibit", "u", "", ""}).type(),
                 QDBusMessage::ReplyMessage);
        PrivateBus system;
        QVERIFY(system.start());
        Mock login;
        QVERIFY(login.start({"--system", "--template", "logind"}, system.address, true));
        QDBusConnection l = system.connection("quillo-slow-system");
        QVERIFY(waitForName(l, "org.freedesktop.login1"));
        const auto inhibitors = [&l] {
            QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                            "org.freedesktop.login1.Manager", "ListInhibitors");
            const QDBusMessage reply = l.call(m, QDBus::Block, 5000);
            int n = 0;
            const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
            arg.beginArray();
            while (!arg.atEnd()) {
                QString what, who, why, mode;
                uint uid = 0, pid = 0;
                arg.beginStructure();
                arg >> what >> who >> why >> mode >> uid >> pid;
                arg.endStructure();
                ++n;
            }
            arg.endArray();
            return n;
        };

        DBusPowerAssertion backend([&session] { return session.connection("quillo-slow-session"); },
                                   [&system] { return system.connection("quillo-slow-system"); });
        PowerAssertion::setShared(&backend);
        {
            KeepAwake k;
            k.setKeepDisplayOn(true);
            k.turnOnIndefinitely();
            QTRY_VERIFY_WITH_TIMEOUT(backend.isHeld(k.assertionID()), 10000);
            QCOMPARE(inhibitors(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(calledMethods(s, kSaverName, kSaverPath), QStringList({"Inhibit", "UnInhibit"}),
                                      10000);
            QCOMPARE(mockCalls(s, kSaverName, kSaverPath).at(1).second.value(0).toUInt(), 99u);
            QVERIFY(k.isOn());
            QCOMPARE(inhibitors(), 1);
            k.turnOff();
            QTRY_COMPARE_WITH_TIMEOUT(inhibitors(), 0, 5000);
        }
        PowerAssertion::setShared(nullptr);
    }

    // The real program: "uyanik?dk=15" takes a screen-saver inhibit, "kapat"
    // gives it back, and so does quitting on SIGTERM.
    void programHoldsAndReleasesTheInhibit()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        Mock saver;
        startScreenSaver(saver, QStringLiteral("ret = 77"));
        if (QTest::currentTestFailed())
            return;
        const auto calls = [&] { return calledMethods(session, kSaverName, kSaverPath); };

        QuilloTest::ProgramUnderTest program;
        startProgram(program);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(calls(), QStringList());

        QVERIFY(forward("quillo://uyanik?dk=15"));
        QTRY_COMPARE_WITH_TIMEOUT(calls(), QStringList({"Inhibit"}), 10000);
        const auto inhibit = mockCalls(session, kSaverName, kSaverPath).constFirst();
        QCOMPARE(inhibit.second, (QVariantList{QStringLiteral("Quillo"), QStringLiteral("Quillo: Uyanık Tut")}));

        QVERIFY(forward("quillo://uyanik?kapat"));
        QTRY_COMPARE_WITH_TIMEOUT(calls(), QStringList({"Inhibit", "UnInhibit"}), 10000);
        QCOMPARE(mockCalls(session, kSaverName, kSaverPath).at(1).second.value(0).toUInt(), 77u);

        QVERIFY(forward("quillo://uyanik?dk=15"));
        QTRY_COMPARE_WITH_TIMEOUT(calls().size(), 3, 10000);
        quitBySignal(program);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(program.process().exitCode(), 0);
        QCOMPARE(calls(), QStringList({"Inhibit", "UnInhibit", "Inhibit", "UnInhibit"}));
    }

    // The real program with a screen saver that grants only after 1.5 s: the
    // mode holds the late cookie, and "kapat" gives it back.
    void programHoldsALateGrant()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        Mock saver;
        // The mock leaves a mark as it answers.
        const QString answered = QuilloTest::root() + "/inhibit-answered";
        const QString code = QStringLiteral("import time, pathlib; time.sleep(1.5); pathlib.Path(%1).touch(); ret = 78")
                                 .arg(QStringLiteral("'%1'").arg(answered));
        startScreenSaver(saver, code);
        if (QTest::currentTestFailed())
            return;
        const auto calls = [&] { return calledMethods(session, kSaverName, kSaverPath); };

        QuilloTest::ProgramUnderTest program;
        startProgram(program);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(forward("quillo://uyanik?dk=15"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(answered), 10000);
        QCOMPARE(calls(), QStringList({"Inhibit"}));
        QVERIFY(forward("quillo://uyanik?kapat"));
        QTRY_COMPARE_WITH_TIMEOUT(calls(), QStringList({"Inhibit", "UnInhibit"}), 10000);
        QCOMPARE(mockCalls(session, kSaverName, kSaverPath).at(1).second.value(0).toUInt(), 78u);

        quitBySignal(program);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(calls(), QStringList({"Inhibit", "UnInhibit"}));
    }

    // The real program told to quit while the screen saver is still about to
    // grant: the grant that comes is given back before the program ends.
    void programQuittingWhileAskedGivesTheGrantBack()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        Mock saver;
        // The mock leaves a mark as it is asked, then takes half a second.
        const QString asked = QuilloTest::root() + "/inhibit-asked";
        const QString code = QStringLiteral("import time, pathlib; pathlib.Path(%1).touch(); time.sleep(0.5); ret = 79")
                                 .arg(QStringLiteral("'%1'").arg(asked));
        startScreenSaver(saver, code);
        if (QTest::currentTestFailed())
            return;

        QuilloTest::ProgramUnderTest program;
        startProgram(program);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(forward("quillo://uyanik?dk=15"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(asked), 10000);
        quitBySignal(program);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(program.process().exitCode(), 0);
        const auto calls = mockCalls(session, kSaverName, kSaverPath);
        QCOMPARE(calledMethods(session, kSaverName, kSaverPath), QStringList({"Inhibit", "UnInhibit"}));
        QCOMPARE(calls.at(1).second.value(0).toUInt(), 79u);
    }

    // A window of ours is listed under our process.
    void runningApplicationsFromWindows()
    {
        QWidget window;
        window.setWindowTitle("Quillo test window");
        window.resize(200, 100);
        window.show();
        X11RunningApplications apps;
        const qint32 self = qint32(getpid());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const RunningApplication& a : apps.list())
                    if (a.pid == self && !a.name.isEmpty())
                        return true;
                return false;
            }(),
            5000);
        const QList<RunningApplication> list = apps.list();
        QCOMPARE(std::count_if(list.begin(), list.end(), [self](const RunningApplication& a) { return a.pid == self; }),
                 1);
    }
};

QUILLO_TEST_MAIN(KeepAwakeDBusTest)
#include "test_keepawake_dbus.moc"
