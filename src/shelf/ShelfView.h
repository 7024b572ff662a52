#pragma once

#include <QHash>
#include <QPainterPath>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Shelf;
class ShelfItem;

// The content of the shelf's panel: a rounded card with a header ("Dosya
// Rafı", "Temizle", a hide button) above a sideways-scrolling row of file
// tiles, or a hint to drop files while the shelf is empty. The whole card
// takes dropped files.
class ShelfView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 150;

    explicit ShelfView(Shelf& shelf, QWidget* parent = nullptr);

    // The card's rounded shape at a size (its outer edge, outline included).
    static QPainterPath outline(const QSize& size);

    // A drag with files is over the card.
    bool targeted() const { return m_targeted; }
    // The tiles in their order on screen, once the row is up to date.
    QList<ShelfItem*> tiles() const;
    QPushButton* clearButton() const { return m_clear; }
    QToolButton* hideButton() const { return m_hide; }
    bool showsHint() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setTargeted(bool on);
    void scheduleRebuild();
    void rebuild();
    void refreshHover();

    Shelf& m_shelf;
    bool m_targeted = false;
    bool m_rebuildPending = false;
    QPushButton* m_clear = nullptr;
    QToolButton* m_hide = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QHash<QByteArray, ShelfItem*> m_tiles;
};
