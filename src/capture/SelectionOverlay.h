#pragma once

#include "capture/Capture.h"

#include <QImage>
#include <QMouseEvent>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QScreen;

// The content of one selection overlay: dims its screen, shows the dragged
// area or the window under the pointer as a clear hole with a turquoise
// border, the area's size and a hint, and reports one selection.
class SelectionView : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(const Capture::Selection&)>;

    // `windows` are the candidates (window mode), topmost first; `frozen` is
    // the screen as it was just before (drawn beneath the dimming where no
    // compositor can show the live screen through), or a null image.
    SelectionView(QScreen* screen, Capture::Kind mode, QList<GrabbedWindow> windows, Done done,
                  QImage frozen = {}, QWidget* parent = nullptr);

    QScreen* screen() const { return m_screen; }
    Capture::Kind mode() const { return m_mode; }
    // The selection drawn now, in view coordinates, if any.
    std::optional<QRectF> selectionRect() const;
    int hoveredIndex() const { return m_hovered; }
    bool hasReported() const { return m_reported; }
    int paintCount() const { return m_paints; }

    static QString hintText(Capture::Kind mode);
    static QString badgeText(const QRectF& selection);

    // The pointer of the mouse event about to reach this view, as its window
    // had it: Qt rounds it to whole points on the way to a widget, which at
    // a fractional scale is not the pixel the pointer is on.
    void notePointer(const QPointF& position) { m_noted = position; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void report(const Capture::Selection& selection);
    void hoverAt(const QPointF& point);
    // The pointer of `event`, unrounded when its window noted it.
    QPointF pointerOf(const QMouseEvent* event);
    // The device pixel under a pointer position of this view.
    QPoint pixelAt(const QPointF& point) const;

    QPointer<QScreen> m_screen;
    QPoint m_origin;
    double m_scale = 1;  // device pixels per point
    QRect m_pixels;      // the screen in device pixels of the X screen
    Capture::Kind m_mode;
    QList<GrabbedWindow> m_windows;
    QList<QRectF> m_frames; // the windows in view coordinates
    Done m_done;
    QImage m_frozen;
    // The drag, in device pixels from the screen's top-left: the selection is
    // made of whole pixels, whatever the scale.
    std::optional<QPoint> m_start;
    std::optional<QPoint> m_current;
    std::optional<QPointF> m_noted;
    int m_hovered = -1;
    bool m_reported = false;
    int m_paints = 0;
};

// A borderless window over exactly one screen, above every other window
// (override-redirect on X11, so no window manager moves or decorates it),
// holding a SelectionView.
class SelectionOverlay : public QWidget {
    Q_OBJECT
public:
    SelectionOverlay(QScreen* screen, SelectionView* view, bool translucent);

    SelectionView* view() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SelectionView* m_view;
};
