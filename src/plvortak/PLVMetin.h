#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// The link library's own texts. Every user-visible text of the library is a
// Turkish source text that doubles as the key of its translations in a
// built-in eight-language table, so every application of the maker shows the
// same words.
namespace PLVMetin {

// The seven translation languages, in the order of the table's columns.
const QStringList& diller();

// The table: Turkish key → its translations in the order of diller().
const QHash<QString, QStringList>& tablo();

// A language code that forces the library's language; empty = follow the host.
QString zorlaDil();
void setZorlaDil(const QString& kod);

// The host's preferred localisations, best first, asked at every text. The
// host sets this at launch (Quillo gives its running interface language);
// without a provider the list is empty and the library speaks Turkish.
void setYerellestirmeler(std::function<QStringList()> saglayici);

// The language code one preferred localisation maps to: "zh…" reads the
// simplified Chinese column, a supported two-letter prefix stands for itself
// ("de-AT" → "de"), "Base" and an empty text give "tr", anything else "en".
QString dilSec(const QString& yerellestirme);

// The current language: the forced code unchanged, else dilSec() of the
// host's first preferred localisation.
QString dil();
// True exactly when the library's language is Arabic.
bool sagdanSola();

// A key in the current language; a key the table lacks comes back unchanged.
QString t(const QString& anahtar);

// Translates `anahtar`, then fills each "%@" in turn with the next argument
// (an empty text once the arguments run out). No other "%" sequence means
// anything, and substituted text is never scanned again.
QString f(const QString& anahtar, const QStringList& degerler = {});
// Fills the placeholders of an already translated pattern the same way.
QString doldur(const QString& kalip, const QStringList& degerler);

} // namespace PLVMetin
