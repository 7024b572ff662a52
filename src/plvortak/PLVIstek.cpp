/*
 * Turns a received request URL into an action word, a sender and a list of existing files. The
 * text overload of oku() only parses and passes on to the QUrl overload, which checks the scheme
 * before it reads the query. Unknown query names and unusable files are skipped, so a request can
 * succeed with an empty file list.
 */
#include "plvortak/PLVIstek.h"

#include "plvortak/PLVUygulama.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

std::optional<QString> PLVIstek::kaynakAdi() const
{
    if (!kaynak)
        return std::nullopt;
    if (const auto u = PLVUygulama::bul(*kaynak))
        return u->ad;
    return std::nullopt;
}

std::optional<PLVIstek> PLVIstek::oku(const QString& url, const QString& sema)
{
    return oku(QUrl(url, QUrl::TolerantMode), sema);
}

std::optional<PLVIstek> PLVIstek::oku(const QUrl& url, const QString& sema)
{
    if (url.scheme().isEmpty() || !url.isValid())
        return std::nullopt;
    if (url.scheme().toLower() != sema.toLower())
        return std::nullopt;

    PLVIstek istek;
    istek.yol = url.host(QUrl::FullyDecoded).toLower();
    // The query is split while still encoded, so "dosya=/a%26b" stays one item and decodes to
    // "/a&b". Decoding first would cut it at the "&".
    const QByteArray sorgu = url.query(QUrl::FullyEncoded).toLatin1();
    bool kaynakGoruldu = false;
    for (const QByteArray& oge : sorgu.split('&')) {
        if (oge.isEmpty())
            continue;
        // Only the first "=" separates name from value; later ones belong to the value. An item
        // without "=" has no value at all, which differs from an empty one.
        const qsizetype esit = oge.indexOf('=');
        const QString ad = QString::fromUtf8(QByteArray::fromPercentEncoding(esit < 0 ? oge : oge.left(esit)));
        const std::optional<QString> deger = esit < 0
            ? std::nullopt
            : std::optional<QString>(QString::fromUtf8(QByteArray::fromPercentEncoding(oge.mid(esit + 1))));
        // The first "kaynak" counts even when it has no value; a later one cannot fill it in.
        if (ad == u"kaynak"_s && !kaynakGoruldu) {
            kaynakGoruldu = true;
            istek.kaynak = deger;
        } else if (ad == u"dosya"_s && deger && deger->startsWith(u'/') && QFileInfo::exists(*deger)) {
            istek.dosyalar << QUrl::fromLocalFile(*deger);
        }
    }
    return istek;
}
