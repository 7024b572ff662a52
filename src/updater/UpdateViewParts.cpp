/*
 * Supplies the drawing and text helpers of the update views: a filled panel, direction-marked
 * labels, two button styles and a spinner. Panel and Spinner paint themselves from the palette
 * they have at that moment, whereas the buttons receive a style sheet whose colours are fixed at
 * creation. Both button functions take their padding and corners from geometry(), so a plain and a
 * prominent button of the same size class line up.
 */
#include "updater/UpdateViewParts.h"

#include "theme/Text.h"
#include "theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace UpdateViewParts {

// The box is constructed with the panel as its parent, which installs it as the panel's layout;
// callers fill it through box(). `fill` is called on every paint and must not be empty.
Panel::Panel(Qt::Orientation orientation, int spacing, int padding, qreal radius,
             std::function<QColor(const QPalette&)> fill, QWidget* parent)
    : QWidget(parent)
    , m_box(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
    , m_radius(radius)
    , m_fill(std::move(fill))
{
    m_box->setContentsMargins(padding, padding, padding, padding);
    m_box->setSpacing(spacing);
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(path, m_fill(palette()));
}

void setDirectedText(QLabel* label, const QString& text)
{
    // U+200F for right to left, U+200E for left to right, both invisible. The direction is read
    // now and stored in the text, so the text has to be set again after the label's direction
    // changes.
    const QChar mark = label->layoutDirection() == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E);
    label->setText(mark + text);
}

QString directedText(const QLabel* label)
{
    const QString text = label->text();
    // Removes one mark at most, so a text that began with a mark of its own gets that one back.
    return text.startsWith(QChar(0x200F)) || text.startsWith(QChar(0x200E)) ? text.mid(1) : text;
}

QColor tinted(QColor color, qreal opacity)
{
    // Replaces the colour's alpha; an alpha it already had is not multiplied in.
    color.setAlphaF(float(opacity));
    return color;
}

namespace {

// Padding and corner of the two sizes; set by a style sheet, so the style's
// minimum width of a text button does not widen the compact ones.
QString geometry(bool small)
{
    return small ? QStringLiteral("border-radius: 5px; padding: 2px 9px;") : QStringLiteral("border-radius: 6px; padding: 4px 14px;");
}

} // namespace

QPushButton* button(const QString& text, bool small, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFont(Theme::font(small ? 11 : 13));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // In a dialog a push button is otherwise auto-default, and Enter could press it.
    b->setAutoDefault(false);
    // Without a parent the default palette is used.
    const QPalette palette = parent ? parent->palette() : QPalette();
    const QColor ink = palette.color(QPalette::ButtonText);
    const QColor face = palette.color(QPalette::Button);
    // The translucent colours are written as #AARRGGBB, because the plain name() drops the alpha.
    // Black ink at 0.22 gives #38000000 for the border.
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; %4 }"
                                    "QPushButton:hover { background-color: %5; }"
                                    "QPushButton:pressed { background-color: %6; }"
                                    "QPushButton:disabled { color: %7; }")
                         .arg(face.name(), ink.name(), tinted(ink, 0.22).name(QColor::HexArgb), geometry(small),
                              face.lighter(106).name(), face.darker(112).name(), tinted(ink, 0.4).name(QColor::HexArgb)));
    return b;
}

QPushButton* prominentButton(const QString& text, bool small, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFont(Theme::font(small ? 11 : 13));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setAutoDefault(false);
    const QColor accent = Theme::blue();
    // %1 serves as both face and border. The border blends in but still takes its 1px, which keeps
    // the size equal to that of button().
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: 1px solid %1; %4 }"
                                    "QPushButton:hover { background-color: %2; }"
                                    "QPushButton:pressed { background-color: %3; }"
                                    "QPushButton:disabled { background-color: rgba(128,128,128,0.35);"
                                    " border-color: transparent; }")
                         .arg(accent.name(), accent.lighter(110).name(), accent.darker(115).name(), geometry(small)));
    return b;
}

Spinner::Spinner(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The step runs from 0 to 7 and wraps; at 80 ms a step, a full turn takes 640 ms.
        m_step = (m_step + 1) % 8;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // One pixel inside the edge leaves room for the round caps. At size 14 the spokes run from 2.7
    // to 6 from the centre and are 1.75 wide.
    const qreal outer = m_size / 2.0 - 1;
    QColor color = palette().color(QPalette::WindowText);
    for (int i = 0; i < 8; ++i) {
        // The spoke at the current step is the darkest; the others fade behind it.
        const int age = (m_step - i + 8) % 8;
        // Opacity falls by 0.11 per step of age, from 1.0 to 0.23. With m_step at 2, spoke 1 has
        // age 1 and gets 0.89, while spoke 3 has age 7 and gets 0.23.
        color.setAlphaF(float(1.0 - age * 0.11));
        QPen pen(color, qMax(1.5, m_size / 8.0), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // Each spoke turns from the same unrotated, centred position; without save and restore the
        // angles would add up.
        p.save();
        p.rotate(i * 45.0);
        p.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer));
        p.restore();
    }
}

void Spinner::showEvent(QShowEvent*)
{
    // The timer runs only between show and hide, so a hidden spinner causes no wakeups. m_step is
    // kept, and the ring resumes where it stopped.
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_timer->stop();
}

} // namespace UpdateViewParts
