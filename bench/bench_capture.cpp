// Capture timings on a real X display: from start() to every overlay painted,
// and a full-screen grab written as a PNG shot. Run through bench/capture.sh.
#include "capture/Capture.h"
#include "capture/SelectionOverlay.h"
#include "platform/Defaults.h"
#include "platform/ScreenGrabber.h"
#include "platform/Sounds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// Comparing the counts first means that having no overlays yet, or only some of them, does not
// pass as painted.
bool allPainted()
{
    const auto overlays = Capture::shared().overlays();
    if (overlays.size() != QGuiApplication::screens().size())
        return false;
    for (SelectionOverlay* o : overlays) {
        if (o->view()->paintCount() == 0)
            return false;
    }
    return true;
}

void overlaysPainted(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Capture::shared().start(Capture::Kind::Area);
        while (!allPainted() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Read before the overlays are closed, so teardown is not counted. With UseManualTime this
        // is the reported time; a round that hits the limit reports about 5 seconds.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.PauseTiming();
        QTest::keyClick(Capture::shared().overlays().first()->view(), Qt::Key_Escape);
        // The one Escape goes to the first overlay, but the wait is for the whole list to empty,
        // so the next round's allPainted() cannot count overlays of this one.
        while (!Capture::shared().overlays().isEmpty())
            QCoreApplication::processEvents();
        // Let the closed overlays leave the server before the next round.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.ResumeTiming();
    }
}
BENCHMARK(overlaysPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void fullScreenToPng(benchmark::State& state)
{
    QTemporaryDir folder;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect local(QPoint(), screen->geometry().size());
    // Logical size times pixel ratio: a 1920x1080 screen at ratio 2 asks for 3840x2160 pixels.
    const QSize pixels = local.size() * screen->devicePixelRatio();
    for (auto _ : state) {
        QString error;
        const QImage image = ScreenGrabber::shared().grabScreen(screen, local, pixels, &error);
        bool answered = false;
        bool saved = false;
        // The callback writes to `answered` and `saved` by reference, so the loop below must not
        // leave this iteration before it has run.
        Capture::saveAsync(image, folder.path(), [&](const std::optional<QString>& path) {
            answered = true;
            saved = bool(path);
        });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // An empty optional counts as a failed save and is reported as an error instead of passing
        // as a timing.
        if (!saved)
            state.SkipWithError("save failed");
    }
    state.counters["pixels"] = pixels.width() * pixels.height();
}
BENCHMARK(fullScreenToPng)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Every round closes all overlays; without this, closing the last one would ask the
    // application to quit.
    app.setQuitOnLastWindowClosed(false);
    // Replaces sound playback with a function that does nothing.
    Sounds::setPlayerForTesting([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
