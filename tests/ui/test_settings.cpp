// The settings window and its pages, headless: fake hot keys, power
// assertions, permissions and clipboard, the folder chooser injected.
#include "app/WindowContent.h"
#include "clipboard/ClipboardStore.h"
#include "keepawake/KeepAwake.h"
#include "language/Tr.h"
#include "platform/Defaults.h"
#include "platform/Permissions.h"
#include "plvortak/PLVYapimci.h"
#include "shelf/Shelf.h"
#include "support/FakeClipboardSetup.h"
#include "support/FakeHotKeyCenter.h"
#include "support/FakePowerAssertion.h"
#include "support/TestMain.h"
#include "system/Hotkeys.h"
#include "system/LoginItem.h"
#include "system/ShortcutRow.h"
#include "system/WindowManager.h"
#include "theme/ElidedLabel.h"
#include "theme/SegmentedPicker.h"
#include "theme/Stepper.h"
#include "theme/Switch.h"
#include "theme/SymbolLabel.h"
#include "theme/Theme.h"
#include "ui/CaptureSettings.h"
#include "ui/ClipboardSettings.h"
#include "ui/GeneralSettings.h"
#include "ui/SettingsView.h"
#include "updater/UpdateSettings.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <memory>

using Tab = SettingsView::Tab;
// The test tables store their column values as QVariant, so this type and the next are declared as
// metatypes for addColumn() and QFETCH.
Q_DECLARE_METATYPE(std::optional<SettingsView::Tab>)
Q_DECLARE_METATYPE(Qt::LayoutDirection)

namespace {

// The two names only have to differ: after clearing, a test looks for each file by name to tell
// whose image was kept.
const QString kImageX = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa.png");
const QString kImageY = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbb.png");

// Builds one history entry as a JSON object. The number n makes id, hash and date distinct, so no
// two entries of a test count as the same one: entry(3, ...) gets an id ending in 000000000003, a
// hash of 63 zeros and a 3, and the date 799999997. A greater n means a smaller date. Kind and
// file name go in unescaped, so they must not hold quotes or backslashes.
QString entry(int n, const QString& kind, const QString& imageFile, bool pinned)
{
    const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    const QString hash = QString::number(n).rightJustified(64, QLatin1Char('0'));
    // The two-argument arg() fills %1 and %2 in one pass, the next call fills %3, and the last
    // fills %4 and %5. The object stays open here because the field that follows depends on the
    // kind; the return adds the closing brace.
    QString json = QStringLiteral(R"({"id":"%1","kind":"%2","date":%3,"pinned":%4,"hash":"%5")")
                       .arg(id, kind)
                       .arg(800000000 - n)
                       .arg(pinned ? "true" : "false", hash);
    // An image entry names its file and has no text; every other kind gets a text made from n and
    // ignores imageFile, which is why callers pass {} there.
    if (kind == QLatin1String("image"))
        json += QStringLiteral(R"(,"imageFile":"%1")").arg(imageFile);
    else
        json += QStringLiteral(R"(,"text":"metin %1")").arg(n);
    return json + QLatin1Char('}');
}

// A history folder holding `entries` (JSON objects) and the two image files.
void writeHistory(const QString& folder, const QStringList& entries)
{
    // Creates the history folder as well as the image folder inside it, so this has to come before
    // the JSON file is opened.
    QDir().mkpath(folder + "/resimler");
    QFile file(folder + "/pano.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("[" + entries.join(QLatin1Char(',')) + "]").toUtf8());
    // Both images are written whatever the entries refer to. They must exist before a store is
    // built on the folder, so that a file found missing later was removed by the store.
    for (const QString& name : {kImageX, kImageY}) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(folder + "/resimler/" + name, "PNG"));
    }
}

// The autostart folder inside the test's own root. Tests put a plain file at this path to make
// writing the login entry fail, and cleanup() removes whichever of the two it finds.
QString autostartFolder()
{
    return QuilloTest::root() + "/home/.config/autostart";
}

// Every text a user reads in a widget tree, in tree order.
QStringList visibleTexts(QWidget* root)
{
    // Hidden widgets are included too, since nothing here checks visibility, and root itself is
    // not looked at. everyTextIsTranslated() pairs two such lists by index, so the order must
    // depend on the widget tree alone and not on the language.
    QStringList texts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* picker = qobject_cast<SegmentedPicker*>(w))
            for (int i = 0; i < picker->count(); ++i)
                texts << picker->segmentText(i);
    }
    return texts;
}

} // namespace

