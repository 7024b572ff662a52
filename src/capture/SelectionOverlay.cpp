/*
 * Draws a dimmed layer over one screen and turns mouse and key input into a single selection.
 * Mouse events reach the overlay window first, whose event filter notes the unrounded position;
 * the view then picks that note up when the same event arrives. Area mode keeps both ends of the
 * drag as whole device pixels, while window mode keeps an index into the candidates. Painting
 * reads this state through selectionRect, and handlers ask for a repaint after changing it. Each
 * outcome, a cancel included, goes through report, which lets only the first one out.
 */
#include "capture/SelectionOverlay.h"

#include "capture/CaptureGeometry.h"
#include "language/Tr.h"
#include "theme/Theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <utility>

// A null screen gives origin (0, 0) and scale 1. The body has to read m_frozen and m_windows, as
// the parameters have been moved from by then.
SelectionView::SelectionView(QScreen* screen, Capture::Kind mode, QList<GrabbedWindow> windows, Done done,
                             QImage frozen, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_origin(screen ? screen->geometry().topLeft() : QPoint())
    , m_scale(screen ? screen->devicePixelRatio() : 1.0)
    , m_pixels(ScreenGrabber::pixelGeometry(screen))
    , m_mode(mode)
    , m_windows(std::move(windows))
    , m_done(std::move(done))
    , m_frozen(std::move(frozen))
{
    // One frame is added per window in the same order, so m_hovered indexes both m_frames and
    // m_windows. Reordering one list alone would report the wrong window.
    for (const GrabbedWindow& w : m_windows) {
        m_frames.append(w.pixels.isEmpty() || m_pixels.isEmpty()
                            ? CaptureGeometry::viewRect(w.frame, m_origin)
                            : CaptureGeometry::viewRectOfPixels(w.pixels, m_pixels, m_scale));
    }
    if (screen)
        resize(screen->geometry().size());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // With a frozen image paintEvent covers the whole view itself. Without one the dimming is
    // blended, so Qt has to prepare the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_frozen.isNull());
    setCursor(Qt::CrossCursor);
}

QString SelectionView::hintText(Capture::Kind mode)
{
    return mode == Capture::Kind::Window ? Tr::text("Bir pencereye tıkla · esc: vazgeç")
                                         : Tr::text("Sürükleyerek alan seç · esc: vazgeç");
}

QString SelectionView::badgeText(const QRectF& selection)
{
    // The size is in points and cut, not rounded: 301 device pixels at scale 1.5 are 200.67 points
    // and read as 200.
    return QStringLiteral("%1 × %2")
        .arg(qint64(std::trunc(selection.width())))
        .arg(qint64(std::trunc(selection.height())));
}

std::optional<QRectF> SelectionView::selectionRect() const
{
    if (m_mode == Capture::Kind::Window) {
        if (m_hovered < 0)
            return std::nullopt;
        return m_frames.at(m_hovered);
    }
    if (m_start && m_current)
        return CaptureGeometry::normalise(QPointF(*m_start) / m_scale, QPointF(*m_current) / m_scale);
    return std::nullopt;
}

void SelectionView::report(const Capture::Selection& selection)
{
    // Each overlay reports once, whatever arrives afterwards.
    if (m_reported)
        return;
    // Set before the callback runs, so a report made from inside it is already ignored.
    m_reported = true;
    if (m_done)
        m_done(selection);
}

QPointF SelectionView::pointerOf(const QMouseEvent* event)
{
    const QPointF rounded = event->position();
    // Taking the note also clears it, so it serves one event at most. A note of 100.67 matches an
    // event at 101, while one at 140 falls back to the event's own position.
    const std::optional<QPointF> noted = std::exchange(m_noted, std::nullopt);
    // Only a note of this very event: within the rounding of it.
    if (noted && std::abs(noted->x() - rounded.x()) <= 1 && std::abs(noted->y() - rounded.y()) <= 1)
        return *noted;
    return rounded;
}

QPoint SelectionView::pixelAt(const QPointF& point) const
{
    // Without a known pixel geometry the bounds come from the view: 1280 × 720 points at scale 1.5
    // make 1920 × 1080 pixels.
    const QSize pixels = m_pixels.isEmpty() ? (QSizeF(size()) * m_scale).toSize() : m_pixels.size();
    return CaptureGeometry::devicePixel(point, m_scale, pixels);
}

void SelectionView::hoverAt(const QPointF& point)
{
    const int index = CaptureGeometry::hitTest(m_frames, point);
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
}

void SelectionView::keyPressEvent(QKeyEvent* event)
{
    // Every key stays here; only Esc does something.
    event->accept();
    if (event->key() == Qt::Key_Escape)
        report(Capture::Selection::cancelled());
}

void SelectionView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        report(Capture::Selection::cancelled());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = pointerOf(event);
    if (m_mode == Capture::Kind::Window) {
        // The press may come with no move before it, so the hit is tested again here rather than
        // trusting the last hover.
        hoverAt(p);
        if (m_hovered >= 0)
            report(Capture::Selection::ofWindow(m_windows.at(m_hovered)));
        else
            report(Capture::Selection::cancelled());
        return;
    }
    // Both ends start on the same pixel, so selectionRect has a value from the press on.
    m_start = pixelAt(p);
    m_current = m_start;
    update();
}

