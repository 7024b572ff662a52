/*
 * Answers "plv-" URL commands that run actions, draw windows to PNG files or report state as JSON.
 * isle() screens the URL, splits its query and passes the parts to one handler per command. The
 * handlers reach the application only through the callbacks kept in ev() and saglayici(), which
 * the two setters fill and which may be empty. Drawing ends in ciz() and file output in yaz().
 * Since the handlers work on widgets, commands belong on the GUI thread.
 */
#include "plvortak/PLVDeneme.h"

#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVEylemListesi.h"
#include "plvortak/PLVMetin.h"
#include "plvortak/PLVPencere.h"
#include "plvortak/PLVUygulama.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QWidget>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace PLVDeneme {

namespace {

constexpr int kEnDar = 120;          // points: narrower windows are not drawn
constexpr double kEnUzunKenar = 32767;
// 2^28 is 268435456 pixels, which takes 1 GiB at four bytes a pixel.
constexpr double kEnCokPiksel = double(1 << 28);

EvSahibi& ev()
{
    // Built on first use, so a setter may run at any point of start-up.
    static EvSahibi e;
    return e;
}

EylemSaglayici& saglayici()
{
    static EylemSaglayici s;
    return s;
}

// One query item; `deger` is none for an item written without "=".
struct Oge {
    QString ad;
    std::optional<QString> deger;
};

QList<Oge> ogeler(const QUrl& url)
{
    QList<Oge> out;
    // The query is split while still encoded and each part decoded afterwards, so "dosya=/a%26b"
    // stays one item with the value "/a&b".
    const QByteArray sorgu = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& parca : sorgu.split('&')) {
        if (parca.isEmpty())
            continue;
        // Only the first "=" separates: "x=a=b" has the value "a=b".
        const qsizetype esit = parca.indexOf('=');
        Oge oge;
        oge.ad = QString::fromUtf8(QByteArray::fromPercentEncoding(esit < 0 ? parca : parca.left(esit)));
        if (esit >= 0)
            oge.deger = QString::fromUtf8(QByteArray::fromPercentEncoding(parca.mid(esit + 1)));
        out << oge;
    }
    return out;
}

// The value of the first item named `ad`; none when there is no such item,
// or it has no value.
std::optional<QString> ilk(const QList<Oge>& liste, const QString& ad)
{
    for (const Oge& oge : liste) {
        // The first item of that name decides even when it has no value: "cikti&cikti=/t/a.png"
        // gives none.
        if (oge.ad == ad)
            return oge.deger;
    }
    return std::nullopt;
}

bool mutlak(const QString& yol)
{
    return !yol.isEmpty() && QDir::isAbsolutePath(yol);
}

bool yaz(const QByteArray& veri, const QString& yol)
{
    if (!mutlak(yol))
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile dosya(yol);
    if (!dosya.open(QIODevice::WriteOnly))
        return false;
    if (dosya.write(veri) != veri.size()) {
        dosya.cancelWriting();
        return false;
    }
    return dosya.commit();
}

bool jsonYaz(const QJsonObject& nesne, const QString& yol)
{
    // QJsonObject keeps its keys sorted; one value a line.
    return yaz(QJsonDocument(nesne).toJson(QJsonDocument::Indented), yol);
}

bool ciz(QWidget* w, const QString& yol)
{
    if (!w || !mutlak(yol))
        return false;
    // Checked before grab(), so that no pixmap of an unusable size is allocated.
    if (!pikselBoyu(QSizeF(w->size()), w->devicePixelRatioF()))
        return false;
    // grab() draws at the widget's own device-pixel ratio.
    const QPixmap resim = w->grab();
    if (resim.isNull())
        return false;
    // Encoded in memory first; if that fails, the file on disk has not been touched.
    QByteArray png;
    QBuffer tampon(&png);
    if (!tampon.open(QIODevice::WriteOnly) || !resim.save(&tampon, "PNG"))
        return false;
    return yaz(png, yol);
}

