/*
 * Builds fonts, a softened text colour and plain-text labels on top of the application's own font
 * and palette. The helpers stack: note starts from label, which takes its font from font, and then
 * recolours the result through setTextColor.
 */
#include "theme/Text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

namespace Theme {

QFont font(qreal pixelSize, QFont::Weight weight)
{
    QFont f = QApplication::font();
    // Qt needs a pixel size above zero, so a size that rounds to 0 becomes 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(weight);
    return f;
}

QFont monospaceFont(qreal pixelSize)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    return f;
}

QColor secondary(const QPalette& palette)
{
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.55f);
    return c;
}

QLabel* label(const QString& text, qreal pixelSize, QFont::Weight weight, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(pixelSize, weight));
    return l;
}

QLabel* note(const QString& text, qreal pixelSize, QWidget* parent)
{
    QLabel* l = label(text, pixelSize, QFont::Normal, parent);
    l->setWordWrap(true);
    // The colour is worked out once, from the palette the label has now; later palette changes do
    // not recompute it.
    setTextColor(l, secondary(l->palette()));
    return l;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    // Starting from the widget's current palette keeps its other colour roles.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    widget->setPalette(pal);
}

} // namespace Theme
