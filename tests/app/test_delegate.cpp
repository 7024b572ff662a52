// The launch sequence in-process: the tray icon and its keep-awake symbol,
// the stored launch facts, the onboarding decision and the popover's menu
// view, which is built at the first opening and not before.
#include "app/AppDelegate.h"
#include "keepawake/KeepAwake.h"
#include "platform/Defaults.h"
#include "platform/Permissions.h"
#include "platform/StatusItem.h"
#include "plvortak/PLVBaglanti.h"
#include "support/FakePowerAssertion.h"
#include "support/TestMain.h"
#include "system/WindowManager.h"
#include "ui/MenuView.h"

#include <QApplication>

namespace {
// allWidgets() includes hidden widgets and those without a parent, so a menu view built too early
// is counted even if it was not shown.
int menuViews()
{
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<MenuView*>(widget) != nullptr;
    return count;
}
}

// The tests share one process with its defaults, windows and keep-awake state, and their order
// matters: the first one needs tanitimGoruldu unset, and later ones set it.
class DelegateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keep-awake requests now end up in m_power.held instead of reaching the system.
        PowerAssertion::setShared(&m_power);
        // Both permissions are answered as granted, so the results don't depend on the machine.
        Permissions::setAccessibilityCheckForTesting([] { return true; });
        Permissions::setScreenRecordingCheckForTesting([] { return true; });
    }

    void launchWiresTheIconAndRecordsTheLaunch()
    {
        AppDelegate delegate(nullptr);
        delegate.applicationDidFinishLaunching();
        QCOMPARE(PLVBaglanti::buUygulama(), QStringLiteral("quillo"));
        // The first icon update replaces the launch image described "Quillo".
        QCOMPARE(delegate.statusItem()->description(), QStringLiteral("wrench.and.screwdriver.fill"));
        QCOMPARE(Defaults::standard().stringValue("izinDurumu").value(), QStringLiteral("ekran=1 erisim=1"));
        QVERIFY(Defaults::standard().stringValue("sonSurum").has_value());
        // A first launch opens onboarding even with both permissions granted.
        QTRY_VERIFY(WindowManager::shared().keys().contains("tanitim"));
        // The window manager is shared, so an onboarding window left open would fail the check in
        // repeatLaunchWithMissingPermissionSkipsOnboarding.
        WindowManager::shared().close("tanitim");
        QTRY_VERIFY(!WindowManager::shared().keys().contains("tanitim"));

        // The icon follows keep-awake within a second, and back.
        KeepAwake::shared().turnOnIndefinitely();
        // The symbol changes with a delay of up to a second; three seconds leave room for a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(delegate.statusItem()->description(), QStringLiteral("cup.and.saucer.fill"), 3000);
        KeepAwake::shared().turnOff();
        QTRY_COMPARE_WITH_TIMEOUT(delegate.statusItem()->description(), QStringLiteral("wrench.and.screwdriver.fill"),
                                  3000);
    }

    void theMenuViewIsBuiltWhenThePopoverFirstOpens()
    {
        // With onboarding marked as seen, its window stays out of this test.
        Defaults::standard().set("tanitimGoruldu", true);
        AppDelegate delegate(nullptr);
        delegate.applicationDidFinishLaunching();
        // Lets work queued by the launch run first, so that a zero count covers it too.
        QCoreApplication::processEvents();
        QCOMPARE(menuViews(), 0);
        delegate.togglePopover();
        QWidget* popover = delegate.statusItem()->popover();
        QVERIFY(popover && popover->isVisible());
        QVERIFY(popover->findChild<MenuView*>());
        delegate.togglePopover();
        delegate.togglePopover();
        // The popover has been opened, closed and opened again, and the count is still 1: the
        // first view is used again.
        QCOMPARE(menuViews(), 1);
        delegate.togglePopover();
        QVERIFY(!popover->isVisible());
    }

    void repeatLaunchWithMissingPermissionSkipsOnboarding()
    {
        Defaults::standard().set("tanitimGoruldu", true);
        // Replaces the answer from initTestCase and stays in force for the tests after this one.
        Permissions::setAccessibilityCheckForTesting([] { return false; });
        AppDelegate delegate(nullptr);
        delegate.applicationDidFinishLaunching();
        QCOMPARE(Defaults::standard().stringValue("izinDurumu").value(), QStringLiteral("ekran=1 erisim=0"));
        QCoreApplication::processEvents();
        // A missing permission brings onboarding back only on the first launch of a version. This
        // one counts as a repeat because the launches in the tests above have left their facts in
        // the defaults.
        QVERIFY(!WindowManager::shared().keys().contains("tanitim"));
    }

    void quittingReleasesKeepAwake()
    {
        AppDelegate delegate(nullptr);
        KeepAwake::shared().turnOnIndefinitely();
        // Shows that something was really held; without it, the empty check after quitting would
        // prove nothing.
        QVERIFY(!m_power.held.isEmpty());
        delegate.applicationWillTerminate();
        QVERIFY(m_power.held.isEmpty());
        QVERIFY(!KeepAwake::shared().isOn());
    }

private:
    // Shared by address in initTestCase, so it is a member and lives as long as the test object.
    FakePowerAssertion m_power;
};

QUILLO_TEST_MAIN(DelegateTest)
#include "test_delegate.moc"
