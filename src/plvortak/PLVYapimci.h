#pragma once

#include <QWidget>

// The maker's credit line: "Created by PLV", never translated, in a small
// semibold secondary text on one line that is never wrapped or shortened, and
// always laid out left to right, also inside a right-to-left window.
class PLVYapimci : public QWidget {
    Q_OBJECT
public:
    // `hizala` is kept for the caller; the line is drawn centred whatever it is.
    explicit PLVYapimci(Qt::Alignment hizala = Qt::AlignHCenter, QWidget* parent = nullptr);

    static QString metin();
    Qt::Alignment hizala() const { return m_hizala; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment m_hizala;
};

// Puts `icerik` above the credit line in a new container and gives it back:
// the content keeps the height it asks for at the top, the line stands centred
// across the full width at the bottom with 6 points above and below it.
QWidget* plvYapimciAlti(QWidget* icerik);
