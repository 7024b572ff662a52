#include "theme/SymbolLabel.h"

#include "theme/SymbolPixmap.h"
#include "theme/Text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, qreal pixelSize, const QColor& color,
                         QFont::Weight weight, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_pixelSize(pixelSize)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qMax(4, qRound(pixelSize * 0.4)));
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_text = Theme::label(text, pixelSize, weight, this);
    m_text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    set(symbol, text, color);
}

QString SymbolLabel::text() const
{
    return m_text->text();
}

void SymbolLabel::setWordWrap(bool wrap)
{
    // A wrapping text takes the width it is given; one line keeps its own
    // width beside its symbol, whichever way the text runs.
    m_text->setWordWrap(wrap);
    static_cast<QHBoxLayout*>(layout())->setStretchFactor(m_text, wrap ? 1 : 0);
}

void SymbolLabel::set(const QString& symbol, const QString& text, const QColor& color)
{
    m_symbol = symbol;
    m_color = color;
    m_text->setText(text);
    if (color.isValid())
        Theme::setTextColor(m_text, color);
    else
        m_text->setPalette(palette());
    setAccessibleName(text);
    refreshIcon();
}

void SymbolLabel::refreshIcon()
{
    const int side = qMax(1, qRound(m_pixelSize * 1.15));
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    m_icon->setPixmap(Theme::symbolPixmap(m_symbol, color, side, devicePixelRatioF()));
    // The symbol's box is as tall as one line of the text, so it stays level
    // with the first line when the text wraps.
    m_icon->setFixedSize(side, qMax(side, m_text->fontMetrics().height()));
}

void SymbolLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && !m_color.isValid())
        refreshIcon();
    QWidget::changeEvent(event);
}
