#pragma once

#include "clipboard/ClipItem.h"

#include <QFont>
#include <QString>

// The caption of one row of the paste panel, fitted to its width: built from
// the first few hundred characters of the entry (a huge text is never laid
// out whole), cut at its end with "…", and written in its own direction, so
// that a Latin caption in a right-to-left interface (or an Arabic one in a
// left-to-right interface) loses its end, not its start.
namespace RowCaption {

// At most this many characters of a caption are laid out.
constexpr qsizetype kMaxChars = 500;

struct Line {
    QString text;                   // what the row draws
    Qt::LayoutDirection direction;  // the paragraph direction to draw it in
};

// `interface` is the direction of the panel; a caption without a letter of
// either direction (digits, signs) follows it.
Line fit(const ClipItem& item, const QFont& font, int width, Qt::LayoutDirection interface);

// The direction of a text by its first letter with a direction, or
// `fallback` when it has none.
Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection fallback);

} // namespace RowCaption
