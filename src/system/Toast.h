#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// A short message with a symbol near the top of the main screen, hidden after
// 2.4 s. It never takes the focus nor catches clicks; a new one replaces the
// previous one at once.
namespace Toast {

// How long a toast stays, from its own start.
constexpr int kHideAfterMs = 2400;
// The message's lines are wrapped at this width; longer texts get two lines
// and an ellipsis.
constexpr int kMaxTextWidth = 420;

// Shows `message` (already localised, shown verbatim) with a symbol name.
void show(const QString& message, const QString& symbol);
// The panel of the current toast, or null.
QWidget* current();

// Where a toast of `size` goes on a screen whose usable area is `available`:
// horizontally centred, 40 px below the top.
QPoint origin(const QRect& available, const QSize& size);
// The message as at most `maxLines` lines of at most `width` pixels in
// `font`; the last line ends in an ellipsis when text was left out.
QStringList wrapLines(const QString& message, const QFont& font, int width, int maxLines = 2);

} // namespace Toast
