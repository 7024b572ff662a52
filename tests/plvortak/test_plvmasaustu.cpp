/*
 * Runs the desktop-entry side of the library against real files: entries are written below a test
 * home folder, then located, judged and launched through PLVBaglanti. The two text functions,
 * ayristir and execGenislet, are checked directly on strings. Answers depend on what lies in the
 * applications folder at that moment, so init() empties it and sets the sender slug before each
 * test. cleanup() closes the guidance panel and lets its pending deletion run, so no widget
 * reaches the next test.
 */
#include "support/TestMain.h"

#include "plvortak/PLVBaglanti.h"
#include "plvortak/PLVEylem.h"
#include "plvortak/PLVIstek.h"
#include "plvortak/PLVMasaustu.h"
#include "plvortak/PLVPencere.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using PLVMasaustu::Girdi;

namespace {

// Entries have to be written to the folder the lookup searches, or every "installed" check below
// would fail.
QString applicationsFolder()
{
    return QuilloTest::root() + u"/home/.local/share/applications"_s;
}

// Truncating lets a second write to the same entry replace the first completely, which the version
// tests rely on. QVERIFY returns from the function it stands in, so this helper has to return
// void.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The three leading lines make a valid application entry; body is appended as it is and must bring
// whole lines ending in \n. Tests that need another Type call write() instead.
void writeEntry(const QString& id, const QByteArray& body)
{
    write(applicationsFolder() + u'/' + id + u".desktop"_s, "[Desktop Entry]\nType=Application\nName=Test\n" + body);
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestPLVMasaustu : public QObject {
    Q_OBJECT

private:
    // Used for the direct varsayilanlaAc() call in the last test; the other tests reach the system
    // through PLVBaglanti.
    PLVMasaustu::Sistem m_sistem;

private slots:
    void init()
    {
        QDir(applicationsFolder()).removeRecursively();
        PLVBaglanti::setBuUygulama(u"quillo"_s);
    }

    void cleanup()
    {
        PLVPencere::kapat();
        // Deferred deletes normally wait for an event loop, which does not run between tests, so
        // they are delivered here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void readsTheDesktopEntryGroup()
    {
        // Mixes what a reader has to get past: a comment, a foreign group first, a CRLF ending,
        // spaces around "=", a duplicate key (the first wins), a blank line, a line without "=",
        // an empty key, and a later group whose Exec must not replace the right one.
        const QByteArray text = "# comment\n[Other]\nName=Wrong\n[Desktop Entry]\r\n"
                                "Name = First\nName=Second\nComment=a\\sb\\tc\\\\d\\;e\n"
                                "Exec=\"/x y/z\" %u\n  \nbroken line\n=nokey\n[Desktop Action new]\nExec=other\n";
        const auto g = PLVMasaustu::ayristir(text, u"/e.desktop"_s);
        QVERIFY(g);
        QCOMPARE(g->dosya, u"/e.desktop"_s);
        QCOMPARE(g->deger(u"Name"_s), u"First"_s);
        QCOMPARE(g->deger(u"Comment"_s), u"a b\tc\\d\\;e"_s);
        QCOMPARE(g->deger(u"Exec"_s), u"\"/x y/z\" %u"_s);
        QVERIFY(!PLVMasaustu::ayristir("[Other]\nExec=x\n"));
        // The length is given because the text starts with a NUL, where a plain C string would
        // end.
        QVERIFY(!PLVMasaustu::ayristir(QByteArray("\0\xff\xfe garbage", 12)));
    }

    void expandsExecWithoutAShell_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("argv"); // empty: refused
        // The escapes in this URL contain percent signs and the text holds shell characters; both
        // must reach the program unchanged.
        const QString u1 = u"garbio://pdf?dosya=/a%20b%25U;$(rm)"_s;
        const QString u2 = u"file:///tmp/x%20y.png"_s;
        QTest::newRow("single url") << u"prog %u"_s << QStringList{u1} << QStringList{u"prog"_s, u1};
        QTest::newRow("quoted program")
            << u"\"/opt/my app/prog\" --new %U"_s << QStringList{u1, u2}
            << QStringList{u"/opt/my app/prog"_s, u"--new"_s, u1, u2};
        QTest::newRow("escapes inside quotes")
            << u"sh \"a \\\"b\\\" \\$HOME \\\\ \\`c\\`\""_s << QStringList{}
            << QStringList{u"sh"_s, u"a \"b\" $HOME \\ `c`"_s};
        QTest::newRow("no url code: appended") << u"prog --x"_s << QStringList{u1} << QStringList{u"prog"_s, u"--x"_s, u1};
        QTest::newRow("file code gives the local path") << u"prog %f"_s << QStringList{u2} << QStringList{u"prog"_s, u"/tmp/x y.png"_s};
        // %i gives two arguments, --icon and the Icon value; %c stays one argument although the
        // name has a space; the run %d%D%n%N%v%m vanishes without leaving an empty argument. With
        // no URL code present, the URL goes last.
        QTest::newRow("other codes")
            << u"prog %i %c %k 100%% %d%D%n%N%v%m"_s << QStringList{u1}
            << QStringList{u"prog"_s, u"--icon"_s, u"test-icon"_s, u"Test App"_s, u"/e.desktop"_s, u"100%"_s, u1};
        QTest::newRow("url code with no url") << u"prog %U %u"_s << QStringList{} << QStringList{u"prog"_s};
        QTest::newRow("url text is not rescanned") << u"prog %u"_s << QStringList{u"q://x?%u%%\"'"_s}
                                                   << QStringList{u"prog"_s, u"q://x?%u%%\"'"_s};
        QTest::newRow("shell words are plain arguments")
            << u"prog ; rm -rf / && echo $HOME | cat > out"_s << QStringList{}
            << QStringList{u"prog"_s, u";"_s, u"rm"_s, u"-rf"_s, u"/"_s, u"&&"_s, u"echo"_s, u"$HOME"_s, u"|"_s, u"cat"_s, u">"_s, u"out"_s};
        QTest::newRow("unterminated quote") << u"\"/opt/prog %u"_s << QStringList{u1} << QStringList();
        QTest::newRow("unknown code") << u"prog %z"_s << QStringList{u1} << QStringList();
        QTest::newRow("dangling percent") << u"prog 100%"_s << QStringList{u1} << QStringList();
        QTest::newRow("dangling backslash") << u"prog \\"_s << QStringList{u1} << QStringList();
        QTest::newRow("empty") << QString() << QStringList{u1} << QStringList();
        QTest::newRow("blank") << u"   "_s << QStringList{u1} << QStringList();
        QTest::newRow("only a code") << u"%i"_s << QStringList{u1} << QStringList();
        // The program has to be spelled out by the entry itself: neither a URL nor the name may
        // form part of it. %% is accepted there, as it stands for a plain percent sign.
        QTest::newRow("url as the program") << u"%u --x"_s << QStringList{u1} << QStringList();
        QTest::newRow("name inside the program") << u"/opt/%c/run %u"_s << QStringList{u1} << QStringList();
        QTest::newRow("percent sign in the program")
            << u"/opt/100%%/run %u"_s << QStringList{u1} << QStringList{u"/opt/100%/run"_s, u1};
    }
    void expandsExecWithoutAShell()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, urls);
        QFETCH(QStringList, argv);
        Girdi g;
        g.dosya = u"/e.desktop"_s;
        g.anahtarlar = {{u"Name"_s, u"Test App"_s}, {u"Icon"_s, u"test-icon"_s}};
        const auto out = PLVMasaustu::execGenislet(exec, urls, g);
        // An accepted line has at least the program in it, so an empty expected list can stand for
        // refusal.
        if (argv.isEmpty())
            QVERIFY(!out);
        else
            QCOMPARE(out.value_or(QStringList{u"<refused>"_s}), argv);
    }

