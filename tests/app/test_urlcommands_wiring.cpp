// The command table as the launch sequence fills it: URL commands and tray
// rows reach the real tools, and the tray rows show the real bindings.
#include "app/AppDelegate.h"
#include "app/TrayMenu.h"
#include "app/UrlCommands.h"
#include "keepawake/KeepAwake.h"
#include "platform/Defaults.h"
#include "platform/Permissions.h"
#include "support/FakePowerAssertion.h"
#include "support/TestMain.h"
#include "system/Hotkeys.h"
#include "system/WindowManager.h"

#include <QMenu>
#include <memory>

using Kind = KeepAwake::Mode::Kind;

class UrlCommandsWiringTest : public QObject {
    Q_OBJECT

private:
    FakePowerAssertion m_power;
    std::unique_ptr<AppDelegate> m_delegate;

private slots:
    void initTestCase()
    {
        PowerAssertion::setShared(&m_power);
        Permissions::setAccessibilityCheckForTesting([] { return true; });
        Permissions::setScreenRecordingCheckForTesting([] { return true; });
        Defaults::standard().set(QStringLiteral("tanitimGoruldu"), true);
        m_delegate = std::make_unique<AppDelegate>(nullptr);
        m_delegate->applicationDidFinishLaunching();
    }

    void cleanupTestCase()
    {
        KeepAwake::shared().turnOff();
        m_delegate.reset();
    }

    void keepAwakeCommands_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");
        QTest::newRow("dk=15") << "quillo://uyanik?dk=15" << int(Kind::Until);
        QTest::newRow("off") << "quillo://uyanik?dk=15&kapat" << int(Kind::Off);
        QTest::newRow("no number") << "quillo://uyanik?dk=abc" << int(Kind::Indefinite);
        QTest::newRow("past 64 bits") << "quillo://uyanik?dk=9223372036854775808" << int(Kind::Indefinite);
        QTest::newRow("largest number") << "quillo://uyanik?dk=9223372036854775807" << int(Kind::Until);
    }

    void keepAwakeCommands()
    {
        QFETCH(QString, url);
        QFETCH(int, kind);
        KeepAwake::shared().turnOff();
        if (kind == int(Kind::Off))
            KeepAwake::shared().turnOnIndefinitely();
        UrlCommands::handleURL(url);
        QCOMPARE(int(KeepAwake::shared().mode().kind()), kind);
    }

    void settingsCommand()
    {
        UrlCommands::handleURL(QStringLiteral("quillo://ayarlar"));
        QTRY_VERIFY(WindowManager::shared().keys().contains(QStringLiteral("ayarlar")));
        WindowManager::shared().close(QStringLiteral("ayarlar"));
        QTRY_VERIFY(!WindowManager::shared().keys().contains(QStringLiteral("ayarlar")));
    }

    void trayRowsShowTheBindingsAndTheKeepAwakeState()
    {
        KeepAwake::shared().turnOn(60);
        std::unique_ptr<QMenu> menu(TrayMenu::create());
        const QList<QAction*> rows = menu->actions();
        const auto expected = [](const char* title, uint32_t id) {
            const auto [key, mods] = Hotkeys::shared().binding(id);
            return QString::fromUtf8(title) + QStringLiteral("  ") + Hotkeys::describe(key, mods);
        };
        QCOMPARE(rows.at(0)->text(), expected("Alan yakala", Hotkeys::kAreaCapture));
        QCOMPARE(rows.at(1)->text(), expected("Pencere yakala", Hotkeys::kWindowCapture));
        QCOMPARE(rows.at(2)->text(), expected("Tam ekran yakala", Hotkeys::kFullCapture));
        QCOMPARE(rows.at(4)->text(), expected("Pano geçmişi", Hotkeys::kPastePanel));
        QCOMPARE(rows.at(5)->text(), expected("Dosya rafı", Hotkeys::kShelf));

        // Checked while running for a time; choosing it then turns it off.
        QAction* awake = rows.at(6);
        QVERIFY(awake->isChecked());
        awake->trigger();
        QVERIFY(!KeepAwake::shared().isOn());
        emit menu->aboutToShow();
        QVERIFY(!menu->actions().at(6)->isChecked());
        menu->actions().at(6)->trigger();
        QCOMPARE(int(KeepAwake::shared().mode().kind()), int(Kind::Indefinite));
        KeepAwake::shared().turnOff();
    }
};

QUILLO_TEST_MAIN(UrlCommandsWiringTest)
#include "test_urlcommands_wiring.moc"
