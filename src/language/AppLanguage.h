#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The interface language: the one the user chose in the settings, or else the
// system's. A choice is stored as the program's own preferred-languages list
// ("AppleLanguages", one code) with the flag "dilSecildi", and takes effect at
// the next launch; relaunch() restarts the program for it.
namespace AppLanguage {

struct Language {
    QString code;
    QString name; // in the language itself, never translated
};

// The eight interface languages, in the order the picker offers them.
const QList<Language>& languages();
QStringList codes();

// The chosen code, or empty when the system language is followed.
QString chosen();
// Stores a choice (empty = follow the system) and writes the settings out.
void set(const QString& code);

// The system's preferred languages from the environment: LANGUAGE (a colon
// list), then LC_ALL, LC_MESSAGES and LANG, in that order, skipping "C" and "POSIX".
QStringList systemPreferred();
// The list this launch goes by: the stored "AppleLanguages" when it is a list
// of texts, else the system's.
QStringList preferredForLaunch();
// Maps a preferred list to the first interface language it names
// ("de_AT.UTF-8" → "de", "zh_TW" → "zh-Hans"); "tr" when none matches.
QString resolve(const QStringList& preferred);

// The language of the running interface, decided once at start by
// startInterface() ("tr" before that).
QString current();
// Decides the running language from preferredForLaunch(), installs its
// translations and sets the application's layout direction and, for Japanese,
// Korean and Chinese, the face its texts are drawn in (cjkFamily()).
void startInterface();
// The face of fonts-noto-cjk drawn for a language's own forms of its
// characters, with a bold of its own: "Noto Sans CJK JP", "… KR", "… SC";
// empty for the other languages. The font configuration alone may pick
// another installed face for the script, one without bold or with uneven
// spacing between Hangul syllables.
QString cjkFamily(const QString& code);
QStringList cjkFamilies();
// True when the running interface reads right to left (Arabic).
bool isRTL();
bool isRTL(const QString& code);

// Restarts the program: runs `beforeRelaunch` (the single-instance socket is
// given up there), starts this executable again detached from us, then quits.
void setBeforeRelaunch(std::function<void()> hook);
void relaunch();

} // namespace AppLanguage
