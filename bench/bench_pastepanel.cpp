// The paste panel over 5000 history entries: from toggle() to the panel
// painted (the first show and later ones), one keystroke in the search field
// to the list repainted, and the longest frame while scrolling the whole list.
//   build/bench/bench_pastepanel
#include "clipboard/ClipboardStore.h"
#include "pastepanel/PasteModel.h"
#include "pastepanel/PastePanelController.h"
#include "pastepanel/PastePanelView.h"
#include "platform/Defaults.h"
#include "support/FakePasteboard.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

FakePasteboard* g_board = nullptr;

void fillHistory()
{
    Defaults::standard().set("panoSinir", qlonglong(5000));
    ClipboardStore& store = ClipboardStore::shared();
    for (int i = 0; i < 5000; ++i) {
        if (i % 20 == 0) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i % 360, 200, 200));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            g_board->setContents({{"image/png", png}});
        } else {
            QString text = QStringLiteral("Giriş %1: toplantı notları, ödev ve çizelge").arg(i);
            if (i % 7 == 0)
                text = text.repeated(200);
            g_board->setText(text);
        }
        store.poll();
    }
}

void paintNow()
{
    QWidget* panel = PastePanelController::shared().panel();
    panel->repaint();
}

void BM_ToggleToPainted(benchmark::State& state)
{
    PastePanelController& controller = PastePanelController::shared();
    for (auto _ : state) {
        controller.toggle(); // shows
        paintNow();
        state.PauseTiming();
        controller.toggle(); // hides
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToggleToPainted)->Unit(benchmark::kMillisecond);

void BM_KeystrokeToRepainted(benchmark::State& state)
{
    PastePanelController& controller = PastePanelController::shared();
    controller.show();
    QLineEdit* field = controller.view()->searchField();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClick(field, Qt::Key_O);
        typed = !typed;
        controller.view()->list()->viewport()->repaint();
    }
    controller.hide();
}
BENCHMARK(BM_KeystrokeToRepainted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication app(argc, argv);
    g_board = new FakePasteboard;
    Pasteboard::setGeneral(g_board);
    fillHistory();

    // The first show builds the panel: timed once, by itself.
    QElapsedTimer first;
    first.start();
    PastePanelController::shared().toggle();
    paintNow();
    std::printf("first toggle() to painted: %.1f ms\n", first.nsecsElapsed() / 1e6);

    // Scrolling the whole list, one frame per step, thumbnails arriving meanwhile.
    QListView* list = PastePanelController::shared().view()->list();
    QScrollBar* bar = list->verticalScrollBar();
    double worst = 0;
    QElapsedTimer all;
    all.start();
    for (int v = 0; v <= bar->maximum(); v += 120) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(v);
        QCoreApplication::processEvents();
        list->viewport()->repaint();
        worst = std::max(worst, frame.nsecsElapsed() / 1e6);
    }
    std::printf("scrolling %d px: longest frame %.1f ms, all %.0f ms\n", bar->maximum(), worst,
                all.nsecsElapsed() / 1e6);
    PastePanelController::shared().hide();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
