/*
 * Fits a row's caption to its width, taking the direction from the caption before elision, so a
 * narrow row cannot change it.
 */
#include "pastepanel/RowCaption.h"

#include <QFontMetrics>

namespace RowCaption {

Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection fallback)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        // Digits, spaces and signs are passed over: "12 abc" is left-to-right because of the "a",
        // while "12" alone gets the fallback.
        default:
            break;
        }
    }
    return fallback;
}

Line fit(const ClipItem& item, const QFont& font, int width, Qt::LayoutDirection interface)
{
    bool cut = false;
    const QString caption = item.caption(kMaxChars, &cut);
    const QFontMetrics metrics(font);
    // Comes back unchanged when it fits, so equality below means that no ellipsis has been added
    // yet.
    QString text = metrics.elidedText(caption, Qt::ElideRight, width);
    // A caption shortened before it was laid out still shows that it goes on.
    if (cut && text == caption)
        text = metrics.elidedText(caption + QChar(0x2026), Qt::ElideRight, width);
    return {text, directionOf(caption, interface)};
}

} // namespace RowCaption
