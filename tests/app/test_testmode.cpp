// The link library's test mode as the launch sequence wires it: the setting
// read at every command, our windows in creation order and front to back,
// the main menu's settings item and the About box.
#include "app/AppDelegate.h"
#include "app/TestModeHost.h"
#include "app/UrlCommands.h"
#include "keepawake/KeepAwake.h"
#include "platform/Defaults.h"
#include "platform/Permissions.h"
#include "support/FakePowerAssertion.h"
#include "support/TestMain.h"
#include "system/WindowManager.h"
#include "updater/Updater.h"

#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <memory>

namespace {

// Changes the setting in the shared store of this same process, so a test can flip it between two
// commands without a new launch.
void setTestMode(bool on)
{
    Defaults::standard().set(QStringLiteral("testModu"), on);
}

} // namespace

class TestModeTest : public QObject {
    Q_OBJECT

private:
    // Handed out by address in initTestCase, so it has to outlive the delegate. Members are
    // destroyed in reverse order, which this order of declaration relies on.
    FakePowerAssertion m_power;
    std::unique_ptr<AppDelegate> m_delegate;
    QTemporaryDir m_out;

private slots:
    void initTestCase()
    {
        // The fake power assertion and both permission answers must be in place before the
        // delegate launches, so that the launch does not depend on the machine it runs on.
        PowerAssertion::setShared(&m_power);
        Permissions::setAccessibilityCheckForTesting([] { return true; });
        Permissions::setScreenRecordingCheckForTesting([] { return true; });
        Defaults::standard().set(QStringLiteral("tanitimGoruldu"), true);
        m_delegate = std::make_unique<AppDelegate>(nullptr);
        m_delegate->applicationDidFinishLaunching();
    }

    void cleanupTestCase()
    {
        // Keep-awake is switched off while the delegate and the fake assertion still exist.
        KeepAwake::shared().turnOff();
        m_delegate.reset();
    }

    void cleanup()
    {
        // The setting and the window registry are shared by the whole process, so each test gives
        // them back as it found them.
        setTestMode(false);
        WindowManager::shared().close(QStringLiteral("ayarlar"));
        // Waits until the window has left the registry. The next test might otherwise find the old
        // settings window and take it for a new one.
        QTRY_VERIFY(!WindowManager::shared().keys().contains(QStringLiteral("ayarlar")));
    }

    void settingIsReadAtEveryCommand()
    {
        // Looks for the file as soon as handleURL returns, so the command must have written it by
        // then. Each call uses its own file name, because a file left by an earlier call would
        // count as an answer.
        const auto status = [this](const QString& name) {
            const QString path = m_out.filePath(name);
            UrlCommands::handleURL(QStringLiteral("quillo://plv-durum?cikti=") + path);
            return QFile::exists(path);
        };
        // Off, on and off again: the last step shows that a command given after the switch does
        // not go by the earlier value.
        QVERIFY(!status(QStringLiteral("off.json")));
        setTestMode(true);
        QVERIFY(status(QStringLiteral("on.json")));
        setTestMode(false);
        QVERIFY(!status(QStringLiteral("off-again.json")));
    }

    void settingsOpenThroughTheMainMenu()
    {
        // Off: "plv-ayarlar" is no command of the program either.
        UrlCommands::handleURL(QStringLiteral("quillo://plv-ayarlar"));
        // Gives a window that was only queued the chance to open, so that its absence below means
        // something.
        QCoreApplication::processEvents();
        QVERIFY(!WindowManager::shared().window(QStringLiteral("ayarlar")));

        setTestMode(true);
        UrlCommands::handleURL(QStringLiteral("quillo://plv-ayarlar"));
        QWidget* settings = WindowManager::shared().window(QStringLiteral("ayarlar"));
        QVERIFY(settings);
        QTRY_VERIFY(settings->isVisible());
        QVERIFY(TestModeHost::windows().contains(settings));
        // value(0) yields a null pointer for an empty list, so the comparison fails in the normal
        // way where an index would assert.
        QCOMPARE(TestModeHost::windowsFrontToBack().value(0), settings);
    }