    void locatesSiblingsByTheirEntries()
    {
        const PLVUygulama& garbio = PLVUygulama::garbio();
        QVERIFY(!PLVBaglanti::kurulu(garbio));
        QCOMPARE(PLVBaglanti::durum(PLVEylem::garbioPDF()), PLVBaglanti::Durum::kuruluDegil);

        // Found whatever the case of the file name.
        write(applicationsFolder() + u'/' + garbio.bundleID.toUpper() + u".desktop"_s,
              "[Desktop Entry]\nType=Application\nExec=true\nX-PLV-Version=1.0.9\n");
        QVERIFY(PLVBaglanti::kurulu(garbio));
        QCOMPARE(PLVBaglanti::surum(garbio), std::optional<QString>(u"1.0.9"_s));
        QCOMPARE(PLVBaglanti::durum(PLVEylem::garbioPDF()), PLVBaglanti::Durum::eskiSurum);
        // The upper-case file would otherwise remain beside the lower-case one written next, and
        // either could answer the lookup.
        QDir(applicationsFolder()).removeRecursively();

        // The version is read afresh at every question, unchanged.
        writeEntry(garbio.bundleID, "Exec=true\nX-PLV-Version=1.10.0\n");
        QCOMPARE(PLVBaglanti::durum(PLVEylem::garbioPDF()), PLVBaglanti::Durum::hazir);
        writeEntry(garbio.bundleID, "Exec=true\nX-PLV-Version= no digits here\n");
        QCOMPARE(PLVBaglanti::surum(garbio), std::optional<QString>(u"no digits here"_s));
        // Letters rank above digits in the version comparison, so a version without digits still
        // passes the minimum.
        QCOMPARE(PLVBaglanti::durum(PLVEylem::garbioPDF()), PLVBaglanti::Durum::hazir);
        writeEntry(garbio.bundleID, "Exec=true\n");
        QVERIFY(PLVBaglanti::kurulu(garbio));
        QVERIFY(!PLVBaglanti::surum(garbio));

        // A hidden entry stands for a removed application; a link or a
        // non-application entry is not the application either.
        writeEntry(garbio.bundleID, "Exec=true\nHidden=true\n");
        QVERIFY(!PLVBaglanti::kurulu(garbio));
        write(applicationsFolder() + u'/' + garbio.bundleID + u".desktop"_s, "[Desktop Entry]\nType=Link\nURL=x\n");
        QVERIFY(!PLVBaglanti::kurulu(garbio));
    }

