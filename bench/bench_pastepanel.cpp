// The paste panel over 5000 history entries: from toggle() to the panel
// painted (the first show and later ones), one keystroke in the search field
// to the list repainted, and the longest frame while scrolling the whole list.
//   build/bench/bench_pastepanel [--huge-mb=N]
// With --huge-mb=N one of the 5000 entries is a text of N MB (a log-like text
// of Turkish lines, as a user might copy a whole file): the keystrokes must
// not grow with it, and the memory the history takes is printed beside the
// size of its texts (RSS grown from before the history was loaded to the
// peak while it is loaded, shown, searched and scrolled).
#include "clipboard/ClipboardStore.h"
#include "pastepanel/PasteModel.h"
#include "pastepanel/PastePanelController.h"
#include "pastepanel/PastePanelView.h"
#include "platform/Defaults.h"
#include "support/FakePasteboard.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>

namespace {

// Resident memory of this process in MB: now, and the peak since the last reset.
double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}
double rssMb() { return statusMb("VmRSS:"); }
double peakMb() { return statusMb("VmHWM:"); }
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A text of about `bytes` bytes in UTF-8: numbered lines without the letter q.
QString hugeText(qsizetype bytes)
{
    QString text;
    text.reserve(bytes);
    for (int line = 0; text.size() < bytes; ++line)
        text += QStringLiteral("%1 Giriş kaydı: toplantı notları, ödev ve çizelge güncellendi\n").arg(line, 8, 10, QLatin1Char('0'));
    return text;
}

// Writes the history the program's store loads: 5000 entries, one in twenty
// an image with its file, one in seven of the texts 8 kB long, and the huge
// text (when asked for) as the 102nd entry. Returns the UTF-8 size of its texts.
qsizetype writeHistory(const QString& folder, int hugeMb)
{
    QDir().mkpath(folder + "/resimler");
    QList<ClipItem> items;
    qsizetype textBytes = 0;
    const double now = ClipItem::now();
    for (int i = 0; i < 5000; ++i) {
        ClipItem item;
        item.id = QUuid::createUuid();
        item.date = now - i;
        if (i % 20 == 0) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i % 360, 200, 200));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            item.kind = ClipItem::Kind::Image;
            item.hash = ClipboardStore::hash(png);
            item.imageFile = item.hash.left(24) + ".png";
            QFile file(folder + "/resimler/" + *item.imageFile);
            file.open(QIODevice::WriteOnly);
            file.write(png);
        } else {
            QString text = QStringLiteral("Giriş %1: toplantı notları, ödev ve çizelge").arg(i);
            if (i % 7 == 0)
                text = text.repeated(200);
            if (i == 101 && hugeMb > 0)
                text = hugeText(qsizetype(hugeMb) << 20);
            item.kind = ClipItem::Kind::Text;
            item.text = text;
            item.hash = ClipboardStore::hash(QStringLiteral("t:") + text);
            textBytes += text.toUtf8().size();
        }
        items.append(item);
    }
    QFile file(folder + "/pano.json");
    file.open(QIODevice::WriteOnly);
    file.write(ClipItem::encodeList(items));
    return textBytes;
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

// Types `letter` and deletes it again, one keystroke per iteration.
void typeAndDelete(benchmark::State& state, Qt::Key letter)
{
    PastePanelController& controller = PastePanelController::shared();
    controller.show();
    QLineEdit* field = controller.view()->searchField();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClick(field, letter);
        typed = !typed;
        controller.view()->list()->viewport()->repaint();
    }
    controller.hide();
}

void BM_KeystrokeToRepainted(benchmark::State& state)
{
    typeAndDelete(state, Qt::Key_O);
}
BENCHMARK(BM_KeystrokeToRepainted)->Unit(benchmark::kMillisecond);

// A letter no entry holds: every text is searched to its end.
void BM_KeystrokeNoMatch(benchmark::State& state)
{
    typeAndDelete(state, Qt::Key_Q);
}
BENCHMARK(BM_KeystrokeNoMatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    int hugeMb = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--huge-mb=", 10) == 0) {
            hugeMb = std::atoi(argv[i] + 10);
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication app(argc, argv);
    auto* board = new FakePasteboard;
    Pasteboard::setGeneral(board);
    Defaults::standard().set("panoSinir", qlonglong(5000));
    const qsizetype textBytes = writeHistory(home.path() + "/data/Quillo", hugeMb);

    // Memory from here on is the history's (and the panel's); what writing
    // it left free goes back to the system first.
    malloc_trim(0);
    const double baseline = rssMb();
    resetPeak();
    QElapsedTimer loading;
    loading.start();
    const qsizetype entries = ClipboardStore::shared().items().size();
    std::printf("history: %lld entries, texts %.1f MB in UTF-8, loaded in %.0f ms (peak so far %.1f MB, now %.1f MB)\n",
                qlonglong(entries), textBytes / 1048576.0, loading.nsecsElapsed() / 1e6, peakMb() - baseline,
                rssMb() - baseline);

    // The first show builds the panel: timed once, by itself.
    QElapsedTimer first;
    first.start();
    PastePanelController::shared().toggle();
    paintNow();
    std::printf("first toggle() to painted: %.1f ms\n", first.nsecsElapsed() / 1e6);

    // The first search folds every text once.
    QElapsedTimer firstSearch;
    firstSearch.start();
    QTest::keyClick(PastePanelController::shared().view()->searchField(), Qt::Key_Q);
    PastePanelController::shared().view()->list()->viewport()->repaint();
    std::printf("first keystroke (every text folded once): %.1f ms (peak so far %.1f MB, now %.1f MB)\n",
                firstSearch.nsecsElapsed() / 1e6, peakMb() - baseline, rssMb() - baseline);
    QTest::keyClick(PastePanelController::shared().view()->searchField(), Qt::Key_Backspace);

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
    std::printf("scrolling %d px: longest frame %.1f ms, all %.0f ms (peak so far %.1f MB)\n", bar->maximum(), worst,
                all.nsecsElapsed() / 1e6, peakMb() - baseline);
    PastePanelController::shared().hide();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double peak = peakMb();
    std::printf("memory: %.1f MB before the history, peak %.1f MB: grown by %.1f MB, %.2fx its texts\n", baseline,
                peak, peak - baseline, (peak - baseline) / (textBytes / 1048576.0));
    return 0;
}
