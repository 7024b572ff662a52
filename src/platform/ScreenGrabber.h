#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

class QScreen;

// A part of the screen asked for in bands of rows, to be read one band after
// another on any one thread (a PNG writer compresses each as it comes), so
// a screen-sized shot is never in memory whole. All bands show the screen
// as it was at one moment.
class ScreenBands {
public:
    virtual ~ScreenBands() = default;
    // The size of the whole part, in pixels.
    virtual QSize size() const = 0;
    // The resolution a shot of it records (as QImage's dots per metre).
    virtual int dotsPerMeterX() const = 0;
    virtual int dotsPerMeterY() const = 0;
    // The next band, top to bottom, as RGB32; null after the last band, or
    // when the server could not give it.
    virtual QImage next() = 0;
};

// One top-level window another program shows, as the window list reports it.
struct GrabbedWindow {
    uint32_t id = 0;       // the window to grab (the window manager's frame when it has one)
    QRect frame;           // global, device-independent pixels, top-left origin, frame included
    QRect pixels;          // the same frame in device pixels of the X screen; empty when unknown
    qint64 pid = 0;        // owning process, 0 when unknown
    QString title;
};

// Reads the pixels of the screen and of other programs' windows.
//
// On X11 every monitor is a part of one X screen (the root window) and all
// of them share its device pixels, whatever scale Qt gives each; pixels are
// read from the root in those device pixels. Windows come from the window manager's stacking list
// (EWMH _NET_CLIENT_LIST_STACKING, topmost first, frames widened by
// _NET_FRAME_EXTENTS) or, without a window manager, from the mapped children
// of the root window. One window is read through the Composite extension when
// a compositing manager keeps it off-screen, otherwise as a crop of the root.
// X11 lets every client read the screen, so nothing here ever prompts.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;

    // The real backend, or what a test installed (the caller keeps ownership;
    // null restores the real one).
    static ScreenGrabber& shared();
    static void setShared(ScreenGrabber* grabber);

    // The pixels of `pixels` (device pixels from the screen's top-left
    // corner), scaled to exactly `outputSize` pixels where the two differ.
    // A null image with `error` set on failure.
    virtual QImage grabScreen(QScreen* screen, const QRect& pixels, const QSize& outputSize,
                              QString* error) = 0;

    // The same pixels as grabScreen() without scaling, asked for in bands
    // of rows (the request is sent now, the bands are read later through
    // the object). Null, with no error, where this screen cannot be read so:
    // the caller then uses grabScreen(). Call on the main thread.
    virtual std::shared_ptr<ScreenBands> requestBands(QScreen* screen, const QRect& pixels);

    // Visible normal and dialog windows, topmost first, without those of
    // process `ownPid`. `error` is set when no list can be had at all.
    virtual QList<GrabbedWindow> windows(qint64 ownPid, QString* error) = 0;

    // The pixels of one window's whole frame, as far as it lies on the X
    // screen (a window across two monitors of one X screen comes whole; the
    // part off the X screen has no pixels and is cut off, not stretched).
    // `scale` receives the pixels per point of the screen that holds most of it.
    virtual QImage grabWindow(const GrabbedWindow& window, double* scale, QString* error) = 0;

    // Whether a compositing manager runs: without one, translucent windows
    // show black where they are clear.
    virtual bool compositing() = 0;

    // Where `screen` lies in device pixels of the X screen (empty without a
    // screen). Qt puts a scaled screen's origin in points where its pixels
    // start, and divides only its size by the scale.
    static QRect pixelGeometry(QScreen* screen);
    // Index of the rectangle of `screens` that shares the largest area with
    // `frame` (the first of equals); -1 when it lies on none. All in one
    // coordinate space.
    static int mostlyOn(const QList<QRect>& screens, const QRect& frame);
};
