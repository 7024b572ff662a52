#include "support/TestMain.h"
#include "SahteSistem.h"

#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVEylem.h"
#include "plvortak/PLVEylemListesi.h"
#include "plvortak/PLVIstek.h"
#include "plvortak/PLVMenuOgesi.h"
#include "plvortak/PLVMetin.h"
#include "plvortak/PLVPencere.h"
#include "plvortak/PLVUygulama.h"
#include "plvortak/PLVYapimci.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using Durum = PLVBaglanti::Durum;

// Durum is a column type in the status table, so the meta-type system has to know it. The macro
// must stand outside any namespace.
Q_DECLARE_METATYPE(Durum)

namespace {

// Builds the expected identifier apart from the catalogue, so that a changed row there is noticed.
QString kimlik(const QString& slug)
{
    return QStringLiteral(PLV_ID_PREFIX) + u'.' + slug;
}

// Creates an empty file, or empties an existing one, and hands the path back for use in an
// expression. The folder must already exist. Tests of the receiving side need real files because
// PLVIstek::oku drops paths that do not exist.
QString touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return path;
}

} // namespace

class TestPLVOrtak : public QObject {
    Q_OBJECT

private:
    // Owned here; PLVSistem is given just the raw pointer, so the pointer has to be withdrawn
    // before this object goes.
    std::unique_ptr<SahteSistem> m_sistem;

private slots:
    void init()
    {
        m_sistem = std::make_unique<SahteSistem>();
        PLVSistem::setEtkin(m_sistem.get());
        PLVBaglanti::setBuUygulama({});
        // With no forced language and no host list the library falls back to Turkish. Tests that
        // compare Turkish texts without choosing a language depend on these two resets.
        PLVMetin::setZorlaDil({});
        PLVMetin::setYerellestirmeler({});
    }

    void cleanup()
    {
        PLVPencere::kapat();
        PLVPencere::setSimgeSaglayici({});
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        // The closed panel's deferred deletion is carried out while the fake system is still
        // active, so nothing of the panel outlives it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Withdrawn before reset(), so the active system never points to a destroyed object.
        PLVSistem::setEtkin(nullptr);
        m_sistem.reset();
    }

    // --- Catalogue -------------------------------------------------------

    void catalogueHoldsTheTenRowsInOrder()
    {
        const QStringList slugs = {u"pirale"_s, u"quillo"_s, u"zunta"_s, u"mossola"_s, u"garbio"_s,
                                   u"rusco"_s,  u"fennio"_s, u"obrelo"_s, u"tarvo"_s,  u"dorsio"_s};
        const auto& hepsi = PLVUygulama::hepsi();
        // Compared before the loop: a mismatch returns at once, so slugs[i] cannot run past the
        // end of the list.
        QCOMPARE(hepsi.size(), slugs.size());
        for (qsizetype i = 0; i < hepsi.size(); ++i) {
            QCOMPARE(hepsi[i].slug, slugs[i]);
            QCOMPARE(hepsi[i].id(), slugs[i]);
            QCOMPARE(hepsi[i].sema, slugs[i]);
            QVERIFY(!hepsi[i].simge.isEmpty());
            QCOMPARE(hepsi[i].sayfa().toString(), QStringLiteral(PLV_WEB_BASE) + slugs[i] + u'/');
            if (i > 0)
                QCOMPARE(hepsi[i].bundleID, kimlik(slugs[i]));
        }
        // The file manager's identifier is its own, not formed from the prefix.
        QVERIFY(PLVUygulama::pirale().bundleID != kimlik(u"pirale"_s));
        QCOMPARE(PLVUygulama::garbio().ad, u"Garbio"_s);
        QCOMPARE(PLVUygulama::tarvo().sayfa().scheme(), u"https"_s);
        QCOMPARE(PLVUygulama::dorsio(), hepsi.last());
    }

