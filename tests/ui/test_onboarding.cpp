// The onboarding window's content: the permission steps as the checks
// answer, the refresh while shown, the login switch against the real
// autostart entry, and "Başla" (also by Return or Enter) recording the
// completion before the window closes.
#include "platform/Defaults.h"
#include "platform/Permissions.h"
#include "support/TestMain.h"
#include "system/LoginItem.h"
#include "theme/Button.h"
#include "theme/Switch.h"
#include "ui/OnboardingView.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using OnboardingParts::PermissionStep;

namespace {

const QString kCompleted = QStringLiteral("tanitimGoruldu");

bool g_screen = true;
bool g_accessibility = true;

// What a step offers: "Verildi", or its two buttons.
QString offer(const PermissionStep* step)
{
    const bool granted = step->findChild<QWidget*>(QStringLiteral("grantedLabel"))->isVisible();
    const bool grant = step->grantButton()->isVisible();
    const bool relaunch = step->relaunchButton()->isVisible();
    if (granted && !grant && !relaunch)
        return QStringLiteral("Verildi");
    if (!granted && grant && relaunch)
        return QStringLiteral("İzin Ver + Yeniden Aç");
    return QStringLiteral("mixed");
}

} // namespace

class OnboardingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingView> m_view;
    int m_done = 0;

    OnboardingView* show()
    {
        m_view = std::make_unique<OnboardingView>([this] { ++m_done; });
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            qWarning("the onboarding view was not exposed");
        return m_view.get();
    }
    PermissionStep* step(const char* name) { return m_view->findChild<PermissionStep*>(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        Permissions::setScreenRecordingCheckForTesting([] { return g_screen; });
        Permissions::setAccessibilityCheckForTesting([] { return g_accessibility; });
    }

    void init()
    {
        g_screen = g_accessibility = true;
        m_done = 0;
        Defaults::standard().remove(kCompleted);
        QFile::remove(LoginItem::entryPath());
        const QString autostart = QFileInfo(LoginItem::entryPath()).absolutePath();
        if (QFileInfo(autostart).isFile())
            QFile::remove(autostart);
    }

    void cleanup() { m_view.reset(); }

    // Each step shows "Verildi" exactly when its permission is granted, and
    // otherwise both of its buttons.
    void stepsFollowThePermissions_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("accessibility");
        QTest::newRow("both granted") << true << true;
        QTest::newRow("screen recording missing") << false << true;
        QTest::newRow("accessibility missing") << true << false;
        QTest::newRow("both missing") << false << false;
    }

    void stepsFollowThePermissions()
    {
        QFETCH(bool, screen);
        QFETCH(bool, accessibility);
        g_screen = screen;
        g_accessibility = accessibility;
        show();
        const QString granted = QStringLiteral("Verildi");
        const QString buttons = QStringLiteral("İzin Ver + Yeniden Aç");
        QCOMPARE(offer(step("screenRecordingStep")), screen ? granted : buttons);
        QCOMPARE(offer(step("accessibilityStep")), accessibility ? granted : buttons);
    }

    // A permission granted elsewhere shows at the next tick, without a
    // click; the timer runs only while the view is shown.
    void aGrantShowsAtTheNextTick()
    {
        g_accessibility = false;
        show();
        QCOMPARE(offer(step("accessibilityStep")), QStringLiteral("İzin Ver + Yeniden Aç"));
        QVERIFY(m_view->refreshTimer()->isActive());
        QCOMPARE(m_view->refreshTimer()->interval(), OnboardingView::kRefreshMs);
        g_accessibility = true;
        QTRY_COMPARE_WITH_TIMEOUT(offer(step("accessibilityStep")), QStringLiteral("Verildi"), 5000);
        m_view->hide();
        QVERIFY(!m_view->refreshTimer()->isActive());
    }

    // The login switch shows the autostart entry as it is: it keeps the
    // user's choice across the refreshes, and springs back when the entry
    // cannot be written.
    void loginSwitchShowsTheRealState()
    {
        show();
        auto* login = m_view->findChild<Switch*>(QStringLiteral("loginSwitch"));
        QVERIFY(!login->isChecked());
        QTest::mouseClick(login, Qt::LeftButton, {}, login->rect().center());
        QVERIFY(login->isChecked());
        QVERIFY(QFile::exists(LoginItem::entryPath()));
        m_view->refreshPermissions();
        QTest::qWait(0);
        QVERIFY(login->isChecked());
        QTest::mouseClick(login, Qt::LeftButton, {}, login->rect().center());
        QVERIFY(!login->isChecked());
        QVERIFY(!QFile::exists(LoginItem::entryPath()));

        // A file where the autostart folder should be: nothing can be written.
        const QString autostart = QFileInfo(LoginItem::entryPath()).absolutePath();
        QVERIFY(QDir().rmdir(autostart));
        QFile blocker(autostart);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::mouseClick(login, Qt::LeftButton, {}, login->rect().center());
        QVERIFY(!login->isChecked());
    }

    // A view built while the entry exists starts on.
    void loginSwitchStartsFromTheEntry()
    {
        QVERIFY(!LoginItem::set(true).has_value());
        show();
        QVERIFY(m_view->findChild<Switch*>(QStringLiteral("loginSwitch"))->isChecked());
    }

    // Return or Enter, wherever the focus is, presses "Başla": the flag is
    // written first, then `done` (which closes the window) is called, once.
    void returnAnywherePressesStart_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Return on Başla") << int(Qt::Key_Return) << "startButton";
        QTest::newRow("Enter on Başla") << int(Qt::Key_Enter) << "startButton";
        QTest::newRow("Return on the login switch") << int(Qt::Key_Return) << "loginSwitch";
        QTest::newRow("Return on a grant button") << int(Qt::Key_Return) << "grantButton";
    }

    void returnAnywherePressesStart()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        g_accessibility = false;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        int done = 0;
        bool flagWhenDone = false;
        auto* view = new OnboardingView([&] {
            ++done;
            flagWhenDone = Defaults::standard().boolOr(kCompleted, false);
            window.close();
        });
        layout->addWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* target = view->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(done, 1);
        QVERIFY(flagWhenDone);
        QVERIFY(!window.isVisible());
        QCOMPARE(Defaults::standard().boolValue(kCompleted), std::optional<bool>(true));
        // Return did not also act on the focused control.
        QVERIFY(!LoginItem::isEnabled());
    }

    // Closing the window by other means leaves the flag as it was.
    void closingWithoutStartWritesNothing()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        int done = 0;
        layout->addWidget(new OnboardingView([&] { ++done; }));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.close());
        QCOMPARE(done, 0);
        QVERIFY(!Defaults::standard().contains(kCompleted));
    }
};

QUILLO_TEST_MAIN(OnboardingTest)
#include "test_onboarding.moc"
