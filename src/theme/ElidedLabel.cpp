/*
 * Shows one line of text, shortened at paint time to the current width, while the size hints are
 * measured from the full text.
 */
#include "theme/ElidedLabel.h"

#include <QPainter>

// An empty text equals the initial one, so setText() returns at once and sets no tool tip.
ElidedLabel::ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setToolTip(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, m_mode, width());
}

QSize ElidedLabel::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height());
}

// At most four ellipses wide: with a 10 pixel ellipsis a long path can shrink to 40 pixels, while
// a shorter text keeps its full width.
QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(qMin(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4),
                 fontMetrics().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The label's own direction, which may differ from the window's (a path
    // reads left to right in an Arabic window too).
    p.setLayoutDirection(layoutDirection());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shownText());
}