    void handsTheExactRequestToTheSibling()
    {
        // A fake sibling: a script in a folder with a space, writing its
        // arguments one per line.
        const QString folder = QuilloTest::root() + u"/fake garbio"_s;
        QDir().mkpath(folder);
        const QString script = folder + u"/garbio.sh"_s;
        // The script fills got.tmp and then renames it, so the test, which polls for got.txt,
        // cannot read a half-written file.
        write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/got.tmp\"\n"
                      "mv \"$(dirname \"$0\")/got.tmp\" \"$(dirname \"$0\")/got.txt\"\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        writeEntry(PLVUygulama::garbio().bundleID,
                   "Exec=\"" + script.toUtf8() + "\" %u\nX-PLV-Version=1.1.0\n");

        // File names a shell would act on, and every reserved character.
        const QString shot = folder + u"/Ekran Görüntüsü $(touch pwned); `id` & #1 + %41 'q' \"d\".png"_s;
        write(shot, "png");
        const QList<QUrl> files = {QUrl::fromLocalFile(shot)};
        const auto expected = PLVBaglanti::adresMetni(PLVUygulama::garbio(), u"pdf"_s, files);
        QVERIFY(expected);

        QCOMPARE(PLVBaglanti::durum(PLVEylem::garbioPDF()), PLVBaglanti::Durum::hazir);
        PLVBaglanti::calistir(PLVEylem::garbioPDF(), files);
        QVERIFY(!PLVPencere::mevcut());
        const QString got = folder + u"/got.txt"_s;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(got), 10000);
        // The script ends each argument with a newline, so this equality also proves that exactly
        // one argument arrived.
        QCOMPARE(readAll(got), *expected + u'\n');

        // The sibling reads the same path back, and nothing was run.
        const auto istek = PLVIstek::oku(*expected, u"garbio"_s);
        QVERIFY(istek);
        QCOMPARE(istek->kaynak, std::optional<QString>(u"quillo"_s));
        QCOMPARE(istek->dosyalar, files);
        // Had a shell read the file name, touch would have left this file in the script's folder
        // or in the working directory.
        QVERIFY(!QFileInfo::exists(folder + u"/pwned"_s));
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + u"/pwned"_s));
    }

    void aBrokenEntryIsNeverReportedAsSent()
    {
        const PLVUygulama& tarvo = PLVUygulama::tarvo();
        // Three entries that count as found but cannot start: an unterminated quote, a program
        // that does not exist, and an empty Exec. gonder() must answer false for each, so that a
        // caller can tell that nothing went out.
        writeEntry(tarvo.bundleID, "Exec=\"/bin/true %u\n");
        QVERIFY(PLVBaglanti::kurulu(tarvo));
        QVERIFY(!PLVBaglanti::gonder(tarvo, u"kucult"_s, {}));
        writeEntry(tarvo.bundleID, "Exec=no-such-program-anywhere %u\n");
        QVERIFY(!PLVBaglanti::gonder(tarvo, u"kucult"_s, {}));
        writeEntry(tarvo.bundleID, "Exec=\n");
        QVERIFY(!PLVBaglanti::gonder(tarvo, u"kucult"_s, {}));
    }

    void noHandlerForTheSchemeIsNotOpened()
    {
        // Nothing registered for x-scheme-handler/zunta in this home.
        QVERIFY(!PLVBaglanti::kurulu(PLVUygulama::zunta()));
        QVERIFY(!PLVBaglanti::gonder(PLVUygulama::zunta(), u"ac"_s, {}));
        QVERIFY(!m_sistem.varsayilanlaAc(u"not a url"_s));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file, not in
// a header.
QUILLO_TEST_MAIN(TestPLVMasaustu)
#include "test_plvmasaustu.moc"
