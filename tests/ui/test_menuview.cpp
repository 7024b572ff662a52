// The popover's menu view with its services in the test's hands: what each
// control does (and in which order), what the cards show, and the list of
// applications the keep-awake menu offers.
#include "MenuFixture.h"

#include "language/Tr.h"
#include "platform/Defaults.h"
#include "support/FakeClipboardSetup.h"
#include "support/FakePowerAssertion.h"
#include "support/FakeRunningApplications.h"
#include "theme/Button.h"
#include "theme/ElidedLabel.h"
#include "theme/Switch.h"
#include "theme/Text.h"
#include "theme/Theme.h"
#include "platform/StatusItem.h"
#include "updater/Updater.h"

#include <QLabel>
#include <QMenu>

using namespace MenuTest;
using Kind = KeepAwake::Mode::Kind;
using Apps = QList<RunningApplication>;
Q_DECLARE_METATYPE(Apps)

namespace {

const QString kOk = QStringLiteral("toast:Panoya kopyalandı|checkmark.circle.fill");
const QString kMissing =
    QStringLiteral("toast:Resim dosyası bulunamadı; hiçbir şey kopyalanmadı.|exclamationmark.triangle.fill");

template <typename T = QWidget>
T* part(const MenuView& view, const QString& name)
{
    T* found = view.findChild<T*>(name);
    if (!found)
        qWarning("no part named %s", qPrintable(name));
    return found;
}

void click(QWidget* widget)
{
    QVERIFY(widget);
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QStringList rowTitles(const MenuView& view)
{
    QStringList titles;
    for (int i = 0; i < MenuView::kShownEntries; ++i) {
        auto* row = part<MenuViewParts::EntryRow>(view, QStringLiteral("entryRow%1").arg(i));
        if (row && row->isVisible())
            titles << row->text();
    }
    return titles;
}

QString describe(const KeepAwake::Mode& mode)
{
    switch (mode.kind()) {
    case Kind::Off: return QStringLiteral("off");
    case Kind::Indefinite: return QStringLiteral("indefinite");
    case Kind::UntilDownloadsFinish: return QStringLiteral("downloads");
    case Kind::UntilAppQuits: return QStringLiteral("app:%1:%2").arg(mode.pid()).arg(mode.name());
    case Kind::Until: {
        const auto left = KeepAwake::secondsBetween(KeepAwake::Moment(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::system_clock::now().time_since_epoch())),
                                                    mode.end());
        // Whole minutes, rounded: the test takes well under a minute.
        return QStringLiteral("until:%1").arg((left + 30) / 60);
    }
    }
    return {};
}

} // namespace

class MenuViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClipboardSetup> m_clipboard;
    std::unique_ptr<ScopedFakePowerAssertion> m_power;
    std::unique_ptr<ScopedFakeRunningApplications> m_apps;
    Recorder m_recorder;

