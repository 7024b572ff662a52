#pragma once

#include <QColor>
#include <QPushButton>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QLabel;
class QTimer;

// Pieces the update banner and the update page share.
namespace UpdateViewParts {

// A rounded panel around one row or column of views: its fill is computed
// from the palette when it paints, so it follows light and dark alike.
class Panel : public QWidget {
    Q_OBJECT
public:
    Panel(Qt::Orientation orientation, int spacing, int padding, qreal radius,
          std::function<QColor(const QPalette&)> fill, QWidget* parent = nullptr);
    QBoxLayout* box() const { return m_box; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBoxLayout* m_box;
    qreal m_radius;
    std::function<QColor(const QPalette&)> m_fill;
};

// Shows `text` in `label` as a paragraph of the label's own layout direction.
// A label otherwise takes its direction (and alignment) from the text's first
// letter, so a note or version starting with Latin letters would stand on the
// left in an Arabic page. The mark added for this is the only change.
void setDirectedText(QLabel* label, const QString& text);
// The text given to setDirectedText, without its mark.
QString directedText(const QLabel* label);

// `color` at `opacity`.
QColor tinted(QColor color, qreal opacity);

// A button; `small` is the compact size of the banner's buttons.
QPushButton* button(const QString& text, bool small, QWidget* parent = nullptr);
// The emphasised button: white text on the accent colour.
QPushButton* prominentButton(const QString& text, bool small, QWidget* parent = nullptr);

// An indeterminate progress indicator: a ring of fading spokes that turns
// while it is shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    int m_step = 0;
    QTimer* m_timer;
};

} // namespace UpdateViewParts
