#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

// A whole number moved in steps between two bounds: a title that shows the
// value (through a format the caller gives) and a pair of − / + buttons on
// its trailing side. The value is always inside the range; a button is
// disabled at its bound. Up and Down step it too when it has the focus.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setSingleStep(int step);
    int singleStep() const { return m_step; }

    int value() const { return m_value; }
    // Sets the value, held inside the range. Emits valueChanged when it moves.
    void setValue(int value);
    // One step up (+1) or down (−1), as the buttons do.
    void stepBy(int steps);

    // How the title shows a value; the default is the number alone.
    void setTitleFormat(std::function<QString(int)> format);
    QString title() const;

    QToolButton* decrementButton() const { return m_down; }
    QToolButton* incrementButton() const { return m_up; }

signals:
    void valueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    int m_min = 0;
    int m_max = 99;
    int m_step = 1;
    int m_value = 0;
    std::function<QString(int)> m_format;
    QLabel* m_title = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_up = nullptr;
};