// The tests drive the same process-wide objects as the program: window manager, hot keys,
// keep-awake, shelf and stored defaults. Hot keys and power assertions end in the two fakes held
// here. init() and cleanup() reset permissions, language, windows, keep-awake and the autostart
// entry, but not the stored defaults, so a test that depends on a key sets or removes it itself,
// as editorSwitch() does.
class TestSettings : public QObject {
    Q_OBJECT

private:
    FakeHotKeyCenter center;
    ScopedFakePowerAssertion power;

private slots:
    void initTestCase()
    {
        // The fake has to be the shared center before install() registers the hot keys, or they
        // would go to another center and the counts in recordingEndsWithItsPage() would not hold.
        HotKeyCenter::setShared(&center);
        Hotkeys::shared().install();
        WindowContent::install();
    }

    void init()
    {
        // Each test starts with both permissions granted and the interface in Turkish, the
        // language the expected texts are written in. A test that needs something else overrides
        // it after this point.
        Permissions::setScreenRecordingCheckForTesting([] { return true; });
        Permissions::setAccessibilityCheckForTesting([] { return true; });
        Tr::install(QStringLiteral("tr"));
    }

    void cleanup()
    {
        // Windows are closed first and waited for, because a key may leave the list only after the
        // event loop has run. A window left over would carry its page, and perhaps a running
        // recording, into the next test.
        WindowManager& wm = WindowManager::shared();
        for (const QString& key : wm.keys())
            wm.close(key);
        QTRY_VERIFY(wm.keys().isEmpty());
        KeepAwake::shared().turnOff();
        // The chooser and the permission checks may be lambdas that refer to locals of the test
        // that just returned, so they have to be replaced before anything calls them again.
        CaptureSettings::setFolderChooser({});
        Permissions::setScreenRecordingCheckForTesting({});
        Permissions::setAccessibilityCheckForTesting({});
        // The path can hold a real folder or the plain file a test put there. removeRecursively()
        // deals with the folder and QFile::remove() with the file; the call that does not fit does
        // nothing.
        QDir(autostartFolder()).removeRecursively();
        QFile::remove(autostartFolder());
    }

    // The shared pointer refers to a member of this object, so it is cleared before that member is
    // destroyed.
    void cleanupTestCase() { HotKeyCenter::setShared(nullptr); }

    // --- The window ----------------------------------------------------------

