#include "app/AppDelegate.h"

#include "app/Launch.h"
#include "app/MainMenu.h"
#include "app/TestModeHost.h"
#include "app/TrayMenu.h"
#include "app/UrlCommands.h"
#include "app/WindowContent.h"
#include "capture/Capture.h"
#include "clipboard/ClipboardStore.h"
#include "pastepanel/PastePanelController.h"
#include "keepawake/KeepAwake.h"
#include "language/AppLanguage.h"
#include "platform/AppInstance.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Permissions.h"
#include "platform/PowerAssertion.h"
#include "platform/StatusItem.h"
#include "platform/Symbols.h"
#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVDeneme.h"
#include "plvortak/PLVMetin.h"
#include "plvortak/PLVPencere.h"
#include "shelf/Shelf.h"
#include "system/Hotkeys.h"
#include "system/Toast.h"
#include "system/WindowManager.h"
#include "ui/MenuView.h"
#include "updater/Updater.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {
const QString kIdleSymbol = QStringLiteral("wrench.and.screwdriver.fill");
const QString kAwakeSymbol = QStringLiteral("cup.and.saucer.fill");

// The tool calls behind the URL commands, the tray menu and the main menu.
// An entry left empty does nothing until its tool is part of the program.
UrlCommands::Commands toolCommands()
{
    UrlCommands::Commands c;
    c.testMode = [](const QUrl& url, const QString& text) { return PLVDeneme::isle(url, text); };
    c.showPastePanel = [] { PastePanelController::shared().show(); };
    c.hidePastePanel = [] { PastePanelController::shared().hide(); };
    c.keepAwakeOff = [] { KeepAwake::shared().turnOff(); };
    c.keepAwakeIndefinitely = [] { KeepAwake::shared().turnOnIndefinitely(); };
    c.keepAwakeMinutes = [](qint64 minutes) { KeepAwake::shared().turnOn(minutes); };
    c.keepAwakeToggle = [] { KeepAwake::shared().toggle(); };
    c.keepAwakeIsOn = [] { return KeepAwake::shared().isOn(); };
    c.capture = [](Capture::Kind kind) { Capture::shared().start(kind); };
    c.toggleShelf = [] { Shelf::shared().toggle(); };
    c.showSettings = [] { WindowManager::shared().showSettings(); };
    // A check as asked by the user, then the installation when it found a
    // new version; any failure shows in the updater's own state.
    c.checkAndInstallUpdate = [] {
        Updater::shared().check(true, [] {
            if (Updater::shared().state().is(Updater::State::Kind::Available))
                Updater::shared().install();
        });
    };
    c.shortcutText = [](int id) {
        const auto [key, mods] = Hotkeys::shared().binding(uint32_t(id));
        return Hotkeys::describe(key, mods);
    };
    c.quit = [] { QCoreApplication::quit(); };
    return c;
}

// Where the popover's menu view leads.
MenuView::Actions menuActions()
{
    MenuView::Actions a;
    a.showSettings = [] { WindowManager::shared().showSettings(); };
    a.showPastePanel = [] { PastePanelController::shared().show(); };
    a.capture = [](Capture::Kind kind) { Capture::shared().start(kind); };
    a.showShelf = [] { Shelf::shared().show(); };
    a.toast = [](const QString& message, const QString& symbol) { Toast::show(message, symbol); };
    a.quit = [] { QCoreApplication::quit(); };
    return a;
}
}

AppDelegate::AppDelegate(AppInstance* instance, QObject* parent)
    : QObject(parent)
    , m_instance(instance)
{
}

