#pragma once

#include <QIcon>
#include <QPoint>
#include <QUrl>
#include <QWidget>

class QAbstractButton;
class QMimeData;
class Shelf;

// One file's tile on the shelf: its icon and name. While the pointer is over
// it, it shows a light background and a remove button at its top-trailing
// corner. It can be dragged out (as a copy: the file stays on the shelf), and
// a double click opens the file.
class ShelfItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 44;
    static constexpr int kNameWidth = 70;
    static constexpr int kInset = 6;
    static constexpr int kOverhang = 4;

    ShelfItem(Shelf& shelf, const QUrl& url, QWidget* parent = nullptr);

    QUrl url() const { return m_url; }
    bool hover() const { return m_hover; }
    QAbstractButton* removeButton() const { return m_remove; }
    // Sets `hover` from where the pointer is now. A tile that moves while the
    // pointer stands still (the row scrolled, a tile before it went) gets no
    // enter or leave event from the window system.
    void refreshHover();
    // The name as drawn (shortened in the middle when too long).
    QString shownName() const;
    // The data a drag of this tile carries.
    static QMimeData* dragData(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHover(bool on);
    QRect tileRect() const;

    Shelf& m_shelf;
    QUrl m_url;
    bool m_hover = false;
    QIcon m_icon;
    bool m_iconLoaded = false;
    QPoint m_pressPos;
    bool m_pressed = false;
    QAbstractButton* m_remove = nullptr;
};