    void findBySlug_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<int>("index"); // -1: none
        // The index counts from zero in the catalogue order, so the fifth row is 4. The lookup is
        // exact: it neither trims nor folds case, unlike the comparison of identifiers.
        QTest::newRow("exact") << u"garbio"_s << 4;
        QTest::newRow("first") << u"pirale"_s << 0;
        QTest::newRow("capitalised") << u"Garbio"_s << -1;
        QTest::newRow("leading space") << u" garbio"_s << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("reserved characters") << u"garbio/pdf?x=&#%"_s << -1;
    }
    void findBySlug()
    {
        QFETCH(QString, slug);
        QFETCH(int, index);
        const auto row = PLVUygulama::bul(slug);
        // A missing row has to be checked first, since *row is valid just when something was
        // found.
        if (index < 0)
            QVERIFY(!row);
        else
            QCOMPARE(*row, PLVUygulama::hepsi().at(index));
    }

    void ownRowIsInstalledWithTheRunningVersion()
    {
        // Identifiers compare without regard to case: the desktop-file name
        // of the running program may be capitalised differently.
        m_sistem->kimlik = kimlik(u"Quillo"_s);
        m_sistem->kendiSurum = u"2.3.4"_s;
        QVERIFY(PLVBaglanti::kurulu(PLVUygulama::quillo()));
        QCOMPARE(PLVBaglanti::surum(PLVUygulama::quillo()), std::optional<QString>(u"2.3.4"_s));
        // The own row is answered from the running program, so the system is never asked where it
        // is.
        QCOMPARE(m_sistem->konumSorusu, 0);
        // Without a slug set, the own row names the sender.
        QCOMPARE(PLVBaglanti::buUygulama(), u"quillo"_s);

        // Without an identifier of its own, even this row is looked up.
        m_sistem->kimlik.clear();
        QVERIFY(!PLVBaglanti::kurulu(PLVUygulama::quillo()));
        QVERIFY(!PLVBaglanti::surum(PLVUygulama::quillo()));
        QVERIFY(m_sistem->konumSorusu > 0);
        QCOMPARE(PLVBaglanti::buUygulama(), QString());
    }

    void installedWithoutReadableVersion()
    {
        // An entry holding nullopt means "found, but the version cannot be read", which is
        // different from having no entry at all. Such a target counts as ready although the action
        // sets a minimum version.
        m_sistem->kurulu.insert(PLVUygulama::zunta().bundleID, std::nullopt);
        QVERIFY(PLVBaglanti::kurulu(PLVUygulama::zunta()));
        QVERIFY(!PLVBaglanti::surum(PLVUygulama::zunta()));
        QCOMPARE(PLVBaglanti::durum(PLVEylem::zuntaAc()), Durum::hazir);
    }

    // --- Versions and status ----------------------------------------------

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        // Runs of digits compare by value, so 1.10.0 is above 1.2.0, and leading zeros do not
        // count, so 01.002 equals 1.2. When one version is the beginning of the other, the shorter
        // is the smaller: 1.1 comes before 1.1.0.
        QTest::newRow("older patch") << u"1.0.9"_s << u"1.1.0"_s << -1;
        QTest::newRow("numeric not textual") << u"1.10.0"_s << u"1.2.0"_s << 1;
        QTest::newRow("shorter is smaller") << u"1.1"_s << u"1.1.0"_s << -1;
        QTest::newRow("equal") << u"1.1.0"_s << u"1.1.0"_s << 0;
        QTest::newRow("leading zeros") << u"01.002"_s << u"1.2"_s << 0;
        // 99999999999999999999 is larger than the greatest unsigned 64-bit number,
        // 18446744073709551615, so a conversion to an integer would fail or wrap. The next two
        // rows cover long runs of different length and of the same length, where the last digit
        // decides.
        QTest::newRow("20-digit run") << u"1.99999999999999999999"_s << u"1.2.0"_s << 1;
        QTest::newRow("long runs, one more digit") << u"100000000000000000000"_s << u"99999999999999999999"_s << 1;
        QTest::newRow("long runs, same length") << u"18446744073709551616"_s << u"18446744073709551617"_s << -1;
        // Letters rank above digits. This is why a version such as "beta" passes a numeric minimum
        // in the status table below.
        QTest::newRow("letters against digits") << u"abc"_s << u"1.1.0"_s << 1;
        QTest::newRow("letter suffix") << u"1.0a"_s << u"1.0b"_s << -1;
        QTest::newRow("empty") << QString() << u"1"_s << -1;
        QTest::newRow("non-ASCII") << u"1.é"_s << u"1.e"_s << 1;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int r = PLVBaglanti::surumKarsilastir(a, b);
        // The size of the result carries no meaning, so it is reduced to -1, 0 or 1. The second
        // call checks that swapping the arguments turns the sign round.
        QCOMPARE((r > 0) - (r < 0), sign);
        const int ters = PLVBaglanti::surumKarsilastir(b, a);
        QCOMPARE((ters > 0) - (ters < 0), -sign);
    }

    void statusByInstalledVersion_data()
    {
        QTest::addColumn<std::optional<QString>>("installed");
        QTest::addColumn<Durum>("status");
        // The rows close in on a minimum of 1.1.0: 1.0.9 is too old and 1.1.0 is enough, while 1.1
        // is too old because it is the shorter of the two. An unreadable version counts as ready,
        // so a target is not refused for lack of information.
        QTest::newRow("1.0.9") << std::optional<QString>(u"1.0.9"_s) << Durum::eskiSurum;
        QTest::newRow("1.10.0") << std::optional<QString>(u"1.10.0"_s) << Durum::hazir;
        QTest::newRow("1.1") << std::optional<QString>(u"1.1"_s) << Durum::eskiSurum;
        QTest::newRow("1.1.0") << std::optional<QString>(u"1.1.0"_s) << Durum::hazir;
        QTest::newRow("unreadable") << std::optional<QString>() << Durum::hazir;
        QTest::newRow("20-digit run") << std::optional<QString>(u"12345678901234567890"_s) << Durum::hazir;
        QTest::newRow("letters") << std::optional<QString>(u"beta"_s) << Durum::hazir;
    }
    void statusByInstalledVersion()
    {
        QFETCH(std::optional<QString>, installed);
        QFETCH(Durum, status);
        m_sistem->kurulu.insert(PLVUygulama::garbio().bundleID, installed);
        QCOMPARE(PLVBaglanti::durum(PLVEylem::garbioPDF()), status);
    }

    void missingTargetIsNotInstalledWithoutReadingAVersion()
    {
        QCOMPARE(PLVBaglanti::durum(PLVEylem::garbioPDF()), Durum::kuruluDegil);
        // The location is settled first; without one there is no version to ask for.
        QCOMPARE(m_sistem->surumSorusu, 0);
    }

    void actionsTable()
    {
        const auto& hepsi = PLVEylem::hepsi();
        QCOMPARE(hepsi.size(), 14);
        QSet<QString> ids;
        for (const PLVEylem& e : hepsi) {
            ids.insert(e.id());
            // Each action needs a minimum version, otherwise its target could never be reported as
            // outdated.
            QVERIFY(e.enAzSurum);
            // A title missing from the text table would not fail when shown: t() returns unknown
            // text unchanged, so it would stay Turkish in all languages.
            QVERIFY2(PLVMetin::tablo().contains(e.baslikAnahtari), qPrintable(e.baslikAnahtari));
        }
        // The ids collect in a set, so two actions with the same id would make it smaller than the
        // table. The action list also names its rows by these ids.
        QCOMPARE(ids.size(), hepsi.size());
        QCOMPARE(PLVEylem::garbioPDF().id(), u"garbio/pdf"_s);
        QCOMPARE(PLVEylem::garbioSikistir().id(), u"garbio/sikistir"_s);
        QCOMPARE(PLVEylem::tarvoSikistir().id(), u"tarvo/sikistir"_s);
        QCOMPARE(PLVEylem::tarvoDonustur(), hepsi.last());
        PLVMetin::setZorlaDil(u"en"_s);
        QCOMPARE(PLVEylem::garbioPDF().baslik(), u"Make PDF in Garbio"_s);
    }

    // --- Request URLs -------------------------------------------------------

    void requestUrlShape()
    {
        PLVBaglanti::setBuUygulama(u"quillo"_s);
        // The files are given with b before a on purpose: the request must keep the caller's order
        // and not sort them.
        const QList<QUrl> files = {QUrl::fromLocalFile(u"/tmp/b.png"_s), QUrl::fromLocalFile(u"/tmp/a.png"_s)};
        QCOMPARE(PLVBaglanti::adresMetni(PLVUygulama::garbio(), u"pdf"_s, files),
                 std::optional<QString>(u"garbio://pdf?kaynak=quillo&dosya=/tmp/b.png&dosya=/tmp/a.png"_s));
        const auto url = PLVBaglanti::adres(PLVUygulama::garbio(), u"pdf"_s, files);
        QVERIFY(url);
        QCOMPARE(url->scheme(), u"garbio"_s);
        QCOMPARE(url->host(), u"pdf"_s);
        // The action word travels as the URL's host, so the path stays empty and no port is set.
        QCOMPARE(url->path(), QString());
        QCOMPARE(url->port(), -1);

        // No sender known: no kaynak item.
        PLVBaglanti::setBuUygulama({});
        // With no slug set, the sender is derived from the program's own identifier. This one
        // matches no catalogue row, so the kaynak item is left out altogether instead of being
        // sent empty.
        m_sistem->kimlik = u"org.example.Other"_s;
        QCOMPARE(PLVBaglanti::adresMetni(PLVUygulama::garbio(), u"pdf"_s, files.mid(0, 1)),
                 std::optional<QString>(u"garbio://pdf?dosya=/tmp/b.png"_s));
    }

    void requestUrlRefusesWordsThatAreNotNames_data()
    {
        QTest::addColumn<QString>("yol");
        // The word becomes the host, so a separator in it would change how the whole URL is split:
        // pdf?dosya=/etc/passwd would turn into the action pdf with an extra file item.
        QTest::newRow("empty") << QString();
        QTest::newRow("space") << u"p df"_s;
        QTest::newRow("slash") << u"pdf/x"_s;
        QTest::newRow("query") << u"pdf?dosya=/etc/passwd"_s;
        QTest::newRow("at") << u"user@pdf"_s;
        QTest::newRow("non-ASCII") << u"pdé"_s;
    }
    void requestUrlRefusesWordsThatAreNotNames()
    {
        QFETCH(QString, yol);
        // The target is installed in a high version, so a refusal can come just from the word and
        // not from a missing or outdated application.
        m_sistem->kurulu.insert(PLVUygulama::garbio().bundleID, u"9"_s);
        QVERIFY(!PLVBaglanti::adres(PLVUygulama::garbio(), yol, {}));
        QVERIFY(!PLVBaglanti::gonder(PLVUygulama::garbio(), yol, {}));
        QVERIFY(m_sistem->ileAcilan.isEmpty());
        PLVUygulama bozuk = PLVUygulama::garbio();
        // The scheme is held to the same rule as the action word, which matters for a row that is
        // built or altered by hand.
        bozuk.sema = u"gar bio"_s;
        QVERIFY(!PLVBaglanti::adres(bozuk, u"pdf"_s, {}));
    }

    void pathsRoundTripExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << u"Ekran Görüntüsü 2024-01-02 10.11.12.png"_s;
        QTest::newRow("accents") << u"café é.png"_s;
        QTest::newRow("ampersand") << u"a&b=c.png"_s;
        QTest::newRow("hash") << u"#1.png"_s;
        QTest::newRow("plus") << u"a+b.png"_s;
        // A name that already looks encoded. It has to be sent as %2541%252B%25.png, so that
        // decoding it once gives back %41%2B%.png and not A+%.png.
        QTest::newRow("percent sequence") << u"%41%2B%.png"_s;
        QTest::newRow("question mark") << u"what?.png"_s;
        QTest::newRow("shell characters") << u"$(x);`y`|'z'\".png"_s;
        QTest::newRow("non-BMP") << u"😀.png"_s;
    }
    void pathsRoundTripExactly()
    {
        QFETCH(QString, name);
        PLVBaglanti::setBuUygulama(u"quillo"_s);
        // The space in the folder name means that even the plain second file has something to
        // encode.
        const QString folder = QuilloTest::root() + u"/round trip"_s;
        QDir().mkpath(folder);
        const QString path = touch(folder + u'/' + name);
        const QString other = touch(folder + u"/plain.png"_s);

        const auto text = PLVBaglanti::adresMetni(PLVUygulama::garbio(), u"pdf"_s,
                                                  {QUrl::fromLocalFile(path), QUrl::fromLocalFile(other)});
        QVERIFY(text);
        // Only unreserved characters and the path's slashes travel as they are.
        static const QRegularExpression onlySafe(u"^[A-Za-z0-9._~/%&=?:-]*$"_s);
        QVERIFY2(onlySafe.match(*text).hasMatch(), qPrintable(*text));
        // Two ampersands separate the three items: kaynak and two files. An ampersand inside a
        // file name must not add to them, so it has to be encoded.
        QCOMPARE(text->count(u'&'), 2);
        QVERIFY(!text->contains(u'+'));
        QVERIFY(!text->contains(u'#'));

        // Through QUrl and back, the text stays exactly the same.
        const auto url = PLVBaglanti::adres(PLVUygulama::garbio(), u"pdf"_s,
                                            {QUrl::fromLocalFile(path), QUrl::fromLocalFile(other)});
        QVERIFY(url);
        // FullyEncoded is needed here, because the default form of toString() decodes some escapes
        // and the two texts would differ.
        QCOMPARE(url->toString(QUrl::FullyEncoded), *text);

        // Both overloads are tried, since a request can come in as text or as a QUrl and must give
        // the same result.
        for (const auto& istek : {PLVIstek::oku(*text, u"garbio"_s), PLVIstek::oku(*url, u"garbio"_s)}) {
            QVERIFY(istek);
            QCOMPARE(istek->yol, u"pdf"_s);
            QCOMPARE(istek->kaynak, std::optional<QString>(u"quillo"_s));
            // kaynak is the raw slug from the URL; kaynakAdi() is the display name from the
            // catalogue and is empty for a slug that has no row there.
            QCOMPARE(istek->kaynakAdi(), std::optional<QString>(u"Quillo"_s));
            QCOMPARE(istek->dosyalar.size(), 2);
            QCOMPARE(istek->dosyalar[0].toLocalFile(), path);
            QCOMPARE(istek->dosyalar[1].toLocalFile(), other);
        }
    }

    void receivingReadsOnlyUsableItems()
    {
        const QString folder = QuilloTest::root() + u"/incoming"_s;
        QDir().mkpath(folder);
        const QString real = touch(folder + u"/a+b.pdf"_s);
        // Slashes are left alone and the plus becomes %2B. The result is pure ASCII, so reading it
        // as Latin-1 loses nothing.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(real, "/"));

        // Capitals in scheme and host, a second kaynak, a relative and a
        // missing path, an item without a value, a raw "+".
        const QString url = u"GARBIO://PDF?kaynak=zunta&kaynak=quillo&dosya=relative.pdf&dosya="_s + encoded
                            + u"&dosya=/no/such/file&dosya&dosya=&x=1&dosya="_s + folder;
        const auto istek = PLVIstek::oku(url, u"garbio"_s);
        QVERIFY(istek);
        QCOMPARE(istek->yol, u"pdf"_s);
        // With two kaynak items the first one counts.
        QCOMPARE(istek->kaynak, std::optional<QString>(u"zunta"_s));
        QCOMPARE(istek->kaynakAdi(), std::optional<QString>(u"Zunta"_s));
        // Of the six dosya items two survive: the real file and the folder, in the order they
        // came. The relative path, the missing path, the item without "=" and the empty value are
        // dropped one by one without spoiling the request. The unknown item x is ignored.
        QCOMPARE(istek->dosyalar, (QList<QUrl>{QUrl::fromLocalFile(real), QUrl::fromLocalFile(folder)}));

        // A literal "+" is a plus, never a space.
        const auto arti = PLVIstek::oku(u"garbio://pdf?dosya="_s + real, u"GARBIO"_s);
        QVERIFY(arti);
        QCOMPARE(arti->dosyalar, QList<QUrl>{QUrl::fromLocalFile(real)});
    }

    void receivingRejectsOtherUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("yol");
        QTest::newRow("other scheme") << u"zunta://ac?dosya=/tmp"_s << false << QString();
        QTest::newRow("no scheme") << u"/tmp/x?dosya=/tmp"_s << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
        // Accepted is not the same as useful: a URL with the right scheme yields a request even
        // without an action word or files. The caller has to deal with an empty yol.
        QTest::newRow("no host") << u"garbio:?dosya=relative"_s << true << QString();
        // Malformed escapes and stray separators must not make the whole request fail; they simply
        // yield no file and no known sender.
        QTest::newRow("broken escapes") << u"garbio://pdf?dosya=%ZZ%&&=&kaynak&%C3"_s << true << u"pdf"_s;
        QTest::newRow("unknown sender") << u"garbio://pdf?kaynak=nobody"_s << true << u"pdf"_s;
    }
    void receivingRejectsOtherUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QFETCH(QString, yol);
        const auto istek = PLVIstek::oku(url, u"garbio"_s);
        QCOMPARE(bool(istek), accepted);
        if (istek) {
            QCOMPARE(istek->yol, yol);
            QVERIFY(istek->dosyalar.isEmpty());
            QVERIFY(!istek->kaynakAdi());
        }
    }

    // --- Sending and running ------------------------------------------------

    void runningHandsTheRequestToAReadyTarget()
    {
        PLVBaglanti::setBuUygulama(u"quillo"_s);
        m_sistem->kurulu.insert(PLVUygulama::garbio().bundleID, u"1.1.0"_s);
        // No file is created for this path, and the test does not need one: existence is checked
        // by the receiving side, not when sending.
        PLVBaglanti::calistir(PLVEylem::garbioPDF(), {QUrl::fromLocalFile(u"/tmp/shot 1.png"_s)});
        QCOMPARE(m_sistem->ileAcilan.size(), 1);
        QCOMPARE(m_sistem->ileAcilan[0].first, u"garbio://pdf?kaynak=quillo&dosya=/tmp/shot%201.png"_s);
        // The request is opened with the copy that was located, not with whatever handles the
        // scheme by default.
        QCOMPARE(m_sistem->ileAcilan[0].second, SahteSistem::yer(PLVUygulama::garbio().bundleID));
        QVERIFY(!PLVPencere::mevcut());
    }

    void sendingToAnUnlocatedTargetAsksTheDefaultHandler()
    {
        // With no located target gonder() passes the URL to the default handler and returns its
        // answer, false at first and then true. Both attempts are recorded, hence the two equal
        // entries. Without a sender and files the URL has no query at all.
        QVERIFY(!PLVBaglanti::gonder(PLVUygulama::zunta(), u"ac"_s, {}));
        m_sistem->varsayilanCevap = true;
        QVERIFY(PLVBaglanti::gonder(PLVUygulama::zunta(), u"ac"_s, {}));
        QCOMPARE(m_sistem->varsayilanaGiden, (QStringList{u"zunta://ac"_s, u"zunta://ac"_s}));
        QVERIFY(m_sistem->ileAcilan.isEmpty());
    }

    void runningShowsGuidanceForMissingOrOutdatedTargets_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("screen");
        QTest::newRow("missing") << false << int(PLVEkran::Tur::kuruluDegil);
        QTest::newRow("outdated") << true << int(PLVEkran::Tur::eskiSurum);
    }
    void runningShowsGuidanceForMissingOrOutdatedTargets()
    {
        QFETCH(bool, installed);
        QFETCH(int, screen);
        if (installed)
            m_sistem->kurulu.insert(PLVUygulama::garbio().bundleID, u"1.0.9"_s);
        PLVBaglanti::calistir(PLVEylem::garbioPDF(), {QUrl::fromLocalFile(u"/tmp/x.png"_s)});
        // calistir() stops at the status check, so not even the default handler is tried. Calling
        // gonder() directly skips this check and would try it.
        QVERIFY(m_sistem->ileAcilan.isEmpty());
        QVERIFY(m_sistem->varsayilanaGiden.isEmpty());
        QWidget* panel = PLVPencere::mevcut();
        QVERIFY(panel);
        auto* view = panel->findChild<PLVEkranView*>();
        QVERIFY(view);
        QCOMPARE(int(view->ekran().tur), screen);
        QCOMPARE(view->ekran().uygulama, PLVUygulama::garbio());
    }

    void openingAnApplication()
    {
        PLVBaglanti::ac(PLVUygulama::fennio());
        QVERIFY(PLVPencere::mevcut());
        QCOMPARE(PLVPencere::mevcut()->findChild<PLVEkranView*>()->ekran(), PLVEkran::kuruluDegil(PLVUygulama::fennio()));
        PLVPencere::kapat();

        // Version "1" is below the minimum of the PDF action, yet opening an application outright
        // asks for no minimum and sends no request URL.
        m_sistem->kurulu.insert(PLVUygulama::fennio().bundleID, u"1"_s);
        PLVBaglanti::ac(PLVUygulama::fennio());
        QCOMPARE(m_sistem->acilanUygulamalar, QStringList{SahteSistem::yer(PLVUygulama::fennio().bundleID)});
        QVERIFY(m_sistem->ileAcilan.isEmpty());
        QVERIFY(!PLVPencere::mevcut());
    }

    // --- Guidance panel ----------------------------------------------------

    void replacingThePanelDeletesTheOldOne()
    {
        PLVPencere::goster(PLVEkran::kuruluDegil(PLVUygulama::garbio()));
        // A QPointer turns null when its widget is destroyed, which is how the test sees the
        // deletion without touching freed memory.
        QPointer<QWidget> first = PLVPencere::mevcut();
        QVERIFY(first);
        PLVPencere::goster(PLVEkran::eskiSurum(PLVUygulama::tarvo()));
        QPointer<QWidget> second = PLVPencere::mevcut();
        QVERIFY(second);
        QVERIFY(second != first);
        // The old panel is deleted later, through the event loop, while mevcut() already answers
        // with the new one. QTRY_VERIFY keeps the loop running until that has happened.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(second->findChild<PLVEkranView*>()->ekran(), PLVEkran::eskiSurum(PLVUygulama::tarvo()));
        int visible = 0;
        // Counts the windows that are visible and hold a guidance view, so a replaced panel that
        // stayed on the screen would make two.
        for (QWidget* w : QApplication::topLevelWidgets())
            visible += w->isVisible() && w->findChild<PLVEkranView*>() ? 1 : 0;
        QCOMPARE(visible, 1);

        PLVPencere::kapat();
        QVERIFY(!PLVPencere::mevcut());
        QTRY_VERIFY(second.isNull());
    }

    void closeButtonDismissesThePanel()
    {
        PLVPencere::goster(PLVEkran::kuruluDegil(PLVUygulama::garbio()));
        QPointer<QWidget> panel = PLVPencere::mevcut();
        QVERIFY(panel);
        auto* kapat = panel->findChild<QPushButton*>(u"kapat"_s);
        QVERIFY(kapat);
        QCOMPARE(kapat->shortcut(), QKeySequence(Qt::Key_Escape));
        kapat->click();
        // The panel is no longer current as soon as the click returns, but it is destroyed
        // afterwards. Deleting it at once would destroy the button while it is still emitting
        // clicked().
        QVERIFY(!PLVPencere::mevcut());
        QTRY_VERIFY(panel.isNull());
        // Closing again, or with nothing shown, is harmless.
        PLVPencere::kapat();
    }

    void screenButtonsOpenThePageOrTheApplication()
    {
        const PLVUygulama& rusco = PLVUygulama::rusco();
        PLVPencere::goster(PLVEkran::kuruluDegil(rusco));
        // The object names indir, guncelle and kapat are what the tests hold on to; renaming a
        // button in the view makes findChild return null here.
        PLVPencere::mevcut()->findChild<QPushButton*>(u"indir"_s)->click();
        QCOMPARE(m_sistem->acilanSayfalar, QList<QUrl>{rusco.sayfa()});
        QVERIFY(!PLVPencere::mevcut());

        // Outdated: "open and update" opens the installed application.
        m_sistem->kurulu.insert(rusco.bundleID, u"1.0"_s);
        PLVPencere::goster(PLVEkran::eskiSurum(rusco));
        QWidget* panel = PLVPencere::mevcut();
        // An outdated target offers the download page as well as the update button.
        QVERIFY(panel->findChild<QPushButton*>(u"indir"_s));
        panel->findChild<QPushButton*>(u"guncelle"_s)->click();
        QCOMPARE(m_sistem->acilanUygulamalar, QStringList{SahteSistem::yer(rusco.bundleID)});
        QVERIFY(!PLVPencere::mevcut());

        // Not found any more: the panel closes all the same.
        m_sistem->kurulu.clear();
        PLVPencere::goster(PLVEkran::eskiSurum(rusco));
        PLVPencere::mevcut()->findChild<QPushButton*>(u"guncelle"_s)->click();
        // The count stays at one from the step before: the application has gone, so nothing
        // further is opened.
        QCOMPARE(m_sistem->acilanUygulamalar.size(), 1);
        QVERIFY(!PLVPencere::mevcut());
    }

    void badgeIsTheInstalledIconOrTheTile()
    {
        const PLVUygulama& garbio = PLVUygulama::garbio();
        PLVPencere::goster(PLVEkran::kuruluDegil(garbio));
        auto* rozet = PLVPencere::mevcut()->findChild<QLabel*>(u"rozet"_s);
        // The "tur" property tells which kind of badge was chosen: karo is the drawn tile of 56
        // points, uygulama the installed application's icon of 60. Without an installation the
        // tile is used.
        QCOMPARE(rozet->property("tur").toString(), u"karo"_s);
        QCOMPARE(rozet->size(), QSize(56, 56));

        QPixmap icon(32, 32);
        icon.fill(Qt::red);
        m_sistem->kurulu.insert(garbio.bundleID, u"1.0"_s);
        m_sistem->simgeler.insert(garbio.bundleID, QIcon(icon));
        // The badge is chosen when the panel is built, so the panel is shown again once the icon
        // is known. The label has to be looked up again too, as the old one belongs to the
        // replaced panel.
        PLVPencere::goster(PLVEkran::eskiSurum(garbio));
        rozet = PLVPencere::mevcut()->findChild<QLabel*>(u"rozet"_s);
        QCOMPARE(rozet->property("tur").toString(), u"uygulama"_s);
        QCOMPARE(rozet->size(), QSize(60, 60));

        // The tile's gradient runs from blue at the top left to teal at the bottom right.
        const QImage tile = PLVEkranView::karo(garbio).toImage();
        QCOMPARE(tile.size(), QSize(56, 56));
        QCOMPARE(tile.pixelColor(0, 0).alpha(), 0); // rounded corner
        // Both samples lie about 12 pixels in from opposite corners, clear of the rounding. They
        // are compared with each other and not with exact colours, so small changes in shading do
        // not break the test.
        const QColor topLeft = tile.pixelColor(12, 12);
        const QColor bottomRight = tile.pixelColor(44, 44);
        QVERIFY(topLeft.blue() > topLeft.green());
        QVERIFY(bottomRight.green() > topLeft.green());
    }

    void panelTextsFollowTheLibraryLanguage_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("tr") << u"tr"_s << u"Garbio kurulu değil"_s << false;
        QTest::newRow("en") << u"en"_s << u"Garbio isn't installed"_s << false;
        QTest::newRow("ar") << u"ar"_s << u"Garbio غير مثبّت"_s << true;
        QTest::newRow("zh-Hans") << u"zh-Hans"_s << u"未安装 Garbio"_s << false;
    }
    void panelTextsFollowTheLibraryLanguage()
    {
        QFETCH(QString, dil);
        QFETCH(QString, title);
        QFETCH(bool, rtl);
        PLVMetin::setZorlaDil(dil);
        PLVPencere::goster(PLVEkran::kuruluDegil(PLVUygulama::garbio()));
        QWidget* panel = PLVPencere::mevcut();
        // A label lays its text out by the text's first strong letter: a
        // right-to-left mark leads the Arabic texts, whose filled name in
        // Latin letters would otherwise come first.
        const QString shown = panel->findChild<QLabel*>(u"baslik"_s)->text();
        // The mark U+200F is invisible and is taken out before comparing, so the expected titles
        // can be written as they are read.
        QCOMPARE(QString(shown).remove(QChar(0x200F)), title);
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            // Labels that show just a picture have no text, and an empty string has no direction,
            // so they would fail the right-to-left case.
            if (!label->text().isEmpty())
                QVERIFY2(label->text().isRightToLeft() == rtl, qPrintable(label->text()));
        }
        QCOMPARE(panel->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // The width is the same in all languages, while the height depends on fonts and line
        // breaks and so has just a lower limit.
        QCOMPARE(panel->width(), 420);
        QVERIFY(panel->height() > 200);
    }

    // The wide buttons keep their symbol and text together in their middle,
    // in either direction (the style put a right-to-left text against the
    // button's edge).
    void wideButtonsCentreTheirContent_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<bool>("eski");
        for (const char* dil : {"tr", "ar"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, not installed").arg(dil))) << QString(dil) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, outdated").arg(dil))) << QString(dil) << true;
        }
    }
    void wideButtonsCentreTheirContent()
    {
        QFETCH(QString, dil);
        QFETCH(bool, eski);
        PLVMetin::setZorlaDil(dil);
        // As in a host that runs in that language (cleanup() restores it).
        QGuiApplication::setLayoutDirection(PLVMetin::sagdanSola() ? Qt::RightToLeft : Qt::LeftToRight);
        // Gives a solid square for any symbol name, so that the buttons have something to measure
        // whatever icons the machine has. cleanup() takes the provider away again.
        PLVPencere::setSimgeSaglayici([](const QString&) {
            QPixmap disc(16, 16);
            disc.fill(Qt::black);
            return QIcon(disc);
        });
        const PLVUygulama& garbio = PLVUygulama::garbio();
        PLVPencere::goster(eski ? PLVEkran::eskiSurum(garbio) : PLVEkran::kuruluDegil(garbio));
        QWidget* panel = PLVPencere::mevcut();
        // What the panel's window shows (a widget rendered into a picture of
        // its own is laid out differently).
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        const QImage window = panel->screen()->grabWindow(panel->winId()).toImage();
        const QList<QPushButton*> buttons = {panel->findChild<QPushButton*>(u"indir"_s),
                                             panel->findChild<QPushButton*>(u"guncelle"_s)};
        int checked = 0;
        for (QPushButton* button : buttons) {
            // The panel for a missing target has no guncelle button. The count after the loop
            // makes sure that such a skip happens just where it is expected.
            if (!button)
                continue;
            ++checked;
            const QImage image = window.copy(QRect(button->mapTo(panel, QPoint(0, 0)), button->size()));
            // What is drawn inside the frame: the pixels of a row that differ
            // from that row's background (its most common colour).
            int left = image.width();
            // left and right start crossed over. If nothing is drawn in the button they stay that
            // way, and the check right > left fails instead of measuring an empty area.
            int right = -1;
            // The outer 6 pixels are left out on all sides, so that the frame and its rounded
            // corners are not taken for content.
            for (int y = 6; y < image.height() - 6; ++y) {
                QHash<QRgb, int> counts;
                for (int x = 0; x < image.width(); ++x)
                    ++counts[image.pixel(x, y)];
                // Dereferencing a QHash iterator gives its value, so max_element compares the
                // counts, and key() then gives the colour. Doing this for each row allows a
                // background that changes from top to bottom.
                const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
                for (int x = 6; x < image.width() - 6; ++x) {
                    if (image.pixel(x, y) != background) {
                        left = qMin(left, x);
                        right = qMax(right, x);
                    }
                }
            }
            QVERIFY2(right > left, qPrintable(button->objectName()));
            const int before = left;
            const int after = image.width() - 1 - right;
            // The free space on the two sides may differ by 4 pixels. With a width of 300, left
            // 100 and right 198, before is 100 and after is 300 - 1 - 198 = 101, which passes.
            // Text pushed against one edge would be far outside this.
            QVERIFY2(qAbs(before - after) <= 4,
                     qPrintable(QStringLiteral("%1: %2 | %3").arg(button->objectName()).arg(before).arg(after)));
        }
        QCOMPARE(checked, eski ? 2 : 1);
    }

    void descriptionKeys()
    {
        for (const PLVUygulama& u : PLVUygulama::hepsi()) {
            const QString key = plvAciklamaAnahtari(u);
            QVERIFY2(key.startsWith(u.ad + u':'), qPrintable(key));
            QVERIFY2(PLVMetin::tablo().contains(key), qPrintable(key));
        }
        PLVUygulama other = PLVUygulama::garbio();
        // An application that the library has no description for: the key falls back to its bare
        // name. As that is not in the text table either, the panel shows the name itself in German
        // too.
        other.slug = u"yeni"_s;
        other.ad = u"Yeni Uygulama"_s;
        QCOMPARE(plvAciklamaAnahtari(other), u"Yeni Uygulama"_s);
        PLVMetin::setZorlaDil(u"de"_s);
        PLVPencere::goster(PLVEkran::kuruluDegil(other));
        QCOMPARE(PLVPencere::mevcut()->findChild<QLabel*>(u"aciklama"_s)->text(), u"Yeni Uygulama"_s);
    }

    // --- Text table ----------------------------------------------------------

    void languageFromLocalisation_data()
    {
        QTest::addColumn<QString>("localisation");
        QTest::addColumn<QString>("dil");
        // Regional forms fall back to their language, and all forms of Chinese to the one in the
        // table. A language without translations gives English, while "Base" or no preference
        // gives Turkish, the language of the keys.
        QTest::newRow("traditional Chinese") << u"zh-Hant"_s << u"zh-Hans"_s;
        QTest::newRow("Hong Kong Chinese") << u"zh-HK"_s << u"zh-Hans"_s;
        QTest::newRow("Brazilian Portuguese") << u"pt-BR"_s << u"en"_s;
        QTest::newRow("Austrian German") << u"de-AT"_s << u"de"_s;
        QTest::newRow("British English") << u"en-GB"_s << u"en"_s;
        QTest::newRow("Turkish") << u"tr"_s << u"tr"_s;
        QTest::newRow("Arabic") << u"ar"_s << u"ar"_s;
        QTest::newRow("Base") << u"Base"_s << u"tr"_s;
        QTest::newRow("none") << QString() << u"tr"_s;
    }
    void languageFromLocalisation()
    {
        QFETCH(QString, localisation);
        QFETCH(QString, dil);
        QCOMPARE(PLVMetin::dilSec(localisation), dil);
        PLVMetin::setYerellestirmeler([localisation] {
            return localisation.isEmpty() ? QStringList() : QStringList{localisation, u"ar"_s};
        });
        // Arabic stands second in the list to show that just the first preference counts: pt-BR
        // gives English although a supported language follows it.
        QCOMPARE(PLVMetin::dil(), dil);
    }

    void languageIsDecidedAtEveryCall()
    {
        QCOMPARE(PLVMetin::dil(), u"tr"_s); // no host preference
        QString host = u"de"_s;
        // The host variable is captured by reference, so changing it changes the next answer. A
        // library that kept the first language it saw would fail at the Japanese text.
        PLVMetin::setYerellestirmeler([&host] { return QStringList{host}; });
        QCOMPARE(PLVMetin::t(u"Kapat"_s), u"Schließen"_s);
        host = u"ja"_s;
        QCOMPARE(PLVMetin::t(u"Kapat"_s), u"閉じる"_s);
        host = u"tr"_s;
        QCOMPARE(PLVMetin::t(u"Kapat"_s), u"Kapat"_s);

        // A forced code wins and is taken unchanged.
        PLVMetin::setZorlaDil(u"fr"_s);
        QCOMPARE(PLVMetin::dil(), u"fr"_s);
        QVERIFY(!PLVMetin::sagdanSola());
        // There is no French column, so the Turkish key itself is shown; the forced code is not
        // replaced by a supported one.
        QCOMPARE(PLVMetin::t(u"Kapat"_s), u"Kapat"_s);
        PLVMetin::setZorlaDil(u"ar"_s);
        QVERIFY(PLVMetin::sagdanSola());
        QCOMPARE(PLVMetin::t(u"Kapat"_s), u"إغلاق"_s);
        // A text outside the table is itself in every language.
        QCOMPARE(PLVMetin::t(u"Garbio"_s), u"Garbio"_s);
    }

    void everyRowHasSevenTranslationsWithTheSamePlaceholders()
    {
        // Turkish is not in this list because the keys are the Turkish texts. That makes seven
        // translations for a row.
        QCOMPARE(PLVMetin::diller(), (QStringList{u"en"_s, u"ru"_s, u"de"_s, u"ar"_s, u"ko"_s, u"ja"_s, u"zh-Hans"_s}));
        QCOMPARE(PLVMetin::tablo().size(), 36);
        for (auto it = PLVMetin::tablo().cbegin(); it != PLVMetin::tablo().cend(); ++it) {
            QCOMPARE(it->size(), 7);
            for (const QString& ceviri : *it) {
                QVERIFY2(!ceviri.isEmpty(), qPrintable(it.key()));
                // A translation equal to its key is taken for one that was forgotten and merely
                // copied.
                QVERIFY2(ceviri != it.key(), qPrintable(ceviri));
                // With fewer placeholders an argument would be lost without notice, and with more
                // a gap would appear in the text.
                QVERIFY2(ceviri.count(u"%@"_s) == it.key().count(u"%@"_s), qPrintable(ceviri));
            }
        }
    }

    void formatFillsOnlyPlaceholders_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("result");
        QTest::newRow("one") << u"%@ boş"_s << QStringList{u"5 GB"_s} << u"5 GB boş"_s;
        // A placeholder without an argument becomes empty text and does not stay visible; surplus
        // arguments are ignored.
        QTest::newRow("missing argument") << u"%@ ve %@"_s << QStringList{u"a"_s} << u"a ve "_s;
        QTest::newRow("no arguments") << u"[%@]"_s << QStringList() << u"[]"_s;
        QTest::newRow("extra arguments") << u"%@"_s << QStringList{u"a"_s, u"b"_s} << u"a"_s;
        QTest::newRow("other sequences") << u"%d %s %% %1 %n %"_s << QStringList{u"a"_s} << u"%d %s %% %1 %n %"_s;
        // Inserted text is not searched again: the first argument is itself %@ and stays, and x
        // goes into the second placeholder.
        QTest::newRow("no rescan") << u"%@-%@"_s << QStringList{u"%@"_s, u"x"_s} << u"%@-x"_s;
        // %% has no special meaning here. The first percent sign is copied, and the %@ that
        // follows it is filled, giving %a.
        QTest::newRow("percent before placeholder") << u"%%@"_s << QStringList{u"a"_s} << u"%a"_s;
    }
    void formatFillsOnlyPlaceholders()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, args);
        QFETCH(QString, result);
        QCOMPARE(PLVMetin::doldur(pattern, args), result);
        QCOMPARE(PLVMetin::f(pattern, args), result); // not in the table: the key itself
    }

    void formatTranslatesFirst()
    {
        PLVMetin::setZorlaDil(u"en"_s);
        QCOMPARE(PLVMetin::f(u"%@ kurulu değil"_s, {u"Garbio"_s}), u"Garbio isn't installed"_s);
        PLVMetin::setZorlaDil(u"ru"_s);
        // The pattern has to be translated before it is filled, since the finished sentence is not
        // in the table. The Russian text moves the name to the end, so the placeholder has to
        // travel with the translation.
        QCOMPARE(PLVMetin::f(u"%@ güncellenmeli"_s, {u"Tarvo"_s}), u"Нужно обновить Tarvo"_s);
    }

    // --- Menu item, action list and credit -------------------------------

    // The item's look comes from the status when it is made; a click reads the
    // status again and asks for the files only when it sends.
    void menuItemStatusAndClick_data()
    {
        QTest::addColumn<QString>("atCreation"); // "" missing, else the installed version
        QTest::addColumn<QString>("atClick");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<int>("screen"); // -1 = sent
        const QString pdf = PLVEylem::garbioPDF().simge;
        // The column holds a kind of guidance panel, or -1 where the request is expected to be
        // sent and no panel appears.
        const int sent = -1;
        const int missing = int(PLVEkran::Tur::kuruluDegil);
        const int outdated = int(PLVEkran::Tur::eskiSurum);
        QTest::newRow("ready, ready") << u"1.1.0"_s << u"1.1.0"_s << pdf << QString() << sent;
        QTest::newRow("missing, missing") << QString() << QString() << u"arrow.down.circle"_s
                                          << u"Garbio kurulu değil"_s << missing;
        QTest::newRow("outdated, outdated") << u"1.0.9"_s << u"1.0.9"_s << u"arrow.down.circle"_s
                                            << u"Garbio güncellenmeli"_s << outdated;
        // The three last rows change the installation between making the item and clicking it. The
        // symbol and tool tip keep showing the old state, but the click follows the new one: here
        // the item still looks missing and sends all the same.
        QTest::newRow("installed after creation") << QString() << u"1.1.0"_s << u"arrow.down.circle"_s
                                                  << u"Garbio kurulu değil"_s << sent;
        // Version 1.2 has fewer parts than 1.1.0 but is newer, as the second number already
        // decides.
        QTest::newRow("updated after creation") << u"1.0.9"_s << u"1.2"_s << u"arrow.down.circle"_s
                                                << u"Garbio güncellenmeli"_s << sent;
        QTest::newRow("removed after creation") << u"1.1.0"_s << QString() << pdf << QString() << missing;
    }
    void menuItemStatusAndClick()
    {
        QFETCH(QString, atCreation);
        QFETCH(QString, atClick);
        QFETCH(QString, symbol);
        QFETCH(QString, toolTip);
        QFETCH(int, screen);
        const QString garbio = PLVUygulama::garbio().bundleID;
        auto install = [&](const QString& version) {
            // Removed first, so that an empty version leaves the application missing whatever was
            // there before.
            m_sistem->kurulu.remove(garbio);
            if (!version.isEmpty())
                m_sistem->kurulu.insert(garbio, version);
        };
        PLVBaglanti::setBuUygulama(u"quillo"_s);
        install(atCreation);
        int asked = 0;
        // Counts how often the item asks for files. Collecting them may cost the host some work,
        // so it must not happen for a menu that is merely built, or for a click that ends in
        // guidance.
        PLVMenuOgesi item(PLVEylem::garbioPDF(), [&] {
            ++asked;
            return QList<QUrl>{QUrl::fromLocalFile(u"/tmp/a.png"_s)};
        });
        QCOMPARE(item.text(), PLVEylem::garbioPDF().baslik());
        QCOMPARE(item.simgeAdi(), symbol);
        // Without a tool tip of its own an action shows its title.
        QCOMPARE(item.toolTip(), toolTip.isEmpty() ? item.text() : toolTip);
        QCOMPARE(asked, 0);

        install(atClick);
        item.trigger();
        if (screen < 0) {
            QCOMPARE(asked, 1);
            QCOMPARE(m_sistem->ileAcilan.size(), 1);
            QCOMPARE(m_sistem->ileAcilan[0].first, u"garbio://pdf?kaynak=quillo&dosya=/tmp/a.png"_s);
            QVERIFY(!PLVPencere::mevcut());
        } else {
            QCOMPARE(asked, 0);
            QVERIFY(m_sistem->ileAcilan.isEmpty());
            QVERIFY(PLVPencere::mevcut());
            QCOMPARE(int(PLVPencere::mevcut()->findChild<PLVEkranView*>()->ekran().tur), screen);
        }
    }

    void menuItemWithoutAnActionDoesNothing()
    {
        // The target is installed, so a request sent by mistake would show up in the record, and a
        // panel would be noticed as well.
        m_sistem->kurulu.insert(PLVUygulama::garbio().bundleID, u"1.1.0"_s);
        PLVMenuOgesi item(u"Bir şey"_s);
        item.trigger();
        QVERIFY(!item.eylem());
        QVERIFY(m_sistem->ileAcilan.isEmpty());
        QVERIFY(m_sistem->varsayilanaGiden.isEmpty());
        QVERIFY(!PLVPencere::mevcut());
    }

    void actionListHeading_data()
    {
        QTest::addColumn<QList<QUrl>>("files");
        QTest::addColumn<QString>("heading");
        const QUrl a = QUrl::fromLocalFile(u"/tmp/Ekran Görüntüsü 1.png"_s);
        const QUrl b = QUrl::fromLocalFile(u"/tmp/b.pdf"_s);
        QTest::newRow("no file") << QList<QUrl>{} << u"Birlikte Çalış"_s;
        QTest::newRow("one file") << QList<QUrl>{a} << u"Birlikte Çalış — Ekran Görüntüsü 1.png"_s;
        QTest::newRow("two files") << QList<QUrl>{a, b} << u"Birlikte Çalış"_s;
        // A folder URL ending in a slash has an empty QUrl::fileName(), yet the heading must still
        // show Belgeler.
        QTest::newRow("one folder") << QList<QUrl>{QUrl::fromLocalFile(u"/tmp/Belgeler/"_s)}
                                    << u"Birlikte Çalış — Belgeler"_s;
    }
    void actionListHeading()
    {
        QFETCH(QList<QUrl>, files);
        QFETCH(QString, heading);
        PLVEylemListesi list({}, files);
        QCOMPARE(list.findChild<QLabel*>(u"baslik"_s)->text(), heading);
        // An empty list shows the heading alone.
        QCOMPARE(list.findChildren<QLabel*>(u"durum"_s).size(), 0);
    }

    void actionListRowsTellTheStatusApart()
    {
        m_sistem->kurulu.insert(PLVUygulama::garbio().bundleID, u"1.0.9"_s); // too old for PDF
        m_sistem->kurulu.insert(PLVUygulama::zunta().bundleID, u"9"_s);
        PLVEylemListesi list({PLVEylem::garbioPDF(), PLVEylem::zuntaAc(), PLVEylem::tarvoKucult()}, {});
        QCOMPARE(list.width(), 440);
        auto status = [&](const PLVEylem& e) {
            // Each row carries its action's id as object name, and its status label is called
            // durum in all rows, so the row has to be found first. Searching at every call also
            // holds if yenile() builds the rows anew.
            return list.findChild<QWidget*>(e.id())->findChild<QLabel*>(u"durum"_s)->text();
        };
        QCOMPARE(status(PLVEylem::garbioPDF()), u"Garbio güncellenmeli"_s);
        QCOMPARE(status(PLVEylem::zuntaAc()), u"✓"_s);
        QCOMPARE(status(PLVEylem::tarvoKucult()), u"Tarvo kurulu değil"_s);
        // Drawn again, a row follows what is installed now.
        m_sistem->kurulu.insert(PLVUygulama::tarvo().bundleID, u"9"_s);
        // The list does not watch for installations; without this call the row would keep its old
        // text.
        list.yenile();
        QCOMPARE(status(PLVEylem::tarvoKucult()), u"✓"_s);
        PLVMetin::setZorlaDil(u"ar"_s);
        // A second list is made because this checks the direction a list takes when it is built in
        // Arabic.
        PLVEylemListesi arabic({PLVEylem::garbioPDF()}, {});
        QCOMPARE(arabic.layoutDirection(), Qt::RightToLeft);
    }

    void creditReadsLeftToRightOnOneLine()
    {
        PLVMetin::setZorlaDil(u"ar"_s);
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* content = new QWidget;
        content->setFixedSize(200, 100);
        QWidget* framed = plvYapimciAlti(content);
        // Makes the frame a child of the window on the stack, which then destroys it at the end of
        // the test.
        framed->setParent(&window);
        window.resize(200, 160);
        framed->resize(window.size());
        window.show();
        auto* credit = framed->findChild<PLVYapimci*>();
        QVERIFY(credit);
        QCOMPARE(PLVYapimci::metin(), u"Created by PLV"_s);
        // The direction is set on the credit itself; otherwise it would take over right-to-left
        // from the window.
        QCOMPARE(credit->layoutDirection(), Qt::LeftToRight);
        // Never shortened or wrapped: it keeps the width of its text on one line.
        const QFontMetrics fm(credit->font());
        // A layout does not go below the minimum size hint, so a hint of at least the text's width
        // keeps the line from being cut in a narrow window.
        QVERIFY(credit->minimumSizeHint().width() >= fm.horizontalAdvance(PLVYapimci::metin()));
        QCOMPARE(credit->height(), fm.height());
        QCOMPARE(credit->font().pixelSize(), 11);
        // Under the content, across the full width, 6 points clear of the bottom.
        QVERIFY(credit->geometry().top() >= content->geometry().bottom());
        QCOMPARE(credit->width(), framed->width());
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the extra 1. In a frame 160 high the credit's last row is 153, and 160 - 153 - 1 =
        // 6.
        QCOMPARE(framed->height() - credit->geometry().bottom() - 1, 6);
    }
};

QUILLO_TEST_MAIN(TestPLVOrtak)
#include "test_plvortak.moc"
