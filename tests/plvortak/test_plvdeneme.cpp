// The developer test mode, driven through its URL commands with a fake system
// and small offscreen windows.
#include "support/TestMain.h"
#include "SahteSistem.h"

#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVDeneme.h"
#include "plvortak/PLVEylem.h"
#include "plvortak/PLVMetin.h"
#include "plvortak/PLVPencere.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// SahteSistem looks applications up by full identifier, so tests have to fill its kurulu table
// with keys built here, not with bare slugs.
QString kimlik(const QString& slug)
{
    return QStringLiteral(PLV_ID_PREFIX) + u'.' + slug;
}

// A file that is missing, is not JSON or holds no object gives an empty object, so the caller's
// comparison of keys fails instead of the read.
QJsonObject jsonOku(const QString& yol)
{
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The URL command hands back no pointer, so the box is found by its object name. A box that exists
// but is hidden does not count.
QMessageBox* hakkindaKutusu()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"plvHakkinda"_s && w->isVisible())
            return qobject_cast<QMessageBox*>(w);
    }
    return nullptr;
}

} // namespace

// The system, the host and the forced language are set through static functions and outlive a
// single test, so init() sets them anew and cleanup() takes the system and the host away again.
class TestPLVDeneme : public QObject {
    Q_OBJECT

private:
    // PLVSistem is given only the raw pointer; this member owns the object and has to outlive its
    // time as the active system.
    std::unique_ptr<SahteSistem> m_sistem;
    std::unique_ptr<QTemporaryDir> m_klasor;
    bool m_acik = true;
    // This list owns its windows: cleanup() deletes them. m_onde only borrows pointers, so a
    // widget placed there must be in this list as well.
    QList<QWidget*> m_pencereler; // creation order
    QList<QWidget*> m_onde;       // front to back
    QMenu* m_menu = nullptr;

    QString yol(const QString& ad) const { return m_klasor->filePath(ad); }

    // Offers a URL as the host's URL handler does: parsed, and as written.
    bool isle(const QString& metin) { return PLVDeneme::isle(QUrl(metin, QUrl::TolerantMode), metin); }

    // Makes a window of class W with a fixed size, so that the size of its picture is known
    // beforehand, and adds it to the host's list, which also hands it to cleanup(). With goster
    // false the window is never shown.
    template <typename W = QWidget>
    W* pencere(const QString& baslik, QSize boy, bool goster = true)
    {
        auto* w = new W;
        w->setWindowTitle(baslik);
        w->setFixedSize(boy);
        auto* l = new QLabel(baslik, w);
        l->move(10, 10);
        if (goster) {
            w->show();
            // A window that is not exposed in time only gives a warning; the test's own checks
            // decide whether that matters.
            if (!QTest::qWaitForWindowExposed(w))
                qWarning("window %s not exposed", qPrintable(baslik));
        }
        m_pencereler << w;
        return w;
    }

private slots:
    void init()
    {
        m_sistem = std::make_unique<SahteSistem>();
        m_sistem->kimlik = kimlik(u"quillo"_s);
        m_sistem->kendiSurum = u"1.4.2"_s;
        PLVSistem::setEtkin(m_sistem.get());
        PLVBaglanti::setBuUygulama(u"quillo"_s);
        // Undoes what an earlier test forced; the about box test, for one, leaves German set.
        PLVMetin::setZorlaDil({});
        PLVMetin::setYerellestirmeler({});
        // Each test gets a new, empty folder, which the checks that nothing was written depend on.
        m_klasor = std::make_unique<QTemporaryDir>();
        m_acik = true;
        PLVDeneme::EvSahibi ev;
        // The callbacks read the members when they are called, so a test can change m_acik, m_onde
        // or m_menu after init() and the next command sees it.
        ev.acik = [this] { return m_acik; };
        ev.pencereler = [this] { return m_pencereler; };
        ev.ondenArkaya = [this] { return m_onde; };
        ev.anaMenu = [this] { return m_menu; };
        ev.hakkinda = [] { return PLVDeneme::Hakkinda{u"Quillo"_s, QIcon(), u"Quillo"_s, u"1.4.2"_s}; };
        PLVDeneme::setEvSahibi(std::move(ev));
    }