bool cizilebilir(const QWidget* w)
{
    return w && w->isVisible() && !w->isMinimized() && w->width() > kEnDar;
}

QList<QWidget*> liste(const std::function<QList<QWidget*>()>& kaynak)
{
    QList<QWidget*> out;
    // Calling an empty std::function would throw, so a missing callback gives an empty list. Null
    // entries are dropped, which lets the callers use each pointer directly.
    if (kaynak) {
        for (QWidget* w : kaynak()) {
            if (w)
                out << w;
        }
    }
    return out;
}

void calistir(const QList<Oge>& sorgu, const QList<QUrl>& dosyalar)
{
    const auto id = ilk(sorgu, u"eylem"_s);
    if (!id)
        return;
    for (const PLVEylem& eylem : PLVEylem::hepsi()) {
        // An id that matches no action does nothing, yet isle() still reports the command as
        // handled.
        if (eylem.id() == *id) {
            PLVBaglanti::calistir(eylem, dosyalar);
            return;
        }
    }
}

void listeCiz(const QList<QUrl>& dosyalar, const std::optional<QString>& cikti)
{
    const QList<PLVEylem> eylemListesi = saglayici() ? saglayici()(dosyalar) : QList<PLVEylem>();
    if (!cikti)
        return;
    // Right to left exactly when the library speaks Arabic (the list's own rule).
    PLVEylemListesi gorunum(eylemListesi, dosyalar);
    // The view is never shown and has no size yet, so it goes through gorunumCiz(), which lays it
    // out before drawing.
    gorunumCiz(&gorunum, *cikti);
}

void hepsiniCiz(const std::optional<QString>& cikti)
{
    if (!cikti || !mutlak(*cikti))
        return;
    QJsonArray pencereler;
    int n = 0;
    for (QWidget* w : liste(ev().pencereler)) {
        if (!cizilebilir(w))
            continue;
        // Only drawable windows use up a number. For "/t/a.png" the files are "/t/a.0.png",
        // "/t/a.1.png" and so on; if number 1 fails, the index lists 0 and 2.
        const int numara = n++;
        const QString png = uzantiDegistir(*cikti, QString::number(numara) + u".png"_s);
        // A window that could not be drawn keeps its number but is left out
        // of the index, which names only files that exist.
        if (!ciz(w, png))
            continue;
        pencereler.append(QJsonObject{
            {u"n"_s, numara},
            {u"baslik"_s, w->windowTitle()},
            {u"sinif"_s, QString::fromLatin1(w->metaObject()->className())},
            {u"png"_s, QFileInfo(png).fileName()},
        });
    }
    // Written even when no window was drawn; the array is then empty.
    jsonYaz(QJsonObject{{u"pencereler"_s, pencereler}}, uzantiDegistir(*cikti, u"json"_s));
}

void onCiz(const QList<Oge>& sorgu, const std::optional<QString>& cikti)
{
    if (!cikti)
        return;
    if (ilk(sorgu, u"neresi"_s) == u"panel"_s) {
        if (QWidget* panel = PLVPencere::mevcut())
            ciz(panel, *cikti);
        return;
    }
    for (QWidget* w : liste(ev().ondenArkaya)) {
        if (cizilebilir(w)) {
            // Only the frontmost drawable window is tried; if drawing it fails, the next one does
            // not take its place.
            ciz(w, *cikti);
            return;
        }
    }
}

