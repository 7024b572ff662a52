#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// One application of the maker, this one among them. The catalogue is a fixed
// table of ten rows built on first use; other code names applications only
// through these records.
struct PLVUygulama {
    QString slug;     // lower-case ASCII name, the identity of the row
    QString ad;       // display name
    QString bundleID; // identifier by which it is found on this machine
    QString sema;     // URL scheme under which it receives requests (= slug)
    QString simge;    // symbol name that stands for it

    QString id() const { return slug; }
    // The download page: the maker's web-site base, the slug and a "/".
    QUrl sayfa() const;

    bool operator==(const PLVUygulama&) const = default;

    // The ten rows in catalogue order.
    static const QList<PLVUygulama>& hepsi();
    // The first row whose slug equals `slug` exactly (case-sensitive, untrimmed).
    static std::optional<PLVUygulama> bul(const QString& slug);

    static const PLVUygulama& pirale();
    static const PLVUygulama& quillo();
    static const PLVUygulama& zunta();
    static const PLVUygulama& mossola();
    static const PLVUygulama& garbio();
    static const PLVUygulama& rusco();
    static const PLVUygulama& fennio();
    static const PLVUygulama& obrelo();
    static const PLVUygulama& tarvo();
    static const PLVUygulama& dorsio();
};

size_t qHash(const PLVUygulama& uygulama, size_t seed = 0) noexcept;
