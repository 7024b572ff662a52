#include "capture/PngBands.h"

#include <QFuture>
#include <QList>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>
#include <vector>
#include <zlib.h>

namespace {

// Bands compressed side by side: enough to bring a 4K shot well under the
// time of one thread, few enough to leave the machine's other work room.
int threadCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

QThreadPool& pool()
{
    static QThreadPool* threads = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(threadCount());
        // Idle threads go soon after a shot: nothing of theirs stays.
        p->setExpiryTimeout(3000);
        return p;
    }();
    return *threads;
}

void putUint32(QByteArray& out, quint32 v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// One chunk: length, type, data, and the CRC of type and data.
void putChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putUint32(out, quint32(data.size()));
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    putUint32(out, quint32(crc));
}

// One band's part of the image data: a raw deflate stream of its filtered
// rows, with their Adler-32 and length, for joining with the others.
struct Segment {
    QByteArray deflated;
    uLong adler = 1;
    qint64 length = 0;
    bool ok = false;
};

// Filters and deflates `rows` of `band`; `above` is the row just above the
// band, as RGB(A) bytes (empty for the top band: zeros). The last band of the
// image finishes the stream; the others end on a byte boundary.
Segment compressBand(const QImage& band, const QByteArray& above, bool alpha, bool last, int level, int strategy)
{
    Segment s;
    const int width = band.width();
    const int channels = alpha ? 4 : 3;
    const qsizetype lineBytes = qsizetype(width) * channels;
    std::vector<uchar> previous(lineBytes, 0);
    if (!above.isEmpty())
        std::copy(above.cbegin(), above.cend(), previous.begin());
    std::vector<uchar> current(lineBytes);
    std::vector<uchar> filtered(lineBytes + 1);
    filtered[0] = 2; // Up: each byte less the one above it

    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
        return s;
    qsizetype used = 0;
    s.deflated.resize(std::max<qsizetype>(64 * 1024, lineBytes * band.height() / 6));
    bool failed = false;
    for (int y = 0; y < band.height() && !failed; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        uchar* out = current.data();
        if (alpha) {
            for (int x = 0; x < width; ++x, out += 4) {
                const QRgb p = line[x];
                out[0] = uchar(qRed(p));
                out[1] = uchar(qGreen(p));
                out[2] = uchar(qBlue(p));
                out[3] = uchar(qAlpha(p));
            }
        } else {
            for (int x = 0; x < width; ++x, out += 3) {
                const QRgb p = line[x];
                out[0] = uchar(qRed(p));
                out[1] = uchar(qGreen(p));
                out[2] = uchar(qBlue(p));
            }
        }
        for (qsizetype i = 0; i < lineBytes; ++i)
            filtered[size_t(i) + 1] = uchar(current[size_t(i)] - previous[size_t(i)]);
        current.swap(previous);
        s.adler = adler32(s.adler, filtered.data(), uInt(filtered.size()));
        s.length += qint64(filtered.size());

        z.next_in = filtered.data();
        z.avail_in = uInt(filtered.size());
        const bool end = y == band.height() - 1;
        const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            if (s.deflated.size() - used < 16 * 1024)
                s.deflated.resize(s.deflated.size() * 2);
            z.next_out = reinterpret_cast<Bytef*>(s.deflated.data() + used);
            z.avail_out = uInt(s.deflated.size() - used);
            const int result = deflate(&z, flush);
            used = s.deflated.size() - qsizetype(z.avail_out);
            if (result == Z_STREAM_ERROR || (result == Z_BUF_ERROR && z.avail_out != 0)) {
                failed = true;
                break;
            }
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    s.deflated.resize(used);
    s.deflated.squeeze();
    s.ok = !failed;
    return s;
}

} // namespace

struct PngBands::Impl {
    int width = 0;
    int height = 0;
    bool alpha = false;
    Options options;
    int rows = 0;
    bool failed = false;
    QByteArray above;
    // Bands being compressed, in order; those done are taken into `png` from
    // the front, so only the few in between are held apart.
    QList<QFuture<Segment>> segments;
    qsizetype written = 0; // segments already in `png`
    QByteArray png;
    uLong adler = 1;