void SelectionView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF p = pointerOf(event);
    if (m_mode == Capture::Kind::Window) {
        hoverAt(p);
        return;
    }
    // Mouse tracking also delivers moves with no button held; these must not stretch the
    // selection.
    if (m_start && (event->buttons() & Qt::LeftButton)) {
        m_current = pixelAt(p);
        update();
    }
}

void SelectionView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Read before the early return, so the note is used up even by a release that is ignored.
    const QPointF p = pointerOf(event);
    if (m_mode == Capture::Kind::Window || event->button() != Qt::LeftButton)
        return;
    // A release whose press never started a drag here counts as a cancel.
    if (!m_start || !m_current) {
        report(Capture::Selection::cancelled());
        return;
    }
    m_current = pixelAt(p);
    const auto area = CaptureGeometry::areaSelection(*m_start, *m_current, m_scale, m_origin);
    if (area)
        report(Capture::Selection::area(*area, m_screen));
    else
        report(Capture::Selection::cancelled());
}

void SelectionView::paintEvent(QPaintEvent*)
{
    ++m_paints;
    QPainter p(this);
    const QRectF bounds = rect();
    if (!m_frozen.isNull()) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(bounds, m_frozen);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.fillRect(bounds, QColor::fromRgbF(0, 0, 0, 0.28f));

    if (const auto selection = selectionRect()) {
        const QRectF s = *selection;
        if (!m_frozen.isNull()) {
            // No compositor: the hole shows the frozen screen undimmed.
            const double sx = m_frozen.width() / std::max(1.0, bounds.width());
            // The frozen image may have more pixels than the view has points: 1080 rows over 720
            // points give 1.5, so y = 200 reads from row 300. The lower limit of 1 avoids dividing
            // by zero in a view without height.
            const double sy = m_frozen.height() / std::max(1.0, bounds.height());
            const QRectF source(s.x() * sx, s.y() * sy, s.width() * sx, s.height() * sy);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(s, m_frozen, source);
        } else {
            // Source mode replaces the dimming with transparency; blended normally, a transparent
            // fill would change nothing.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(s, Qt::transparent);
        }
        // The border's smoothed edges and the badge's partly clear fill need normal blending
        // again.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing);
        QPen border(Theme::turquoise());
        border.setWidthF(2);
        p.setPen(border);
        p.setBrush(Qt::NoBrush);
        // The 2-point pen is centred on its path, so growing the rectangle by 1 keeps the stroke
        // outside: for a left edge at 100 it covers 98 to 100.
        p.drawRect(s.adjusted(-1, -1, 1, 1));

        if (m_mode == Capture::Kind::Area) {
            QFont font = this->font();
            font.setPixelSize(11);
            font.setWeight(QFont::DemiBold);
            font.setStyleHint(QFont::SansSerif);
            const QString text = badgeText(s);
            const QFontMetricsF metrics(font);
            const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
            const QRectF badge = CaptureGeometry::badgeRect(s, textSize, bounds.height());
            QPainterPath path;
            path.addRoundedRect(badge, 4, 4);
            p.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.7f));
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(badge.topLeft() + QPointF(5, 2), textSize), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }

    // Set again because the earlier call is skipped when nothing is selected.
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    const QString hint = hintText(m_mode);
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(hint), metrics.height());
    const QRectF capsule = CaptureGeometry::hintRect(textSize, bounds);
    QPainterPath path;
    path.addRoundedRect(capsule, 10, 10);
    p.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.6f));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(capsule.topLeft() + QPointF(14, 6), textSize), Qt::AlignLeft | Qt::AlignTop, hint);
}

SelectionOverlay::SelectionOverlay(QScreen* screen, SelectionView* view, bool translucent)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint)
    , m_view(view)
{
    setObjectName(QStringLiteral("selectionOverlay"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Has to precede winId below, since the native window's alpha channel is chosen when it is
    // created.
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_NoSystemBackground, translucent);
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    // With no margins the view's origin is the window's, which lets eventFilter hand over window
    // positions unconverted.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view->setParent(this);
    layout->addWidget(view);
    setFocusProxy(view);
    if (screen) {
        // Placed before the native window exists, so it opens on its screen.
        winId();
        if (QWindow* window = windowHandle()) {
            window->setScreen(screen);
            window->installEventFilter(this);
        }
        setGeometry(screen->geometry());
    }
}

bool SelectionOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The window's mouse events come unrounded; the view gets each next.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (watched == windowHandle())
            m_view->notePointer(static_cast<QMouseEvent*>(event)->position());
        break;
    default:
        break;
    }
    // The event is only observed, and still travels on to the view.
    return QWidget::eventFilter(watched, event);
}

void SelectionOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Esc reaches keyPressEvent only while the view has the focus.
    m_view->setFocus(Qt::ActiveWindowFocusReason);
}
