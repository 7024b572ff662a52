/*
 * Draws the fixed credit line and builds a container that keeps it below some content. The
 * constructor's font serves both sizeHint() and paintEvent(), so the measured size matches the
 * drawn text.
 */
#include "plvortak/PLVYapimci.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

PLVYapimci::PLVYapimci(Qt::Alignment hizala, QWidget* parent)
    : QWidget(parent)
    , m_hizala(hizala)
{
    setObjectName(u"plvYapimci"_s);
    // The line reads left to right whatever the window around it does.
    setLayoutDirection(Qt::LeftToRight);
    QFont f = font();
    f.setPixelSize(11); // 10.5 points, to the nearest whole pixel
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(metin());
}

QString PLVYapimci::metin()
{
    return u"Created by PLV"_s;
}

QSize PLVYapimci::sizeHint() const
{
    const QFontMetrics fm(font());
    // Two spare pixels beyond the text's advance leave a little slack around the line.
    return QSize(fm.horizontalAdvance(metin()) + 2, fm.height());
}

void PLVYapimci::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor renk = palette().color(QPalette::WindowText);
    // Fading the palette's own text colour keeps the line secondary in light and dark themes
    // alike.
    renk.setAlphaF(0.55f);
    p.setPen(renk);
    p.setFont(font());
    p.setLayoutDirection(Qt::LeftToRight);
    QTextOption secenek(Qt::AlignCenter);
    secenek.setWrapMode(QTextOption::NoWrap);
    secenek.setTextDirection(Qt::LeftToRight);
    p.drawText(QRectF(rect()), metin(), secenek);
}

QWidget* plvYapimciAlti(QWidget* icerik)
{
    // The container has no parent, so the caller must take ownership; the layout reparents the
    // content to it.
    auto* kap = new QWidget;
    kap->setObjectName(u"plvYapimciAlti"_s);
    auto* duzen = new QVBoxLayout(kap);
    duzen->setContentsMargins(0, 0, 0, 6);
    duzen->setSpacing(0);
    if (icerik)
        duzen->addWidget(icerik, 0, Qt::AlignTop | Qt::AlignHCenter);
    // The stretch takes the spare height, which pushes the line to the bottom even when the
    // content is null.
    duzen->addStretch(1);
    duzen->addSpacing(6);
    duzen->addWidget(new PLVYapimci(Qt::AlignHCenter, kap));
    return kap;
}
