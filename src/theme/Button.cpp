/*
 * Paints a push button by hand from its role, size, tint and the palette instead of leaving it to
 * the style. The size hints and textRect() use the same padding and arrow width, so the space
 * asked for matches the space drawn in; a change to one has to reach the other. Setters that
 * affect the measurements call updateGeometry() as well as update(). A click with a menu set goes
 * to openMenu(), which lets listeners fill the menu before it is placed.
 */
#include "theme/Button.h"

#include "theme/Text.h"
#include "theme/Theme.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

Button::Button(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    init();
}

Button::Button(const QString& text, Size size, Role role, QWidget* parent)
    : QPushButton(text, parent)
    , m_size(size)
    , m_role(role)
{
    init();
}

// Shared by both constructors. It runs after the member initializers, so the font already follows
// the requested size and role.
void Button::init()
{
    m_tint = Theme::blue();
    setFlat(true);
    // Keeps a button in a dialog from becoming the one that Enter presses just because it has the
    // focus.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(textPixelSize(m_size), m_role == Role::Prominent ? QFont::DemiBold : QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Connected for every button and checked at click time, so a menu can be set or removed later.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_menu)
            openMenu();
    });
}

int Button::heightFor(Size size)
{
    switch (size) {
    case Size::Small: return 22;
    case Size::Regular: return 26;
    case Size::Large: return 32;
    }
    return 26;
}

int Button::textPixelSize(Size size)
{
    switch (size) {
    case Size::Small: return 11;
    case Size::Regular: return 13;
    case Size::Large: return 14;
    }
    return 13;
}

// The font change alone would not do: height and padding depend on the size class too, so the
// layout is told explicitly.
void Button::setSize(Size size)
{
    if (m_size == size)
        return;
    m_size = size;
    setFont(Theme::font(textPixelSize(m_size), m_role == Role::Prominent ? QFont::DemiBold : QFont::Medium));
    updateGeometry();
    update();
}

void Button::setRole(Role role)
{
    if (m_role == role)
        return;
    m_role = role;
    setFont(Theme::font(textPixelSize(m_size), m_role == Role::Prominent ? QFont::DemiBold : QFont::Medium));
    updateGeometry();
    update();
}

// The tint colours the prominent fill and the focus ring, never the measurements, so a repaint is
// enough.
void Button::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void Button::setPopupMenu(QMenu* menu)
{
    m_menu = menu;
    updateGeometry();
    update();
}

int Button::horizontalPadding() const
{
    switch (m_size) {
    case Size::Small: return 8;
    case Size::Regular: return 12;
    case Size::Large: return 18;
    }
    return 12;
}

// The chevron's room plus a gap of 5: a regular button gets 9 + 5 = 14 pixels, a large one 10 + 5
// = 15. Without a menu, or once the menu has been destroyed, it is 0.
int Button::arrowWidth() const
{
    return m_menu ? qRound(textPixelSize(m_size) * 0.7) + 5 : 0;
}

int Button::textWidth() const
{
    // Whole pixels, rounded up: the text is laid out at fractional widths,
    // and a width rounded down would cut its last letter.
    return qCeil(QFontMetricsF(font()).horizontalAdvance(text())) + 1;
}

// A text 40 pixels wide on a regular button with a menu asks for 40 + 24 + 14 = 78 by 26.
QSize Button::sizeHint() const
{
    const int text = textWidth();
    return QSize(text + 2 * horizontalPadding() + arrowWidth(), heightFor(m_size));
}

// Leaves room for one wide letter and the ellipsis, or for the whole text when that is shorter.
QSize Button::minimumSizeHint() const
{
    const int text = qMin(textWidth(), fontMetrics().horizontalAdvance(QStringLiteral("M…")));
    return QSize(text + 2 * horizontalPadding() + arrowWidth(), heightFor(m_size));
}

// Padding comes off both sides and the arrow off the trailing one. A regular button 100 wide with
// a menu keeps 62 pixels, from x = 12 left to right and from x = 26 right to left.
QRect Button::textRect() const
{
    QRect r = rect().adjusted(horizontalPadding(), 0, -horizontalPadding(), 0);
    const int arrow = arrowWidth();
    if (arrow > 0) {
        if (layoutDirection() == Qt::RightToLeft)
            r.setLeft(r.left() + arrow);
        else
            r.setRight(r.right() - arrow);
    }
    return r;
}

QString Button::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

// Right to left, a 160 pixel menu under a 100 pixel button starts at x = -60, which lines up the
// right edges.
QPoint Button::menuPosition() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int width = m_menu ? m_menu->sizeHint().width() : 0;
    const QPoint local = rtl ? QPoint(this->width() - width, this->height() + 2) : QPoint(0, this->height() + 2);
    return mapToGlobal(local);
}

void Button::openMenu()
{
    if (!m_menu)
        return;
    // Filled first, so that its place is worked out from its real size.
    emit menuAboutToOpen();
    // A slot of the signal may have removed or deleted the menu.
    if (!m_menu)
        return;
    m_menu->setLayoutDirection(layoutDirection());
    m_menu->popup(menuPosition());
}

void Button::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void Button::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void Button::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QPushButton::changeEvent(event);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so it fades fill, text and arrow together.
    if (!isEnabled())
        p.setOpacity(0.45);

    // Half a pixel in on each side, so that the one-pixel edge covers whole pixels instead of
    // blurring over two.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_size == Size::Large ? 8 : 6;
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    const bool down = isDown();
    const QColor text = palette().color(QPalette::WindowText);

    QColor textColor = text;
    switch (m_role) {
    case Role::Bordered: {
        QColor fill = text;
        // Pressed wins over hovered, which wins over the resting fill.
        fill.setAlphaF(down ? 0.20f : m_hovered ? 0.14f : 0.09f);
        p.fillPath(path, fill);
        QColor edge = text;
        edge.setAlphaF(0.12f);
        p.setPen(QPen(edge, 1));
        p.drawPath(path);
        break;
    }
    case Role::Prominent: {
        QColor fill = m_tint;
        if (down)
            fill = fill.darker(115);
        else if (m_hovered)
            fill = fill.lighter(108);
        p.fillPath(path, fill);
        textColor = Qt::white;
        break;
    }
    case Role::Borderless: {
        if (m_hovered || down) {
            QColor fill = text;
            fill.setAlphaF(down ? 0.14f : 0.08f);
            p.fillPath(path, fill);
        }
        break;
    }
    }

    if (hasFocus()) {
        QColor ring = m_tint;
        ring.setAlphaF(0.55f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // Moved in by 1 so the two-pixel ring stays inside the body; the radius shrinks by the
        // same amount to keep the corners parallel.
        p.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect textRect = this->textRect();
    const int arrow = arrowWidth();
    p.setPen(textColor);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shownText());

    if (arrow > 0) {
        // A small chevron pointing down after the text.
        const qreal w = textPixelSize(m_size) * 0.55;
        // The middle of the strip that textRect() left free. In a regular button 100 wide, left to
        // right, the text ends at 73 and the chevron is centred at 73 + 7 = 80.
        const qreal cx = rtl ? textRect.left() - arrow / 2.0 : textRect.right() + arrow / 2.0;
        const qreal cy = height() / 2.0 + 1;
        QPainterPath chevron;
        chevron.moveTo(cx - w / 2, cy - w / 4);
        chevron.lineTo(cx, cy + w / 4);
        chevron.lineTo(cx + w / 2, cy - w / 4);
        p.setPen(QPen(textColor, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(chevron);
    }
}
