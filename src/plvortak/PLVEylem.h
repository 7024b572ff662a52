#pragma once

#include "plvortak/PLVUygulama.h"

#include <QList>
#include <QString>
#include <optional>

// A cross-application action: hand a list of files to a sibling application
// and ask it to do one thing with them. The list of actions is fixed.
struct PLVEylem {
    PLVUygulama hedef;                // the target application
    QString yol;                      // the action word, sent as the request URL's host
    QString baslikAnahtari;           // Turkish title, also its key in the text table
    QString simge;                    // symbol shown beside the title
    std::optional<QString> enAzSurum; // lowest target version that understands it

    // "<target slug>/<word>", e.g. "garbio/pdf".
    QString id() const { return hedef.slug + u'/' + yol; }
    // The title in the library's current language.
    QString baslik() const;

    bool operator==(const PLVEylem&) const = default;

    // The fourteen actions in their fixed order.
    static const QList<PLVEylem>& hepsi();

    static const PLVEylem& garbioBirlestir();
    static const PLVEylem& garbioSikistir();
    static const PLVEylem& garbioOCR();
    static const PLVEylem& garbioPDF();
    static const PLVEylem& zuntaAc();
    static const PLVEylem& ruscoDuzenle();
    static const PLVEylem& ruscoBenzer();
    static const PLVEylem& fennioAnaliz();
    static const PLVEylem& piraleGoster();
    static const PLVEylem& obreloKaydet();
    static const PLVEylem& obreloDurdur();
    static const PLVEylem& tarvoKucult();
    static const PLVEylem& tarvoSikistir();
    static const PLVEylem& tarvoDonustur();
};
