#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

// Fonts and text colours the views share. Sizes are in device-independent
// pixels; a fractional size (12.5) is rounded to the nearest whole pixel.
namespace Theme {

// The application font at `pixelSize`, with `weight`.
QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// The application's fixed-pitch font at `pixelSize`.
QFont monospaceFont(qreal pixelSize);

// The secondary text colour: the palette's text colour at 55 % opacity.
QColor secondary(const QPalette& palette);

// A label with `text` at `pixelSize` and `weight`, plain text only (markup in
// the text is shown as written).
QLabel* label(const QString& text, qreal pixelSize, QFont::Weight weight = QFont::Normal,
              QWidget* parent = nullptr);
// A secondary-coloured note that wraps onto as many lines as it needs.
QLabel* note(const QString& text, qreal pixelSize, QWidget* parent = nullptr);
// Gives a label (or any widget) one text colour.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace Theme
