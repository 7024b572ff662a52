#include "capture/ShotWriter.h"

#include "capture/PngBands.h"
#include "platform/ScreenGrabber.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QtConcurrent>
#include <atomic>
#include <csetjmp>
#include <malloc.h>
#include <cerrno>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

namespace {

// How long quitting waits for shots still being written.
constexpr int kQuitWaitMs = 5000;
constexpr int kMaxAttempts = 1000;
std::atomic<int> encoded{0};

bool opaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    const QImage::Format format = image.format();
    if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

void appendPng(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushPng(png_structp)
{
}

void pngError(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}

void pngWarning(png_structp, png_const_charp)
{
}

// Writes `pixels` (32 bits a pixel: RGB32, or ARGB32 when `alpha`) as PNG
// into `out` with libpng. Nothing with a destructor may live between the
// setjmp and libpng's calls: an error jumps back over them.
bool writePng(const QImage& pixels, bool alpha, const ShotWriter::PngOptions& options, QByteArray* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out->clear();
        return false;
    }
    png_set_write_fn(png, out, appendPng, flushPng);
    png_set_compression_level(png, options.level);
    png_set_compression_strategy(png, options.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, options.filters);
    // Fewer, larger IDAT chunks.
    png_set_compression_buffer_size(png, 1 << 17);
    png_set_IHDR(png, info, png_uint_32(pixels.width()), png_uint_32(pixels.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // The resolution Qt's writer records too.
    if (pixels.dotsPerMeterX() > 0 && pixels.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(pixels.dotsPerMeterX()), png_uint_32(pixels.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // A 32-bit pixel is 0xAARRGGBB in the machine's byte order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < pixels.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// How a shot's file was given its name.
struct Placed {
    enum class Kind { Done, Failed, Unsupported } kind;
    QString path;
};

// Writes `bytes` into an unnamed file of `folder` and only then gives it the
// first free name of `pathOf(1)`, `pathOf(2)`… (never replacing a file): a
// program watching the folder (a file manager, a sync client, a script) sees
// the shot appear whole, never empty or cut short, and nothing is left
// behind when writing fails part way (a full disk).
Placed placeWhole(const QString& folder, const QByteArray& bytes, const std::function<QString(int)>& pathOf,
                  int maxAttempts)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return {Placed::Kind::Unsupported, {}};
    const auto closeAnd = [fd](Placed placed) {
        ::close(fd);
        return placed;
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return closeAnd({Placed::Kind::Failed, {}});
        done += n;
    }
    // The unnamed file is reached through /proc; linking needs no other right.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 1; attempt < maxAttempts; ++attempt) {
        const QString path = pathOf(attempt);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW) == 0)
            return closeAnd({Placed::Kind::Done, path});
        if (errno == EEXIST)
            continue;
        // No /proc, or a file system that links no unnamed file: the plain way.
        if (attempt == 1 && (errno == ENOENT || errno == EOPNOTSUPP || errno == EPERM || errno == EXDEV))
            return closeAnd({Placed::Kind::Unsupported, {}});
        return closeAnd({Placed::Kind::Failed, {}});
    }
    return closeAnd({Placed::Kind::Failed, {}});
}

} // namespace

ShotWriter& ShotWriter::shared()
{
    static ShotWriter* writer = new ShotWriter();
    return *writer;
}

ShotWriter::ShotWriter()
{
    m_pool.setMaxThreadCount(1);
    // Shots still being written when the program quits are finished first:
    // their files and the clipboard would otherwise be lost.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { finishPending(kQuitWaitMs); });
}

void ShotWriter::submit(Job job, std::function<void(const Result&)> finish)
{
    auto pending = std::make_shared<Pending>();
    pending->finish = std::move(finish);
    pending->future = QtConcurrent::run(&m_pool, [job = std::move(job)] { return run(job); });
    m_pending.append(pending);
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishReady();
    });
    watcher->setFuture(pending->future);
}

