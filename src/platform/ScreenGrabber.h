#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>

class QScreen;

// One top-level window another program shows, as the window list reports it.
struct GrabbedWindow {
    uint32_t id = 0;       // the window to grab (the window manager's frame when it has one)
    QRect frame;           // global, device-independent pixels, top-left origin, frame included
    qint64 pid = 0;        // owning process, 0 when unknown
    QString title;
};

// Reads the pixels of the screen and of other programs' windows.
//
// On X11 the screen is read with QScreen::grabWindow(0, …) at the screen's
// device-pixel ratio; windows come from the window manager's stacking list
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

    // The pixels of `localRect` (device-independent pixels relative to the
    // screen's top-left corner), scaled to exactly `outputSize` pixels.
    // A null image with `error` set on failure.
    virtual QImage grabScreen(QScreen* screen, const QRect& localRect, const QSize& outputSize,
                              QString* error) = 0;

    // Visible normal and dialog windows, topmost first, without those of
    // process `ownPid`. `error` is set when no list can be had at all.
    virtual QList<GrabbedWindow> windows(qint64 ownPid, QString* error) = 0;

    // The pixels of one window; `scale` receives its pixels per point.
    virtual QImage grabWindow(const GrabbedWindow& window, double* scale, QString* error) = 0;

    // Whether a compositing manager runs: without one, translucent windows
    // show black where they are clear.
    virtual bool compositing() = 0;
};
