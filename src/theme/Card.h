#pragma once

#include <QColor>
#include <QFrame>
#include <QPalette>

class QVBoxLayout;

// A rounded card around a group of controls: its content stacked vertically
// at the leading edge (padding 12, spacing 8), stretched to the full width of
// its container, on a faint tint of the text colour that suits light and
// dark palettes alike.
class Card : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPadding = 12;
    static constexpr int kSpacing = 8;
    static constexpr qreal kRadius = 12;

    // The card's fill: the palette's text colour at 5 % opacity.
    static QColor fillColor(const QPalette& palette);

    explicit Card(QWidget* parent = nullptr);

    // Adds a view (or a row of views) below the content so far, leading-aligned.
    void addWidget(QWidget* widget);
    void addLayout(QLayout* layout);
    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};