bool ShotWriter::finishPending(int timeoutMs)
{
    m_pool.waitForDone(timeoutMs);
    finishReady();
    return m_pending.isEmpty();
}

void ShotWriter::finishReady()
{
    while (!m_pending.isEmpty() && m_pending.first()->future.isFinished()) {
        const std::shared_ptr<Pending> next = m_pending.takeFirst();
        next->finish(next->future.result());
    }
}

QByteArray ShotWriter::encodePng(const QImage& image)
{
    return encodePng(image, PngOptions());
}

QByteArray ShotWriter::encodePng(const QImage& image, const PngOptions& options)
{
    if (image.isNull())
        return {};
    ++encoded;
    // Qt's writer for what ours leaves out: a colour profile and text chunks.
    if (image.colorSpace().isValid() || !image.textKeys().isEmpty()) {
        const QImage pixels = image.hasAlphaChannel() && opaque(image)
                                  ? image.convertToFormat(QImage::Format_RGB32)
                                  : image;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(pixels))
            return {};
        return png;
    }
    // Opaque pixels in any 32-bit format are read as they are, their fourth
    // byte dropped; anything else is converted once.
    const QImage::Format format = image.format();
    const bool wide = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                      || format == QImage::Format_ARGB32_Premultiplied;
    const bool alpha = image.hasAlphaChannel() && !opaque(image);
    QImage pixels = image;
    if (alpha)
        pixels = image.convertToFormat(QImage::Format_ARGB32);
    else if (!wide)
        pixels = image.convertToFormat(QImage::Format_RGB32);
    // The default filter is written in bands on several threads.
    if (options.filters == ShotWriter::PngOptions().filters)
        return PngBands::encode(pixels, alpha, {options.level, options.strategy, pixels.dotsPerMeterX(),
                                                pixels.dotsPerMeterY()});
    QByteArray png;
    if (!writePng(pixels, alpha, options, &png))
        return {};
    return png;
}

QByteArray ShotWriter::encodePng(ScreenBands& bands)
{
    ++encoded;
    const PngOptions options;
    const QSize size = bands.size();
    PngBands png(size.width(), size.height(), false,
                 {options.level, options.strategy, bands.dotsPerMeterX(), bands.dotsPerMeterY()});
    for (int rows = 0; rows < size.height();) {
        const QImage band = bands.next();
        if (band.isNull())
            return {};
        rows += band.height();
        png.add(band);
    }
    return png.finish();
}

int ShotWriter::encodings()
{
    return encoded.load();
}

ShotWriter::Result ShotWriter::run(const Job& job)
{
    Result result;
    result.png = job.bands ? encodePng(*job.bands) : encodePng(job.image);
    // The compressing threads' freed memory stays in their own heaps,
    // apart from the main one, until it is handed back.
    malloc_trim(0);
    if (!job.save || result.png.isEmpty() || !QFileInfo(job.folder).isDir())
        return result;
    const QDir folder(job.folder);
    const auto pathOf = [&](int attempt) {
        QString name = job.nameStem;
        if (attempt > 1)
            name += QLatin1Char(' ') + QString::number(attempt);
        return folder.filePath(name + QStringLiteral(".png"));
    };
    // The name has one-second resolution: a clash gets the next free number,
    // and a file is only ever created, never replaced.
    switch (const Placed placed = placeWhole(job.folder, result.png, pathOf, kMaxAttempts); placed.kind) {
    case Placed::Kind::Done:
        result.path = placed.path;
        return result;
    case Placed::Kind::Failed:
        return result;
    case Placed::Kind::Unsupported:
        break;
    }
    // A folder that cannot hold an unnamed file (FAT, some network shares):
    // the file is created under its name and filled there.
    for (int attempt = 1; attempt < kMaxAttempts; ++attempt) {
        const QString path = pathOf(attempt);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            return result;
        }
        const bool written = file.write(result.png) == result.png.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            QFile::remove(path);
            return result;
        }
        result.path = path;
        return result;
    }
    return result;
}