AppDelegate::~AppDelegate()
{
    if (m_statusItem)
        m_statusItem->setContextMenu(nullptr);
    delete m_trayMenu;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // What the settings, onboarding and editor windows show.
    WindowContent::install();

    // 1. This application's name among its siblings.
    PLVBaglanti::setBuUygulama(QStringLiteral("quillo"));
    // The link library speaks the interface language and draws our symbols.
    PLVMetin::setYerellestirmeler([] { return QStringList{AppLanguage::current()}; });
    PLVPencere::setSimgeSaglayici([](const QString& symbol) { return Symbols::icon(symbol); });
    TestModeHost::install();

    // 2. The tray icon.
    m_statusItem = new StatusItem(this);
    m_statusItem->setSymbol(kIdleSymbol, QStringLiteral("Quillo"));
    connect(m_statusItem, &StatusItem::activated, this, &AppDelegate::togglePopover);
    // Its context menu is the tray menu, filled afresh each time it opens.
    m_trayMenu = TrayMenu::create();
    m_statusItem->setContextMenu(m_trayMenu);

    // 4. The shared objects, first touched in this order.
    ClipboardStore& store = ClipboardStore::shared();
    KeepAwake& keepAwake = KeepAwake::shared();
    Shelf& shelf = Shelf::shared();
    Hotkeys& hotkeys = Hotkeys::shared();

    // 3 and 5. The popover and its menu view, with the tools it leads to;
    // the view is built when the popover first opens.
    MenuView::setActions(menuActions());
    QPointer<AppDelegate> self(this);
    m_statusItem->setPopoverContentFactory([self, store = &store, keepAwake = &keepAwake, shelf = &shelf,
                                            hotkeys = &hotkeys] {
        auto* menu = new MenuView([self] {
            if (self && self->m_statusItem)
                self->m_statusItem->closePopover();
        }, *store, *keepAwake, *shelf, *hotkeys);
        menu->setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
        return menu;
    });
    m_statusItem->show();

    // 6. The services.
    store.start();
    shelf.startMonitoring();
    hotkeys.setHandler([](uint32_t id) {
        switch (id) {
        case Hotkeys::kPastePanel:
            PastePanelController::shared().toggle();
            break;
        case Hotkeys::kAreaCapture:
            Capture::shared().start(Capture::Kind::Area);
            break;
        case Hotkeys::kWindowCapture:
            Capture::shared().start(Capture::Kind::Window);
            break;
        case Hotkeys::kShelf:
            Shelf::shared().toggle();
            break;
        case Hotkeys::kFullCapture:
            Capture::shared().start(Capture::Kind::Full);
            break;
        default:
            break;
        }
    });
    hotkeys.install();
    Updater::shared().scheduleChecks();

    // 7. URL commands and reopen requests from later launches.
    UrlCommands::setCommands(toolCommands());
    if (m_instance) {
        connect(m_instance, &AppInstance::urlReceived, this, [](const QString& url) {
            MainThread::post([url] { UrlCommands::handleURL(url); });
        });
        connect(m_instance, &AppInstance::reopenRequested, this, &AppDelegate::reopen);
    }

    // 8. Version check.
    Defaults& defaults = Defaults::standard();
    const QString running = Updater::currentVersion();
    const auto stored = defaults.stringValue(QStringLiteral("sonSurum"));
    const bool repeatLaunch = stored && *stored == running;
    defaults.set(QStringLiteral("sonSurum"), running);

    // 9. Onboarding.
    if (Launch::onboardingDue(defaults.boolOr(QStringLiteral("tanitimGoruldu"), false), repeatLaunch,
                              Permissions::screenRecordingGranted(), Permissions::accessibilityTrusted()))
        WindowManager::shared().showOnboarding();

    // 10. The main menu.
    MainMenu::install(MainMenu::build());

    // 11. The permission summary, asked afresh.
    defaults.set(QStringLiteral("izinDurumu"),
                 Launch::permissionSummary(Permissions::screenRecordingGranted(),
                                           Permissions::accessibilityTrusted()));

    // 12 and 13. The icon, now and every second.
    updateIcon();
    m_iconTimer = new QTimer(this);
    m_iconTimer->setInterval(1000);
    m_iconTimer->setTimerType(Qt::CoarseTimer);
    connect(m_iconTimer, &QTimer::timeout, this, [self] {
        MainThread::post([self] {
            if (self)
                self->updateIcon();
        });
    });
    m_iconTimer->start();
}

void AppDelegate::togglePopover()
{
    if (m_statusItem)
        m_statusItem->togglePopover();
}

void AppDelegate::updateIcon()
{
    if (!m_statusItem)
        return;
    const QString symbol = KeepAwake::shared().mode().isOff() ? kIdleSymbol : kAwakeSymbol;
    if (m_statusItem->description() == symbol)
        return;
    m_statusItem->setSymbol(symbol, symbol);
}

void AppDelegate::reopen()
{
    if (!WindowManager::shared().bringEditorsToFront())
        Capture::shared().start(Capture::Kind::Area);
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    KeepAwake::shared().turnOff();
    // A grant still on its way is given back before the process ends.
    PowerAssertion::shared().finish(800);
}
