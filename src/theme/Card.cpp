#include "theme/Card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QColor Card::fillColor(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.05f);
    return color;
}

Card::Card(QWidget* parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_layout->setSpacing(kSpacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFrameShape(QFrame::NoFrame);
}

void Card::addWidget(QWidget* widget)
{
    // A view that wants to grow (a slider, a field) takes the whole width;
    // any other keeps its own width and stands at the leading edge.
    const bool grows = widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    m_layout->addWidget(widget, 0, grows ? Qt::Alignment() : Qt::AlignLeading);
}

void Card::addLayout(QLayout* layout)
{
    m_layout->addLayout(layout);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(path, fillColor(palette()));
}
