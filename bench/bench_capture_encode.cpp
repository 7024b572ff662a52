// A 3840x2160 full-screen capture with the editor off, from start() until the
// shot is both on the clipboard and in its file: the longest single step the
// main thread takes on the way (every event the application delivers is
// timed), and the time until done (no window of ours is on screen, so the
// grab does not wait for the screen to settle).
//   build-bench/bench/bench_capture_encode
#include "capture/Capture.h"
#include "platform/Defaults.h"
#include "platform/Permissions.h"
#include "platform/ScreenGrabber.h"
#include "platform/Sounds.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        longest = std::max(longest, timer.nsecsElapsed());
        return result;
    }
    qint64 longest = 0;
};

// Something like a desktop: flat panels and text.
QImage screenshot(QImage::Format format)
{
    QImage image(3840, 2160, format);
    image.fill(QColor(246, 246, 248));
    QPainter p(&image);
    QRandomGenerator random(7);
    for (int i = 0; i < 60; ++i) {
        p.fillRect(QRect(int(random.bounded(3600)), int(random.bounded(2000)), 200 + int(random.bounded(900)),
                         80 + int(random.bounded(600))),
                   QColor::fromRgb(random.generate()));
    }
    QFont font;
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int y = 40; y < 2160; y += 34)
        p.drawText(40, y, QStringLiteral("Toplantı notları, ödev çizelgesi ve veli listesi — satır %1").arg(y));
    p.end();
    return image;
}

// Hands out the prepared shot for every screen grab.
class StillGrabber : public ScreenGrabber {
public:
    QImage shot;
    QImage grabScreen(QScreen*, const QRect&, const QSize&, QString*) override { return shot; }
    QList<GrabbedWindow> windows(qint64, QString*) override { return {}; }
    QImage grabWindow(const GrabbedWindow&, double*, QString*) override { return {}; }
    bool compositing() override { return true; }
};

void BM_FullScreenEditorOff(benchmark::State& state)
{
    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    QTemporaryDir shots;
    Defaults::standard().set(QStringLiteral("duzenleyiciAc"), false);
    Defaults::standard().set(QStringLiteral("kayitKlasoru"), shots.path());
    StillGrabber grabber;
    grabber.shot = screenshot(state.range(0) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    ScreenGrabber::setShared(&grabber);
    int clipboardChanges = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, app,
                     [&clipboardChanges] { ++clipboardChanges; });

    qint64 longest = 0;
    double waited = 0;
    for (auto _ : state) {
        const int files = int(QDir(shots.path()).entryList(QDir::Files).size());
        const int changes = clipboardChanges;
        app->longest = 0;
        QElapsedTimer total;
        total.start();
        Capture::shared().start(Capture::Kind::Full);
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()
               && (clipboardChanges == changes || QDir(shots.path()).entryList(QDir::Files).size() == files))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        waited += double(total.nsecsElapsed()) / 1e6;
        longest = std::max(longest, app->longest);
        state.PauseTiming();
        for (const QString& name : QDir(shots.path()).entryList(QDir::Files))
            QFile::remove(shots.filePath(name));
        state.ResumeTiming();
    }
    state.counters["longest main step ms"] = double(longest) / 1e6;
    state.counters["to done ms"] = waited / double(state.iterations());
    ScreenGrabber::setShared(nullptr);
}
// 0: an opaque grab (RGB32); 1: the same pixels in a format with alpha.
BENCHMARK(BM_FullScreenEditorOff)->Unit(benchmark::kMillisecond)->Iterations(6)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    const QString config = home.path() + "/screens.json";
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(R"({"windowFrameMargins": false, "screens": [
        {"name": "main", "x": 0, "y": 0, "width": 3840, "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QFile::encodeName("offscreen:configfile=" + config));
    TimedApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Sounds::setPlayerForTesting([](const QString&) {});
    Permissions::setScreenRecordingCheckForTesting([] { return true; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
