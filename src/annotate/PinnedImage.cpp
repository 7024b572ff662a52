/*
 * Keeps shots on screen in floating panels of their own. show() wraps one PinnedView in a
 * top-level panel, lists the panel in openPanels() and gives the view a closure that closes it.
 * The view paints the shot and turns mouse input into moving, resizing, closing and copying; it
 * moves and resizes its window(), not itself. A panel deletes itself on close, and the list only
 * watches it.
 */
#include "annotate/PinnedImage.h"

#include "language/Tr.h"
#include "platform/Panels.h"
#include "platform/Symbols.h"
#include "theme/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kCornerRadius = 6;
// Side of the square in the bottom-right corner where a press resizes instead of moving.
constexpr int kResizeGrip = 16;

// The QPointers do not own the panels and turn null when a panel is destroyed, so readers must
// skip null entries.
QList<QPointer<QWidget>>& openPanels()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

} // namespace

namespace PinnedImage {

// Limits the width to 700 and keeps the proportions: 1400 by 1000 becomes 700 by 500. The height
// alone sets no limit.
QSizeF panelSize(const QSizeF& points)
{
    if (points.width() > 700)
        return QSizeF(700, 700 * points.height() / points.width());
    return points;
}

QList<QWidget*> panels()
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& p : openPanels()) {
        if (p)
            out << p;
    }
    return out;
}

QWidget* show(const QImage& image, double scale)
{
    const double s = scale > 0 ? scale : 1.0;
    QImage shot = image;
    shot.setDevicePixelRatio(s);
    const QSizeF points(image.width() / s, image.height() / s);
    // The floor of 1 by 1 keeps the panel from having an empty size when the image is empty or
    // very thin.
    const QSize size = panelSize(points).toSize().expandedTo(QSize(1, 1));

    auto* panel = new QWidget(nullptr);
    Panels::makeFloating(panel, /*acceptsFocus=*/false);
    // Cut to the shot's corners and the outer half of its outline.
    Panels::setRoundedOutline(panel, [](const QSize& s) {
        // The view draws a 2 wide outline along a path inset by 1 with radius kCornerRadius, so
        // the outline's outer edge is the panel's edge with a radius 1 larger.
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(s)), kCornerRadius + 1, kCornerRadius + 1);
        return path;
    });
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setObjectName(QStringLiteral("pinnedShot"));
    QPointer<QWidget> weak(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PinnedView(shot, [weak] {
        if (!weak)
            return;
        // Delisted before closing, because WA_DeleteOnClose deletes the panel later and panels()
        // would still report it until then.
        openPanels().removeAll(weak);
        weak->close();
    }, panel));
    panel->resize(size);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        panel->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // Covers a panel destroyed without the closure. QPointers to it are already null when
    // destroyed is emitted, so the !p test finds the entry; the raw pointer is compared, not
    // dereferenced.
    QObject::connect(panel, &QObject::destroyed, [panel] {
        openPanels().removeIf([panel](const QPointer<QWidget>& p) { return !p || p == panel; });
    });
    panel->show();
    Panels::applyWindowManagerHints(panel);
    openPanels().append(panel);
    return panel;
}

} // namespace PinnedImage

PinnedView::PinnedView(const QImage& image, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_image(image)
    , m_close(std::move(close))
{
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over the resize grip.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setToolTip(QString());
}

// Shared by painting and hit testing, so both agree. In a view 300 wide the button starts at x =
// 270, or at 10 when the layout runs right to left.
QRect PinnedView::closeButtonRect() const
{
    const int side = 20;
    const int pad = 10;
    const int x = layoutDirection() == Qt::RightToLeft ? pad : width() - pad - side;
    return QRect(x, pad, side, side);
}

void PinnedView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Panels::paintBase(p, this, palette().color(QPalette::Window));
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    p.save();
    p.setClipPath(clip);
    p.drawImage(bounds, m_image);
    // Drops the clip before the outline is drawn, since it would cut off the outline's outer half.
    p.restore();
    QColor outline = Theme::turquoise();
    outline.setAlphaF(m_hover ? 0.9f : 0.4f);
    p.setPen(QPen(outline, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(clip);
    if (m_hover) {
        const QRect button = closeButtonRect();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 153));
        p.drawEllipse(button);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        const QRectF cross = QRectF(button).adjusted(6, 6, -6, -6);
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    }
}

void PinnedView::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    setToolTip(hover ? Tr::text("Kapat") : QString());
    update();
}

void PinnedView::enterEvent(QEnterEvent*)
{
    setHover(true);
}

void PinnedView::leaveEvent(QEvent*)
{
    setHover(false);
}

void PinnedView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Tested before any drag starts, and only while hovering, because the button is not painted
    // otherwise.
    if (m_hover && closeButtonRect().contains(event->position().toPoint())) {
        m_close();
        return;
    }
    // Global coordinates are used because the window moves under the pointer, which would shift
    // local ones. Each move is measured from the press, so rounding does not add up.
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = window()->geometry();
    const QPoint pos = event->position().toPoint();
    const bool inGrip = pos.x() >= width() - kResizeGrip && pos.y() >= height() - kResizeGrip;
    m_drag = inGrip ? Drag::Resize : Drag::Move;
}

void PinnedView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const bool inGrip = pos.x() >= width() - kResizeGrip && pos.y() >= height() - kResizeGrip;
    // The resize cursor stays during a resize even when the pointer leaves the grip, as it can
    // when the height follows the width.
    setCursor(inGrip || m_drag == Drag::Resize ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    if (m_drag == Drag::None)
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    if (m_drag == Drag::Move) {
        window()->move(m_pressGeometry.topLeft() + delta);
        return;
    }
    // Resizing keeps the shot's proportions: the width leads.
    const double ratio = double(m_image.height()) / std::max(1, m_image.width());
    // Only the horizontal movement counts. A 1200 by 800 shot in a window 300 wide, dragged 60 to
    // the right, becomes 360 by 240; the width stops at 60, here with a height of 40.
    const int w = std::max(60, m_pressGeometry.width() + delta.x());
    const int h = std::max(1, int(std::lround(w * ratio)));
    window()->resize(w, h);
}

void PinnedView::mouseReleaseEvent(QMouseEvent*)
{
    m_drag = Drag::None;
}

void PinnedView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_close();
}

void PinnedView::copyToClipboard() const
{
    auto* data = new QMimeData();
    QImage image = m_image;
    // Changes the local copy only, so the clipboard gets the full pixels at ratio 1 while m_image
    // keeps its ratio. The clipboard takes ownership of data.
    image.setDevicePixelRatio(1);
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void PinnedView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(Tr::text("Kopyala"), this, [this] { copyToClipboard(); });
    menu.addAction(Tr::text("Kapat"), this, [this] { m_close(); });
    menu.exec(event->globalPos());
}
