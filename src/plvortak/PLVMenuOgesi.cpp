/*
 * A menu action that asks PLVBaglanti for the target's status twice: once in the constructor, to
 * choose icon and tool tip, and again in tikla(), to choose between sending the request and
 * showing guidance. The two answers may differ, because the target can be installed or removed in
 * between; the click follows the newer one and leaves the icon as it was.
 */
#include "plvortak/PLVMenuOgesi.h"

#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVMetin.h"
#include "plvortak/PLVPencere.h"

using namespace Qt::Literals::StringLiterals;

PLVMenuOgesi::PLVMenuOgesi(const PLVEylem& eylem, DosyaSaglayici dosyalar, QObject* parent)
    : QAction(PLVMetin::t(eylem.baslikAnahtari), parent)
    , m_eylem(eylem)
    , m_dosyalar(std::move(dosyalar))
{
    switch (PLVBaglanti::durum(eylem)) {
    case PLVBaglanti::Durum::hazir:
        m_simgeAdi = eylem.simge;
        break;
    case PLVBaglanti::Durum::kuruluDegil:
        m_simgeAdi = u"arrow.down.circle"_s;
        setToolTip(PLVMetin::f(u"%@ kurulu değil"_s, {eylem.hedef.ad}));
        break;
    case PLVBaglanti::Durum::eskiSurum:
        m_simgeAdi = u"arrow.down.circle"_s;
        setToolTip(PLVMetin::f(u"%@ güncellenmeli"_s, {eylem.hedef.ad}));
        break;
    }
    setIcon(PLVPencere::simge(m_simgeAdi));
    connect(this, &QAction::triggered, this, &PLVMenuOgesi::tikla);
}

PLVMenuOgesi::PLVMenuOgesi(const QString& baslik, QObject* parent)
    : QAction(baslik, parent)
{
    // Connected here too, but without an action tikla() returns at once.
    connect(this, &QAction::triggered, this, &PLVMenuOgesi::tikla);
}

void PLVMenuOgesi::tikla()
{
    if (!m_eylem)
        return;
    const PLVEylem& eylem = *m_eylem;
    switch (PLVBaglanti::durum(eylem)) {
    case PLVBaglanti::Durum::hazir:
        // The provider is called at this point, so it gives the files as they are at the click.
        // Without a provider the request carries no files.
        PLVBaglanti::gonder(eylem.hedef, eylem.yol, m_dosyalar ? m_dosyalar() : QList<QUrl>());
        break;
    case PLVBaglanti::Durum::kuruluDegil:
        PLVPencere::goster(PLVEkran::kuruluDegil(eylem.hedef));
        break;
    case PLVBaglanti::Durum::eskiSurum:
        PLVPencere::goster(PLVEkran::eskiSurum(eylem.hedef));
        break;
    }
}
