// The settings window: showSettings() until the window is painted, one tab
// switch until the new page is painted, and "Hepsini Sil" over a history of
// 5000 entries, 1000 of them images with files of their own, until the page
// shows the count of 0.
//   build-bench/bench/bench_settings
#include "app/WindowContent.h"
#include "clipboard/ClipboardStore.h"
#include "platform/Defaults.h"
#include "system/WindowManager.h"
#include "ui/ClipboardSettings.h"
#include "ui/SettingsView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kKey = QStringLiteral("ayarlar");

// Returns only when the window manager no longer lists the window, so the next showSettings() does
// not meet one that is still closing.
void closeSettings()
{
    WindowManager& wm = WindowManager::shared();
    wm.close(kKey);
    // The key may go away only through events, so they are processed here until it does.
    while (wm.keys().contains(kKey))
        QCoreApplication::processEvents();
    // processEvents() called outside a running event loop need not carry out deleteLater().
    // Sending these events here keeps the old window's destruction out of the next timed part.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ShowSettingsToPainted(benchmark::State& state)
{
    for (auto _ : state) {
        WindowManager::shared().showSettings();
        // repaint() paints before it returns, whereas update() would only queue the painting for a
        // later event and leave it out of the time.
        WindowManager::shared().window(kKey)->repaint();
        state.PauseTiming();
        closeSettings();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowSettingsToPainted)->Unit(benchmark::kMillisecond);

void BM_TabSwitchToPainted(benchmark::State& state)
{
    // The window is opened once, outside the loop, so only the switch and its painting are
    // measured. Both pointers stay valid until closeSettings().
    WindowManager::shared().showSettings();
    QWidget* window = WindowManager::shared().window(kKey);
    auto* view = window->findChild<SettingsView*>();
    int next = 0;
    for (auto _ : state) {
        // Goes round the tabs: with four of them the order is 1, 2, 3, 0, 1. The reported time is
        // therefore an average over the different pages.
        next = (next + 1) % int(SettingsView::tabs().size());
        view->setTab(SettingsView::tabs().at(next));
        window->repaint();
    }
    closeSettings();
}
BENCHMARK(BM_TabSwitchToPainted)->Unit(benchmark::kMillisecond);

// A history folder: 5000 entries, every fifth an image with its own file.
void writeHistory(const QString& folder, const QByteArray& png)
{
    // Clears what the previous round left, so every round deletes the same set of files.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/resimler");
    QByteArray json = "[";
    for (int i = 0; i < 5000; ++i) {
        if (i)
            json += ',';
        // The number fills the last twelve digits, so 42 gives an id ending in 000000000042:
        // unique and in the form of a UUID.
        const QByteArray id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toLatin1();
        // The padded number only has to be unique; it is not computed from the entry's content.
        const QByteArray hash = QByteArray::number(i).rightJustified(64, '0');
        // Dates fall by one per entry, so entry 0 is the newest. Every 50th entry is pinned, 100
        // in all, and since 50 is a multiple of 5 they are all images.
        json += "{\"id\":\"" + id + "\",\"date\":" + QByteArray::number(800000000 - i) + ",\"pinned\":"
                + (i % 50 == 0 ? "true" : "false") + ",\"hash\":\"" + hash + "\",";
        if (i % 5 == 0) {
            const QByteArray name = QByteArray::number(i).rightJustified(24, '0') + ".png";
            QFile image(folder + "/resimler/" + QString::fromLatin1(name));
            image.open(QIODevice::WriteOnly);
            image.write(png);
            json += "\"kind\":\"image\",\"imageFile\":\"" + name + "\"}";
        } else {
            // The text is pasted into the JSON unescaped, so it must not contain quotes,
            // backslashes or line breaks.
            json += "\"kind\":\"text\",\"text\":\"Giriş " + QByteArray::number(i)
                    + ": toplantı notları, ödev ve çizelge\"}";
        }
    }
    json += ']';
    QFile file(folder + "/pano.json");
    file.open(QIODevice::WriteOnly);
    file.write(json);
}

void BM_DeleteAll5000With1000Images(benchmark::State& state)
{
    // Matches the number of entries writeHistory() writes, and is set before any store is created.
    Defaults::standard().set("panoSinir", qlonglong(5000));
    QTemporaryDir root;
    const QString folder = root.path() + "/Quillo";
    // Encoded once; all 1000 files get the same bytes under different names.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    for (auto _ : state) {
        state.PauseTiming();
        writeHistory(folder, png);
        auto store = std::make_unique<ClipboardStore>(folder);
        auto page = std::make_unique<ClipboardSettings>(*store);
        page->resize(504, 444);
        page->show();
        // Painting the page now keeps its first painting out of the timed part.
        page->repaint();
        if (store->items().size() != 5000)
            state.SkipWithError("history not loaded");
        // This click only brings up the confirmation; the entries are deleted by the button inside
        // it, which is found by its object name. Opening the question is thus not timed.
        page->deleteAllButton()->click();
        QPushButton* confirm = page->confirmation()->findChild<QPushButton*>("confirmDeleteAll");
        state.ResumeTiming();

        confirm->click();
        page->repaint();

        state.PauseTiming();
        // Entries, image files and the label are all checked right after the repaint, without
        // processing events in between. Deleting that finished later would fail here instead of
        // looking fast.
        if (!store->items().isEmpty() || !QDir(folder + "/resimler").isEmpty()
            || page->countLabel()->text() != QStringLiteral("Şu an 0 öğe kayıtlı."))
            state.SkipWithError("not everything was deleted");
        // The page was built on a reference to the store, so it goes first.
        page.reset();
        store.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
// The count is fixed because each round writes 1000 files outside the timed part. Left to choose,
// the library would look at the timed part alone and might run far more rounds.
BENCHMARK(BM_DeleteAll5000With1000Images)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so the folder is removed only after the application is
    // gone. The variables below must be set before anything looks up its paths.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication app(argc, argv);
    // Otherwise closing the settings window, the only one open, would ask the application to quit.
    app.setQuitOnLastWindowClosed(false);
    WindowContent::install();

    // The first show builds the fonts, icons and styles: timed once, by itself.
    QElapsedTimer first;
    first.start();
    WindowManager::shared().showSettings();
    WindowManager::shared().window(kKey)->repaint();
    std::printf("first showSettings() to painted: %.1f ms\n", first.nsecsElapsed() / 1e6);
    // Leaves no window open, so the first measured round starts like the later ones.
    closeSettings();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
