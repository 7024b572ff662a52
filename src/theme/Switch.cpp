/*
 * Draws a checkable button as a sliding switch with an optional title. A change of state, by click
 * or by setChecked, ends in moveKnob, which animates m_position between 0 (off) and 1 (on) and
 * asks for a repaint at each tick. Painting reads that one number for both the knob's place and
 * the strength of the tint, so the two cannot drift apart. The geometry comes from trackRect,
 * which also does the mirroring for right-to-left layouts.
 */
#include "theme/Switch.h"

#include "theme/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVariantAnimation>

namespace {
constexpr int kTitleSpacing = 10;
constexpr int kKnobInset = 2;
constexpr int kAnimationMs = 120;
} // namespace

Switch::Switch(QWidget* parent)
    : QAbstractButton(parent)
{
    init();
}

Switch::Switch(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    // The text has to be set before init, which picks the horizontal size policy by whether there
    // is a title.
    setText(title);
    init();
}

void Switch::init()
{
    m_tint = Theme::blue();
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(text().isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    // This curve does not overshoot, so m_position stays within 0 to 1, the range that setAlphaF
    // needs in paintEvent.
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_position = v.toReal();
        update();
    });
}

void Switch::setSize(Size size)
{
    if (m_size == size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

void Switch::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QSize Switch::trackSize(Size size)
{
    switch (size) {
    case Size::Regular: return QSize(38, 22);
    case Size::Small: return QSize(32, 18);
    case Size::Mini: return QSize(26, 15);
    }
    return QSize(38, 22);
}

QSize Switch::sizeHint() const
{
    const QSize track = trackSize(m_size);
    if (text().isEmpty())
        return track + QSize(2, 2);
    const QFontMetrics fm = fontMetrics();
    // The last 2 pixels keep the track off the control's edges; trackRect uses one of them at the
    // trailing side.
    const int width = fm.horizontalAdvance(text()) + kTitleSpacing + track.width() + 2;
    return QSize(width, qMax(track.height() + 2, fm.height()));
}

QSize Switch::minimumSizeHint() const
{
    // The title may be elided when space runs out, never the switch.
    const QSize track = trackSize(m_size);
    if (text().isEmpty())
        return track + QSize(2, 2);
    const QFontMetrics fm = fontMetrics();
    // A short title keeps its full width as the minimum, while a longer one may shrink to about
    // six letters and is then elided in paintEvent.
    const int titleMin = qMin(fm.horizontalAdvance(text()), fm.horizontalAdvance(QStringLiteral("Mmmmmm")));
    return QSize(titleMin + kTitleSpacing + track.width() + 2, qMax(track.height() + 2, fm.height()));
}

QRect Switch::trackRect() const
{
    const QSize track = trackSize(m_size);
    const int y = (height() - track.height()) / 2;
    // The switch sits at the trailing edge (the only place when untitled).
    const int trailingX = width() - track.width() - 1;
    const QRect ltr(trailingX, y, track.width(), track.height());
    // The rectangle is worked out left to right and then mirrored inside the control: at a width
    // of 200 a Regular track starts at x = 161, or at x = 1 right to left.
    return QStyle::visualRect(layoutDirection(), rect(), ltr);
}

void Switch::checkStateSet()
{
    // A switch that is not on screen jumps straight to its end, so a state set while a page is
    // being built does not slide when the page appears.
    moveKnob(isVisible());
}

void Switch::nextCheckState()
{
    // The base class flips the checked state first, because moveKnob reads isChecked for its
    // target. Qt does not call checkStateSet for a setChecked made from within nextCheckState, so
    // without the call below a click would leave the knob where it was.
    QAbstractButton::nextCheckState();
    moveKnob(isVisible());
}

void Switch::moveKnob(bool animated)
{
    const qreal target = isChecked() ? 1.0 : 0.0;
    // A run still in progress has to end first, or its next tick would overwrite the position set
    // here.
    m_animation->stop();
    // qFuzzyCompare is of no use when one side is 0, so both sides are shifted by 1.
    if (!animated || qFuzzyCompare(m_position + 1, target + 1)) {
        m_position = target;
        update();
        return;
    }
    // Starting from the current position lets a switch toggled in mid-slide turn back from where
    // the knob is, without a jump.
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(target);
    m_animation->start();
}

void Switch::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);

    const QRect track = trackRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    if (!text().isEmpty()) {
        // The title gets what the track leaves over, less the gap. Left to right, in a control 200
        // wide with a Regular track at 161, it ends at x = 150.
        QRect titleRect = rect();
        if (rtl)
            titleRect.setLeft(track.right() + 1 + kTitleSpacing);
        else
            titleRect.setRight(track.left() - 1 - kTitleSpacing);
        p.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, titleRect.width());
        // Absolute: the painter would mirror a plain right alignment back to the left.
        p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                   shown);
    }

    // Track: the off colour blends into the tint as the knob moves.
    QColor off = palette().color(QPalette::WindowText);
    off.setAlphaF(0.18f);
    QColor fill = m_tint;
    // The knob's position replaces the tint's own alpha: halfway along, the tint covers the off
    // colour at 50 %.
    fill.setAlphaF(float(m_position));
    const qreal radius = track.height() / 2.0;
    QPainterPath trackPath;
    trackPath.addRoundedRect(QRectF(track), radius, radius);
    p.fillPath(trackPath, off);
    if (m_position > 0)
        p.fillPath(trackPath, fill);

    // Knob.
    const qreal knob = track.height() - 2 * kKnobInset;
    const qreal travel = track.width() - 2 * kKnobInset - knob;
    // A Regular track of 38 by 22 has a knob of 18 and a travel of 16, so the offset runs from 2
    // (off) to 18 (on), with 10 halfway. Right to left it runs the other way.
    const qreal offset = kKnobInset + (rtl ? (1.0 - m_position) : m_position) * travel;
    const QRectF knobRect(track.left() + offset, track.top() + kKnobInset, knob, knob);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.8));
    p.setBrush(Qt::white);
    p.drawEllipse(knobRect);

    if (hasFocus()) {
        QColor ring = m_tint;
        ring.setAlphaF(0.5f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // The ring lies one pixel outside the track, so its radius grows by one to keep the curves
        // parallel.
        p.drawRoundedRect(QRectF(track).adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
}
