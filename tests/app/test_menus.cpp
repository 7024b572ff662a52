/*
 * Triggers menu rows, menu items and their keys, and compares what the command recorder or the
 * windows saw with what was expected. The main menu is built and installed once and shared by the
 * tests, while a fresh recorder is installed before each of them, so calls from one test cannot
 * show up in the next. Tests of titles and structure read the actions of a menu directly. Tests of
 * keys first need a shown, active window, because the menu's shortcuts are tied to the window that
 * holds them.
 */
#include "CommandRecorder.h"
#include "support/TestMain.h"

#include "app/ClosureMenuItem.h"
#include "app/MainMenu.h"
#include "app/TrayMenu.h"
#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "platform/Defaults.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTextLayout>
#include <QVBoxLayout>
#include <memory>

namespace {

// A view that takes the edit commands the way our own views do: by slots.
class EditableView : public QWidget {
    Q_OBJECT
public:
    QStringList received;
    // A plain QWidget has the policy Qt::NoFocus. StrongFocus lets this view take the focus by Tab
    // and by click, as a real editing view does.
    EditableView() { setFocusPolicy(Qt::StrongFocus); }
public slots:
    // Takes no arguments and only notes its name, so the list shows both which commands arrived
    // and in what order.
    void undo() { received << QStringLiteral("undo"); }
    void redo() { received << QStringLiteral("redo"); }
};

// "Title|Ctrl+," per item, "-" for a separator.
QStringList describe(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        // An item without a shortcut comes out as "Title|" with nothing after the bar.
        // PortableText spells the keys the same in each locale, so the expected strings can be
        // fixed. Submenus are not entered.
        if (a->isSeparator())
            out << QStringLiteral("-");
        else
            out << a->text() + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
    }
    return out;
}

