// Recording a copied 3840x2160 screenshot: the longest single step the main
// thread takes from the clipboard change to the entry at the top of the
// history (every event the application delivers is timed), and the time
// until the entry is there.
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_clipboard_image
#include "clipboard/ClipboardStore.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "support/FakePasteboard.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times every event delivered on the main thread.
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

// Something like a desktop: flat panels and text, with or without a
// photo-like area that does not compress well.
QImage screenshot(bool photo)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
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
    for (int y = 900; photo && y < 1800; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 1800; x < 3400; ++x)
            line[x] = qRgb((x * 3 + y) & 255, (x + y * 2) & 255, int(random.bounded(256)));
    }
    return image;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void BM_RecordScreenshot(benchmark::State& state)
{
    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    QTemporaryDir dir;
    FakePasteboard board;
    Pasteboard::setGeneral(&board);
    ClipboardStore store(dir.path());
    QImage shot = screenshot(state.range(0) != 0);
    // A few distinct copies, made before timing.
    QList<QByteArray> copies;
    for (int i = 0; i < 4; ++i) {
        shot.setPixel(i, 0, qRgb(i, 0, 0));
        copies.append(pngOf(shot));
    }
    qint64 longest = 0;
    double waited = 0;
    int i = 0;
    for (auto _ : state) {
        board.setContents({{QStringLiteral("image/png"), copies.at(i++ % copies.size())}});
        const QString before = store.items().isEmpty() ? QString() : store.items().first().hash;
        app->longest = 0;
        QElapsedTimer total;
        total.start();
        MainThread::post([&store] { store.poll(); });
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()
               && (store.items().isEmpty() || store.items().first().hash == before))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        waited += double(total.nsecsElapsed()) / 1e6;
        longest = std::max(longest, app->longest);
    }
    state.counters["longest main step ms"] = double(longest) / 1e6;
    state.counters["to recorded ms"] = waited / double(state.iterations());
    state.counters["png MB"] = double(copies.first().size()) / 1e6;
    Pasteboard::setGeneral(nullptr);
}
// 0: panels and text only; 1: with a 1600x900 photo in it.
BENCHMARK(BM_RecordScreenshot)->Unit(benchmark::kMillisecond)->Iterations(12)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