    // Appends the segments at the front that are done (all of them, waiting,
    // when `wait`), each as one chunk of image data.
    void takeDone(bool wait)
    {
        while (!segments.isEmpty() && (wait || segments.first().isFinished())) {
            Segment s = segments.first().takeResult();
            segments.removeFirst();
            if (!s.ok)
                failed = true;
            if (failed)
                continue;
            const bool first = written++ == 0;
            const bool end = segments.isEmpty() && rows == height;
            const qsizetype length = s.deflated.size() + (first ? 2 : 0) + (end ? 4 : 0);
            putUint32(png, quint32(length));
            const qsizetype from = png.size();
            png.append("IDAT", 4);
            if (first) {
                // The zlib header as zlib writes it for this level (a 32 KiB window).
                const int level = options.level < 0 ? 6 : options.level;
                const int flags = level < 2 || options.strategy >= Z_HUFFMAN_ONLY ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
                int header = (0x78 << 8) | (flags << 6);
                header += 31 - header % 31;
                png.append(char(header >> 8)).append(char(header & 0xff));
            }
            png.append(s.deflated);
            adler = adler32_combine(adler, s.adler, z_off_t(s.length));
            if (end)
                putUint32(png, quint32(adler));
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + from), uInt(png.size() - from));
            putUint32(png, quint32(crc));
        }
    }
};

PngBands::PngBands(int width, int height, bool alpha, const Options& options)
    : d(std::make_unique<Impl>())
{
    d->width = width;
    d->height = height;
    d->alpha = alpha;
    d->options = options;
    d->failed = width <= 0 || height <= 0;

    d->png = QByteArray("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putUint32(header, quint32(width));
    putUint32(header, quint32(height));
    header.append(char(8));                // bits a sample
    header.append(char(alpha ? 6 : 2));    // RGBA or RGB
    header.append(3, char(0));             // deflate, adaptive filters, no interlace
    putChunk(d->png, "IHDR", header);
    if (options.dotsPerMeterX > 0 && options.dotsPerMeterY > 0) {
        QByteArray resolution;
        putUint32(resolution, quint32(options.dotsPerMeterX));
        putUint32(resolution, quint32(options.dotsPerMeterY));
        resolution.append(char(1)); // per metre
        putChunk(d->png, "pHYs", resolution);
    }
}

PngBands::~PngBands()
{
    for (QFuture<Segment>& segment : d->segments)
        segment.waitForFinished();
}

void PngBands::add(const QImage& band)
{
    if (d->failed)
        return;
    // Without alpha any 32-bit format will do: its fourth byte is left out.
    const QImage::Format format = band.format();
    const bool readable = d->alpha ? format == QImage::Format_ARGB32
                                   : format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                                         || format == QImage::Format_ARGB32_Premultiplied;
    if (band.isNull() || band.width() != d->width || !readable || d->rows + band.height() > d->height) {
        d->failed = true;
        return;
    }
    // The bands already given may still be compressing: a few at a time.
    d->takeDone(false);
    const qsizetype inFlight = threadCount();
    if (d->segments.size() >= inFlight) {
        d->segments.first().waitForFinished();
        d->takeDone(false);
    }

    d->rows += band.height();
    const bool last = d->rows == d->height;
    const QByteArray above = d->above;
    // The band's last row, as bytes, is the next band's row above.
    const int channels = d->alpha ? 4 : 3;
    d->above.resize(qsizetype(d->width) * channels);
    const auto* line = reinterpret_cast<const QRgb*>(band.constScanLine(band.height() - 1));
    auto* out = reinterpret_cast<uchar*>(d->above.data());
    for (int x = 0; x < d->width; ++x, out += channels) {
        out[0] = uchar(qRed(line[x]));
        out[1] = uchar(qGreen(line[x]));
        out[2] = uchar(qBlue(line[x]));
        if (d->alpha)
            out[3] = uchar(qAlpha(line[x]));
    }
    d->segments.append(QtConcurrent::run(&pool(), compressBand, band, above, d->alpha, last, d->options.level,
                                         d->options.strategy));
}

QByteArray PngBands::finish()
{
    d->takeDone(true);
    if (d->failed || d->rows != d->height)
        return {};
    putChunk(d->png, "IEND", {});
    return std::exchange(d->png, {});
}

QByteArray PngBands::encode(const QImage& image, bool alpha, const Options& options)
{
    PngBands bands(image.width(), image.height(), alpha, options);
    // Bands of the image itself, not copies, two for each thread.
    const int rows = std::max(16, (image.height() + 2 * threadCount() - 1) / (2 * threadCount()));
    for (int y = 0; y < image.height(); y += rows) {
        const int count = std::min(rows, image.height() - y);
        bands.add(QImage(image.constScanLine(y), image.width(), count, image.bytesPerLine(), image.format()));
    }
    return bands.finish();
}