private slots:
    void init()
    {
        m_clipboard = std::make_unique<FakeClipboardSetup>();
        m_power = std::make_unique<ScopedFakePowerAssertion>();
        m_apps = std::make_unique<ScopedFakeRunningApplications>();
        Defaults::standard().remove(QStringLiteral("rafDosyalari"));
        for (const auto& s : Hotkeys::all)
            Defaults::standard().remove(Hotkeys::settingsKey(s.id));
        m_recorder = Recorder();
    }

    void cleanup()
    {
        MenuView::setActions({});
        m_apps.reset();
        m_power.reset();
        m_clipboard.reset();
    }

    // Each control against the calls it makes, in order. Whatever opens
    // another surface closes the popover first; keep-awake and the pause
    // switch act in place and leave it open; quitting does not close it.
    void controlEffects_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("paused");
        const QStringList none;
        QTest::newRow("settings") << "settingsButton" << QStringList{"close", "ayarlar"} << "off" << false;
        QTest::newRow("show all") << "showAllButton" << QStringList{"close", "pano"} << "off" << false;
        QTest::newRow("pause") << "pauseSwitch" << none << "off" << true;
        QTest::newRow("keep-awake switch") << "keepAwakeSwitch" << none << "indefinite" << false;
        QTest::newRow("15 dk") << "fifteenMinutesButton" << none << "until:15" << false;
        QTest::newRow("1 saat") << "oneHourButton" << none << "until:60" << false;
        QTest::newRow("until downloads") << "menu:İndirmeler bitene kadar" << none << "downloads" << false;
        QTest::newRow("until an app quits") << "menu:Notlar kapanana kadar" << none << "app:4242:Notlar" << false;
        QTest::newRow("area") << "areaTile" << QStringList{"close", "yakala:alan"} << "off" << false;
        QTest::newRow("window") << "windowTile" << QStringList{"close", "yakala:pencere"} << "off" << false;
        QTest::newRow("full screen") << "fullTile" << QStringList{"close", "yakala:tam"} << "off" << false;
        QTest::newRow("shelf") << "shelfButton" << QStringList{"close", "raf"} << "off" << false;
        QTest::newRow("quit") << "quitButton" << QStringList{"quit"} << "off" << false;
    }

    void controlEffects()
    {
        QFETCH(QString, control);
        QFETCH(QStringList, calls);
        QFETCH(QString, mode);
        QFETCH(bool, paused);
        m_apps->fake.start(4242, QStringLiteral("Notlar"));
        Services services({textEntry(QStringLiteral("bir"))});
        auto view = services.makeView(m_recorder);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));

        if (control.startsWith(QLatin1String("menu:"))) {
            click(part<Button>(*view, QStringLiteral("conditionalButton")));
            QMenu* menu = view->conditionalMenu();
            QTRY_VERIFY(menu->isVisible());
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == control.mid(5))
                    chosen = action;
            QVERIFY2(chosen, qPrintable(control));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            QTRY_VERIFY(!menu->isVisible());
        } else {
            click(part(*view, control));
        }
        QCOMPARE(m_recorder.calls, calls);
        QCOMPARE(describe(services.keepAwake->mode()), mode);
        QCOMPARE(services.store->paused(), paused);
        QCOMPARE(part<Switch>(*view, "pauseSwitch")->isChecked(), paused);
        QCOMPARE(part<Switch>(*view, "keepAwakeSwitch")->isChecked(), mode != QLatin1String("off"));
    }

    // A row puts its entry back on the clipboard, moves it to the top with a
    // fresh date, closes the popover and then confirms. An image whose file
    // is gone puts nothing there: the popover still closes, and the warning
    // replaces the confirmation.
    void entryRowCopiesThenClosesThenConfirms_data()
    {
        QTest::addColumn<bool>("imageFileGone");
        QTest::newRow("text") << false;
        QTest::newRow("image without its file") << true;
    }

    void entryRowCopiesThenClosesThenConfirms()
    {
        QFETCH(bool, imageFileGone);
        ClipItem target = textEntry(QStringLiteral("ikinci"));
        if (imageFileGone) {
            target.kind = ClipItem::Kind::Image;
            target.text.reset();
            target.imageFile = QStringLiteral("0123456789abcdef01234567.png");
        }
        target.date = ClipItem::now() - 600;
        const ClipItem top = textEntry(QStringLiteral("birinci"));
        Services services({top, target});
        FakePasteboard& board = m_clipboard->board;
        const int writesBefore = board.writes();
        m_recorder.install();
        MenuView view([&] { m_recorder.calls << QStringLiteral("close after %1 write(s)").arg(board.writes() - writesBefore); },
                      *services.store, *services.keepAwake, *services.shelf, *services.hotkeys);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(rowTitles(view), (QStringList{"birinci", imageFileGone ? Tr::text("Resim") : "ikinci"}));

        click(part(view, "entryRow1"));
        QCOMPARE(m_recorder.calls, (QStringList{"close after 1 write(s)", imageFileGone ? kMissing : kOk}));
        if (imageFileGone) {
            QVERIFY(board.contents().isEmpty());
        } else {
            QCOMPARE(board.text(), QStringLiteral("ikinci"));
            QCOMPARE(services.store->items().first().id, target.id);
            QVERIFY(services.store->items().first().date > target.date);
            QCOMPARE(rowTitles(view), (QStringList{"ikinci", "birinci"}));
        }
    }

    // What the clipboard card shows for a history: at most four rows, pinned
    // entries first, each with its kind symbol; or the empty text, with
    // "Tümünü Göster" and "Duraklat" still there.
    void historyRows_data()
    {
        QTest::addColumn<QList<ClipItem>>("history");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("symbols");

        QTest::newRow("empty") << QList<ClipItem>() << QStringList() << QStringList();

        QList<ClipItem> mixed{textEntry("metin"), textEntry("sabit", true)};
        ClipItem image = textEntry("x");
        image.kind = ClipItem::Kind::Image;
        image.text.reset();
        image.imageFile = QStringLiteral("00000000000000000000aaaa.png");
        ClipItem files = textEntry("y");
        files.kind = ClipItem::Kind::Files;
        files.text.reset();
        files.paths = QStringList{"/tmp/a.txt"};
        mixed << image << files;
        QTest::newRow("each kind, one pinned")
            << mixed << QStringList{"sabit", "metin", Tr::text("Resim"), "a.txt"}
            << QStringList{"pin.fill", "text.alignleft", "photo", "doc.on.doc"};

        QList<ClipItem> sixFivePinned{textEntry("serbest")};
        for (int i = 1; i <= 5; ++i)
            sixFivePinned << textEntry(QStringLiteral("sabit %1").arg(i), true);
        QTest::newRow("six entries, five pinned")
            << sixFivePinned << QStringList{"sabit 1", "sabit 2", "sabit 3", "sabit 4"}
            << QStringList(4, QStringLiteral("pin.fill"));

        QList<ClipItem> longText{textEntry(QString(100000, QChar(u'ş')) + QStringLiteral("\nson"))};
        QTest::newRow("one huge text") << longText << QStringList{QString(300, QChar(u'ş'))}
                                       << QStringList{"text.alignleft"};
    }

    void historyRows()
    {
        QFETCH(QList<ClipItem>, history);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, symbols);
        Services services(history);
        auto view = services.makeView(m_recorder);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));

        QCOMPARE(rowTitles(*view), titles);
        QStringList shownSymbols;
        for (int i = 0; i < titles.size(); ++i)
            shownSymbols << part<MenuViewParts::EntryRow>(*view, QStringLiteral("entryRow%1").arg(i))->symbol();
        QCOMPARE(shownSymbols, symbols);
        QCOMPARE(part(*view, "emptyHistory")->isVisible(), history.isEmpty());
        QVERIFY(part(*view, "showAllButton")->isVisible());
        QVERIFY(part(*view, "pauseSwitch")->isVisible());
        // The pure rule agrees with the store's own display order.
        QCOMPARE(MenuView::shownEntries(services.store->items()),
                 services.store->visibleItems().mid(0, MenuView::kShownEntries));
    }

    // The rows follow the history while the view is open.
    void rowsFollowTheHistory()
    {
        Services services;
        auto view = services.makeView(m_recorder);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QVERIFY(part(*view, "emptyHistory")->isVisible());
        m_clipboard->board.setText(QStringLiteral("yeni kopya"));
        services.store->poll();
        QCOMPARE(rowTitles(*view), QStringList{"yeni kopya"});
        QVERIFY(!part(*view, "emptyHistory")->isVisible());
        services.store->clear(true);
        QCOMPARE(rowTitles(*view), QStringList());
        QVERIFY(part(*view, "emptyHistory")->isVisible());
    }

    void shelfCard_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("button");
        QTest::newRow("empty") << 0 << "boş" << "Rafı Göster";
        QTest::newRow("one file") << 1 << "1 dosya" << "Rafı Aç";
        QTest::newRow("two files") << 2 << "2 dosya" << "Rafı Aç";
    }

    void shelfCard()
    {
        QFETCH(int, files);
        QFETCH(QString, count);
        QFETCH(QString, button);
        Services services;
        auto view = services.makeView(m_recorder);
        QList<QUrl> urls;
        for (int i = 0; i < files; ++i) {
            const QString path = QuilloTest::root() + QStringLiteral("/raf-%1.txt").arg(i);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            urls << QUrl::fromLocalFile(path);
        }
        services.shelf->add(urls);
        QCOMPARE(part<QLabel>(*view, "shelfCount")->text(), count);
        QCOMPARE(part<Button>(*view, "shelfButton")->text(), button);
        services.shelf->clear();
        QCOMPARE(part<QLabel>(*view, "shelfCount")->text(), QStringLiteral("boş"));
        QCOMPARE(part<Button>(*view, "shelfButton")->text(), QStringLiteral("Rafı Göster"));
    }

    // The keep-awake card shows the mode, whoever changed it: any mode but
    // off turns the switch on and the status green. Switching off and on
    // again gives the indefinite mode, not the earlier timed one; "15 dk"
    // replaces a running mode (the old assertion goes first); a tick redraws
    // the remaining time.
    void keepAwakeCardFollowsTheMode()
    {
        Services services;
        KeepAwake& awake = *services.keepAwake;
        KeepAwake::Moment clock = KeepAwake::Moment(std::chrono::milliseconds(1'700'000'000'000));
        awake.setClock([&clock] { return clock; });
        awake.setTickInterval(60'000);
        auto view = services.makeView(m_recorder);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto* toggle = part<Switch>(*view, "keepAwakeSwitch");
        auto* status = part<ElidedLabel>(*view, "keepAwakeStatus");
        const QColor secondary = Theme::secondary(view->palette());
        QCOMPARE(status->text(), QStringLiteral("Kapalı"));
        QCOMPARE(status->palette().color(QPalette::WindowText), secondary);

        awake.turnOn(30);
        QVERIFY(toggle->isChecked());
        QCOMPARE(status->text(), QStringLiteral("30:00 kaldı"));
        QCOMPARE(status->palette().color(QPalette::WindowText), Theme::green());
        clock += std::chrono::seconds(61);
        awake.tick();
        QCOMPARE(status->text(), QStringLiteral("28:59 kaldı"));
        // Hidden, the popover skips the ticks; shown again, it is up to date.
        view->hide();
        clock += std::chrono::seconds(60);
        awake.tick();
        view->show();
        QCOMPARE(status->text(), QStringLiteral("27:59 kaldı"));

        click(toggle);
        QCOMPARE(awake.mode().kind(), Kind::Off);
        QCOMPARE(status->palette().color(QPalette::WindowText), secondary);
        click(toggle);
        QCOMPARE(awake.mode().kind(), Kind::Indefinite);
        QCOMPARE(status->text(), QStringLiteral("Süresiz açık"));

        const int heldBefore = int(m_power->fake.held.size());
        QCOMPARE(heldBefore, 1);
        click(part(*view, "fifteenMinutesButton"));
        QCOMPARE(awake.mode().kind(), Kind::Until);
        QCOMPARE(status->text(), QStringLiteral("15:00 kaldı"));
        const auto& events = m_power->fake.events;
        QCOMPARE(events.at(events.size() - 2).op, FakePowerAssertion::Event::Release);
        QCOMPARE(events.last().op, FakePowerAssertion::Event::Create);
        QCOMPARE(int(m_power->fake.held.size()), 1);
        QVERIFY(m_recorder.calls.isEmpty());
    }

    // A mode that cannot be taken (no power assertion) leaves the switch off.
    void switchSpringsBackWhenKeepAwakeFails()
    {
        m_power->fake.failing = true;
        Services services;
        auto view = services.makeView(m_recorder);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto* toggle = part<Switch>(*view, "keepAwakeSwitch");
        click(toggle);
        QCOMPARE(services.keepAwake->mode().kind(), Kind::Off);
        QVERIFY(!toggle->isChecked());
    }

    // A click acts without taking the keyboard focus, as on the rows and
    // tiles: no focus ring is left on a control the pointer used, to show
    // again at the next opening. Tab still reaches every control.
    void clicksLeaveNoFocusRing()
    {
        Services services;
        auto view = services.makeView(m_recorder);
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        for (const char* name : {"fifteenMinutesButton", "oneHourButton", "keepAwakeSwitch", "pauseSwitch",
                                 "showAllButton", "areaTile", "shelfButton"}) {
            auto* control = part<QAbstractButton>(*view, QString::fromLatin1(name));
            QWidget* before = view->focusWidget();
            click(control);
            QVERIFY2(view->focusWidget() == before, name);
            QVERIFY2(control->focusPolicy() & Qt::TabFocus, name);
        }
    }

    // The shortcut texts are read as the view shows: a binding changed while
    // it is open shows at the next opening. Right to left they keep their
    // key order between left-to-right marks.
    void shortcutsAreReadAtEachOpening()
    {
        Services services;
        // Keys with fixed names (F1…F6), so the texts do not depend on a
        // keyboard layout; each shortcut its own, to tell the places apart.
        const uint32_t f[] = {0, 122, 120, 99, 118, 96, 97};
        for (uint32_t id = 1; id <= 5; ++id)
            QVERIFY(services.hotkeys->set(id, f[id], 0x300));
        auto view = services.makeView(m_recorder);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto* area = part<MenuViewParts::ShotTile>(*view, "areaTile");
        QCOMPARE(part<QLabel>(*view, "clipboardShortcut")->text(), QStringLiteral("⇧⌘F1"));
        QCOMPARE(area->shortcut(), QStringLiteral("⇧⌘F2"));
        QCOMPARE(part<MenuViewParts::ShotTile>(*view, "windowTile")->shortcut(), QStringLiteral("⇧⌘F3"));
        QCOMPARE(part<QLabel>(*view, "shelfShortcut")->text(), QStringLiteral("⇧⌘F4"));
        QCOMPARE(part<MenuViewParts::ShotTile>(*view, "fullTile")->shortcut(), QStringLiteral("⇧⌘F5"));

        QVERIFY(services.hotkeys->set(Hotkeys::kAreaCapture, f[6], 0x1800));
        QCOMPARE(area->shortcut(), QStringLiteral("⇧⌘F2"));
        view->hide();
        view->show();
        QCOMPARE(area->shortcut(), QStringLiteral("⌃⌥F6"));

        view->setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(area->shortcut(), QStringLiteral("\u200E⌃⌥F6\u200E"));
        QCOMPARE(part<QLabel>(*view, "clipboardShortcut")->text(), QStringLiteral("\u200E⇧⌘F1\u200E"));
    }

    // A card's shortcut text follows its title 8 px on, on either side of
    // the title the interface reads from, however wide the card.
    void shortcutTextSitsBesideTheTitle_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("rightToLeft");
        for (const bool rtl : {false, true}) {
            const char* side = rtl ? "right to left" : "left to right";
            QTest::addRow("clipboard, %s", side) << "clipboardCard" << "clipboardShortcut" << rtl;
            QTest::addRow("shelf, %s", side) << "shelfCard" << "shelfShortcut" << rtl;
        }
    }

    void shortcutTextSitsBesideTheTitle()
    {
        QFETCH(QString, card);
        QFETCH(QString, shortcut);
        QFETCH(bool, rightToLeft);
        Services services;
        auto view = services.makeView(m_recorder);
        view->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QWidget* cardWidget = part(*view, card);
        auto* title = cardWidget->findChild<QLabel*>(QStringLiteral("cardTitle"));
        auto* text = part<QLabel>(*view, shortcut);
        QVERIFY(title && text);
        // Each label as wide as its text, so the gap between them is the gap between the texts.
        QCOMPARE(title->width(), title->sizeHint().width());
        QCOMPARE(text->width(), text->sizeHint().width());
        const QRect t(title->mapTo(view.get(), QPoint()), title->size());
        const QRect s(text->mapTo(view.get(), QPoint()), text->size());
        if (rightToLeft)
            QCOMPARE(t.left() - (s.right() + 1), 8);
        else
            QCOMPARE(s.left() - (t.right() + 1), 8);
    }

    // "Koşullu" is filled as it opens: downloads first, a divider, then the
    // running applications (ours left out) as they are when it opens; an
    // application without a name shows as "?", an ampersand stays one.
    void conditionalMenuIsFilledAsItOpens()
    {
        Services services;
        auto view = services.makeView(m_recorder);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        m_apps->fake.start(qint32(QCoreApplication::applicationPid()), QStringLiteral("Quillo"));
        m_apps->fake.start(11, QStringLiteral("Yazı & Çizim"));
        m_apps->fake.start(12);
        auto* button = part<Button>(*view, "conditionalButton");
        auto texts = [&] {
            QStringList out;
            for (QAction* action : view->conditionalMenu()->actions())
                out << (action->isSeparator() ? QStringLiteral("—") : action->text());
            return out;
        };
        click(button);
        QTRY_VERIFY(view->conditionalMenu()->isVisible());
        QCOMPARE(texts(), (QStringList{"İndirmeler bitene kadar", "—", "? kapanana kadar", "Yazı && Çizim kapanana kadar"}));
        view->conditionalMenu()->hide();

        m_apps->fake.quit(11);
        m_apps->fake.start(13, QStringLiteral("Atlas"));
        click(button);
        QTRY_VERIFY(view->conditionalMenu()->isVisible());
        QCOMPARE(texts(), (QStringList{"İndirmeler bitene kadar", "—", "? kapanana kadar", "Atlas kapanana kadar"}));
        QAction* nameless = view->conditionalMenu()->actions().at(2);
        nameless->trigger();
        QCOMPARE(services.keepAwake->mode().pid(), 12);
        QCOMPARE(services.keepAwake->statusText(), QStringLiteral("Uygulama kapanana kadar"));
    }

    // The popover is as tall as its content at its width: a text that wraps
    // (an update offer beside its two buttons) is shown whole, not cut.
    void wrappedTextsAreShownWhole()
    {
        Updater::Release release;
        release.surum = QStringLiteral("2026.12.31-rc.4+linux.x86-64");
        Updater::shared().setState(Updater::State::available(release));
        Services services({textEntry(QStringLiteral("bir"))});
        StatusItem item;
        item.setPopoverContent(services.makeView(m_recorder).release());
        item.togglePopover();
        QWidget* popover = item.popover();
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        int wrapped = 0;
        for (QLabel* label : popover->findChildren<QLabel*>()) {
            if (!label->isVisible() || !label->wordWrap())
                continue;
            ++wrapped;
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            // Nor cut by a parent too small for it.
            for (QWidget* w = label; w != popover; w = w->parentWidget())
                QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName() + label->text()));
        }
        QVERIFY(wrapped > 0);
        QCOMPARE(popover->width(), MenuView::kWidth);
        auto* view = popover->findChild<MenuView*>();
        QCOMPARE(view->height(), view->heightForWidth(MenuView::kWidth));
        Updater::shared().setState(Updater::State::idle());
    }

    // The popover has an edge of its own, so it stands apart from a window
    // of the same colour behind it; clicks at the edge still reach the view.
    void popoverHasAnEdge()
    {
        Services services;
        StatusItem item;
        item.setPopoverContent(services.makeView(m_recorder).release());
        item.togglePopover();
        QWidget* popover = item.popover();
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        QCOMPARE(popover->width(), MenuView::kWidth);
        const QImage image = popover->grab().toImage();
        const QColor inside = image.pixelColor(6, image.height() / 2);
        for (const QPoint& edge : {QPoint(0, image.height() / 2), QPoint(image.width() - 1, image.height() / 2),
                                   QPoint(image.width() / 2, 0), QPoint(image.width() / 2, image.height() - 1)})
            QVERIFY2(image.pixelColor(edge) != inside, qPrintable(QStringLiteral("%1,%2").arg(edge.x()).arg(edge.y())));
        QWidget* quit = popover->findChild<QWidget*>(QStringLiteral("quitButton"));
        QCOMPARE(popover->childAt(quit->mapTo(popover, quit->rect().center())), quit);
    }

    void runningApps_data()
    {
        QTest::addColumn<Apps>("running");
        QTest::addColumn<QList<int>>("expected");
        const int own = 500;
        QTest::newRow("own process left out") << Apps{{1, "Bir"}, {own, "Quillo"}, {2, "İki"}} << QList<int>{1, 2};
        QTest::newRow("capitals before small letters") << Apps{{1, "apple"}, {2, "Zed"}} << QList<int>{2, 1};
        // Decomposed "é" (e + U+0301) sorts as the composed U+00E9, after "f".
        QTest::newRow("composed and decomposed alike")
            << Apps{{1, "e\u0301"}, {2, "f"}, {3, "\u00E9"}} << QList<int>{2, 1, 3};
        // By UTF-16 units U+1F600 (D83D DE00) would come before U+FF21.
        QTest::newRow("code points, not UTF-16 units")
            << Apps{{1, QString::fromUcs4(U"\U0001F600")}, {2, QString(QChar(0xFF21))}} << QList<int>{2, 1};
        QTest::newRow("no name counts as empty") << Apps{{1, "b"}, {2, ""}, {3, "a"}} << QList<int>{2, 3, 1};
        QTest::newRow("equal names keep their order") << Apps{{3, "x"}, {1, "x"}, {2, "x"}} << QList<int>{3, 1, 2};
        QTest::newRow("nothing but us") << Apps{{own, "Quillo"}} << QList<int>{};
    }

    void runningApps()
    {
        QFETCH(Apps, running);
        QFETCH(QList<int>, expected);
        QList<int> pids;
        for (const RunningApplication& app : MenuView::runningApps(running, 500))
            pids << app.pid;
        QCOMPARE(pids, expected);
    }
};

QUILLO_TEST_MAIN(MenuViewTest)
#include "test_menuview.moc"
