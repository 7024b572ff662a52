// The clipboard history at 5000 entries: recording one copy (with the save),
// loading the history, one search, and the memory it takes.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_clipboard
#include "clipboard/ClipboardStore.h"
#include "platform/Defaults.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QTemporaryDir* g_dir = nullptr;
FakePasteboard* g_board = nullptr;

QString sampleText(int i)
{
    static const QString words[] = {"toplantı", "rapor", "Öğrenci", "veli", "karne", "ödev", "çizelge",
                                    "meeting", "notes", "İstanbul", "ünite", "sayfa", "Perşembe"};
    QString text;
    const int length = (i % 7 == 0) ? 10 * 1024 : 20 + i % 60; // about one in seven is 10 kB
    while (text.size() < length)
        text += words[(i * 7 + text.size()) % 13] + QLatin1Char(text.size() % 90 ? ' ' : '\n');
    return text + QString::number(i);
}

QByteArray pngOf(int i)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(QRandomGenerator::global()->generate()));
    image.setPixel(i % 64, 0, 0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A history of 5000 entries in the benchmark's folder, written once.
void makeHistory()
{
    if (g_dir)
        return;
    g_dir = new QTemporaryDir;
    g_board = new FakePasteboard;
    Pasteboard::setGeneral(g_board);
    Defaults::standard().set("panoSinir", qlonglong(5000));
    ClipboardStore store(g_dir->path());
    for (int i = 0; i < 5000; ++i) {
        if (i % 20 == 0)
            g_board->setContents({{"image/png", pngOf(i)}});
        else
            g_board->setText(sampleText(i));
        store.poll();
    }
}

void BM_RecordCopy(benchmark::State& state)
{
    makeHistory();
    ClipboardStore store(g_dir->path());
    int i = 0;
    for (auto _ : state) {
        g_board->setText(QStringLiteral("a new copy %1").arg(++i));
        store.poll();
    }
    state.counters["entries"] = double(store.items().size());
    state.counters["file MB"] = double(QFile(store.historyFile()).size()) / 1e6;
}
BENCHMARK(BM_RecordCopy)->Unit(benchmark::kMillisecond);

// The first copy after the history was loaded (as at the first copy after
// launch): the save then writes every entry.
void BM_FirstCopyAfterLoad(benchmark::State& state)
{
    makeHistory();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<ClipboardStore>(g_dir->path());
        g_board->setText(QStringLiteral("a first copy %1").arg(++i));
        state.ResumeTiming();
        store->poll();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstCopyAfterLoad)->Unit(benchmark::kMillisecond);

// The same once the store has been watching for a moment, as in the program
// (where it prepares the entries' saved form after the launch).
void BM_FirstCopyAfterStart(benchmark::State& state)
{
    makeHistory();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<ClipboardStore>(g_dir->path());
        store->start();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        g_board->setText(QStringLiteral("a first copy after start %1").arg(++i));
        state.ResumeTiming();
        store->poll();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstCopyAfterStart)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_LoadHistory(benchmark::State& state)
{
    makeHistory();
    for (auto _ : state) {
        ClipboardStore store(g_dir->path());
        benchmark::DoNotOptimize(store.items().size());
    }
}
BENCHMARK(BM_LoadHistory)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state)
{
    makeHistory();
    ClipboardStore store(g_dir->path());
    store.search(QStringLiteral("x")); // the folded texts are made at the first search
    const QString queries[] = {"perşembe", "RAPOR 12", "zzz", "ödev"};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.search(queries[i++ % 4]).size());
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

void BM_IdlePoll(benchmark::State& state)
{
    makeHistory();
    ClipboardStore store(g_dir->path());
    for (auto _ : state)
        store.poll();
}
BENCHMARK(BM_IdlePoll);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS: %.1f MB (two stores of 5000 entries alive at most)\n", usage.ru_maxrss / 1024.0);
    delete g_dir;
    return 0;
}
