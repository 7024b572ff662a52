#pragma once

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

// A push button in the program's look, in three sizes: a rounded rectangle
// with a faint fill of the text colour (bordered), the tint colour with white
// text (prominent, for a window's main action), or no fill until hovered
// (borderless, a link-like control). The text is shown in one line, cut with
// an ellipsis when the button gets less width than it asks for.
//
// With a pop-up menu the button shows an arrow after its text and opens the
// menu below itself when clicked, without waiting in an event loop of its
// own. menuAboutToOpen() comes first, so the menu can be filled as it opens
// and is placed by its filled size.
class Button : public QPushButton {
    Q_OBJECT
public:
    enum class Size { Small, Regular, Large };
    enum class Role { Bordered, Prominent, Borderless };

    explicit Button(const QString& text, QWidget* parent = nullptr);
    Button(const QString& text, Size size, Role role = Role::Bordered, QWidget* parent = nullptr);

    void setSize(Size size);
    Size buttonSize() const { return m_size; }
    void setRole(Role role);
    Role role() const { return m_role; }
    void setTint(const QColor& tint);
    QColor tint() const { return m_tint; }

    // The height and the text's pixel size of each size class.
    static int heightFor(Size size);
    static int textPixelSize(Size size);

    // The text as drawn at the current width (cut with an ellipsis when short).
    QString shownText() const;

    // The menu a click opens (the button does not own it); null for none.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return m_menu; }
    // Where a menu opened by the button goes: under it, aligned with its
    // leading edge (the right edge right to left), in global coordinates.
    QPoint menuPosition() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void menuAboutToOpen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void init();
    void openMenu();
    int horizontalPadding() const;
    int arrowWidth() const;
    int textWidth() const;
    QRect textRect() const;

    Size m_size = Size::Regular;
    Role m_role = Role::Bordered;
    QColor m_tint;
    bool m_hovered = false;
    QPointer<QMenu> m_menu;
};
