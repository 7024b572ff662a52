#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// An on/off switch: a rounded track with a round knob that slides to the
// trailing side when on, filled with the tint colour. An optional title stands
// on its leading side; with a title the control takes the width it is given
// and keeps the switch at its trailing edge, so switches in a column line up.
// Right to left, everything is mirrored. Space toggles it when focused.
//
// `toggled(bool)` reports every change, `clicked(bool)` only the user's.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    enum class Size { Regular, Small, Mini };

    explicit Switch(QWidget* parent = nullptr);
    explicit Switch(const QString& title, QWidget* parent = nullptr);

    void setSize(Size size);
    Size switchSize() const { return m_size; }
    void setTint(const QColor& tint);
    QColor tint() const { return m_tint; }

    // The track's size for each size class.
    static QSize trackSize(Size size);
    // Where the track is drawn inside the control.
    QRect trackRect() const;
    // 0 = knob at the off end, 1 = at the on end (animated in between).
    qreal knobPosition() const { return m_position; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void init();
    void moveKnob(bool animated);

    Size m_size = Size::Regular;
    QColor m_tint;
    qreal m_position = 0;
    QVariantAnimation* m_animation = nullptr;
};
