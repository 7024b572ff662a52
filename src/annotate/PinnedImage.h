#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

// Shots pinned on the screen: small borderless panels above ordinary windows,
// on every desktop, that never take the keyboard. Each can be moved, resized
// in proportion, copied from and closed; a closed one frees its bitmap.
namespace PinnedImage {

// Opens a new pinned panel for a bitmap at `scale` (pixels per point).
QWidget* show(const QImage& image, double scale);
// The open panels, oldest first.
QList<QWidget*> panels();

// The panel's content size for a shot of `points`: at most 700 points wide,
// proportions kept.
QSizeF panelSize(const QSizeF& points);

} // namespace PinnedImage

// The content of one pinned panel.
class PinnedView : public QWidget {
    Q_OBJECT
public:
    PinnedView(const QImage& image, std::function<void()> close, QWidget* parent = nullptr);

    bool isHovered() const { return m_hover; }
    const QImage& image() const { return m_image; }
    // "Kopyala": the image as the clipboard's only content.
    void copyToClipboard() const;
    QRect closeButtonRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    enum class Drag { None, Move, Resize };
    void setHover(bool hover);

    QImage m_image;
    std::function<void()> m_close;
    bool m_hover = false;
    Drag m_drag = Drag::None;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};