    void tabFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<SettingsView::Tab>>("tab");
        QTest::newRow("Genel") << "Genel" << std::optional(Tab::genel);
        QTest::newRow("Pano") << "Pano" << std::optional(Tab::pano);
        QTest::newRow("Görüntü") << "Görüntü" << std::optional(Tab::goruntu);
        QTest::newRow("Güncelleme") << "Güncelleme" << std::optional(Tab::guncelleme);
        // The match is exact: another case, a trailing space, missing dots or an empty text each
        // give no tab rather than the nearest one.
        QTest::newRow("lower case") << "genel" << std::optional<Tab>();
        QTest::newRow("trailing space") << "Pano " << std::optional<Tab>();
        QTest::newRow("without the dots") << "Goruntu" << std::optional<Tab>();
        QTest::newRow("empty") << "" << std::optional<Tab>();
    }

    void tabFromText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<SettingsView::Tab>, tab);
        QCOMPARE(SettingsView::tabFromText(text), tab);
    }

    void windowShowsFourPagesOverTheCredit()
    {
        WindowManager& wm = WindowManager::shared();
        wm.showSettings();
        QWidget* window = wm.window(QStringLiteral("ayarlar"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quillo Ayarları"));
        // The view takes 560 of the window's 620 pixels in height, which leaves a strip of 60
        // below it for the credit.
        QCOMPARE(window->size(), QSize(560, 620));
        auto* view = window->findChild<SettingsView*>();
        QCOMPARE(view->size(), QSize(560, 560));
        QCOMPARE(view->tab(), Tab::genel);
        SegmentedPicker* picker = view->picker();
        QCOMPARE(picker->count(), 4);
        QCOMPARE((QStringList{picker->segmentText(0), picker->segmentText(1), picker->segmentText(2),
                              picker->segmentText(3)}),
                 (QStringList{"Genel", "Pano", "Görüntü", "Güncelleme"}));
        auto* credit = window->findChild<PLVYapimci*>();
        QVERIFY(credit);
        // Both edges are compared in window coordinates: the credit may not start above the view's
        // bottom edge nor end below the window's, so it neither overlaps the page nor gets cut
        // off.
        QVERIFY(credit->mapTo(window, QPoint(0, 0)).y() >= view->mapTo(window, QPoint(0, view->height())).y());
        QVERIFY(credit->mapTo(window, QPoint(0, credit->height())).y() <= 620);
    }

    // Only the chosen page exists; a page chosen again starts afresh.
    void onlyTheChosenPageLives()
    {
        SettingsView view;
        view.show();
        // The QPointer turns null when the page is deleted. A page that was merely hidden would
        // keep it set, and so would one waiting for deleteLater(), since no event loop runs
        // between the click and the check.
        QPointer<QWidget> general = view.findChild<GeneralSettings*>();
        QVERIFY(general);
        const QPoint pano = view.picker()->segmentRect(1).center();
        QTest::mouseClick(view.picker(), Qt::LeftButton, {}, pano);
        QCOMPARE(view.tab(), Tab::pano);
        QVERIFY(general.isNull());
        QCOMPARE(view.findChildren<ClipboardSettings*>().size(), 1);
        QVERIFY(view.page()->isVisible());

        // The sum over all four page types must be 1 for each tab, so this catches an old page
        // left behind as well as a tab that builds no page.
        for (Tab tab : SettingsView::tabs()) {
            view.setTab(tab);
            const int pages = view.findChildren<GeneralSettings*>().size() + view.findChildren<ClipboardSettings*>().size()
                              + view.findChildren<CaptureSettings*>().size()
                              + view.findChildren<UpdateSettings*>().size();
            QCOMPARE(pages, 1);
        }
        // The refresh count belongs to the page object, so zero shows that a new page was built
        // and not an earlier one brought back.
        view.setTab(Tab::genel);
        auto* fresh = view.findChild<GeneralSettings*>();
        QVERIFY(fresh);
        QCOMPARE(fresh->refreshCount(), 0);
    }

    void recordingEndsWithItsPage_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("tab changed") << false;
        QTest::newRow("window closed") << true;
    }

    void recordingEndsWithItsPage()
    {
        QFETCH(bool, closeWindow);
        WindowManager& wm = WindowManager::shared();
        wm.showSettings();
        QWidget* window = wm.window(QStringLiteral("ayarlar"));
        auto* view = window->findChild<SettingsView*>();
        // Five hot keys are registered in the normal state. While a row records, none may be, so
        // that a pressed combination reaches the row instead of setting off its action.
        QCOMPARE(center.registeredCount(), 5);
        view->findChild<GeneralSettings*>()->shortcutRows().at(1)->keyButton()->click();
        QCOMPARE(center.registeredCount(), 0);
        if (closeWindow) {
            // Closing finishes through the event loop, so the test waits for the key to go.
            // Changing the tab needs no wait, as it deletes the page at once.
            wm.close(QStringLiteral("ayarlar"));
            QTRY_VERIFY(wm.keys().isEmpty());
        } else {
            view->setTab(Tab::goruntu);
        }
        // Whichever way the page went, its row must have stopped recording: all five hot keys are
        // back and no row is left marked as the recording one.
        QCOMPARE(center.registeredCount(), 5);
        QVERIFY(!ShortcutRow::recordingRow());
    }

    // --- General page --------------------------------------------------------

    void loginSwitchFollowsTheAutostartEntry()
    {
        GeneralSettings page;
        Switch* login = page.loginSwitch();
        QVERIFY(!login->isChecked());
        // The page is never shown in this test, so isVisible() would be false for every child.
        // isHidden() tells whether the label itself was hidden, which is what the page controls.
        QVERIFY(page.loginErrorLabel()->isHidden());

        // A file where the autostart folder should be: the change fails.
        QDir().mkpath(QuilloTest::root() + "/home/.config");
        QFile blocker(autostartFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::mouseClick(login, Qt::LeftButton);
        // The switch shows the state of the entry and not the click: the write failed, no entry
        // exists, so it is off again and the label gives the reason.
        QVERIFY(!login->isChecked());
        QVERIFY(!page.loginErrorLabel()->isHidden());
        QVERIFY(page.loginErrorLabel()->text().startsWith(QStringLiteral("Girişte açma ayarlanamadı: ")));
        QCOMPARE(page.loginErrorLabel()->palette().color(QPalette::WindowText), Theme::red());

        // Unblocked, the next try succeeds and the red line goes.
        QVERIFY(QFile::remove(autostartFolder()));
        QTest::mouseClick(login, Qt::LeftButton);
        QVERIFY(login->isChecked());
        QVERIFY(page.loginErrorLabel()->isHidden());
        QVERIFY(QFile::exists(LoginItem::entryPath()));
        // A page built now reads the entry.
        QVERIFY(GeneralSettings().loginSwitch()->isChecked());

        // Switching off deletes the entry file itself, and the last check looks at the disk rather
        // than trusting the switch.
        QTest::mouseClick(login, Qt::LeftButton);
        QVERIFY(!login->isChecked());
        QVERIFY(!QFile::exists(LoginItem::entryPath()));
    }

    void keepDisplaySwitch_data()
    {
        QTest::addColumn<bool>("awake");
        QTest::newRow("keep-awake on: the assertion changes kind") << true;
        QTest::newRow("keep-awake off: only stored") << false;
    }

    void keepDisplaySwitch()
    {
        QFETCH(bool, awake);
        KeepAwake& keepAwake = KeepAwake::shared();
        // KeepAwake is shared between tests, so the display setting is put to a known value first;
        // the click below then always goes from on to off.
        keepAwake.setKeepDisplayOn(true);
        if (awake)
            keepAwake.turnOnIndefinitely();
        // Forgets the assertions taken during the setup, so that in the keep-awake off case an
        // empty list means the click touched no assertion.
        power->events.clear();
        GeneralSettings page;
        QVERIFY(page.keepDisplaySwitch()->isChecked());

        QTest::mouseClick(page.keepDisplaySwitch(), Qt::LeftButton);
        QVERIFY(!keepAwake.keepDisplayOn());
        QCOMPARE(Defaults::standard().boolValue(QStringLiteral("uyanikEkran")), std::optional<bool>(false));
        if (awake) {
            // Exactly one assertion is held after the change: the one for the display was replaced
            // by the one for the system, not joined by it.
            QCOMPARE(power->held.size(), 1);
            QCOMPARE(power->heldKind(), PowerAssertion::Kind::PreventUserIdleSystemSleep);
        } else {
            QVERIFY(power->events.isEmpty());
        }
        // Changed elsewhere, the switch follows.
        keepAwake.setKeepDisplayOn(true);
        QVERIFY(page.keepDisplaySwitch()->isChecked());
        if (awake)
            QCOMPARE(power->heldKind(), PowerAssertion::Kind::PreventUserIdleDisplaySleep);
    }

    void shelfSwitchIsBoundBothWays()
    {
        Shelf& shelf = Shelf::shared();
        // The shelf is shared, so its setting is fixed before the page reads it. The test then
        // goes one way by a click, checked in the shelf and in the defaults, and the other way
        // through the shelf, checked in the switch.
        shelf.setAutoShow(true);
        GeneralSettings page;
        QVERIFY(page.shelfSwitch()->isChecked());
        QTest::mouseClick(page.shelfSwitch(), Qt::LeftButton);
        QVERIFY(!shelf.autoShow());
        QCOMPARE(Defaults::standard().boolValue(QStringLiteral("rafOtomatik")), std::optional<bool>(false));
        shelf.setAutoShow(true);
        QVERIFY(page.shelfSwitch()->isChecked());
    }

    void permissionsButtonOpensOnboarding()
    {
        GeneralSettings page;
        page.permissionsButton()->click();
        // Only the key is checked; the opened window stays until cleanup() closes it.
        QVERIFY(WindowManager::shared().keys().contains(QStringLiteral("tanitim")));
    }

    // A permission granted meanwhile shows within a tick, also while a popup
    // runs its own loop over the page.
    void permissionLabelFlipsUnderAPopup()
    {
        bool screen = false;
        // The check reads the local variable through a reference, so setting it later is enough to
        // grant the permission. cleanup() takes the lambda out again.
        Permissions::setScreenRecordingCheckForTesting([&] { return screen; });
        GeneralSettings page;
        page.show();
        SymbolLabel* label = page.screenRecordingLabel();
        QCOMPARE(label->symbol(), QStringLiteral("exclamationmark.circle"));
        QCOMPARE(label->color(), Theme::orange());
        QCOMPARE(label->text(), QStringLiteral("Ekran Kaydı"));
        QCOMPARE(page.refreshTimer()->interval(), 2000);

        QMenu menu;
        menu.addAction(QStringLiteral("bir"));
        bool flippedInside = false;
        QElapsedTimer clock;
        QTimer watch;
        watch.setInterval(20);
        // Runs every 20 ms inside the menu's own event loop. It grants the permission at its first
        // tick, then only watches for the page's refresh timer to turn the label. After 4000 ms it
        // closes the menu regardless, because exec() would otherwise never return in a failing
        // run.
        connect(&watch, &QTimer::timeout, &menu, [&] {
            screen = true;
            if (label->property("granted").toBool()) {
                flippedInside = true;
                menu.close();
            } else if (clock.elapsed() > 2000 + 2000) {
                menu.close();
            }
        });
        clock.start();
        watch.start();
        // exec() blocks here until the watch closes the menu, so any refresh seen meanwhile came
        // from a timer running in this nested loop.
        menu.exec(page.mapToGlobal(QPoint(10, 10)));
        watch.stop();
        QVERIFY(flippedInside);
        // One refresh interval of 2000 ms plus a second of slack for a slow machine. This is
        // tighter than the 4000 ms at which the watch gives up.
        QVERIFY(clock.elapsed() <= 2000 + 1000);
        QCOMPARE(label->symbol(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(label->color(), Theme::green());
        QVERIFY(page.refreshCount() >= 1);
    }

    // --- Clipboard page ------------------------------------------------------

    void stepperStartsFromTheStoredLimit_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("afterUp");
        QTest::addColumn<int>("afterDown");
        // The rows imply a range of 50 to 5000, steps of 50 and a default of 500 for an absent or
        // unreadable value. A stored 10 shows as 50 and cannot go lower. 73 is shown as it is and
        // not rounded: up gives 123, while down would give 23 and stops at 50. 6000 shows as 5000,
        // stays there on up and goes to 4950 on down.
        QTest::newRow("absent") << QVariant() << 500 << 550 << 450;
        QTest::newRow("below the range") << QVariant(10) << 50 << 100 << 50;
        QTest::newRow("off the steps") << QVariant(73) << 73 << 123 << 50;
        QTest::newRow("above the range") << QVariant(6000) << 5000 << 5000 << 4950;
        QTest::newRow("not a number") << QVariant(QStringLiteral("çok")) << 500 << 550 << 450;
    }

    void stepperStartsFromTheStoredLimit()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        QFETCH(int, afterUp);
        QFETCH(int, afterDown);
        FakeClipboardSetup setup;
        if (stored.isValid())
            Defaults::standard().set(QStringLiteral("panoSinir"), stored);
        ClipboardStore store(setup.folder.path());
        // Each direction gets a page of its own, built on the stored value, because the first
        // click may have changed both the stepper and the default.
        for (const int step : {1, -1}) {
            ClipboardSettings page(store);
            Stepper* stepper = page.limitStepper();
            QCOMPARE(stepper->value(), shown);
            QCOMPARE(stepper->title(), QStringLiteral("En fazla %1 öğe tut (sabitlenenler hariç)").arg(shown));
            (step > 0 ? stepper->incrementButton() : stepper->decrementButton())->click();
            const int expected = step > 0 ? afterUp : afterDown;
            QCOMPARE(stepper->value(), expected);
            // At an end of the range the click changes nothing, as with 10 going down or 6000
            // going up, so no particular stored value is expected then.
            if (expected != shown)
                QCOMPARE(Defaults::standard().intValue(QStringLiteral("panoSinir")), std::optional<qlonglong>(expected));
            // Back to the case's stored value for the other direction.
            if (stored.isValid())
                Defaults::standard().set(QStringLiteral("panoSinir"), stored);
            else
                Defaults::standard().remove(QStringLiteral("panoSinir"));
        }
    }

    // A lower limit removes nothing at once; the next copy trims to it.
    void lowerLimitTrimsAtTheNextCopy()
    {
        FakeClipboardSetup setup;
        // The limit of 100 lies above the 60 copies made below, so nothing is trimmed while the
        // history fills.
        Defaults::standard().set(QStringLiteral("panoSinir"), qlonglong(100));
        ClipboardStore store(setup.folder.path());
        for (int i = 0; i < 60; ++i) {
            // The board holds one text at a time, so each copy has to be polled before the next
            // replaces it. The texts differ, which makes 60 separate entries.
            setup.board.setText(QStringLiteral("kopya %1").arg(i));
            store.poll();
        }
        QCOMPARE(store.items().size(), 60);
        ClipboardSettings page(store);
        QCOMPARE(page.countLabel()->text(), QStringLiteral("Şu an 60 öğe kayıtlı."));
        // One step down, from 100 to 50. The new limit is stored at once, although the store still
        // holds 60 entries.
        page.limitStepper()->decrementButton()->click();
        QCOMPARE(Defaults::standard().intValue(QStringLiteral("panoSinir")), std::optional<qlonglong>(50));
        QCOMPARE(store.items().size(), 60);
        QCOMPARE(page.countLabel()->text(), QStringLiteral("Şu an 60 öğe kayıtlı."));

        setup.board.setText(QStringLiteral("son kopya"));
        // The new copy makes 61 entries, and trimming to 50 drops 11 of them. The label follows
        // without the page being rebuilt.
        store.poll();
        QCOMPARE(store.items().size(), 50);
        QCOMPARE(page.countLabel()->text(), QStringLiteral("Şu an 50 öğe kayıtlı."));
    }

    void pauseSwitchIsBoundBothWays()
    {
        FakeClipboardSetup setup;
        ClipboardStore store(setup.folder.path());
        ClipboardSettings page(store);
        QVERIFY(!page.pauseSwitch()->isChecked());
        QTest::mouseClick(page.pauseSwitch(), Qt::LeftButton);
        QVERIFY(store.paused());
        QCOMPARE(Defaults::standard().boolValue(QStringLiteral("panoDuraklat")), std::optional<bool>(true));
        // The way back: the store changes without a click and the open page's switch must follow.
        store.setPaused(false);
        QVERIFY(!page.pauseSwitch()->isChecked());
    }

    // Two entries share an image and another two share a second one; one of
    // the first pair is pinned.
    void clearing_data()
    {
        QTest::addColumn<QString>("how"); // clear, confirm, cancel
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("xLeft");
        QTest::addColumn<bool>("yLeft");
        // Clearing the unpinned entries leaves only entry 1. Its image X stays although entry 2,
        // which shared it, is gone; image Y goes because both of its entries went. An image file
        // therefore lives as long as at least one entry names it.
        QTest::newRow("unpinned entries") << "clear" << 1 << true << false;
        QTest::newRow("everything, confirmed") << "confirm" << 0 << false << false;
        QTest::newRow("everything, cancelled") << "cancel" << 5 << true << true;
    }

    void clearing()
    {
        QFETCH(QString, how);
        QFETCH(int, left);
        QFETCH(bool, xLeft);
        QFETCH(bool, yLeft);
        FakeClipboardSetup setup;
        const QString folder = setup.folder.path();
        // The history is written before the store is built, since the store loads it from the
        // folder. The count of 5 below makes sure that every entry was accepted before any
        // clearing starts.
        writeHistory(folder, {entry(1, "image", kImageX, true), entry(2, "image", kImageX, false),
                              entry(3, "image", kImageY, false), entry(4, "image", kImageY, false),
                              entry(5, "text", {}, false)});
        ClipboardStore store(folder);
        QCOMPARE(store.items().size(), 5);
        ClipboardSettings page(store);
        page.show();

        if (how == QLatin1String("clear")) {
            page.clearButton()->click();
        } else {
            // The click returns with the question still open, so the box can be examined and
            // answered from here. It would hang the test if the page waited for the answer in a
            // loop of its own.
            page.deleteAllButton()->click();
            QMessageBox* box = page.confirmation();
            QVERIFY(box);
            QVERIFY(box->isVisible());
            QCOMPARE(box->text(), QStringLiteral("Sabitlenenler dahil tüm pano geçmişi silinsin mi?"));
            // Asking changes nothing yet.
            QCOMPARE(store.items().size(), 5);
            if (how == QLatin1String("confirm"))
                box->findChild<QPushButton*>(QStringLiteral("confirmDeleteAll"))->click();
            else
                box->button(QMessageBox::Cancel)->click();
            // The page lets go of its box once it is answered, possibly only after the event loop
            // has run. This holds for Cancel as well.
            QTRY_VERIFY(!page.confirmation());
        }
        QCOMPARE(store.items().size(), left);
        QCOMPARE(page.countLabel()->text(), QStringLiteral("Şu an %1 öğe kayıtlı.").arg(left));
        QCOMPARE(QFile::exists(folder + "/resimler/" + kImageX), xLeft);
        QCOMPARE(QFile::exists(folder + "/resimler/" + kImageY), yLeft);
        if (left == 0) {
            // An emptied history is saved as an empty JSON array; the file is not deleted.
            // trimmed() allows for a line break at the end.
            QFile file(folder + "/pano.json");
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll().trimmed(), QByteArray("[]"));
        }
    }

    void clearingOnlyPinnedEntriesKeepsThem()
    {
        FakeClipboardSetup setup;
        writeHistory(setup.folder.path(), {entry(1, "image", kImageX, true), entry(2, "text", {}, true)});
        ClipboardStore store(setup.folder.path());
        ClipboardSettings page(store);
        // With each entry pinned there is nothing to clear: both entries, the count and the image
        // file must stay as they were.
        page.clearButton()->click();
        QCOMPARE(store.items().size(), 2);
        QCOMPARE(page.countLabel()->text(), QStringLiteral("Şu an 2 öğe kayıtlı."));
        QVERIFY(QFile::exists(setup.folder.path() + "/resimler/" + kImageX));
    }

    // --- Screenshot page -----------------------------------------------------

    // The chooser opens where shots go now (the home folder while that one is
    // missing); only a confirmed choice is stored.
    void folderChooser_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("desktopExists");
        QTest::newRow("a folder chosen") << QuilloTest::root() + "/Görüntüler" << true;
        QTest::newRow("cancelled, no desktop folder") << QString() << false;
    }

    void folderChooser()
    {
        QFETCH(QString, answer);
        QFETCH(bool, desktopExists);
        // Without a stored folder the page falls back to the Desktop folder of the test's home,
        // which is the starting point of both rows.
        Defaults::standard().remove(QStringLiteral("kayitKlasoru"));
        const QString home = QuilloTest::root() + "/home";
        const QString desktop = home + "/Desktop";
        if (desktopExists)
            QVERIFY(QDir().mkpath(desktop));
        else
            QDir(desktop).removeRecursively();
        if (!answer.isEmpty())
            QVERIFY(QDir().mkpath(answer));
        QStringList starts;
        // Stands in for the folder dialog: it notes the folder it was asked to open in and returns
        // the row's answer at once. An empty answer means the user cancelled.
        CaptureSettings::setFolderChooser([&](QWidget*, const QString& start) {
            starts << start;
            return answer;
        });
        CaptureSettings page;
        // The page names the Desktop folder even while it does not exist; only the chooser's
        // starting point moves to the home folder then.
        QCOMPARE(page.folder(), desktop);
        page.changeButton()->click();
        QCOMPARE(starts, QStringList{desktopExists ? desktop : home});
        if (answer.isEmpty()) {
            QVERIFY(!Defaults::standard().contains(QStringLiteral("kayitKlasoru")));
            QCOMPARE(page.folderLabel()->text(), desktop);
        } else {
            QCOMPARE(Defaults::standard().stringValue(QStringLiteral("kayitKlasoru")), std::optional(answer));
            QCOMPARE(page.folderLabel()->text(), answer);
            // A page built now reads the stored choice, so the folder does not live only in the
            // page that was clicked.
            QCOMPARE(CaptureSettings().folder(), answer);
            // Asked again, it opens in the folder just chosen.
            page.changeButton()->click();
            QCOMPARE(starts.last(), answer);
        }
        // The cancelled row removed this folder; it is put back for the tests that follow.
        QVERIFY(QDir().mkpath(desktop));
    }

    void longFolderIsShortenedInTheMiddle()
    {
        // 273 characters in all, far too long for a label inside a page of 504 pixels, so the text
        // has to be shortened.
        const QString folder = QStringLiteral("/home/kullanici/") + QStringLiteral("çok-uzun-bir-klasör/").repeated(12)
                               + QStringLiteral("Ekran Görüntüleri");
        Defaults::standard().set(QStringLiteral("kayitKlasoru"), folder);
        QWidget window;
        window.setFixedWidth(560);
        auto* page = new CaptureSettings(&window);
        page->setFixedWidth(504);
        window.show();
        // Read after show(), when the label has its final width. Start and end must both survive,
        // because the last folder's name tells the user the most; the ellipsis stands between
        // them.
        const QString shown = page->folderLabel()->shownText();
        QVERIFY(shown.contains(QStringLiteral("…")));
        QVERIFY(shown.startsWith(QStringLiteral("/home/")));
        QVERIFY(shown.endsWith(QStringLiteral("Görüntüleri")));
        QVERIFY(page->folderLabel()->fontMetrics().horizontalAdvance(shown) <= page->folderLabel()->width());
        Defaults::standard().remove(QStringLiteral("kayitKlasoru"));
    }

    // The path reads left to right in every language, and stands where the
    // column starts: at the left, or at the right in a right-to-left window.
    void folderStandsAtTheLeadingEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("folder");
        // 256 characters, so this row covers a shortened path, while the two short ones fit as
        // they are.
        const QString longFolder = QStringLiteral("/home/kullanici/") + QStringLiteral("uzun-klasör/").repeated(20);
        QTest::newRow("left to right, short") << Qt::LeftToRight << QStringLiteral("/tmp/Görüntüler");
        QTest::newRow("right to left, short") << Qt::RightToLeft << QStringLiteral("/tmp/Görüntüler");
        QTest::newRow("right to left, long") << Qt::RightToLeft << longFolder;
    }

    void folderStandsAtTheLeadingEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, folder);
        Defaults::standard().set(QStringLiteral("kayitKlasoru"), folder);
        QWidget window;
        window.setLayoutDirection(direction);
        auto* page = new CaptureSettings(&window);
        page->setFixedWidth(504);
        window.show();
        // The page has already read the folder. Removing the key here, before the checks, keeps it
        // from leaking into later tests when one of them fails and returns early.
        Defaults::standard().remove(QStringLiteral("kayitKlasoru"));
        ElidedLabel* label = page->folderLabel();
        QCOMPARE(label->layoutDirection(), Qt::LeftToRight);
        const int left = label->mapTo(page, QPoint(0, 0)).x();
        // The right end is that of the drawn text, not of the label: a label wider than its text
        // would otherwise seem to reach the edge. In a right-to-left window the text must end
        // within the width of one M of the page's edge at 504.
        const int right = left + label->fontMetrics().horizontalAdvance(label->shownText());
        if (direction == Qt::LeftToRight)
            QCOMPARE(left, 0);
        else
            // (a shortened path may end up to one character short of it)
            QVERIFY2(right <= page->width() && page->width() - right <= label->fontMetrics().horizontalAdvance('M'),
                     qPrintable(QString("text ends at %1 of %2").arg(right).arg(page->width())));
        QVERIFY(left >= 0);
        // Clear of the button, whichever side it is on.
        const QRect button(page->changeButton()->mapTo(page, QPoint(0, 0)), page->changeButton()->size());
        // Either the text ends before the button begins, or the label begins after the button
        // ends. Which of the two applies depends on the direction.
        QVERIFY(right <= button.left() || left >= button.right());
    }

    void editorSwitch()
    {
        // With nothing stored the switch has to start on, so a value left by an earlier test is
        // removed first.
        Defaults::standard().remove(QStringLiteral("duzenleyiciAc"));
        CaptureSettings page;
        QVERIFY(page.editorSwitch()->isChecked());
        QTest::mouseClick(page.editorSwitch(), Qt::LeftButton);
        QCOMPARE(Defaults::standard().boolValue(QStringLiteral("duzenleyiciAc")), std::optional<bool>(false));
        // A second page reads the stored value, which shows that off was saved and not merely
        // displayed.
        QVERIFY(!CaptureSettings().editorSwitch()->isChecked());
        QTest::mouseClick(page.editorSwitch(), Qt::LeftButton);
        QCOMPARE(Defaults::standard().boolValue(QStringLiteral("duzenleyiciAc")), std::optional<bool>(true));
    }

    // --- Every language ------------------------------------------------------

    // Qt's own buttons (the confirmation's Cancel) speak the interface language.
    void qtButtonsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("tr") << "tr" << "İptal";
        QTest::newRow("de") << "de" << "Abbrechen";
        QTest::newRow("ru") << "ru" << "Отмена";
        QTest::newRow("en") << "en" << "Cancel";
    }

    void qtButtonsFollowTheLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, cancel);
        // The language is set before the page and its question are built, so that their texts are
        // made in it from the start.
        Tr::install(code);
        FakeClipboardSetup setup;
        ClipboardStore store(setup.folder.path());
        ClipboardSettings page(store);
        page.show();
        page.deleteAllButton()->click();
        // Qt may put an ampersand into a button's text to mark its shortcut letter, as in
        // "&Cancel"; it is not part of the word. The text is copied out so that the box can be
        // closed and Turkish restored before the comparison, which returns from the test when it
        // fails.
        const QString shown = page.confirmation()->button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
        page.confirmation()->close();
        Tr::install(QStringLiteral("tr"));
        QCOMPARE(shown, cancel);
    }

    void everyTextIsTranslated_data()
    {
        QTest::addColumn<QString>("code");
        for (const char* code : {"en", "ru", "de", "ar", "ko", "ja", "zh-Hans"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }

    // No text of the pages still reads as its Turkish key; names (of the
    // product, the languages, the keys) stay as they are.
    void everyTextIsTranslated()
    {
        QFETCH(QString, code);
        // Both runs below build the pages with this permission missing, so the texts being
        // compared come from the same state.
        Permissions::setScreenRecordingCheckForTesting([] { return false; });
        // Collects the texts of each page in a fixed order, under the language installed at the
        // time of the call. It runs once in Turkish and once translated, so nothing in it may
        // depend on the language, or the two lists would no longer match by index.
        auto texts = [] {
            QStringList all;
            for (Tab tab : SettingsView::tabs()) {
                SettingsView view(tab);
                all << visibleTexts(&view);
                if (tab == Tab::genel) {
                    ShortcutRow* row = view.findChild<GeneralSettings*>()->shortcutRows().first();
                    // The key button shows another text while its row records, so recording is
                    // started just to read it. It is stopped again at once, because the hot keys
                    // are off while it lasts.
                    row->start();
                    all << row->keyButton()->text();
                    row->stop();
                    all << ShortcutRow::reservedMessage() << ShortcutRow::refusedMessage();
                }
                // These two are added by hand: the question has no widget until it is opened, and
                // the stepper's title is read from the stepper itself.
                if (tab == Tab::pano)
                    all << ClipboardSettings::confirmText()
                        << view.findChild<ClipboardSettings*>()->limitStepper()->title();
            }
            return all;
        };
        const QStringList turkish = texts();
        Tr::install(code);
        const QStringList translated = texts();
        // Turkish is restored before the checks, so a failing text does not leave the other
        // language installed.
        Tr::install(QStringLiteral("tr"));
        // Guards the loop: with equal sizes, index i names the same text in both lists and at(i)
        // stays in range.
        QCOMPARE(translated.size(), turkish.size());
        for (qsizetype i = 0; i < turkish.size(); ++i) {
            const QString& t = turkish.at(i);
            // Shortcut texts, paths, signs (the stepper's − and +) and the
            // product's name with its version are not words to translate.
            static const QRegularExpression shortcut(QStringLiteral("^[⌃⌥⇧⌘]"));
            static const QRegularExpression letter(QStringLiteral("\\p{L}"));
            // Anchored at both ends, so only the bare name with a number, perhaps after some
            // signs, is skipped. A sentence that merely contains the name still has to be
            // translated.
            static const QRegularExpression version(QStringLiteral("^\\W*Quillo [0-9.]+$"));
            if (!t.contains(letter) || t.startsWith(QLatin1Char('/')) || t.contains(shortcut) || t.contains(version))
                continue;
            // A text equal to its Turkish one counts as untranslated. The message gives the
            // language and the text, since the failing line is the same for all of them.
            QVERIFY2(translated.at(i) != t, qPrintable(code + ": " + t));
        }
    }
};

QUILLO_TEST_MAIN(TestSettings)
#include "test_settings.moc"
