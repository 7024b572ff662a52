/*
 * Stands in for the real system in tests: questions are answered from fields the test fills in,
 * and requests to open something are recorded without launching anything. An identifier becomes a
 * location through yer(), and surum() and simge() cut that prefix off again to look the
 * application up, so they expect locations in the form konum() returns.
 */
#pragma once

#include "plvortak/PLVSistem.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

// A system with the applications a test installs, recording what it is asked.
class SahteSistem : public PLVSistem {
public:
    QString kimlik;                                  // own identifier
    std::optional<QString> kendiSurum;               // own version
    QHash<QString, std::optional<QString>> kurulu;   // identifier → version (none = unreadable)
    QHash<QString, QIcon> simgeler;                  // identifier → icon
    bool varsayilanCevap = false;

    mutable int konumSorusu = 0;
    mutable int surumSorusu = 0;
    QList<QPair<QString, QString>> ileAcilan;        // (url, location)
    QStringList varsayilanaGiden;
    QStringList acilanUygulamalar;
    QList<QUrl> acilanSayfalar;

    static QString yer(const QString& id) { return QStringLiteral("/sahte/") + id; }

    QString kendiKimligi() const override { return kimlik; }
    std::optional<QString> kendiSurumu() const override { return kendiSurum; }
    std::optional<QString> konum(const QString& id) const override
    {
        // Counted before the lookup, so asking for an application that is not installed counts
        // too.
        ++konumSorusu;
        if (!kurulu.contains(id))
            return std::nullopt;
        return yer(id);
    }
    std::optional<QString> surum(const QString& konum) const override
    {
        ++surumSorusu;
        // yer({}) is the bare prefix "/sahte/", 7 characters long, so "/sahte/abc" looks up "abc".
        // An unknown identifier gives no version, just like an unreadable one.
        return kurulu.value(konum.mid(yer({}).size()));
    }
    QIcon simge(const QString& konum) const override { return simgeler.value(konum.mid(yer({}).size())); }
    bool ileAc(const QString& url, const QString& konum) override
    {
        ileAcilan.append({url, konum});
        return true;
    }
    bool uygulamayiAc(const QString& konum) override
    {
        acilanUygulamalar << konum;
        return true;
    }
    bool varsayilanlaAc(const QString& url) override
    {
        varsayilanaGiden << url;
        return varsayilanCevap;
    }
    void sayfaAc(const QUrl& sayfa) override { acilanSayfalar << sayfa; }
};
