// PNG encoding of one shot: Qt's writer (what shots used before) against the
// shot writer's libpng settings, on desktop pictures of the kinds people
// capture. Each row gives the time of one encode and the file size, also as
// a ratio to Qt's file of the same picture.
//   build-bench/bench/bench_png_encode
#include "DesktopPicture.h"
#include "capture/ShotWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <map>
#include <png.h>
#include <zlib.h>

#include <benchmark/benchmark.h>

namespace {

// Flat panels and text, no photo: a plain light theme.
QImage panelsAndText()
{
    // The size is repeated as text in the third entry of pictureName(), so the two have to change
    // together.
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 248));
    QPainter p(&image);
    // The fixed seed gives the same numbers in every run, which keeps file sizes comparable from
    // one run to the next.
    QRandomGenerator random(7);
    // Panels start at x 0 to 1799 and y 0 to 999 and are 100 to 549 wide and 40 to 339 high. A
    // panel that reaches past the right or bottom edge is clipped by the painter.
    for (int i = 0; i < 30; ++i) {
        p.fillRect(QRect(int(random.bounded(1800)), int(random.bounded(1000)), 100 + int(random.bounded(450)),
                         40 + int(random.bounded(300))),
                   QColor::fromRgb(random.generate()));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::black);
    // y is the text's baseline: 24, 44 and so on up to 1064, which makes 53 lines. Each line
    // carries its own y, so no two rows of text are identical.
    for (int y = 24; y < 1080; y += 20)
        p.drawText(20, y, QStringLiteral("Toplantı notları, ödev çizelgesi ve veli listesi — satır %1").arg(y));
    return image;
}

// Keys 0 to 2 are the picture numbers main() registers as the first argument, and pictureName()
// uses the same order. A new picture needs an entry in all three places; at() throws for a key
// that is not here.
const std::map<int, QImage>& pictures()
{
    // Drawn on the first call and kept until the program ends, so the references the benchmarks
    // hold stay valid. That call must come after the QGuiApplication exists, because drawing text
    // needs its fonts. The benchmarks make it before their loops, which keeps the drawing out of
    // the measured time.
    static const std::map<int, QImage> all = {
        {0, DesktopPicture::draw(1)},
        {1, DesktopPicture::draw(2)},
        {2, panelsAndText()},
    };
    return all;
}

// The index is not checked: i must be 0 to 2.
const char* pictureName(int i)
{
    static const char* const names[] = {"desktop 1920x1080", "desktop 3840x2160", "panels+text 1920x1080"};
    return names[i];
}

// Encodes into memory, so no disk access enters the time. The writer keeps its default settings,
// which makes this the reference for the size ratio.
QByteArray qtPng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return png;
}

double qtSize(int picture)
{
    // Each picture is encoded once for its size and looked up afterwards, since every ShotWriter
    // row of that picture asks again. report() calls this after the timed loop, so the extra
    // encode is not measured.
    static std::map<int, double> sizes;
    if (!sizes.count(picture))
        sizes[picture] = double(qtPng(pictures().at(picture)).size());
    return sizes[picture];
}

void report(benchmark::State& state, int picture, qsizetype bytes)
{
    state.counters["kB"] = double(bytes) / 1024;
    // Below 1 means smaller than Qt's file: 300 kB against 400 kB shows 0.75. The Qt rows
    // themselves come out at 1.
    state.counters["size/Qt"] = double(bytes) / qtSize(picture);
}

void BM_Qt(benchmark::State& state)
{
    const int picture = int(state.range(0));
    const QImage& image = pictures().at(picture);
    qsizetype bytes = 0;
    // Every round encodes the same picture with the same settings, so the size left by the last
    // round stands for all.
    for (auto _ : state)
        bytes = qtPng(image).size();
    state.SetLabel(pictureName(picture));
    report(state, picture, bytes);
}

void BM_ShotWriter(benchmark::State& state)
{
    // The positions follow the Args() list in main(): picture, level, filters, strategy.
    const int picture = int(state.range(0));
    const QImage& image = pictures().at(picture);
    ShotWriter::PngOptions options;
    options.level = int(state.range(1));
    options.filters = int(state.range(2));
    options.strategy = int(state.range(3));
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = ShotWriter::encodePng(image, options).size();
    // The whole mask is compared, because the fast and all values combine several filter bits.
    // Whatever matches no branch is labelled "all", so another mask in main()'s table needs a
    // branch here.
    const char* filter = options.filters == PNG_FILTER_NONE  ? "none"
                         : options.filters == PNG_FILTER_SUB ? "sub"
                         : options.filters == PNG_FILTER_UP  ? "up"
                         : options.filters == PNG_FILTER_PAETH ? "paeth"
                         : options.filters == PNG_FAST_FILTERS ? "fast"
                                                                : "all";
    const char* strategy = options.strategy == Z_RLE ? "rle" : options.strategy == Z_FILTERED ? "filtered" : "default";
    // A label reads, for example, "desktop 1920x1080, level 1, sub filter, rle strategy".
    state.SetLabel(QStringLiteral("%1, level %2, %3 filter, %4 strategy")
                       .arg(QLatin1String(pictureName(picture)))
                       .arg(options.level)
                       .arg(QLatin1String(filter), QLatin1String(strategy))
                       .toStdString());
    report(state, picture, bytes);
    // The shot writer's own default must be among the rows.
    if (options.level == ShotWriter::PngOptions().level && options.filters == ShotWriter::PngOptions().filters
        && options.strategy == ShotWriter::PngOptions().strategy)
        state.counters["default"] = 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen while the application object is constructed, so this has to
    // come first. With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Each picture gets one Qt row followed by twelve ShotWriter rows, 39 rows in all. Registering
    // only stores the arguments; no picture is drawn yet.
    for (int picture = 0; picture < 3; ++picture) {
        benchmark::RegisterBenchmark("Qt", BM_Qt)->Arg(picture)->Unit(benchmark::kMillisecond);
        for (const auto& [level, filters, strategy] : std::initializer_list<std::tuple<int, int, int>>{
                 {1, PNG_FILTER_NONE, Z_DEFAULT_STRATEGY},
                 {1, PNG_FILTER_SUB, Z_DEFAULT_STRATEGY},
                 {1, PNG_FILTER_UP, Z_DEFAULT_STRATEGY},
                 {1, PNG_FILTER_PAETH, Z_DEFAULT_STRATEGY},
                 {1, PNG_FAST_FILTERS, Z_DEFAULT_STRATEGY},
                 {1, PNG_ALL_FILTERS, Z_DEFAULT_STRATEGY},
                 {1, PNG_FILTER_SUB, Z_RLE},
                 {1, PNG_FILTER_UP, Z_RLE},
                 {2, PNG_FILTER_SUB, Z_DEFAULT_STRATEGY},
                 {3, PNG_FILTER_SUB, Z_DEFAULT_STRATEGY},
                 {4, PNG_ALL_FILTERS, Z_DEFAULT_STRATEGY},
                 {6, PNG_FILTER_SUB, Z_DEFAULT_STRATEGY},
             }) {
            benchmark::RegisterBenchmark("ShotWriter", BM_ShotWriter)
                ->Args({picture, level, filters, strategy})
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Reads the library's own flags, such as a filter on row names, and so must precede the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
