/*
 * Holds the maker's applications in one list built on first use, and answers lookups from it.
 * satir() fills a row from its slug, and the named accessors at the end return references into the
 * list by position. bul() scans the list by slug and hands back a copy.
 */
#include "plvortak/PLVUygulama.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace {

// One slug fills three fields: "zunta" becomes the slug, the URL scheme and, after PLV_ID_PREFIX
// and a dot, the tail of the identifier.
PLVUygulama satir(const QString& slug, const QString& ad, const QString& simge)
{
    return {slug, ad, QStringLiteral(PLV_ID_PREFIX) + u'.' + slug, slug, simge};
}

} // namespace

const QList<PLVUygulama>& PLVUygulama::hepsi()
{
    static const QList<PLVUygulama> list = [] {
        PLVUygulama pirale = satir(u"pirale"_s, u"Pirale"_s, u"folder.fill"_s);
        // The file manager carries an identifier of its own.
        pirale.bundleID = QStringLiteral(PLV_FILE_MANAGER_ID);
        // The order is part of the contract: the accessors below use fixed indexes, so a row
        // inserted or moved here makes them return a different application.
        return QList<PLVUygulama>{
            pirale,
            satir(u"quillo"_s, u"Quillo"_s, u"wrench.and.screwdriver.fill"_s),
            satir(u"zunta"_s, u"Zunta"_s, u"photo.fill"_s),
            satir(u"mossola"_s, u"Mossola"_s, u"capsule.fill"_s),
            satir(u"garbio"_s, u"Garbio"_s, u"doc.richtext.fill"_s),
            satir(u"rusco"_s, u"Rusco"_s, u"photo.stack.fill"_s),
            satir(u"fennio"_s, u"Fennio"_s, u"chart.pie.fill"_s),
            satir(u"obrelo"_s, u"Obrelo"_s, u"record.circle.fill"_s),
            satir(u"tarvo"_s, u"Tarvo"_s, u"arrow.down.right.and.arrow.up.left.circle.fill"_s),
            satir(u"dorsio"_s, u"Dorsio"_s, u"display.2"_s),
        };
    }();
    return list;
}

std::optional<PLVUygulama> PLVUygulama::bul(const QString& slug)
{
    for (const PLVUygulama& u : hepsi()) {
        if (u.slug == slug)
            return u;
    }
    // An unknown or empty slug ends here, since no row has an empty one.
    return std::nullopt;
}

QUrl PLVUygulama::sayfa() const
{
    // Nothing is put between base and slug, so PLV_WEB_BASE has to end with its own slash.
    // StrictMode gives an invalid URL for malformed text instead of repairing it.
    return QUrl(QStringLiteral(PLV_WEB_BASE) + slug + u'/', QUrl::StrictMode);
}

const PLVUygulama& PLVUygulama::pirale() { return hepsi().at(0); }
const PLVUygulama& PLVUygulama::quillo() { return hepsi().at(1); }
const PLVUygulama& PLVUygulama::zunta() { return hepsi().at(2); }
const PLVUygulama& PLVUygulama::mossola() { return hepsi().at(3); }
const PLVUygulama& PLVUygulama::garbio() { return hepsi().at(4); }
const PLVUygulama& PLVUygulama::rusco() { return hepsi().at(5); }
const PLVUygulama& PLVUygulama::fennio() { return hepsi().at(6); }
const PLVUygulama& PLVUygulama::obrelo() { return hepsi().at(7); }
const PLVUygulama& PLVUygulama::tarvo() { return hepsi().at(8); }
const PLVUygulama& PLVUygulama::dorsio() { return hepsi().at(9); }

// Covers the same five fields that the defaulted operator== compares, so equal records hash alike.
size_t qHash(const PLVUygulama& u, size_t seed) noexcept
{
    return qHashMulti(seed, u.slug, u.ad, u.bundleID, u.sema, u.simge);
}