    // The order matters: the panel and the about box close while the system and the host are still
    // set, the windows go next, and both static pointers to this object's data are cleared before
    // the data itself is destroyed.
    void cleanup()
    {
        PLVPencere::kapat();
        if (QMessageBox* kutu = hakkindaKutusu())
            kutu->close();
        qDeleteAll(m_pencereler);
        m_pencereler.clear();
        m_onde.clear();
        delete m_menu;
        m_menu = nullptr;
        // Deferred deletions normally wait for the event loop; sending them here destroys such
        // widgets now, before the system they may use goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PLVDeneme::setEvSahibi({});
        PLVSistem::setEtkin(nullptr);
        m_sistem.reset();
        m_klasor.reset();
    }

    // --- Gate and parsing -------------------------------------------------

    void gate_data()
    {
        QTest::addColumn<QString>("url"); // %OUT% stands for an absolute output path
        QTest::addColumn<bool>("acik");
        // "cevap" is whether the URL was taken as a command, "yazildi" whether a file came of it.
        // The two differ: a known command with an unusable output is still handled.
        QTest::addColumn<bool>("cevap");
        QTest::addColumn<bool>("yazildi");
        QTest::newRow("on") << "quillo://plv-durum?cikti=%OUT%" << true << true << true;
        // With the mode off even a valid command is refused, so the URL counts as not handled.
        QTest::newRow("off") << "quillo://plv-durum?cikti=%OUT%" << false << false << false;
        QTest::newRow("host in capitals") << "quillo://PLV-DURUM?cikti=%OUT%" << true << false << false;
        // QUrl folds this host to "plv-durum"; as written it is no command.
        QTest::newRow("command in capitals") << "quillo://plv-DURUM?cikti=%OUT%" << true << false << false;
        QTest::newRow("another plv- host") << "quillo://plv-yok?cikti=%OUT%" << true << false << false;
        QTest::newRow("not plv-") << "quillo://durum?cikti=%OUT%" << true << false << false;
        // Without "//" the name is parsed as the path and the host is empty, and a command is
        // recognised by its host.
        QTest::newRow("no host") << "quillo:plv-durum?cikti=%OUT%" << true << false << false;
        QTest::newRow("empty host") << "quillo:///plv-durum?cikti=%OUT%" << true << false << false;
        QTest::newRow("any scheme") << "garbio://plv-durum?cikti=%OUT%" << true << true << true;
        // The user and the port are not part of the host, so they do not hide the command, though
        // they surround it in the URL as written.
        QTest::newRow("user and port") << "quillo://u@plv-durum:9?cikti=%OUT%" << true << true << true;
        QTest::newRow("relative output") << "quillo://plv-durum?cikti=durum.json" << true << true << false;
        QTest::newRow("dot-relative output") << "quillo://plv-durum?cikti=./durum.json" << true << true << false;
        QTest::newRow("no output") << "quillo://plv-durum" << true << true << false;
        // The first "cikti" decides, even without a value.
        QTest::newRow("first output has no value") << "quillo://plv-durum?cikti&cikti=%OUT%" << true << true << false;
    }
    void gate()
    {
        QFETCH(QString, url);
        QFETCH(bool, acik);
        QFETCH(bool, cevap);
        QFETCH(bool, yazildi);
        // Relative paths would resolve against the working folder: make it one we watch.
        const QString onceki = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_klasor->path()));
        m_acik = acik;
        const QString cikti = yol(u"cikti.json"_s);
        const bool sonuc = isle(QString(url).replace(u"%OUT%"_s, cikti));
        // The folder is listed, hidden files included, and the working folder restored before the
        // first comparison: a failing QCOMPARE returns at once and would leave the process in a
        // folder that cleanup() removes.
        const QStringList yazilan = QDir(m_klasor->path()).entryList(QDir::Files | QDir::Hidden);
        QDir::setCurrent(onceki);
        QCOMPARE(sonuc, cevap);
        QCOMPARE(QFile::exists(cikti), yazildi);
        // Together with the check above, this shows that the output is the only file written, with
        // nothing left beside it or under a relative name.
        QCOMPARE(yazilan.size(), yazildi ? 1 : 0);
    }

    void pixelSize_data()
    {
        QTest::addColumn<QSizeF>("boy");
        QTest::addColumn<double>("oran");
        QTest::addColumn<QSize>("piksel"); // invalid: none
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("plain") << QSizeF(200, 100) << 1.0 << QSize(200, 100);
        QTest::newRow("doubled") << QSizeF(200, 100) << 2.0 << QSize(400, 200);
        // 101 × 1.25 = 126.25 and 33 × 1.25 = 41.25; the fractions are dropped.
        QTest::newRow("cut toward zero") << QSizeF(101, 33) << 1.25 << QSize(126, 41);
        QTest::newRow("infinite ratio") << QSizeF(200, 100) << inf << QSize();
        QTest::newRow("NaN ratio") << QSizeF(200, 100) << nan << QSize();
        QTest::newRow("infinite width") << QSizeF(inf, 100) << 1.0 << QSize();
        QTest::newRow("zero width") << QSizeF(0, 100) << 1.0 << QSize();
        // 200 × 0.004 = 0.8 and 100 × 0.004 = 0.4, which are both cut to 0, and a side of 0 is no
        // size.
        QTest::newRow("below one pixel") << QSizeF(200, 100) << 0.004 << QSize();
        QTest::newRow("negative ratio") << QSizeF(200, 100) << -1.0 << QSize();
        QTest::newRow("longest side") << QSizeF(32767, 10) << 1.0 << QSize(32767, 10);
        // 16384 × 2 = 32768, one more than the longest side accepted in the row above.
        QTest::newRow("side too long") << QSizeF(16384, 10) << 2.0 << QSize();
        // Each side alone would pass, but together they make 400 million pixels, so the area has a
        // limit of its own.
        QTest::newRow("too many pixels") << QSizeF(20000, 20000) << 1.0 << QSize();
        // The product overflows even a double and becomes infinite, so it has to be judged before
        // it is converted to an integer.
        QTest::newRow("past 64 bits") << QSizeF(1e300, 1e300) << 1e300 << QSize();
    }
    void pixelSize()
    {
        QFETCH(QSizeF, boy);
        QFETCH(double, oran);
        QFETCH(QSize, piksel);
        const auto sonuc = PLVDeneme::pikselBoyu(boy, oran);
        // A default QSize is -1 × -1 and therefore invalid, which is how the rows say that no size
        // is expected.
        if (piksel.isValid())
            QCOMPARE(sonuc, std::optional<QSize>(piksel));
        else
            QVERIFY(!sonuc);
    }

    void extensionReplaced_data()
    {
        QTest::addColumn<QString>("yol");
        QTest::addColumn<QString>("uzanti");
        QTest::addColumn<QString>("sonuc");
        // The new extension may contain a dot itself; the numbered pictures of plv-ciz-hepsi have
        // names of this form.
        QTest::newRow("png") << "/tmp/a.png" << "0.png" << "/tmp/a.0.png";
        QTest::newRow("index") << "/tmp/a.png" << "json" << "/tmp/a.json";
        QTest::newRow("no extension") << "/tmp/a" << "1.png" << "/tmp/a.1.png";
        QTest::newRow("last extension only") << "/tmp/a.tar.gz" << "json" << "/tmp/a.tar.json";
        QTest::newRow("dot in the folder") << "/tmp/x.d/a" << "json" << "/tmp/x.d/a.json";
        // The leading dot starts the name and not an extension, so ".png" is kept whole and the
        // new extension is added.
        QTest::newRow("dot file") << "/tmp/.png" << "json" << "/tmp/.png.json";
    }
    void extensionReplaced()
    {
        QFETCH(QString, yol);
        QFETCH(QString, uzanti);
        QFETCH(QString, sonuc);
        QCOMPARE(PLVDeneme::uzantiDegistir(yol, uzanti), sonuc);
    }

    // --- Drawing ------------------------------------------------------------

    void drawAllSkipsNarrowAndHiddenWindows()
    {
        // Two of the five windows qualify: the ones 200 and 150 wide. The one 120 wide is too
        // narrow, "Gizli" was never shown, and "Küçük" is wide enough but minimized.
        QWidget* bir = pencere(u"Bir"_s, QSize(200, 100));
        pencere(u"Dar"_s, QSize(120, 100));
        pencere(u"Gizli"_s, QSize(300, 100), false);
        QWidget* kucuk = pencere(u"Küçük"_s, QSize(260, 90));
        // Qt still calls a minimized window visible, so a check of visibility alone would let this
        // one through.
        kucuk->showMinimized();
        auto* iki = pencere<QDialog>(u"İki"_s, QSize(150, 80));
        // An index of an earlier run is replaced.
        QFile eski(yol(u"a.json"_s));
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("{\"eski\": true}");
        eski.close();

        QVERIFY(isle(u"quillo://plv-ciz-hepsi?cikti="_s + yol(u"a.png"_s)));

        const QImage ilk(yol(u"a.0.png"_s));
        const QImage ikinci(yol(u"a.1.png"_s));
        // Pictures are in device pixels and widget sizes in logical ones, hence the ratio in these
        // comparisons.
        QCOMPARE(ilk.size(), bir->size() * bir->devicePixelRatioF());
        QCOMPARE(ikinci.size(), iki->size() * iki->devicePixelRatioF());
        // Numbers go to drawn windows only: "İki" is fifth in the list and still gets 1. The
        // output path itself only lends its name to the others.
        QVERIFY(!QFile::exists(yol(u"a.2.png"_s)));
        QVERIFY(!QFile::exists(yol(u"a.png"_s)));

        const QJsonObject dizin = jsonOku(yol(u"a.json"_s));
        // The single key also shows that the old index was overwritten and not merged, since
        // "eski" is gone.
        QCOMPARE(dizin.keys(), QStringList{u"pencereler"_s});
        const QJsonArray liste = dizin.value(u"pencereler"_s).toArray();
        QCOMPARE(liste.size(), 2);
        const QJsonObject a = liste.at(0).toObject();
        const QJsonObject b = liste.at(1).toObject();
        // The default of -1 keeps a missing number from passing as the index 0.
        QCOMPARE(a.value(u"n"_s).toInt(-1), 0);
        QCOMPARE(a.value(u"baslik"_s).toString(), u"Bir"_s);
        QCOMPARE(a.value(u"sinif"_s).toString(), u"QWidget"_s);
        // The index holds bare file names, not the full path given in the URL.
        QCOMPARE(a.value(u"png"_s).toString(), u"a.0.png"_s);
        QCOMPARE(b.value(u"n"_s).toInt(-1), 1);
        QCOMPARE(b.value(u"baslik"_s).toString(), u"İki"_s);
        QCOMPARE(b.value(u"sinif"_s).toString(), u"QDialog"_s);
        QCOMPARE(b.value(u"png"_s).toString(), u"a.1.png"_s);
    }

    // Both a missing output and a relative one count as handled, and neither leaves a file.
    void drawAllWithoutOutputWritesNothing()
    {
        pencere(u"Bir"_s, QSize(200, 100));
        QVERIFY(isle(u"quillo://plv-ciz-hepsi"_s));
        QVERIFY(isle(u"quillo://plv-ciz-hepsi?cikti=a.png"_s));
        QVERIFY(QDir(m_klasor->path()).isEmpty());
    }

    void drawFrontTakesTheFirstQualifyingWindow()
    {
        QWidget* arka = pencere(u"Arka"_s, QSize(300, 150));
        QWidget* on = pencere(u"Ön"_s, QSize(220, 110));
        QWidget* dar = pencere(u"Dar"_s, QSize(100, 400));
        QWidget* gizli = pencere(u"Gizli"_s, QSize(400, 400), false);
        // The narrow and the hidden window are passed over, so "Ön" is drawn. By creation order
        // "Arka" would come first, and its 300 × 150 picture would fail the size check.
        m_onde = {dar, gizli, on, arka};
        QVERIFY(isle(u"quillo://plv-ciz?cikti="_s + yol(u"on.png"_s)));
        QCOMPARE(QImage(yol(u"on.png"_s)).size(), on->size() * on->devicePixelRatioF());

        // "neresi" other than the panel draws the front window as well.
        QVERIFY(isle(u"quillo://plv-ciz?neresi=pencere&cikti="_s + yol(u"on2.png"_s)));
        QVERIFY(QFile::exists(yol(u"on2.png"_s)));

        // With no window that qualifies the command is still handled, but it writes nothing.
        m_onde = {dar, gizli};
        QVERIFY(isle(u"quillo://plv-ciz?cikti="_s + yol(u"yok.png"_s)));
        QVERIFY(!QFile::exists(yol(u"yok.png"_s)));
    }

    void unusableSizeWritesNoFile()
    {
        // Far beyond any bitmap: no attempt to draw, no file, no failure.
        auto* dev = new QWidget;
        m_pencereler << dev;
        // The widget is resized without being shown. QWIDGETSIZE_MAX is 16777215, far above the
        // longest side of 32767 that pixelSize_data() accepts.
        dev->resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QVERIFY(!PLVDeneme::pencereCiz(dev, yol(u"dev.png"_s)));
        QVERIFY(!PLVDeneme::gorunumCiz(dev, yol(u"dev.png"_s)));
        QVERIFY(!QFile::exists(yol(u"dev.png"_s)));

        // An ordinary window shows that a relative path and a null window are each refused for
        // their own sake: the same window with an absolute path is drawn.
        QWidget* olagan = pencere(u"Olağan"_s, QSize(200, 100));
        QVERIFY(!PLVDeneme::pencereCiz(olagan, u"goreli.png"_s));
        QVERIFY(!PLVDeneme::pencereCiz(nullptr, yol(u"bos.png"_s)));
        QVERIFY(PLVDeneme::pencereCiz(olagan, yol(u"olagan.png"_s)));
    }

    // The label is neither shown nor resized, so its geometry says nothing about its content; the
    // picture has to match sizeHint(), which includes the margins of 16.
    void viewNeverSizedIsDrawnAtItsPreferredSize()
    {
        auto* gorunum = new QLabel(u"Birlikte Çalış"_s);
        m_pencereler << gorunum;
        gorunum->setContentsMargins(16, 16, 16, 16);
        QVERIFY(PLVDeneme::gorunumCiz(gorunum, yol(u"gorunum.png"_s)));
        QCOMPARE(QImage(yol(u"gorunum.png"_s)).size(), gorunum->sizeHint() * gorunum->devicePixelRatioF());
    }

    // --- Running an action and the guidance panel -----------------------------

    void runAction_data()
    {
        QTest::addColumn<QString>("eylem");
        QTest::addColumn<QString>("garbioSurumu"); // empty: not installed
        QTest::addColumn<QString>("sonuc");        // "panel:kurulu", "panel:eski", "gonderildi", ""
        QTest::newRow("target missing") << "garbio/pdf" << "" << "panel:kurulu";
        // The version needed lies above 1.0.9 and no higher than 1.1.0, so this row and the next
        // stand on either side of it.
        QTest::newRow("target outdated") << "garbio/pdf" << "1.0.9" << "panel:eski";
        QTest::newRow("target ready") << "garbio/pdf" << "1.1.0" << "gonderildi";
        QTest::newRow("unknown id") << "garbio/yok" << "" << "";
        // Action ids are matched with their case, so this one is as unknown as the row before.
        QTest::newRow("id in capitals") << "Garbio/PDF" << "" << "";
        QTest::newRow("no id") << "" << "" << "";
    }
    void runAction()
    {
        QFETCH(QString, eylem);
        QFETCH(QString, garbioSurumu);
        QFETCH(QString, sonuc);
        // An empty version leaves the application out of the table altogether; inserting it would
        // mean installed with an empty version.
        if (!garbioSurumu.isEmpty())
            m_sistem->kurulu.insert(kimlik(u"garbio"_s), garbioSurumu);
        QString url = u"quillo://plv-calistir?dosya=/tmp/bir%20dosya.png&dosya=/tmp/iki.png"_s;
        if (!eylem.isEmpty())
            url += u"&eylem="_s + eylem;
        // The command counts as handled in every row, even when the id is unknown or missing and
        // nothing follows from it.
        QVERIFY(isle(url));

        QWidget* panel = PLVPencere::mevcut();
        auto* view = panel ? panel->findChild<PLVEkranView*>() : nullptr;
        if (sonuc.startsWith(u"panel:"_s)) {
            QVERIFY(view);
            // Both panels name the same application and differ only in the reason: not installed,
            // or installed but too old.
            const auto tur = sonuc == u"panel:kurulu"_s ? PLVEkran::Tur::kuruluDegil : PLVEkran::Tur::eskiSurum;
            QCOMPARE(view->ekran(), (PLVEkran{tur, PLVUygulama::garbio()}));
            QVERIFY(m_sistem->ileAcilan.isEmpty());
        } else {
            QVERIFY(!panel);
        }
        if (sonuc == u"gonderildi"_s) {
            // The application slug becomes the scheme and the action the host; "kaynak" is the
            // slug set in init(). The files keep their order, and the space stays encoded as %20.
            QCOMPARE(m_sistem->ileAcilan.size(), 1);
            QCOMPARE(m_sistem->ileAcilan.first().first,
                     u"garbio://pdf?kaynak=quillo&dosya=/tmp/bir%20dosya.png&dosya=/tmp/iki.png"_s);
        } else {
            // Neither way of opening a URL was used, neither with a given application nor with the
            // default one.
            QVERIFY(m_sistem->ileAcilan.isEmpty());
            QVERIFY(m_sistem->varsayilanaGiden.isEmpty());
        }
    }

    void drawPanelDrawsTheGuidancePanelOnlyWhileItShows()
    {
        // Without a panel nothing is drawn; the command does not fall back to the front window.
        QVERIFY(isle(u"quillo://plv-ciz?neresi=panel&cikti="_s + yol(u"yok.png"_s)));
        QVERIFY(!QFile::exists(yol(u"yok.png"_s)));

        // A window of the host in front is not what "panel" draws.
        QWidget* on = pencere(u"Ön"_s, QSize(500, 500));
        m_onde = {on};
        // garbio is not in the fake system's table, so running its action opens the guidance
        // panel.
        QVERIFY(isle(u"quillo://plv-calistir?eylem=garbio/pdf"_s));
        QWidget* panel = PLVPencere::mevcut();
        QVERIFY(panel);
        QVERIFY(isle(u"quillo://plv-ciz?neresi=panel&cikti="_s + yol(u"panel.png"_s)));
        const QImage resim(yol(u"panel.png"_s));
        QCOMPARE(resim.size(), panel->size() * panel->devicePixelRatioF());
        // The panel is 420 wide and the host's window 500, so the width alone tells which of them
        // was drawn.
        QCOMPARE(resim.width(), 420);

        PLVPencere::kapat();
        QVERIFY(isle(u"quillo://plv-ciz?neresi=panel&cikti="_s + yol(u"sonra.png"_s)));
        QVERIFY(!QFile::exists(yol(u"sonra.png"_s)));
    }

    // --- Status ----------------------------------------------------------------

    void statusListsTheCatalogue()
    {
        m_sistem->kurulu.insert(kimlik(u"garbio"_s), std::nullopt); // installed, version unreadable
        m_sistem->kurulu.insert(kimlik(u"tarvo"_s), u"1.0.3"_s);
        QVERIFY(isle(u"quillo://plv-durum?cikti="_s + yol(u"durum.json"_s)));

        const QJsonObject durum = jsonOku(yol(u"durum.json"_s));
        QCOMPARE(durum.keys(), (QStringList{u"soran"_s, u"uygulamalar"_s}));
        QCOMPARE(durum.value(u"soran"_s).toString(), u"quillo"_s);
        const QJsonObject uygulamalar = durum.value(u"uygulamalar"_s).toObject();
        QStringList slugs;
        for (const PLVUygulama& u : PLVUygulama::hepsi())
            slugs << u.slug;
        // QJsonObject returns its keys sorted, so the catalogue's slugs are sorted too before they
        // are compared.
        slugs.sort();
        QCOMPARE(uygulamalar.keys(), slugs);
        for (const QString& slug : slugs) {
            const QJsonObject satir = uygulamalar.value(slug).toObject();
            QCOMPARE(satir.keys(), (QStringList{u"kurulu"_s, u"surum"_s}));
            QVERIFY(satir.value(u"kurulu"_s).isBool());
        }
        const auto satir = [&](const char* slug) { return uygulamalar.value(QLatin1String(slug)).toObject(); };
        // The asking application was never added to the installed ones; it is reported as
        // installed, with the version it gives for itself.
        QCOMPARE(satir("quillo").value(u"kurulu"_s).toBool(), true);
        QCOMPARE(satir("quillo").value(u"surum"_s).toString(), u"1.4.2"_s);
        QCOMPARE(satir("garbio").value(u"kurulu"_s).toBool(), true);
        // value() of a missing key is undefined, not null, so this asks for an explicit null.
        // Together with "kurulu" it tells an unreadable version from an application that is
        // absent, like "zunta" below.
        QVERIFY(satir("garbio").value(u"surum"_s).isNull());
        QCOMPARE(satir("tarvo").value(u"surum"_s).toString(), u"1.0.3"_s);
        QCOMPARE(satir("zunta").value(u"kurulu"_s).toBool(), false);
        QVERIFY(satir("zunta").value(u"surum"_s).isNull());

        // Pretty printed, one value a line.
        QFile f(yol(u"durum.json"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compact JSON would have no line breaks at all.
        QVERIFY(f.readAll().count('\n') > 30);
    }

    // --- About box and settings ---------------------------------------------

    void aboutShowsOneBoxWithTheHostsNameAndVersion()
    {
        // The forced language shows in the button's text, while the name and the version come from
        // the host's callback in init().
        PLVMetin::setZorlaDil(u"de"_s);
        QVERIFY(isle(u"quillo://plv-hakkinda"_s));
        QMessageBox* kutu = hakkindaKutusu();
        QVERIFY(kutu);
        QCOMPARE(kutu->windowTitle(), u"Quillo"_s);
        QVERIFY(kutu->text().contains(u"Quillo"_s));
        QCOMPARE(kutu->informativeText(), u"1.4.2"_s);
        // A box run modally would keep isle() from returning until someone closed it.
        QVERIFY(!kutu->isModal());
        const QList<QAbstractButton*> dugmeler = kutu->buttons();
        QCOMPARE(dugmeler.size(), 1);
        QCOMPARE(dugmeler.first()->text(), u"Schließen"_s);

        // Asked again: the same box, not a second one.
        QVERIFY(isle(u"quillo://plv-hakkinda"_s));
        int kutular = 0;
        // hakkindaKutusu() stops at the first match, so a second box would only show in a count
        // over all top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            kutular += w->objectName() == u"plvHakkinda"_s && w->isVisible();
        QCOMPARE(kutular, 1);
        QCOMPARE(hakkindaKutusu(), kutu);
    }

    void settingsPerformsTheFirstSubmenusCommaItem()
    {
        QStringList calisan;
        // Each item adds its own text to the list when triggered, so the list shows which items
        // ran and how often.
        const auto oge = [&calisan](QMenu* menu, const QString& ad, const QKeySequence& tus) {
            QAction* a = menu->addAction(ad);
            a->setShortcut(tus);
            connect(a, &QAction::triggered, menu, [&calisan, ad] { calisan << ad; });
        };
        const QKeySequence virgul(Qt::CTRL | Qt::Key_Comma);

        // No menu at all: nothing, and still handled.
        QVERIFY(isle(u"quillo://plv-ayarlar"_s));

        m_menu = new QMenu;
        QMenu* uygulama = m_menu->addMenu(u"Quillo"_s);
        QMenu* duzen = m_menu->addMenu(u"Düzen"_s);
        // This item has the right shortcut but sits in the second submenu, so a search through the
        // whole menu would wrongly find it.
        oge(duzen, u"ikinci menüde"_s, virgul);
        oge(uygulama, u"çık"_s, QKeySequence(Qt::CTRL | Qt::Key_Q));
        // The shortcut has to match as a whole: the comma with Shift added is a different one.
        oge(uygulama, u"başka kısayol"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma));
        // Only a later submenu has the item: no other way is tried.
        QVERIFY(isle(u"quillo://plv-ayarlar"_s));
        QVERIFY(calisan.isEmpty());

        oge(uygulama, u"ayarlar"_s, virgul);
        // Two items now share the shortcut; only the first may run, so the list ends with one
        // entry.
        oge(uygulama, u"ikinci ayarlar"_s, virgul);
        QVERIFY(isle(u"quillo://plv-ayarlar"_s));
        QCOMPARE(calisan, QStringList{u"ayarlar"_s});
    }

    // --- The action list ------------------------------------------------------

    void listWithoutOutputAsksTheProviderOnly()
    {
        QList<QList<QUrl>> sorulan;
        PLVDeneme::setEylemler([&sorulan](const QList<QUrl>& dosyalar) {
            sorulan << dosyalar;
            return QList<PLVEylem>{PLVEylem::garbioPDF()};
        });
        QVERIFY(isle(u"quillo://plv-liste?dosya=/tmp/a.pdf&dosya&dosya=&dosya=/tmp/b%20c.pdf"_s));
        // The provider refers to a local list, so it is removed before the test can return, which
        // a failing comparison does early.
        PLVDeneme::setEylemler({});
        QCOMPARE(sorulan.size(), 1);
        // The "dosya" without a value and the empty one are dropped, and %20 is decoded to a space
        // in the file's path.
        QCOMPARE(sorulan.first(), (QList<QUrl>{QUrl::fromLocalFile(u"/tmp/a.pdf"_s), QUrl::fromLocalFile(u"/tmp/b c.pdf"_s)}));
        QVERIFY(QDir(m_klasor->path()).isEmpty());
    }

    void listIsDrawnIntoTheOutput_data()
    {
        QTest::addColumn<QString>("dil");
        // Arabic runs from right to left, so the two rows cover both directions of layout; the
        // width must be the same in each.
        QTest::newRow("Turkish") << u"tr"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }
    void listIsDrawnIntoTheOutput()
    {
        QFETCH(QString, dil);
        PLVMetin::setZorlaDil(dil);
        PLVDeneme::setEylemler([](const QList<QUrl>&) {
            return QList<PLVEylem>{PLVEylem::garbioPDF(), PLVEylem::garbioOCR()};
        });
        const QString cikti = yol(u"liste.png"_s);
        // Here the path is fully percent-encoded, slashes included, so the command has to decode
        // it before it can tell that it is absolute.
        QVERIFY(isle(u"quillo://plv-liste?dosya=/tmp/a.pdf&cikti="_s + QUrl::toPercentEncoding(cikti)));
        // The provider and the language are reset before the checks, which may return early.
        PLVDeneme::setEylemler({});
        PLVMetin::setZorlaDil({});
        const QImage resim(cikti);
        QVERIFY(!resim.isNull());
        QCOMPARE(resim.width(), 440);
        // The heading and two rows, with the padding round them.
        QVERIFY(resim.height() > 16 + 3 * 18 + 16);
    }
};

QUILLO_TEST_MAIN(TestPLVDeneme)
#include "test_plvdeneme.moc"