    void aboutBoxShowsTheProgram()
    {
        setTestMode(true);
        UrlCommands::handleURL(QStringLiteral("quillo://plv-hakkinda"));
        QMessageBox* box = nullptr;
        // The box is found by its object name among the top-level widgets. Hidden ones are passed
        // over, so a box closed earlier does not count.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("plvHakkinda") && w->isVisible())
                box = qobject_cast<QMessageBox*>(w);
        }
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Quillo"));
        QVERIFY(box->text().contains(QStringLiteral("Quillo")));
        QCOMPARE(box->informativeText(), Updater::currentVersion());
        QVERIFY(!box->iconPixmap().isNull());
        box->close();
    }

    void windowsInCreationOrder()
    {
        // Created in one order, given native windows in another.
        QWidget later;
        // Constructed after `later` but shown before it. The expected order {&first, &later}
        // therefore follows the native windows, which are made on showing, and not the
        // constructors.
        QWidget first;
        QWidget neverShown;
        QMenu menu;
        first.resize(200, 100);
        later.resize(200, 100);
        first.show();
        menu.addAction(QStringLiteral("x"));
        menu.popup(QPoint(10, 10));
        later.show();
        QVERIFY(QTest::qWaitForWindowExposed(&later));

        QList<QWidget*> ours;
        // The list may also hold windows of the running delegate, so only the four made here are
        // compared. The widget never shown and the open menu must both be missing from it.
        for (QWidget* w : TestModeHost::windows()) {
            if (w == &first || w == &later || w == &neverShown || w == &menu)
                ours << w;
        }
        QCOMPARE(ours, (QList<QWidget*>{&first, &later}));

        // Hidden windows keep their place but are not on screen.
        first.hide();
        QVERIFY(TestModeHost::windows().contains(&first));
        QVERIFY(!TestModeHost::windowsFrontToBack().contains(&first));
        menu.close();
    }

    void frontToBack_data()
    {
        // The result holds positions in ids and not window ids, so a window of another program can
        // never appear in it.
        QTest::addColumn<QList<uint32_t>>("ids");      // creation order
        QTest::addColumn<QList<uint32_t>>("stacking"); // bottom to top
        QTest::addColumn<QList<int>>("order");
        // Read from the top, the stacking is 8, 1, 3, 2, 9. Windows 8 and 9 are not in ids and
        // drop out, and 1, 3, 2 stand at positions 0, 2, 1.
        QTest::newRow("stacking decides") << QList<uint32_t>{1, 2, 3} << QList<uint32_t>{9, 2, 3, 1, 8}
                                          << QList<int>{0, 2, 1};
        QTest::newRow("no window manager: newest first") << QList<uint32_t>{1, 2, 3} << QList<uint32_t>{}
                                                         << QList<int>{2, 1, 0};
        // Windows 2 and 4 are missing from the stacking and come first, the newest ahead:
        // positions 3 and 1. The stacked ones follow from the top, 1 and then 3: positions 0 and
        // 2.
        QTest::newRow("unmanaged popups lie above")
            << QList<uint32_t>{1, 2, 3, 4} << QList<uint32_t>{3, 1} << QList<int>{3, 1, 0, 2};
        QTest::newRow("none of ours") << QList<uint32_t>{} << QList<uint32_t>{5, 6} << QList<int>{};
    }
    void frontToBack()
    {
        QFETCH(QList<uint32_t>, ids);
        QFETCH(QList<uint32_t>, stacking);
        QFETCH(QList<int>, order);
        QCOMPARE(TestModeHost::frontToBack(ids, stacking), order);
    }
};

QUILLO_TEST_MAIN(TestModeTest)
#include "test_testmode.moc"
