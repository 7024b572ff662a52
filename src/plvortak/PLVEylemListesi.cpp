/*
 * Builds a read-only panel with a heading and one row per action, then fills in each row's symbol
 * and status. The constructor creates the widgets once and keeps pointers to the two labels that
 * can change; yenile() asks PLVBaglanti for each status and rewrites only those labels. Showing
 * the panel calls yenile() again, so an application installed while it was hidden is noticed.
 * Titles and heading are set at construction and are not translated again.
 */
#include "plvortak/PLVEylemListesi.h"

#include "plvortak/PLVMetin.h"
#include "plvortak/PLVPencere.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGenislik = 440;
constexpr int kSimge = 18;

QLabel* yazi(const QString& metin, int piksel, QFont::Weight kalinlik, QWidget* parent)
{
    auto* l = new QLabel(metin, parent);
    // The heading can contain a file name. Qt would otherwise guess the format and could render a
    // name such as "<b>x</b>" as markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(piksel);
    f.setWeight(kalinlik);
    l->setFont(f);
    return l;
}

// The icon's shape filled with one colour.
QPixmap boyali(const QIcon& icon, const QColor& renk, qreal olcek)
{
    // The size is in logical units: at a scale of 2, an 18-unit icon is asked for at 36 device
    // pixels and stays sharp.
    QPixmap pm = icon.pixmap(QSize(kSimge, kSimge), olcek);
    // An icon without an image gives a null pixmap, which a painter cannot draw on.
    if (pm.isNull())
        return pm;
    QPainter p(&pm);
    // SourceIn keeps the alpha already in the pixmap and replaces its colour, so the fill takes
    // the icon's outline and soft edges.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), renk);
    return pm;
}

} // namespace

PLVEylemListesi::PLVEylemListesi(const QList<PLVEylem>& eylemler, const QList<QUrl>& dosyalar, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"plvEylemListesi"_s);
    setLayoutDirection(PLVMetin::sagdanSola() ? Qt::RightToLeft : Qt::LeftToRight);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    setFixedWidth(kGenislik);

    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(16, 16, 16, 16);
    duzen->setSpacing(8);
    QLabel* ust = yazi(baslik(dosyalar), 13, QFont::Bold, this);
    ust->setObjectName(u"baslik"_s);
    duzen->addWidget(ust);

    for (const PLVEylem& eylem : eylemler) {
        auto* satir = new QWidget(this);
        satir->setObjectName(eylem.id());
        auto* yatay = new QHBoxLayout(satir);
        yatay->setContentsMargins(0, 0, 0, 0);
        yatay->setSpacing(8);
        // The row keeps its own copy of the action, so the caller's list need not outlive the
        // panel.
        Satir s{eylem};
        s.simge = new QLabel(satir);
        s.simge->setObjectName(u"simge"_s);
        s.simge->setFixedWidth(kSimge);
        s.simge->setAlignment(Qt::AlignCenter);
        QLabel* ad = yazi(PLVMetin::t(eylem.baslikAnahtari), 13, QFont::Normal, satir);
        ad->setObjectName(u"ad"_s);
        s.durum = yazi(QString(), 12, QFont::Normal, satir); // 11.5 points
        s.durum->setObjectName(u"durum"_s);
        QPalette p = s.durum->palette();
        QColor ikincil = p.color(QPalette::WindowText);
        ikincil.setAlphaF(0.55f);
        p.setColor(QPalette::WindowText, ikincil);
        s.durum->setPalette(p);
        yatay->addWidget(s.simge, 0, Qt::AlignVCenter);
        yatay->addWidget(ad, 0, Qt::AlignVCenter);
        yatay->addStretch(1);
        yatay->addSpacing(12);
        yatay->addWidget(s.durum, 0, Qt::AlignVCenter);
        duzen->addWidget(satir);
        m_satirlar.append(s);
    }
    duzen->addStretch(1);
    // The symbol and status labels are still empty here; this first pass fills them.
    yenile();
}

QString PLVEylemListesi::baslik(const QList<QUrl>& dosyalar)
{
    QString metin = PLVMetin::t(u"Birlikte Çalış"_s);
    if (dosyalar.size() == 1) {
        // The last part of the path, also for a folder given with a closing
        // slash ("/a/Belgeler/" → "Belgeler").
        QString yol = dosyalar.constFirst().path();
        // The size check keeps the root folder: "/" stays "/" instead of becoming empty. Its file
        // name is then empty, so the path itself is shown.
        while (yol.size() > 1 && yol.endsWith(u'/'))
            yol.chop(1);
        const QString ad = QFileInfo(yol).fileName();
        metin += u" — "_s + (ad.isEmpty() ? yol : ad);
    }
    return metin;
}

QString PLVEylemListesi::durumMetni(PLVBaglanti::Durum durum, const PLVUygulama& hedef)
{
    switch (durum) {
    case PLVBaglanti::Durum::hazir:
        return u"✓"_s;
    case PLVBaglanti::Durum::kuruluDegil:
        return PLVMetin::f(u"%@ kurulu değil"_s, {hedef.ad});
    case PLVBaglanti::Durum::eskiSurum:
        return PLVMetin::f(u"%@ güncellenmeli"_s, {hedef.ad});
    }
    // Reached only by a value outside the three enumerators; the cases return by themselves.
    return {};
}

void PLVEylemListesi::yenile()
{
    // Read at each refresh, because the panel may have moved to a screen with another scale.
    const qreal olcek = devicePixelRatioF();
    for (Satir& s : m_satirlar) {
        const PLVBaglanti::Durum durum = PLVBaglanti::durum(s.eylem);
        const bool hazir = durum == PLVBaglanti::Durum::hazir;
        const QString ad = hazir ? s.eylem.simge : u"arrow.down.circle"_s;
        const QColor renk = hazir ? palette().color(QPalette::Highlight) : QColor::fromRgbF(1.0f, 0.58f, 0.19f);
        s.simge->setPixmap(boyali(PLVPencere::simge(ad), renk, olcek));
        s.simge->setAccessibleName(ad);
        s.durum->setText(durumMetni(durum, s.eylem.hedef));
    }
}

void PLVEylemListesi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    yenile();
}