QAction* findAction(QMenu* menu, const QString& text)
{
    // Goes through the list of shortcut items and not the direct children of the menu, since the
    // edit items sit one level down in a submenu. The text must match exactly, in the language the
    // menu was built in, and the first match is returned.
    for (QAction* a : MainMenu::shortcutActions(menu)) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

class MenusTest : public QObject {
    Q_OBJECT

private:
    CommandRecorder m_recorder;
    // The tray menu ends with the actions of this menu and normal windows receive its shortcut
    // items, so tests compare against these same QAction objects.
    QMenu* m_main = nullptr;

    // Shows and activates a window, and hands it to the caller, who keeps it alive for as long as
    // the test needs it. A window that does not become active gives only a warning here, because
    // QVERIFY leaves with a plain return and cannot be used in a function that returns a value.
    std::unique_ptr<QWidget> shownWindow(QWidget* content = nullptr)
    {
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // Adding the content to the layout makes it a child of the window. The caller's raw
        // pointer stays valid while the window lives and must not be deleted separately.
        if (content)
            layout->addWidget(content);
        window->resize(200, 100);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window did not become active");
        return window;
    }

private slots:
    void initTestCase()
    {
        m_main = MainMenu::build();
        MainMenu::install(m_main);
    }

    void init()
    {
        // Assigning a new recorder clears calls, shortcuts and the keep-awake flag together. It is
        // installed again each time because a test may put in commands of its own, as
        // trayRowSurvivesARebuildDuringItsCommand does.
        m_recorder = CommandRecorder();
        m_recorder.install();
    }

    void closureMenuItemRunsItsAction()
    {
        int runs = 0;
        // The closure holds a reference to runs, so runs is declared first and outlives the item.
        ClosureMenuItem item(QStringLiteral("Bir"), [&runs] { ++runs; });
        QVERIFY(item.shortcut().isEmpty());
        // Both ways in must run the closure once each: trigger() takes runs from 0 to 1 and fire()
        // takes it to 2.
        item.trigger();
        item.fire();
        QCOMPARE(runs, 2);
    }

    void trayRows_data()
    {
        QTest::addColumn<bool>("withShortcuts");
        QTest::addColumn<QStringList>("titles");
        // A binding is added to the title after two spaces. The keep-awake and settings rows have
        // none in either data set, so their titles stay the same.
        QTest::newRow("bindings") << true
                                  << QStringList{QString::fromUtf8("Alan yakala  ⌃⌥A"),
                                                 QString::fromUtf8("Pencere yakala  ⇧⌘1"),
                                                 QString::fromUtf8("Tam ekran yakala  ⌃⌥3"),
                                                 "-",
                                                 QString::fromUtf8("Pano geçmişi  ⇧⌘V"),
                                                 QString::fromUtf8("Dosya rafı  ⇧⌘0"),
                                                 QString::fromUtf8("Uyanık Tut"),
                                                 "-",
                                                 QString::fromUtf8("Ayarları Aç")};
        // With no binding known the title must be bare, without the two spaces left hanging at its
        // end.
        QTest::newRow("no bindings known") << false
                                           << QStringList{"Alan yakala", "Pencere yakala", "Tam ekran yakala", "-",
                                                          QString::fromUtf8("Pano geçmişi"),
                                                          QString::fromUtf8("Dosya rafı"),
                                                          QString::fromUtf8("Uyanık Tut"), "-",
                                                          QString::fromUtf8("Ayarları Aç")};
    }

    void trayRows()
    {
        QFETCH(bool, withShortcuts);
        QFETCH(QStringList, titles);
        if (withShortcuts) {
            // The bindings are listed in another order than the rows, so each row has to find its
            // own by key and not by position.
            m_recorder.shortcuts = {{TrayMenu::PastePanel, QString::fromUtf8("⇧⌘V")},
                                    {TrayMenu::AreaCapture, QString::fromUtf8("⌃⌥A")},
                                    {TrayMenu::WindowCapture, QString::fromUtf8("⇧⌘1")},
                                    {TrayMenu::Shelf, QString::fromUtf8("⇧⌘0")},
                                    {TrayMenu::FullCapture, QString::fromUtf8("⌃⌥3")}};
        }
        // The bindings must be set before this call, because the row titles take them up as text.
        std::unique_ptr<QMenu> menu(TrayMenu::create());
        const QList<QAction*> actions = menu->actions();
        // Strictly more actions than titles, so that actions[titles.size()], the separator read
        // further down, is a valid index.
        QVERIFY(actions.size() > titles.size());
        QStringList seen;
        for (int i = 0; i < titles.size(); ++i)
            seen << (actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text());
        QCOMPARE(seen, titles);
        // The key is shown as text only. The action itself must carry no shortcut.
        for (QAction* a : actions.mid(0, titles.size()))
            QVERIFY(a->shortcut().isEmpty());

        // The main menu's submenus follow, after a separator.
        QVERIFY(actions[titles.size()]->isSeparator());
        // This compares pointers: the tray menu holds the main menu's own actions and not copies
        // of them.
        QCOMPARE(actions.mid(titles.size() + 1), m_main->actions());
    }

    void trayRowsRunTheirCommands()
    {
        std::unique_ptr<QMenu> menu(TrayMenu::create());
        // The program's own rows are 0 to 8. Rows 3 and 7 are separators, which leaves seven
        // commands for the seven calls expected below, in row order.
        for (int i = 0; i < 9; ++i) {
            if (!menu->actions()[i]->isSeparator())
                menu->actions()[i]->trigger();
        }
        QCOMPARE(m_recorder.calls, QStringList({"yakala:alan", "yakala:pencere", "yakala:tam", "pano.show", "raf",
                                                "uyanik.toggle", "ayarlar"}));
    }

    void trayMenuIsRebuiltWhenItOpens()
    {
        std::unique_ptr<QMenu> menu(TrayMenu::create());
        // Looks the row up afresh on each use, because a rebuild replaces the rows and a pointer
        // kept from before would point at an old one. Index 6 follows three captures, a separator,
        // the clipboard row and the shelf row.
        auto keepAwakeItem = [&menu] { return menu->actions().at(6); };
        QVERIFY(keepAwakeItem()->isCheckable());
        QVERIFY(!keepAwakeItem()->isChecked());

        // Keep-awake went on (for a time, say) and the area key was rebound.
        m_recorder.keepAwakeOn = true;
        m_recorder.shortcuts[TrayMenu::AreaCapture] = QString::fromUtf8("⌃⌥A");
        // Emitting the signal by hand does what opening the menu would do, without a popup that
        // holds the mouse and keyboard.
        emit menu->aboutToShow();
        QVERIFY(keepAwakeItem()->isChecked());
        QCOMPARE(menu->actions().at(0)->text(), QString::fromUtf8("Alan yakala  ⌃⌥A"));
        // Nine rows, one separator and the main menu's entries: the rebuild must replace the old
        // content and not append to it.
        QCOMPARE(menu->actions().size(), 9 + 1 + m_main->actions().size());

        // Choosing it then asks for the switch (off, from any mode but off).
        keepAwakeItem()->trigger();
        // Exactly one call, so neither building the menu nor checking the item during the rebuild
        // ran the command.
        QCOMPARE(m_recorder.calls, QStringList({"uyanik.toggle"}));
        m_recorder.keepAwakeOn = false;
        emit menu->aboutToShow();
        QVERIFY(!keepAwakeItem()->isChecked());
    }

    // A row's command may run an event loop of its own, during which the menu
    // opens again and is rebuilt: the row keeps living until its command ends.
    void trayRowSurvivesARebuildDuringItsCommand()
    {
        std::unique_ptr<QMenu> menu(TrayMenu::create());
        // The QPointer turns null when the action is deleted, which makes it possible to ask about
        // the row's life without touching freed memory.
        QPointer<QAction> chosen = menu->actions().at(5); // "Dosya rafı"
        bool aliveAfterRebuild = false;
        UrlCommands::Commands c;
        // Runs while the row's trigger() is still on the stack. The result is noted here, inside
        // the command, since that is the moment at which the old row must still exist.
        c.toggleShelf = [&] {
            emit menu->aboutToShow();
            aliveAfterRebuild = !chosen.isNull();
        };
        // Replaces the recorder's commands for this test, so nothing is expected in
        // m_recorder.calls.
        UrlCommands::setCommands(c);
        chosen->trigger();
        QVERIFY(aliveAfterRebuild);
        // The old row has left the menu by now although the object is still alive. Leaving the
        // menu and being deleted are two separate steps.
        QVERIFY(!menu->actions().contains(chosen.data()));
        // The replaced rows are gone once the loop turns.
        QTRY_VERIFY(chosen.isNull());
        QCOMPARE(menu->actions().size(), 9 + 1 + m_main->actions().size());
    }

    void mainMenuTree()
    {
        std::unique_ptr<QMenu> root(MainMenu::build());
        QStringList titles;
        // The lambda menu(i) below uses the submenu of each entry without asking, so an entry
        // without one must stop the test here.
        for (QAction* top : root->actions()) {
            QVERIFY(top->menu());
            titles << top->text();
        }
        QCOMPARE(titles, QStringList({"Quillo", QString::fromUtf8("Düzen"), "Pencere"}));

        const auto menu = [&root](int i) { return root->actions().at(i)->menu(); };
        QCOMPARE(describe(menu(0)), QStringList({QString::fromUtf8("Ayarlar…|Ctrl+,"), "-", "Gizle|Ctrl+H",
                                                 QString::fromUtf8("Çık|Ctrl+Q")}));
        QCOMPARE(describe(menu(1)),
                 QStringList({"Geri Al|Ctrl+Z", "Yinele|Ctrl+Shift+Z", "-", "Kes|Ctrl+X", "Kopyala|Ctrl+C",
                              QString::fromUtf8("Yapıştır|Ctrl+V"), QString::fromUtf8("Tümünü Seç|Ctrl+A")}));
        QCOMPARE(describe(menu(2)), QStringList({"Kapat|Ctrl+W", QString::fromUtf8("Küçült|Ctrl+M")}));
        // With Qt::WindowShortcut a key acts only while the window that holds the action is
        // active. That is why each normal window has to be given these actions.
        for (QAction* a : MainMenu::shortcutActions(root.get()))
            QCOMPARE(a->shortcutContext(), Qt::WindowShortcut);
    }

    void appShortcutsFromAnyWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("call");
        QTest::newRow("Ctrl+, settings") << int(Qt::Key_Comma) << "ayarlar";
        QTest::newRow("Ctrl+Q quit") << int(Qt::Key_Q) << "quit";
    }

    void appShortcutsFromAnyWindow()
    {
        QFETCH(int, key);
        QFETCH(QString, call);
        auto* field = new QLineEdit();
        auto window = shownWindow(field);
        field->setFocus();
        // The key goes to a focused text field and not to the bare window, so the test also shows
        // that the field does not swallow it.
        QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
        QTRY_COMPARE(m_recorder.calls, QStringList({call}));
    }

    void redoGoesToTheFocusedView()
    {
        auto* view = new EditableView();
        auto window = shownWindow(view);
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        // Redo comes first on purpose: the order "redo", "undo" proves that Ctrl+Shift+Z is not
        // taken for Ctrl+Z with an extra modifier.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(view->received, QStringList({"redo", "undo"}));
    }

    void editItemsReachTheFocusedTextField()
    {
        auto* field = new QLineEdit();
        auto window = shownWindow(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // The line edit joins characters typed in a row into one undo step, so a single undo goes
        // from "abc" to the empty text and a single redo brings all three back.
        QTest::keyClicks(field, QStringLiteral("abc"));
        // Chosen from a menu: the field gets the commands.
        findAction(m_main, QStringLiteral("Geri Al"))->trigger();
        QCOMPARE(field->text(), QString());
        findAction(m_main, QStringLiteral("Yinele"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("abc"));
        findAction(m_main, QString::fromUtf8("Tümünü Seç"))->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("abc"));
        // A command the focused field does not have must be reported as not delivered.
        QVERIFY(!MainMenu::sendEditCommand("noSuchCommand"));
    }

    void ownShortcutOfAWindowWins()
    {
        auto* view = new EditableView();
        // Put together by hand because shownWindow shows its window at once, and here the window's
        // own shortcut has to exist before that.
        auto window = std::make_unique<QWidget>();
        (new QVBoxLayout(window.get()))->addWidget(view);
        int own = 0;
        // Two active shortcuts with the same key in one window are ambiguous to Qt, which then
        // does not emit activated. A count of 1 therefore shows that the menu's undo gave way, not
        // just that both were present.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), window.get());
        connect(shortcut, &QShortcut::activated, this, [&own] { ++own; });
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(own, 1);
        QVERIFY(view->received.isEmpty());
        // The other keys of the menu still act there.
        QTest::keyClick(view, Qt::Key_Comma, Qt::ControlModifier);
        QTRY_COMPARE(m_recorder.calls, QStringList({"ayarlar"}));
    }

    void windowItems()
    {
        auto window = shownWindow();
        QCOMPARE(MainMenu::keyWindow(), window.get());
        QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(window->isMinimized());
        // Window shortcuts need an active window, so the minimized window has to be restored and
        // activated before Ctrl+W can reach it.
        window->showNormal();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
        // Closing only hides the window, since WA_DeleteOnClose is not set. The unique_ptr still
        // owns it and may ask about its visibility.
        QTRY_VERIFY(!window->isVisible());
    }

    void hideHidesEveryWindow()
    {
        auto first = shownWindow();
        auto second = shownWindow();
        // A tool window gets no menu shortcuts itself, but the hide command given in another
        // window must reach it too.
        auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
        panel->show();
        QTest::keyClick(second.get(), Qt::Key_H, Qt::ControlModifier);
        QTRY_VERIFY(!first->isVisible() && !second->isVisible() && !panel->isVisible());
    }

    void panelsAndPopupsGetNoShortcuts()
    {
        auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
        auto popup = std::make_unique<QWidget>(nullptr, Qt::Popup);
        panel->show();
        popup->show();
        auto window = shownWindow();
        QVERIFY(panel->actions().isEmpty());
        QVERIFY(popup->actions().isEmpty());
        // The normal window is the counterpart: it has the menu's items, so the empty lists above
        // are not just the result of shortcuts missing everywhere.
        QCOMPARE(window->actions(), MainMenu::shortcutActions(m_main));
        popup->hide();
    }

    // In Arabic the shortcut still reads in key order: ⇧ left of ⌘ left of 2.
    void trayShortcutKeepsKeyOrderRightToLeft()
    {
        // The title is taken while the interface is Arabic, then the settings are removed and the
        // interface is started again before the first check. A failed check leaves the function at
        // once and would otherwise pass the Arabic interface on to later tests.
        Defaults::standard().set("AppleLanguages", QVariantList{QStringLiteral("ar")});
        Defaults::standard().set("dilSecildi", true);
        AppLanguage::startInterface();
        m_recorder.shortcuts = {{TrayMenu::AreaCapture, QString::fromUtf8("⇧⌘2")}};
        std::unique_ptr<QMenu> menu(TrayMenu::create());
        const QString title = menu->actions().at(0)->text();
        Defaults::standard().remove("AppleLanguages");
        Defaults::standard().remove("dilSecildi");
        AppLanguage::startInterface();
        QVERIFY(AppLanguage::isRTL(QStringLiteral("ar")));

        QTextLayout layout(title, menu->font());
        QTextOption option;
        // ⇧ and ⌘ have no direction of their own in the bidirectional algorithm. In a
        // right-to-left paragraph they would run from right to left unless the title itself holds
        // the shortcut together.
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QTextLine line = layout.lineAt(0);
        // Gives the horizontal place of the first occurrence of a character, so a smaller value
        // means further left on the line.
        const auto x = [&](QChar c) { return line.cursorToX(title.indexOf(c)); };
        QVERIFY2(x(QChar(0x21E7)) < x(QChar(0x2318)) && x(QChar(0x2318)) < x(QLatin1Char('2')), qPrintable(title));
    }

    // Every title is a key of the translation tables (the product name aside).
    void titlesAreTranslated()
    {
        // Must come before the menus are built, since titles are translated at that time.
        Tr::install(QStringLiteral("en"));
        std::unique_ptr<QMenu> root(MainMenu::build());
        std::unique_ptr<QMenu> tray(TrayMenu::create());
        QStringList titles;
        // Only the first nine rows are new. The rest belong to m_main, which was built in Turkish
        // before the switch and would bring Turkish titles into the list.
        for (QAction* a : tray->actions().mid(0, 9))
            titles << a->text();
        for (QAction* top : root->actions()) {
            titles << top->text();
            for (QAction* a : top->menu()->actions())
                titles << a->text();
        }
        // Separators have an empty text. Without them, and without the product name, 7 tray titles
        // and 13 main menu titles remain.
        titles.removeAll(QString());
        titles.removeAll(QStringLiteral("Quillo"));
        // Turkish is restored before the comparison, so that a failure does not leave English
        // behind for other tests.
        Tr::install(QStringLiteral("tr"));
        QCOMPARE(titles, QStringList({"Capture Area", "Capture Window", "Capture Full Screen", "Clipboard History",
                                      "File Shelf", "Keep Awake", "Open Settings", QString::fromUtf8("Settings…"),
                                      "Hide", "Quit", "Edit", "Undo", "Redo", "Cut", "Copy", "Paste", "Select All",
                                      "Window", "Close", "Minimize"}));
    }
};

// The moc output is included below because the Q_OBJECT classes are defined in this source file.
// It has to come after both of them.
QUILLO_TEST_MAIN(MenusTest)
#include "test_menus.moc"
