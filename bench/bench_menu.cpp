// The tray popover's menu view over 5000 history entries: a tray click
// (togglePopover) to the popover painted, opening "Koşullu" with 60 other
// programs' windows on the display to the menu painted, and one keep-awake
// tick with the popover open until its repaint is done. Needs an X display
// with a tray for the real path:
//   QT_QPA_PLATFORM=xcb tests/support/with-display.sh build-bench/bench/bench_menu
// (without one, the Koşullu benchmark has no windows to list and is skipped).
#include "clipboard/ClipboardStore.h"
#include "keepawake/KeepAwake.h"
#include "platform/Defaults.h"
#include "platform/HotKeyCenter.h"
#include "platform/PowerAssertion.h"
#include "platform/RunningApplications.h"
#include "platform/StatusItem.h"
#include "platform/X11.h"
#include "shelf/Shelf.h"
#include "system/Hotkeys.h"
#include "theme/Button.h"
#include "ui/MenuView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QWindow>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 5000;
constexpr int kClients = 60;

// Power assertions that are only counted: the benchmark holds no real one.
class CountingPower : public PowerAssertion {
public:
    uint32_t create(Kind, const QString&, const QString&, LostHandler) override { return ++m_next; }
    void release(uint32_t) override {}

private:
    uint32_t m_next = 0;
};

// Shortcuts that are never grabbed.
class NoHotKeys : public HotKeyCenter {
public:
    using HotKeyCenter::HotKeyCenter;
    Ref registerHotKey(uint32_t, uint32_t, uint32_t) override { return ++m_next; }
    void unregisterHotKey(Ref) override {}

private:
    Ref m_next = 0;
};

struct World {
    QTemporaryDir folder;
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<Shelf> shelf;
    NoHotKeys center;
    std::unique_ptr<Hotkeys> hotkeys;
    std::unique_ptr<KeepAwake> keepAwake;
    StatusItem item;
    MenuView* view = nullptr;
    std::vector<std::unique_ptr<QProcess>> clients;
};

World* g_world = nullptr;

void writeHistory(const QString& folder)
{
    QList<ClipItem> items;
    items.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        ClipItem item;
        item.id = QUuid::createUuid();
        item.kind = ClipItem::Kind::Text;
        QString text = QStringLiteral("Giriş %1: toplantı notları, ödev ve çizelge").arg(i);
        if (i % 7 == 0)
            text = text.repeated(200);
        item.text = text;
        // The pinned entries lie deep in the stored order.
        item.pinned = i % 1000 == 999;
        item.hash = ClipboardStore::hash(QStringLiteral("t:") + text);
        item.date = ClipItem::now() - i;
        items.append(item);
    }
    QFile file(folder + QStringLiteral("/pano.json"));
    file.open(QIODevice::WriteOnly);
    file.write(ClipItem::encodeList(items));
}

void startClients(World& world)
{
    // One program per window, each with a regular window of its own.
    for (int i = 0; i < kClients; ++i) {
        auto client = std::make_unique<QProcess>();
        client->start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(QUILLO_SOURCE_DIR "/tests/ui/helper_clients.py"),
                       QStringLiteral("Uygulama%1:normal").arg(i, 2, 10, QLatin1Char('0'))});
        world.clients.push_back(std::move(client));
    }
    for (auto& client : world.clients)
        client->waitForReadyRead(20000);
    // Until the window manager lists them all.
    QElapsedTimer wait;
    wait.start();
    while (MenuView::runningApps().size() < kClients && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void openPopover()
{
    StatusItem& item = g_world->item;
    if (!item.isPopoverShown())
        item.togglePopover();
    item.popover()->repaint();
}

// Hides a window and lets the display take it away before it is shown again.
void hideAndSettle(QWidget* window)
{
    window->hide();
    QElapsedTimer wait;
    wait.start();
    while (window->windowHandle() && window->windowHandle()->isExposed() && wait.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

void closePopover()
{
    if (QWidget* popover = g_world->item.popover())
        hideAndSettle(popover);
}

void BM_TrayClickToPopoverPainted(benchmark::State& state)
{
    StatusItem& item = g_world->item;
    closePopover();
    for (auto _ : state) {
        item.togglePopover(); // a click on the tray icon
        item.popover()->repaint();
        state.PauseTiming();
        closePopover();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrayClickToPopoverPainted)->Unit(benchmark::kMillisecond);

void BM_OpenConditionalMenu(benchmark::State& state)
{
    if (MenuView::runningApps().size() < kClients) {
        state.SkipWithError("no X display with the client windows");
        return;
    }
    openPopover();
    auto* button = g_world->view->findChild<Button*>(QStringLiteral("conditionalButton"));
    QMenu* menu = g_world->view->conditionalMenu();
    for (auto _ : state) {
        button->click(); // fills the menu from the window list, then shows it
        menu->repaint();
        state.PauseTiming();
        hideAndSettle(menu);
        state.ResumeTiming();
    }
    state.counters["items"] = menu->actions().size();
    closePopover();
}
BENCHMARK(BM_OpenConditionalMenu)->Unit(benchmark::kMillisecond);

void BM_KeepAwakeTickWithPopoverOpen(benchmark::State& state)
{
    KeepAwake& awake = *g_world->keepAwake;
    awake.turnOn(60);
    openPopover();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        awake.tick();
        // The status line's repaint, as the event loop does it next.
        QCoreApplication::processEvents();
    }
    awake.turnOff();
    closePopover();
}
BENCHMARK(BM_KeepAwakeTickWithPopoverOpen)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // Showing a popup again right after hiding it, hundreds of times, makes
    // the xcb plugin remark that the window is still mapped; harmless here.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.warning=false"));

    CountingPower power;
    PowerAssertion::setShared(&power);
    Defaults::standard().set(QStringLiteral("panoSinir"), qlonglong(kEntries));

    World world;
    g_world = &world;
    writeHistory(world.folder.path());
    world.store = std::make_unique<ClipboardStore>(world.folder.path());
    world.shelf = std::make_unique<Shelf>();
    world.hotkeys = std::make_unique<Hotkeys>(&world.center);
    world.keepAwake = std::make_unique<KeepAwake>();
    world.view = new MenuView([] { g_world->item.closePopover(); }, *world.store, *world.keepAwake, *world.shelf,
                              *world.hotkeys);
    world.item.setSymbol(QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("Quillo"));
    world.item.setPopoverContent(world.view);
    world.item.show();
    if (X11::available())
        startClients(world);

    // The first click creates the popover's window: timed once, by itself.
    QElapsedTimer first;
    first.start();
    openPopover();
    std::printf("first tray click to popover painted: %.1f ms (%lld entries, %lld programs listed)\n",
                first.nsecsElapsed() / 1e6, qlonglong(world.store->items().size()),
                qlonglong(MenuView::runningApps().size()));
    closePopover();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (auto& client : world.clients) {
        client->closeWriteChannel();
        if (!client->waitForFinished(5000))
            client->kill();
    }
    PowerAssertion::setShared(nullptr);
    return 0;
}
