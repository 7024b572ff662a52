/*
 * Finds out whether a sibling application can take an action, builds the request URL and hands it
 * over. calistir() acts on durum(), which rests on kurulu() and surum(), and then either sends
 * through gonder() or shows a guidance panel. adresMetni() is the one builder behind both adres()
 * and gonder(). Questions to the system go through PLVSistem::etkin(), and the sender's name comes
 * from g_slug, which should be set before the first request is built.
 */
#include "plvortak/PLVBaglanti.h"

#include "plvortak/PLVPencere.h"
#include "plvortak/PLVSistem.h"

using namespace Qt::Literals::StringLiterals;

namespace PLVBaglanti {

namespace {

QString g_slug;

bool ayniKimlik(const QString& a, const QString& b)
{
    // An empty identifier matches nothing, not even another empty one, so a program without an
    // identifier is not mistaken for a catalogue row that lacks one.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool rakam(char32_t c)
{
    // ASCII digits only; digits of other scripts are compared by code point in surumKarsilastir().
    return c >= U'0' && c <= U'9';
}

// A URL name: a scheme or a host word made of plain ASCII.
bool duzAd(const QString& s, bool sema)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        const bool harf = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool diger = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'
                           || (sema ? c == u'+' : c == u'_' || c == u'~');
        // A scheme must begin with a letter, while an action word may begin with a digit or a
        // mark: "7z" is refused as a scheme but accepted as an action word.
        if (!harf && !(diger && (i > 0 || !sema)))
            return false;
    }
    return true;
}

QByteArray kodla(const QString& deger, bool yolBolucu)
{
    // Letters, digits and these marks stay as they are. With yolBolucu "/a b" becomes "/a%20b",
    // without it "%2Fa%20b"; "&" and "=" are encoded in both cases, so a value cannot split the
    // query.
    static const QByteArray korunan = "-._~";
    const QByteArray utf8 = deger.toUtf8();
    return utf8.toPercentEncoding(yolBolucu ? korunan + '/' : korunan);
}

} // namespace

void setBuUygulama(const QString& slug)
{
    g_slug = slug;
}

QString buUygulama()
{
    if (!g_slug.isEmpty())
        return g_slug;
    const QString kendi = PLVSistem::etkin().kendiKimligi();
    for (const PLVUygulama& u : PLVUygulama::hepsi()) {
        if (ayniKimlik(kendi, u.bundleID))
            return u.slug;
    }
    return {};
}

bool kurulu(const PLVUygulama& uygulama)
{
    PLVSistem& sistem = PLVSistem::etkin();
    if (ayniKimlik(sistem.kendiKimligi(), uygulama.bundleID))
        return true;
    return sistem.konum(uygulama.bundleID).has_value();
}

std::optional<QString> surum(const PLVUygulama& uygulama)
{
    PLVSistem& sistem = PLVSistem::etkin();
    if (ayniKimlik(sistem.kendiKimligi(), uygulama.bundleID))
        return sistem.kendiSurumu();
    const auto yer = sistem.konum(uygulama.bundleID);
    if (!yer)
        return std::nullopt;
    return sistem.surum(*yer);
}

