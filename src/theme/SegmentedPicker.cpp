/*
 * Shows a row of equally wide segments, one of them chosen, and lets mouse and keyboard change the
 * choice. Both inputs end in setCurrentIndex(), which checks the index, repaints and emits the
 * change. segmentRect() is the one source of positions for painting and for hit testing, so what
 * is drawn and what reacts can't drift apart, right to left included.
 */
#include "theme/SegmentedPicker.h"

#include "theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
constexpr int kHeight = 26;
constexpr int kTextPadding = 14;
constexpr int kInset = 2;
constexpr qreal kRadius = 7;
} // namespace

SegmentedPicker::SegmentedPicker(QWidget* parent)
    : QWidget(parent)
    , m_tint(Theme::blue())
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the hover look would not
    // appear.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentedPicker::addSegment(const QString& text)
{
    m_segments.append(text);
    // The first segment becomes the choice without a signal, so an owner has to read the initial
    // index itself.
    if (m_current < 0)
        m_current = 0;
    updateGeometry();
    update();
}

// Out-of-range and unchanged indexes are ignored without a signal, which lets the key handler step
// past either end unchecked. The index is stored before the signal, so slots already see the new
// one.
void SegmentedPicker::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    setAccessibleDescription(m_segments.value(index));
    update();
    emit currentIndexChanged(index);
}

void SegmentedPicker::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

int SegmentedPicker::segmentWidthHint() const
{
    int widest = 0;
    for (const QString& text : m_segments)
        widest = qMax(widest, fontMetrics().horizontalAdvance(text));
    return widest + 2 * kTextPadding;
}

// Each segment gets the width of the widest text: three with a widest text of 40 ask for 3 * 68 +
// 4 = 208. An empty picker is sized as if it had one segment.
QSize SegmentedPicker::sizeHint() const
{
    return QSize(qMax(1, count()) * segmentWidthHint() + 2 * kInset, kHeight);
}

QSize SegmentedPicker::minimumSizeHint() const
{
    return sizeHint();
}

QRect SegmentedPicker::segmentRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const int inner = width() - 2 * kInset;
    // Multiplying before dividing spreads the rounding and makes neighbours share an edge. At
    // width 104 three segments have edges at 2, 35, 68 and 102, so they are 33, 33 and 34 wide
    // with no gap.
    const int left = kInset + inner * index / count();
    const int right = kInset + inner * (index + 1) / count();
    const QRect ltr(left, kInset, right - left, height() - 2 * kInset);
    // Mirrors the rectangle right to left, which puts segment 0 at the right.
    return QStyle::visualRect(layoutDirection(), rect(), ltr);
}

int SegmentedPicker::segmentAt(const QPoint& pos) const
{
    for (int i = 0; i < count(); ++i) {
        if (segmentRect(i).contains(pos))
            return i;
    }
    // The position is in the inset around the segments or outside the widget.
    return -1;
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);

    QColor groove = palette().color(QPalette::WindowText);
    groove.setAlphaF(0.08f);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(outline, groove);

    const QColor text = palette().color(QPalette::WindowText);
    QColor divider = text;
    divider.setAlphaF(0.15f);
    for (int i = 0; i < count(); ++i) {
        const QRect r = segmentRect(i);
        if (i == m_current) {
            QPainterPath chosen;
            // The groove's radius less the inset, 7 - 2 = 5, keeps the inner corners parallel to
            // the outer ones.
            chosen.addRoundedRect(QRectF(r), kRadius - kInset, kRadius - kInset);
            p.fillPath(chosen, m_tint);
            if (hasFocus()) {
                QColor ring = m_tint;
                ring.setAlphaF(0.45f);
                p.setPen(QPen(ring, 2));
                p.drawPath(chosen);
            }
        } else if (i == m_hover) {
            QColor hover = text;
            hover.setAlphaF(0.06f);
            QPainterPath hovered;
            hovered.addRoundedRect(QRectF(r), kRadius - kInset, kRadius - kInset);
            p.fillPath(hovered, hover);
        }
        // A thin divider between two segments that are both unchosen.
        if (i > 0 && i != m_current && i - 1 != m_current) {
            const QRect prev = segmentRect(i - 1);
            // Right to left the previous segment lies to the right, so the shared edge is its left
            // one.
            const int x = layoutDirection() == Qt::RightToLeft ? prev.left() : r.left();
            p.setPen(QPen(divider, 1));
            p.drawLine(QPointF(x, r.top() + 5), QPointF(x, r.bottom() - 5));
        }
        p.setPen(i == m_current ? QColor(Qt::white) : text);
        const QString shown = fontMetrics().elidedText(m_segments.at(i), Qt::ElideRight, r.width() - 4);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
}

void SegmentedPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The choice changes on press, not on release. A press in the inset hits no segment and
    // changes nothing.
    const int index = segmentAt(event->position().toPoint());
    if (index >= 0)
        setCurrentIndex(index);
}

void SegmentedPicker::mouseMoveEvent(QMouseEvent* event)
{
    const int hover = segmentAt(event->position().toPoint());
    // Repaints only when the pointer crosses into another segment, not on each move.
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SegmentedPicker::leaveEvent(QEvent* event)
{
    m_hover = -1;
    update();
    QWidget::leaveEvent(event);
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event)
{
    // Left and right follow what the user sees, also right to left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    // Right to left the next segment is on the left, so Left adds 1. At either end the step gives
    // -1 or count(), which setCurrentIndex() ignores, so the choice doesn't wrap around.
    case Qt::Key_Left: setCurrentIndex(m_current + (rtl ? 1 : -1)); return;
    case Qt::Key_Right: setCurrentIndex(m_current + (rtl ? -1 : 1)); return;
    case Qt::Key_Home: setCurrentIndex(0); return;
    // In an empty picker this passes -1, which is ignored as well.
    case Qt::Key_End: setCurrentIndex(count() - 1); return;
    default: QWidget::keyPressEvent(event);
    }
}
