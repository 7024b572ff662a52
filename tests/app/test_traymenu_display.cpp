// The tray menu as a real popup: filled afresh as it opens, chosen from with
// the keyboard and the mouse.
#include "CommandRecorder.h"
#include "support/TestMain.h"

#include "app/TrayMenu.h"

#include <QMenu>
#include <memory>

class TrayMenuDisplayTest : public QObject {
    Q_OBJECT

private:
    CommandRecorder m_recorder;
    std::unique_ptr<QMenu> m_menu;

    void openAfreshWith(bool keepAwakeOn, const QString& areaShortcut)
    {
        m_recorder.keepAwakeOn = keepAwakeOn;
        m_recorder.shortcuts[TrayMenu::AreaCapture] = areaShortcut;
        m_menu->popup(QPoint(400, 300));
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(m_menu.get()));
        QCOMPARE(m_menu->actions().at(0)->text(), QString::fromUtf8("Alan yakala  ") + areaShortcut);
        QCOMPARE(m_menu->actions().at(6)->isChecked(), keepAwakeOn);
    }

private slots:
    void init()
    {
        m_recorder = CommandRecorder();
        m_recorder.install();
        m_menu.reset(TrayMenu::create());
    }

    void cleanup() { m_menu.reset(); }

    void keyboard()
    {
        openAfreshWith(true, QString::fromUtf8("⌃⌥A"));
        QTest::keyClick(m_menu.get(), Qt::Key_Down);
        QTest::keyClick(m_menu.get(), Qt::Key_Down);
        QTest::keyClick(m_menu.get(), Qt::Key_Return);
        QTRY_COMPARE(m_recorder.calls, QStringList({"yakala:pencere"}));
        QTRY_VERIFY(!m_menu->isVisible());
    }

    void mouse()
    {
        openAfreshWith(false, QString::fromUtf8("⇧⌘2"));
        m_menu->hide();
        openAfreshWith(true, QString::fromUtf8("⌥A"));
        QAction* settings = m_menu->actions().at(8);
        QTest::mouseClick(m_menu.get(), Qt::LeftButton, {}, m_menu->actionGeometry(settings).center());
        QTRY_COMPARE(m_recorder.calls, QStringList({"ayarlar"}));
    }
};

QUILLO_TEST_MAIN(TrayMenuDisplayTest)
#include "test_traymenu_display.moc"