void hakkindaGoster()
{
    // Closing deletes the box and the QPointer turns null, so the next call builds a new one.
    // While it is still open, the same box is refilled and raised.
    static QPointer<QMessageBox> kutu;
    const Hakkinda h = ev().hakkinda ? ev().hakkinda() : Hakkinda{};
    if (!kutu) {
        kutu = new QMessageBox;
        kutu->setObjectName(u"plvHakkinda"_s);
        kutu->setAttribute(Qt::WA_DeleteOnClose);
        kutu->setModal(false);
        kutu->setTextFormat(Qt::RichText);
        QPushButton* kapat = kutu->addButton(PLVMetin::t(u"Kapat"_s), QMessageBox::AcceptRole);
        kutu->setDefaultButton(kapat);
        kutu->setEscapeButton(kapat);
    }
    kutu->setLayoutDirection(PLVMetin::sagdanSola() ? Qt::RightToLeft : Qt::LeftToRight);
    kutu->setWindowTitle(h.baslik);
    // The box shows rich text, so a name such as "A<B" has to be escaped or part of it would be
    // read as markup.
    kutu->setText(u"<b>"_s + h.ad.toHtmlEscaped() + u"</b>"_s);
    kutu->setInformativeText(h.surum.toHtmlEscaped());
    if (!h.simge.isNull())
        kutu->setIconPixmap(h.simge.pixmap(QSize(64, 64), kutu->devicePixelRatioF()));
    kutu->show();
    kutu->raise();
    kutu->activateWindow();
    if (ev().onaGetir)
        ev().onaGetir(kutu);
}

void ayarlar()
{
    // The window the item opens takes the keyboard itself.
    QMenu* menu = ev().anaMenu ? ev().anaMenu() : nullptr;
    if (!menu || menu->actions().isEmpty())
        return;
    // A plain item in first place has no submenu, and the command then does nothing.
    QMenu* ilkAltMenu = menu->actions().constFirst()->menu();
    if (!ilkAltMenu)
        return;
    const QKeySequence virgul(Qt::CTRL | Qt::Key_Comma);
    for (QAction* oge : ilkAltMenu->actions()) {
        // Found by its shortcut rather than its label, which may be translated.
        if (oge->shortcut() == virgul) {
            oge->trigger();
            return;
        }
    }
}

void durum(const std::optional<QString>& cikti)
{
    QJsonObject uygulamalar;
    for (const PLVUygulama& u : PLVUygulama::hepsi()) {
        const auto surum = PLVBaglanti::surum(u);
        // An installed application whose version cannot be read appears with "kurulu" true and
        // "surum" null.
        uygulamalar.insert(u.slug, QJsonObject{
            {u"kurulu"_s, PLVBaglanti::kurulu(u)},
            {u"surum"_s, surum ? QJsonValue(*surum) : QJsonValue(QJsonValue::Null)},
        });
    }
    if (!cikti)
        return;
    jsonYaz(QJsonObject{{u"soran"_s, PLVBaglanti::buUygulama()}, {u"uygulamalar"_s, uygulamalar}}, *cikti);
}

} // namespace

void setEvSahibi(EvSahibi e)
{
    // Replaces the whole set: a callback left empty in the new one is gone, not kept from before.
    ev() = std::move(e);
}

void setEylemler(EylemSaglayici s)
{
    saglayici() = std::move(s);
}

const EylemSaglayici& eylemler()
{
    return saglayici();
}

bool acik()
{
    return ev().acik && ev().acik();
}

bool isle(const QUrl& url, const QString& metin)
{
    const QString host = yazilanHost(metin);
    if (!host.startsWith(u"plv-"_s))
        return false;
    // The setting is asked only for "plv-" hosts. False here, as above, leaves the URL to the
    // caller.
    if (!acik())
        return false;
    if (!url.isValid())
        return false;

    const QList<Oge> sorgu = ogeler(url);
    QList<QUrl> dosyalar;
    for (const Oge& oge : sorgu) {
        // Items without a value or with an empty one are skipped; the other paths keep their order
        // and repeats.
        if (oge.ad == u"dosya"_s && oge.deger && !oge.deger->isEmpty())
            dosyalar << QUrl::fromLocalFile(*oge.deger);
    }
    // A relative output path would land wherever the program was started:
    // only absolute ones are written.
    std::optional<QString> cikti = ilk(sorgu, u"cikti"_s);
    // From here on a relative path is treated like a missing one.
    if (cikti && !mutlak(*cikti))
        cikti.reset();

    if (host == u"plv-calistir"_s)
        calistir(sorgu, dosyalar);
    else if (host == u"plv-liste"_s)
        listeCiz(dosyalar, cikti);
    else if (host == u"plv-ciz-hepsi"_s)
        hepsiniCiz(cikti);
    else if (host == u"plv-ciz"_s)
        onCiz(sorgu, cikti);
    else if (host == u"plv-hakkinda"_s)
        hakkindaGoster();
    else if (host == u"plv-ayarlar"_s)
        ayarlar();
    else if (host == u"plv-durum"_s)
        durum(cikti);
    else
        return false;
    return true;
}

