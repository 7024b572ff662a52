/*
 * Keeps a whole number inside a closed range and shows it as a title beside two small buttons.
 * Clicks and keys both go through stepBy, which works out the next number and hands it to
 * setValue; that clamps it and emits valueChanged only if the number really moved. Changes of
 * value, range or format end in refresh, which brings the title, the accessible name and the
 * buttons' enabled state back in line.
 */
#include "theme/Stepper.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace {

QToolButton* stepButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    // While held, the button emits clicked again every 80 ms after a first wait of 400 ms, and
    // each click is one full step.
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(400);
    b->setAutoRepeatInterval(80);
    b->setFixedSize(24, 22);
    // Pressing a button must not take the focus, so the arrow keys keep reaching
    // Stepper::keyPressEvent.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Stepper::Stepper(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    layout->addWidget(m_title);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(2);
    // U+2212 MINUS SIGN, the same width as the plus.
    m_down = stepButton(QStringLiteral("\u2212"), QStringLiteral("decrement"), this);
    m_up = stepButton(QStringLiteral("+"), QStringLiteral("increment"), this);
    buttons->addWidget(m_down);
    buttons->addWidget(m_up);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    refresh();
}

void Stepper::setRange(int minimum, int maximum)
{
    m_min = minimum;
    // A maximum below the minimum collapses the range onto the minimum: setRange(10, 3) holds the
    // value at 10.
    m_max = qMax(minimum, maximum);
    // The old value may lie outside the new bounds, so narrowing the range can emit valueChanged:
    // a fresh stepper at 0 given 50 to 5000 moves to 50.
    setValue(m_value);
    refresh();
}

void Stepper::setSingleStep(int step)
{
    m_step = qMax(1, step);
}

void Stepper::setValue(int value)
{
    const int held = qBound(m_min, value, m_max);
    if (held == m_value) {
        // Even an unmoved value needs this, as setRange may have changed which button is at its
        // bound.
        refresh();
        return;
    }
    m_value = held;
    refresh();
    emit valueChanged(m_value);
}

void Stepper::stepBy(int steps)
{
    // Computed wide, so a step near the int limits cannot overflow.
    const long long next = static_cast<long long>(m_value) + static_cast<long long>(steps) * m_step;
    // This clamp only makes the narrowing to int valid; setValue applies the real range. With a
    // maximum of 5000 and a step of 50, 4980 goes to 5030 and is held at 5000, and the next step
    // down gives 4950.
    setValue(int(std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

void Stepper::setTitleFormat(std::function<QString(int)> format)
{
    m_format = std::move(format);
    refresh();
}

QString Stepper::title() const
{
    return m_title->text();
}

void Stepper::refresh()
{
    m_title->setText(m_format ? m_format(m_value) : QLocale().toString(m_value));
    m_down->setEnabled(m_value > m_min);
    m_up->setEnabled(m_value < m_max);
    setAccessibleName(m_title->text());
}

void Stepper::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Plus: stepBy(1); return;
    case Qt::Key_Down:
    case Qt::Key_Minus: stepBy(-1); return;
    // Other keys go to the base class, which leaves them unaccepted so that a parent can handle
    // them.
    default: QWidget::keyPressEvent(event);
    }
}
