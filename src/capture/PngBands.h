#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>

// Writes one PNG from its rows handed over in bands, top to bottom, while
// the bands are still arriving: each band is filtered (the PNG "Up" filter)
// and deflated by zlib as a stream of its own on a small pool of threads, and
// the streams are joined into one image data stream (each but the last ends
// on a byte boundary with a sync flush, as zlib allows). A band is let go as
// soon as it is compressed, so a screen-sized shot read in bands is never in
// memory whole, and the compression of a large image takes a fraction of
// the time one thread would.
//
// The rows are 32-bit pixels, written as 8-bit RGB (from Format_RGB32, or
// the colours of opaque Format_ARGB32 or its premultiplied form) or, when
// `alpha`, as RGBA (from Format_ARGB32, not premultiplied).
class PngBands {
public:
    struct Options {
        int level = 1;    // zlib's compression level
        int strategy = 0; // zlib's strategy (Z_DEFAULT_STRATEGY)
        int dotsPerMeterX = 0; // recorded as the image's resolution when both are > 0
        int dotsPerMeterY = 0;
    };

    PngBands(int width, int height, bool alpha, const Options& options);
    ~PngBands();
    PngBands(const PngBands&) = delete;
    PngBands& operator=(const PngBands&) = delete;

    // The next rows of the image (the width of the image, in a format
    // above). Waits while several bands are still being compressed, so the
    // bands in memory stay few. Call from one thread.
    void add(const QImage& band);
    // Waits for every band; the PNG, or empty when the rows given do not
    // make the whole image or zlib failed.
    QByteArray finish();

    // The whole of `image` (in a format above) at once, in bands.
    static QByteArray encode(const QImage& image, bool alpha, const Options& options);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
