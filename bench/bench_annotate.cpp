// Rendering marks on large shots: a whole render with twenty marks, and the
// re-render of one drag step.
#include "annotate/EditorModel.h"
#include "annotate/Renderer.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// A computed pattern, the same on every run: pixel (40, 90) gets red 24, green 14 and blue 114.
// Every pixel is opaque, so its premultiplied value equals the plain one.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255);
    }
    return image;
}

// `s` stretches only the first 18 marks; their start points and both blur areas are fixed. The
// second blur ends at (3600, 2000), so the full list suits the 4K shot.
QList<Mark> twentyMarks(double s)
{
    QList<Mark> marks;
    for (int i = 0; i < 18; ++i) {
        const Mark::Tool tool = std::array{Mark::Tool::Arrow, Mark::Tool::Rect, Mark::Tool::Text}[i % 3];
        const QPointF a(100 + i * 150, 100 + i * 80);
        marks.append({QUuid::createUuid(), tool, a, a + QPointF(300 * s, 160 * s), Qt::red, "Not " + QString::number(i)});
    }
    marks.append({QUuid::createUuid(), Mark::Tool::Blur, {200, 200}, {1400, 900}, Qt::red, {}});
    marks.append({QUuid::createUuid(), Mark::Tool::Blur, {2000, 1200}, {3600, 2000}, Qt::red, {}});
    return marks;
}

void renderTwentyMarks4K(benchmark::State& state)
{
    const QImage base = noise(3840, 2160);
    const QList<Mark> marks = twentyMarks(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(Renderer::render(base, marks, 2));
}
BENCHMARK(renderTwentyMarks4K)->Unit(benchmark::kMillisecond)->MinTime(2);

void dragStep2880(benchmark::State& state)
{
    EditorModel model(noise(2880, 1800), 2);
    // Keeps the first five marks (arrow, rectangle, text, arrow, rectangle) and so leaves out both
    // blurs.
    QList<Mark> marks = twentyMarks(2).mid(0, 5);
    model.setMarks(marks);
    int i = 0;
    for (auto _ : state) {
        ++i;
        // The right edge cycles through 400 to 499, so consecutive drafts differ. 400.0 must stay
        // a double: an int sum here would be a narrowing conversion, which braces reject.
        model.setDraft(Mark{QUuid::createUuid(), Mark::Tool::Rect, {100, 100}, {400.0 + i % 100, 300}, Qt::red, {}});
        benchmark::DoNotOptimize(model.rendered());
    }
}
BENCHMARK(dragStep2880)->Unit(benchmark::kMillisecond)->MinTime(2);

// A drag step on a shot that already holds a text mark of `range(0)`
// characters (only what reaches the shot is drawn).
void dragStepWithLongText2880(benchmark::State& state)
{
    EditorModel model(noise(2880, 1800), 2);
    model.setMarks({Mark{QUuid::createUuid(), Mark::Tool::Text, {40, 40}, {40, 40}, Qt::red,
                         QString(int(state.range(0)), QLatin1Char('x'))}});
    int i = 0;
    for (auto _ : state) {
        ++i;
        model.setDraft(Mark{QUuid::createUuid(), Mark::Tool::Rect, {100, 100}, {400.0 + i % 100, 300}, Qt::red, {}});
        benchmark::DoNotOptimize(model.rendered());
    }
}
// The two lengths share one setup, so comparing them shows what the extra characters cost per
// step.
BENCHMARK(dragStepWithLongText2880)->Arg(20)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, since Qt picks its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