int surumKarsilastir(QStringView a, QStringView b)
{
    // Code points rather than UTF-16 units, so a surrogate pair counts as one character.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < x.size() && j < y.size()) {
        if (rakam(x[i]) && rakam(y[j])) {
            qsizetype iSon = i;
            qsizetype jSon = j;
            while (iSon < x.size() && rakam(x[iSon]))
                ++iSon;
            while (jSon < y.size() && rakam(y[jSon]))
                ++jSon;
            // Leading zeros carry no value.
            while (i + 1 < iSon && x[i] == U'0')
                ++i;
            // The last digit stays even when it is zero, so "00" and "0" both shrink to a single
            // "0" and compare equal.
            while (j + 1 < jSon && y[j] == U'0')
                ++j;
            // With leading zeros gone, the longer run is the larger number, so nothing is
            // converted and nothing can overflow. For "1.10" against "1.9" the lengths are 2 and
            // 1, which gives 1.
            if (iSon - i != jSon - j)
                return iSon - i < jSon - j ? -1 : 1;
            for (; i < iSon; ++i, ++j) {
                if (x[i] != y[j])
                    return x[i] < y[j] ? -1 : 1;
            }
            j = jSon;
            continue;
        }
        if (x[i] != y[j])
            return x[i] < y[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // Leftover text counts even if it is only zeros: "1.2.0" is above "1.2".
    if (i < x.size())
        return 1;
    if (j < y.size())
        return -1;
    return 0;
}

Durum durum(const PLVEylem& eylem)
{
    if (!kurulu(eylem.hedef))
        return Durum::kuruluDegil;
    if (eylem.enAzSurum) {
        // A version that cannot be read does not block the action; only a known, lower one gives
        // eskiSurum.
        if (const auto kurulan = surum(eylem.hedef); kurulan && surumKarsilastir(*kurulan, *eylem.enAzSurum) < 0)
            return Durum::eskiSurum;
    }
    return Durum::hazir;
}

std::optional<QString> adresMetni(const PLVUygulama& hedef, const QString& yol, const QList<QUrl>& dosyalar)
{
    // Both parts are plain ASCII after this check, which the toLatin1() calls below rely on to
    // lose nothing.
    if (!duzAd(hedef.sema, true) || !duzAd(yol, false))
        return std::nullopt;
    QByteArrayList ogeler;
    if (const QString kaynak = buUygulama(); !kaynak.isEmpty())
        ogeler << "kaynak=" + kodla(kaynak, false);
    for (const QUrl& dosya : dosyalar) {
        // For a URL that is not a local file only the decoded path is sent; its scheme and host
        // are dropped.
        const QString yolu = dosya.isLocalFile() ? dosya.toLocalFile() : dosya.path(QUrl::FullyDecoded);
        ogeler << "dosya=" + kodla(yolu, true);
    }
    QByteArray out = hedef.sema.toLatin1() + "://" + yol.toLatin1();
    if (!ogeler.isEmpty())
        out += '?' + ogeler.join('&');
    return QString::fromLatin1(out);
}

std::optional<QUrl> adres(const PLVUygulama& hedef, const QString& yol, const QList<QUrl>& dosyalar)
{
    const auto metin = adresMetni(hedef, yol, dosyalar);
    if (!metin)
        return std::nullopt;
    // The text is already percent-encoded, so it is parsed as encoded and its "%" signs are not
    // escaped again.
    const QUrl url = QUrl::fromEncoded(metin->toLatin1(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool gonder(const PLVUygulama& hedef, const QString& yol, const QList<QUrl>& dosyalar)
{
    const auto metin = adresMetni(hedef, yol, dosyalar);
    if (!metin)
        return false;
    PLVSistem& sistem = PLVSistem::etkin();
    // The text itself is handed over instead of a QUrl, which would fold the action word to lower
    // case.
    if (const auto yer = sistem.konum(hedef.bundleID))
        return sistem.ileAc(*metin, *yer);
    return sistem.varsayilanlaAc(*metin);
}

void calistir(const PLVEylem& eylem, const QList<QUrl>& dosyalar)
{
    switch (durum(eylem)) {
    case Durum::hazir:
        gonder(eylem.hedef, eylem.yol, dosyalar);
        break;
    case Durum::kuruluDegil:
        PLVPencere::goster(PLVEkran::kuruluDegil(eylem.hedef));
        break;
    case Durum::eskiSurum:
        PLVPencere::goster(PLVEkran::eskiSurum(eylem.hedef));
        break;
    }
}

void ac(const PLVUygulama& uygulama)
{
    PLVSistem& sistem = PLVSistem::etkin();
    if (const auto yer = sistem.konum(uygulama.bundleID))
        sistem.uygulamayiAc(*yer);
    else
        PLVPencere::goster(PLVEkran::kuruluDegil(uygulama));
}

} // namespace PLVBaglanti
