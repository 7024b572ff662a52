#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

// A row of mutually exclusive segments in one rounded control; the chosen
// segment is filled with the tint colour. Segments share the width equally
// (each at least as wide as its own text needs). Arrow keys move the choice;
// right to left, the first segment stands at the right.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(QWidget* parent = nullptr);

    void addSegment(const QString& text);
    int count() const { return int(m_segments.size()); }
    QString segmentText(int index) const { return m_segments.value(index); }

    int currentIndex() const { return m_current; }
    // Chooses a segment; an index out of range is ignored.
    void setCurrentIndex(int index);

    void setTint(const QColor& tint);

    // Where segment `index` is drawn (empty when out of range).
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int segmentAt(const QPoint& pos) const;
    int segmentWidthHint() const;

    QStringList m_segments;
    int m_current = -1;
    int m_hover = -1;
    QColor m_tint;
};
