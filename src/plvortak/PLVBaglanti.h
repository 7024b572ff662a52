#pragma once

#include "plvortak/PLVEylem.h"
#include "plvortak/PLVUygulama.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

// Cross-application actions: whether a sibling can take an action, the
// request URL that carries it, and handing it over.
//
// The request URL: scheme = the target's `sema`, host = the action word, then
// the query "kaynak=<sender slug>" (only when the sender is known) followed by
// one "dosya=<absolute path>" per file, in order. Every byte of a name or a
// value other than A-Z a-z 0-9 - . _ ~ and the "/" of a path is
// percent-encoded as UTF-8 ("+" as %2B, "%" as %25, space as %20).
namespace PLVBaglanti {

enum class Durum {
    hazir = 0,       // ready to send
    kuruluDegil = 1, // target not installed
    eskiSurum = 2,   // target older than the action's minimum version
};

// This application's catalogue slug ("quillo"), set once at launch. Reading
// it without a value gives the slug of the row whose identifier is the
// running application's own, or an empty text.
void setBuUygulama(const QString& slug);
QString buUygulama();

// Whether the application is installed. The running application's own row is
// installed without asking the system.
bool kurulu(const PLVUygulama& uygulama);
// The installed version text, unchanged; none when it cannot be read.
std::optional<QString> surum(const PLVUygulama& uygulama);

// Compares two version texts: runs of decimal digits by their numeric value
// (of any length), every other character by its code point; the first
// difference decides and a text that runs out first is the smaller.
// Negative, zero or positive as `a` is below, equal to or above `b`.
int surumKarsilastir(QStringView a, QStringView b);

Durum durum(const PLVEylem& eylem);

// The request URL as text, or none when the parts cannot form one (a scheme
// or an action word that is not a plain URL name).
std::optional<QString> adresMetni(const PLVUygulama& hedef, const QString& yol, const QList<QUrl>& dosyalar);
std::optional<QUrl> adres(const PLVUygulama& hedef, const QString& yol, const QList<QUrl>& dosyalar);

// Hands the request to the target: to its located entry, else to whatever is
// registered for its scheme. Whether it was handed over.
bool gonder(const PLVUygulama& hedef, const QString& yol, const QList<QUrl>& dosyalar);

// Sends the action when the target is ready; otherwise shows the guidance
// panel for a missing or an outdated target.
void calistir(const PLVEylem& eylem, const QList<QUrl>& dosyalar);

// Opens the application itself, or shows that it is not installed.
void ac(const PLVUygulama& uygulama);

} // namespace PLVBaglanti
