#pragma once

#include <QByteArray>
#include <QStringView>

// Full Unicode case folding (ß and ẞ fold to "ss", ﬁ to "fi", every sigma to
// σ), as the search of the history compares texts: letter case is ignored,
// accents and other marks are kept. ICU supplies the folding tables; Qt's own
// QString::toCaseFolded knows only the one-to-one (simple) foldings.
namespace CaseFold {

// Whether the user's locale folds the Turkic way: I to ı and İ to i.
bool turkicLocale();

// The folded text in UTF-8 (searches compare bytes: a folded needle is found
// in a folded text exactly where the text holds its characters). ASCII is
// folded directly, everything else through ICU.
QByteArray utf8(QStringView text, bool turkic);
inline QByteArray utf8(QStringView text) { return utf8(text, turkicLocale()); }

} // namespace CaseFold
