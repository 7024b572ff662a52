/*
 * Holds the fixed table of cross-application actions and gives each row a named accessor. hepsi()
 * builds the table on its first call, and the accessors return references into it by position, so
 * row order and accessor numbers must change together. The text in a row is both the Turkish title
 * and the key that baslik() looks up, so the language is applied when a title is asked for, not
 * when the table is built.
 */
#include "plvortak/PLVEylem.h"

#include "plvortak/PLVMetin.h"

using namespace Qt::Literals::StringLiterals;

QString PLVEylem::baslik() const
{
    return PLVMetin::t(baslikAnahtari);
}

const QList<PLVEylem>& PLVEylem::hepsi()
{
    // The lambda runs once, on the first call. The list then lives until the program ends, so the
    // references handed out stay valid.
    static const QList<PLVEylem> list = [] {
        const PLVUygulama& garbio = PLVUygulama::garbio();
        const PLVUygulama& rusco = PLVUygulama::rusco();
        const PLVUygulama& obrelo = PLVUygulama::obrelo();
        const PLVUygulama& tarvo = PLVUygulama::tarvo();
        const QString shrink = u"arrow.down.right.and.arrow.up.left"_s;
        // Each row fills the fields of PLVEylem in their declared order. A word such as "sikistir"
        // occurs under two targets, so a word names an action only together with its target.
        return QList<PLVEylem>{
            {garbio, u"birlestir"_s, u"Garbio ile Birleştir"_s, u"doc.on.doc"_s, u"1.1.0"_s},
            {garbio, u"sikistir"_s, u"Garbio ile Sıkıştır"_s, shrink, u"1.1.0"_s},
            {garbio, u"ocr"_s, u"Garbio ile OCR (aranabilir yap)"_s, u"text.viewfinder"_s, u"1.1.0"_s},
            {garbio, u"pdf"_s, u"Garbio'da PDF Yap"_s, u"doc.badge.plus"_s, u"1.1.0"_s},
            {PLVUygulama::zunta(), u"ac"_s, u"Zunta'da Aç"_s, u"eye"_s, u"1.1.0"_s},
            {rusco, u"duzenle"_s, u"Rusco ile Düzenle"_s, u"photo.stack"_s, u"1.2.0"_s},
            {rusco, u"benzer"_s, u"Rusco'da Benzerlerini Bul"_s, u"square.on.square.dashed"_s, u"1.2.0"_s},
            {PLVUygulama::fennio(), u"analiz"_s, u"Fennio ile Boyut Analizi"_s, u"chart.pie"_s, u"1.2.0"_s},
            {PLVUygulama::pirale(), u"goster"_s, u"Pirale'da Göster"_s, u"folder"_s, u"1.4.0"_s},
            {obrelo, u"kaydet"_s, u"Obrelo ile Kaydı Başlat"_s, u"record.circle"_s, u"1.0.1"_s},
            {obrelo, u"durdur"_s, u"Obrelo Kaydını Durdur"_s, u"stop.circle"_s, u"1.0.1"_s},
            {tarvo, u"kucult"_s, u"Tarvo ile Küçült (WhatsApp)"_s, shrink, u"1.0.0"_s},
            {tarvo, u"sikistir"_s, u"Tarvo ile Sıkıştır"_s, shrink, u"1.0.0"_s},
            {tarvo, u"donustur"_s, u"Tarvo ile Dönüştür"_s, u"arrow.triangle.2.circlepath"_s, u"1.0.0"_s},
        };
    }();
    return list;
}

// The numbers are row positions in hepsi(), counted from 0. A row inserted after the fourth would
// make zuntaAc() return the new row and shift every later accessor by one; a row added at the end
// disturbs none.
const PLVEylem& PLVEylem::garbioBirlestir() { return hepsi().at(0); }
const PLVEylem& PLVEylem::garbioSikistir() { return hepsi().at(1); }
const PLVEylem& PLVEylem::garbioOCR() { return hepsi().at(2); }
const PLVEylem& PLVEylem::garbioPDF() { return hepsi().at(3); }
const PLVEylem& PLVEylem::zuntaAc() { return hepsi().at(4); }
const PLVEylem& PLVEylem::ruscoDuzenle() { return hepsi().at(5); }
const PLVEylem& PLVEylem::ruscoBenzer() { return hepsi().at(6); }
const PLVEylem& PLVEylem::fennioAnaliz() { return hepsi().at(7); }
const PLVEylem& PLVEylem::piraleGoster() { return hepsi().at(8); }
const PLVEylem& PLVEylem::obreloKaydet() { return hepsi().at(9); }
const PLVEylem& PLVEylem::obreloDurdur() { return hepsi().at(10); }
const PLVEylem& PLVEylem::tarvoKucult() { return hepsi().at(11); }
const PLVEylem& PLVEylem::tarvoSikistir() { return hepsi().at(12); }
const PLVEylem& PLVEylem::tarvoDonustur() { return hepsi().at(13); }