bool pencereCiz(QWidget* pencere, const QString& yol)
{
    return ciz(pencere, yol);
}

bool gorunumCiz(QWidget* gorunum, const QString& yol)
{
    if (!gorunum)
        return false;
    // WA_Resized is set once a widget has been given a size, so a size chosen by the caller is
    // kept unless it is empty.
    if (!gorunum->testAttribute(Qt::WA_Resized) || gorunum->size().isEmpty())
        gorunum->adjustSize();
    // A hidden widget's layout may still be waiting to run; activating it places the children
    // before they are drawn.
    if (QLayout* duzen = gorunum->layout())
        duzen->activate();
    return ciz(gorunum, yol);
}

std::optional<QSize> pikselBoyu(const QSizeF& boy, qreal oran)
{
    const double en = std::trunc(double(boy.width()) * double(oran));
    const double boyu = std::trunc(double(boy.height()) * double(oran));
    // This has to come first: NaN fails every comparison below, so it would pass the range test
    // and reach the conversion to int. As for the cut, 100.5 points at ratio 1.5 is 150.75 and
    // gives 150.
    if (!std::isfinite(en) || !std::isfinite(boyu))
        return std::nullopt;
    // Both limits are needed: 32767 by 32767 passes the side limit but not the area limit, while
    // 16384 by 16384 is exactly 2^28 and is accepted.
    if (en < 1 || boyu < 1 || en > kEnUzunKenar || boyu > kEnUzunKenar || en * boyu > kEnCokPiksel)
        return std::nullopt;
    return QSize(int(en), int(boyu));
}

QString yazilanHost(const QString& metin)
{
    static const QRegularExpression yetki(u"^(?:[A-Za-z][A-Za-z0-9+.\\-]*:)?//([^/?#]*)"_s);
    const QRegularExpressionMatch m = yetki.match(metin.trimmed());
    if (!m.hasMatch())
        return {};
    QString host = m.captured(1);
    if (const qsizetype at = host.lastIndexOf(u'@'); at >= 0)
        host = host.mid(at + 1);
    // A bracketed IPv6 address has colons of its own, so it is cut at the bracket: "[::1]:80"
    // gives "[::1]". Without a closing bracket the host is empty.
    if (host.startsWith(u'[')) {
        const qsizetype kapanis = host.indexOf(u']');
        host = kapanis >= 0 ? host.left(kapanis + 1) : QString();
    } else if (const qsizetype iki = host.lastIndexOf(u':'); iki >= 0) {
        host = host.left(iki);
    }
    // Decoded last, so an encoded "@" or ":" is not taken for a separator.
    return QUrl::fromPercentEncoding(host.toUtf8());
}

QString uzantiDegistir(const QString& yol, const QString& uzanti)
{
    // Without a slash this is -1, and the test below still works: in ".profile" the dot at 0 is
    // not above 0, so the name stays whole. In "/t.d/a" the dot lies before the last slash, so the
    // result is "/t.d/a.json".
    const qsizetype bolu = yol.lastIndexOf(u'/');
    const qsizetype nokta = yol.lastIndexOf(u'.');
    // The dot must be inside the file name and not its first character.
    const bool var = nokta > bolu + 1;
    return (var ? yol.left(nokta) : yol) + u'.' + uzanti;
}

} // namespace PLVDeneme
