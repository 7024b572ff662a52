#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Localised text. Every user-visible text is written in Turkish in the code and
// doubles as its own translation key; the tables under :/i18n/<code>.json map
// those keys to the other languages. A key without a translation shows the
// Turkish text.
namespace Tr {

// Installs the translation table of `code` for this launch (replacing any
// earlier one). Unknown codes install nothing, leaving the Turkish texts.
// Qt's own texts (standard buttons, file dialogs) follow the same language
// through Qt's installed translations.
void install(const QString& code);
// The language whose table is installed ("tr" when none).
QString installedLanguage();
// The locale of that language, which formats numbers and dates in its texts.
QLocale locale();

// The localised text of a Turkish key.
QString text(const char* key);
QString text(const QString& key);

// Fills a printf-style format in the current language's locale: "%@" takes
// the next argument as text, "%d" (also "%ld", "%lld", with an optional
// zero-padded width such as "%02d") the next as a whole number, "%%" is a
// percent sign. Substituted text is never scanned again; a missing argument
// leaves its place empty.
QString format(const QString& format, const QVariantList& args);

// text() then format(), the common case: Tr::f("%@ Ayarları", {"Quillo"}).
inline QString f(const char* key, const QVariantList& args)
{
    return format(text(key), args);
}

} // namespace Tr
