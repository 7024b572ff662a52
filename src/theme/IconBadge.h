#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>
#include <QString>
#include <QWidget>

// A symbol in white on a square tile of one colour: the tile has rounded
// corners and a gentle top-to-bottom gradient of that colour. Used by the
// menu, settings, onboarding and update views.
class IconBadge : public QWidget {
    Q_OBJECT
public:
    // Where the tile and its symbol go for a tile of side `size` pixels.
    struct Geometry {
        QRectF tile;
        QRectF symbol;
        qreal cornerRadius = 0;
        int symbolPixelSize = 0;
    };
    static Geometry geometry(qreal size);
    // The tile's fill: lighter at the top, the colour itself a little darker at the bottom.
    static QLinearGradient gradient(const QColor& color, const QRectF& tile);

    IconBadge(const QString& symbol, const QColor& color, int size, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    int badgeSize() const { return m_size; }

    QSize sizeHint() const override { return QSize(m_size, m_size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color;
    int m_size;
};
