// Installing an update: download, digest, unpacking, the checks of the new
// bundle and the hand-over to the replacement script; every tampered release
// refused with its text and nothing replaced; and the script itself, run on
// fake bundles whose executable writes a marker.
#include "UpdateFixtures.h"
#include "support/TestMain.h"

#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "updater/Updater.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace UpdateFixtures;
using Kind = Updater::State::Kind;

namespace {

// Paths on the local TestServer. The tests register answers under them with route(), build full
// addresses with url() and read the number of requests with count().
const QByteArray kFeed = "/quillo/surum.json";
const QByteArray kArchive = "/Quillo-1.1.0.zip";
// Expected failure texts. refusals() compares them as the start of the message, so the updater may
// add detail after them; the tests of single situations compare the whole state.
const QString kSignatureText = QString::fromUtf8("Sürüm bilgisi doğrulanamadı; güncelleme yapılmadı.");
const QString kServerText = QString::fromUtf8("Güncelleme sunucusuna ulaşılamadı.");
const QString kConnectionText = QString::fromUtf8("İnternet bağlantısı yok ya da sunucu yanıt vermedi.");
const QString kChecksumText = QString::fromUtf8("İndirilen dosya bozuk; güncelleme yapılmadı.");
const QString kBundleText = QString::fromUtf8("İndirilen paket beklenen Quillo sürümü değil.");
const QString kUnzipText = QString::fromUtf8("Kurulum adımı başarısız (unzip).");
const QString kAddressText = QString::fromUtf8("Geçersiz indirme adresi.");

// The fixed seed gives the same bytes on each run. Random data hardly compresses, so an archive
// holding it stays about as large as its input. The generator fills whole 32-bit words, so size
// has to be a multiple of 4: 3 << 20 is 3145728 bytes, or 786432 words.
QByteArray randomBytes(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32*>(out.data()), size / 4);
    return out;
}

// Lists direct children only, hidden ones and broken links included, sorted because directory
// order is not fixed. The folder must come without a trailing slash, as its length plus one is cut
// off: with "/a/tmp", the entry "/a/tmp/x" becomes "x".
QStringList entriesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        out << it.next().mid(folder.size() + 1);
    out.sort();
    return out;
}

} // namespace

// Stands in for the browser: records the pages the program opens.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this through the meta-object system by the name "open" given in
    // initTestCase(), so it has to stay a slot with this name and a single QUrl parameter.
    void open(const QUrl& url) { opened << url; }
};

class UpdaterInstallTest : public QObject {
    Q_OBJECT

private:
    // One temporary tree per test case, holding the installed bundle in apps, the temporary folder
    // in tmp, the marker and the archive made by zip().
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Updater> m_updater;
    // Starts out null with its deleter in place. initTestCase() fills it once, and all cases sign
    // with the same key.
    Key m_key{nullptr, &EVP_PKEY_free};
    PageRecorder m_pages;
    QList<QStringList> m_started; // program, then its arguments
    // The answer the fake starter gives. init() sets it back to true, so a case that wants a
    // failing start changes it before install().
    bool m_startSucceeds = true;
    // Counts the calls of the quit callback, which stands in for ending the program and so keeps
    // the test process alive.
    int m_quits = 0;

    QString root(const QString& name) const { return m_root->filePath(name); }
    QString target() const { return root(QStringLiteral("apps/Quillo.app")); }
    QString temp() const { return root(QStringLiteral("tmp")); }
    QString marker() const { return root(QStringLiteral("marker")); }

    // The work folders the installations left in the temporary folder.
    QStringList workFolders() const { return entriesUnder(temp()); }
    // Gives the single work folder, or an empty string when there is none or more than one.
    // Callers check for the empty string and print the whole list on failure.
    QString workFolder() const
    {
        const QStringList all = workFolders();
        return all.size() == 1 ? temp() + QLatin1Char('/') + all.first() : QString();
    }

    // Offers `surum` at `adres` with the archive's digest and size (or the
    // given ones), signed with the test key, and checks until it is offered.
    void offer(const QByteArray& archive, QString surum = QStringLiteral("1.1.0"), QString adres = {},
               std::optional<QString> sha = std::nullopt, std::optional<qint64> size = std::nullopt,
               bool withSize = true)
    {
        // The default parameter cannot name the server's address, because that is known only once
        // init() has started the server. An empty adres therefore means the usual archive path.
        if (adres.isEmpty())
            adres = m_server->url(kArchive);
        QJsonObject extra;
        // Without this entry the manifest carries no boyut at all, which is a different case from
        // a wrong one.
        if (withSize)
            extra.insert(QStringLiteral("boyut"), size.value_or(archive.size()));
        // The signature is made over the values given here, wrong digest included. A tampered sha
        // or size therefore gets through the check and is met only during installation.
        m_server->route(kFeed, Response(200, json(signedManifest(surum, adres, sha.value_or(sha256Hex(archive)),
                                                                  m_key.get(), extra))));
        checkNow();
        QCOMPARE(m_updater->state().kind(), Kind::Available);
    }

    // Waits in the event loop until the check calls back, since the server's answer arrives
    // through it. A failed check also ends the wait, so callers look at the state afterwards.
    void checkNow()
    {
        bool done = false;
        m_updater->check(true, [&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
    }

    // Any earlier made.zip is removed first, so the result holds these entries and nothing left
    // over. An empty result means the archive could not be made.
    QByteArray zip(const QList<Entry>& entries)
    {
        const QString path = root(QStringLiteral("made.zip"));
        QFile::remove(path);
        if (!makeZip(path, entries))
            return {};
        return readAll(path);
    }

    // Installs and waits for the end: failed, or handed over to the script.
    void installToTheEnd()
    {
        // Either outcome ends the wait. The fake starter records its call before it reports
        // success or failure, so after a refused start the failed state may still be on its way
        // when this returns.
        m_updater->install();
        QTRY_VERIFY_WITH_TIMEOUT(m_updater->state().is(Kind::Failed) || !m_started.isEmpty(), 20000);
    }

    // Compares with exactly what init() wrote: version 1.0.0 and the "old" executable. A leftover
    // .eski folder would mean that a replacement had begun.
    void verifyRunningBundleUntouched()
    {
        QCOMPARE(readAll(target() + QStringLiteral("/bundle.json")), bundleJson(QStringLiteral("1.0.0")));
        QCOMPARE(readAll(target() + QStringLiteral("/quillo")), markerExecutable("old"));
        QVERIFY(!QFileInfo::exists(target() + QStringLiteral(".eski")));
    }

    // Runs the replacement script as the program would leave it: after the
    // process `standIn` ends. Returns once it is done.
    void runScript(const QString& newBundle, const QString& work)
    {
        // The script is given this process's number as the program to wait for, so the test can
        // decide when "the program" ends. Sixty seconds is far longer than the test needs.
        QProcess standIn;
        standIn.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(standIn.waitForStarted());
        const QString script = work + QStringLiteral("/degistir.sh");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written afresh even where the updater has already left a copy, so script() can use this
        // helper without an installation before it.
        file.write(Updater::replacementScript());
        file.close();
        // Read before the shell starts, so that the later comparison shows whether the script
        // touched the target too early.
        const QByteArray before = readAll(target() + QStringLiteral("/bundle.json"));

        QProcess shell;
        // Starts from the full system environment so that the script still finds its commands
        // through PATH. MARKER is passed down to whatever the script starts and names the file in
        // this case's own tree.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MARKER"), marker());
        shell.setProcessEnvironment(environment);
        // The arguments stand in the order that installs() expects from the updater: script,
        // process number, new bundle, target, work folder. Changing one place means changing the
        // other.
        shell.start(QStringLiteral("/bin/sh"),
                    {script, QString::number(standIn.processId()), newBundle, target(), work});
        QVERIFY(shell.waitForStarted());
        // While the program runs, the script only waits.
        QVERIFY(!shell.waitForFinished(300));
        QCOMPARE(readAll(target() + QStringLiteral("/bundle.json")), before);
        // Waiting after the kill also collects the child. Until that happens an ended process
        // keeps its number, and a script watching that number could take it for a running one.
        standIn.kill();
        QVERIFY(standIn.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(shell.state() == QProcess::NotRunning, 10000);
        // Asks only that the shell was not ended by a signal. The exit code is left out because
        // this helper also serves situations in which the replacement fails.
        QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    }

private slots:
    void initTestCase()
    {
        m_key = testKey();
        QVERIFY(m_key);
        // The handler applies to the whole process and catches https addresses only. It keeps a
        // real browser from opening, and cleanupTestCase() takes it away again.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_pages, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(temp()));
        // Qt takes its temporary folder from TMPDIR, so the updater's work folders land in this
        // case's tree and workFolders() sees no others.
        qputenv("TMPDIR", QFile::encodeName(temp()));
        // The "running" bundle. Its version is below the 1.1.0 that most cases offer, and its
        // executable differs from the new one by the word it carries.
        QVERIFY(writeBundle(target(), QStringLiteral("1.0.0"), "old"));
        Bundle::setMainPathForTesting(std::optional<QString>(target()));
        m_server = std::make_unique<TestServer>();
        // The server has to exist by now, since its address becomes the feed setting the updater
        // reads.
        Defaults::standard().set(QStringLiteral("guncellemeAdresi"), m_server->url(kFeed));
        m_updater = std::make_unique<Updater>();
        // Kept short so that the stalled download fails quickly, well within the 20 seconds
        // installToTheEnd() allows.
        m_updater->setTimeoutsForTesting({400, 400});
        m_started.clear();
        m_startSucceeds = true;
        m_quits = 0;
        m_pages.opened.clear();
        m_updater->setStarterForTesting(
            [this](const QString& program, const QStringList& arguments, QString* error) {
                // Recorded before the outcome is decided, so a refused start is visible in
                // m_started as well. Nothing is really started; installs() runs the script itself
                // later.
                m_started << (QStringList{program} + arguments);
                if (!m_startSucceeds)
                    *error = QStringLiteral("no shell here");
                return m_startSucceeds;
            },
            [this] { ++m_quits; });
    }

    // A failed check leaves a test function at once, so script() may not have reached the point
    // where it clears the immutable flag. With the flag still set, the temporary tree could not be
    // deleted.
    void cleanup()
    {
        // A file an earlier case made undeletable.
        if (::geteuid() == 0 && QFileInfo::exists(target() + QStringLiteral(".eski")))
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-R"), QStringLiteral("-i"), target() + QStringLiteral(".eski")});
        // The updater goes first, while the server it may still be talking to and the folder it
        // works in exist.
        m_updater.reset();
        m_server.reset();
        Bundle::setMainPathForTesting(std::nullopt);
        qunsetenv("TMPDIR");
        // Set by one row of refusals(). The environment outlives a test case, so later unzip runs
        // would inherit these options if they stayed.
        qunsetenv("UNZIP");
        qunsetenv("UNZIPOPT");
        m_root.reset();
    }

    // Each row changes one property of an otherwise ordinary release, and all of them must
    // install. The digest is accepted in either letter case, and boyut may be absent.
    void installs_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("plain") << "plain";
        QTest::newRow("upper-case sha256") << "upperSha";
        QTest::newRow("no boyut") << "noSize";
        QTest::newRow("relative links inside") << "innerLinks";
        QTest::newRow("modes open to others") << "looseModes";
    }

    void installs()
    {
        QFETCH(QString, variant);
        QList<Entry> entries = bundleEntries(QStringLiteral("1.1.0"));
        // Large enough for several progress reports.
        entries << Entry{QStringLiteral("Quillo.app/veri.bin"), randomBytes(3 << 20), 0644, {}};
        // These links are relative and stay within the bundle. The one named veri goes down into
        // lib and back up, so lib/../veri.bin ends at Quillo.app/veri.bin; a mere ".." in a link
        // is no reason for refusal.
        if (variant == QLatin1String("innerLinks")) {
            entries << Entry{QStringLiteral("Quillo.app/lib/"), {}, 0755, {}}
                    << Entry{QStringLiteral("Quillo.app/lib/gercek"), "x", 0644, {}}
                    << Entry{QStringLiteral("Quillo.app/lib/kisa"), {}, 0777, QStringLiteral("gercek")}
                    << Entry{QStringLiteral("Quillo.app/veri"), {}, 0777, QStringLiteral("lib/../veri.bin")};
        } else if (variant == QLatin1String("looseModes")) {
            // As stored by a careless packer: writable by everyone, set-id.
            for (Entry& e : entries)
                e.mode = e.name.endsWith(QLatin1Char('/')) ? 0777 : e.name.endsWith(QLatin1String("quillo")) ? 04777 : 0666;
            // Added after the loop so that these two keep their own modes. The file's 0622 lets
            // group and others write without being able to read.
            entries << Entry{QStringLiteral("Quillo.app/acik/"), {}, 0777, {}}
                    << Entry{QStringLiteral("Quillo.app/acik/dosya"), "x", 0622, {}};
        }
        const QByteArray archive = zip(entries);
        QVERIFY(!archive.isEmpty());
        m_server->route(kArchive, Response(200, archive));
        const QString sha = variant == QLatin1String("upperSha") ? sha256Hex(archive).toUpper() : sha256Hex(archive);
        offer(archive, QStringLiteral("1.1.0"), {}, sha, std::nullopt, variant != QLatin1String("noSize"));

        // Connected only after offer() has finished, so the states of the check are not in the
        // list and the first one recorded belongs to the installation.
        QList<Updater::State> states;
        connect(m_updater.get(), &Updater::stateChanged, this, [&] { states << m_updater->state(); });
        installToTheEnd();
        QCOMPARE(m_updater->state(), Updater::State::installing());

        // Downloading from 0, growing, then installing.
        QVERIFY(states.size() >= 3);
        QCOMPARE(states.first(), Updater::State::downloading(0));
        // Covers everything between the first and the last state; with three states that is index
        // 1 alone. Fractions must grow strictly, so a repeated report of the same progress fails
        // here too.
        for (qsizetype i = 1; i + 1 < states.size(); ++i) {
            QCOMPARE(states[i].kind(), Kind::Downloading);
            QVERIFY(states[i].fraction() > states[i - 1].fraction() && states[i].fraction() <= 1);
        }
        QCOMPARE(states.last(), Updater::State::installing());

        // Handed to the script, started in a session of its own, then the program quits.
        const QString work = workFolder();
        QVERIFY2(!work.isEmpty(), qPrintable(workFolders().join(',')));
        // A fixed prefix followed by an upper-case UUID, which gives each installation a folder of
        // its own.
        QVERIFY(QFileInfo(work).fileName().contains(QRegularExpression(
            QStringLiteral("^quillo-guncelleme-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))));
        // Qt keeps one hexadecimal digit each for owner, current user, group and others. The mask
        // takes all four, so the comparison also demands that group and others have no rights, as
        // with mode 0700.
        QCOMPARE(QFileInfo(work).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser | QFileDevice::ExeUser);
        const QString newBundle = work + QStringLiteral("/acilan/Quillo.app");
        QCOMPARE(m_started.size(), 1);
        // The whole command line is compared, as the script reads its arguments by position. The
        // process number is that of this test, which plays the running program.
        QCOMPARE(m_started.first(),
                 QStringList({"/usr/bin/setsid", "/bin/sh", work + "/degistir.sh", QString::number(::getpid()),
                              newBundle, target(), work}));
        QCOMPARE(m_quits, 1);
        QCOMPARE(readAll(work + QStringLiteral("/degistir.sh")), Updater::replacementScript());
        // The script is passed to /bin/sh as an argument and therefore needs no execute
        // permission.
        QVERIFY(!(QFileInfo(work + QStringLiteral("/degistir.sh")).permissions() & QFileDevice::ExeOwner));
        // Sorting puts the capital Q before the small letters. The archive is still there because
        // clearing the work folder is left to the script.
        QCOMPARE(entriesUnder(work), QStringList({"Quillo.zip", "acilan", "degistir.sh"}));
        // The starter was a fake, so up to here only preparation has happened and the old bundle
        // must still be complete.
        verifyRunningBundleUntouched();

        // The script does the rest once the program has ended.
        runScript(newBundle, work);
        QCOMPARE(readAll(target() + QStringLiteral("/bundle.json")), bundleJson(QStringLiteral("1.1.0")));
        // Polled, because the reopened bundle runs on its own and may write its marker after the
        // shell has ended.
        QTRY_COMPARE(readAll(marker()), QByteArray("new\n"));
        // The script deletes the folder it was itself started from, together with the archive and
        // the unpacked files.
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(!QFileInfo::exists(target() + QStringLiteral(".eski")));

        // Nobody else may change the installed bundle, whatever modes its archive stored.
        QDirIterator it(target(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList open;
        while (it.hasNext()) {
            // lstat looks at the entry itself and not at what a link points to. Links are left out
            // because their own mode is usually 0777 and grants nothing.
            struct stat info {};
            const QString entry = it.next();
            if (::lstat(QFile::encodeName(entry).constData(), &info) == 0 && !S_ISLNK(info.st_mode)
                && (info.st_mode & (S_IWGRP | S_IWOTH | S_ISUID | S_ISGID)))
                open << entry.mid(target().size() + 1);
        }
        // In the looseModes row the executable was stored as 04777, so the set-user-ID bit and the
        // write bits for group and others must have gone. In acik/dosya the 022 part of 0622 must
        // have gone.
        QVERIFY2(open.isEmpty(), qPrintable(open.join(',')));
        // Tightening the modes must not go so far that the bundle can no longer be started.
        QVERIFY(QFileInfo(target() + QStringLiteral("/quillo")).isExecutable());
    }

    void refusals_data()
    {
        // Each row names one change to a valid release, the text it must fail with and how far the
        // installation got, read from what the work folder still holds.
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<QString>("text");
        // What the work folder holds afterwards: "none" (never made),
        // "empty", or the names left in it.
        QTest::addColumn<QString>("left");

        // Refused by the check: no offer, so nothing to install.
        QTest::newRow("other key") << "otherKey" << kSignatureText << "none";
        QTest::newRow("another file's signature") << "otherSignature" << kSignatureText << "none";
        QTest::newRow("adres changed after signing") << "adresChanged" << kSignatureText << "none";
        QTest::newRow("malformed signature") << "malformedSignature" << kSignatureText << "none";
        QTest::newRow("empty signature") << "emptySignature" << kSignatureText << "none";
        // Refused before anything is fetched.
        QTest::newRow("http elsewhere") << "httpElsewhere" << kAddressText << "none";
        // The part before the @ is a user name and the host comes after it. An address that merely
        // begins with a loopback number is therefore not a local one, and plain http is refused.
        QTest::newRow("loopback as user info") << "userInfo" << kAddressText << "none";
        // The address contains a space. It is signed correctly, so the check offers it and the
        // refusal comes from install().
        QTest::newRow("adres no URL") << "notUrl" << kAddressText << "none";
        // Refused by the download: nothing of it stays.
        QTest::newRow("404") << "404" << kServerText << "empty";
        QTest::newRow("redirect to http elsewhere") << "redirect" << kServerText << "empty";
        // The manifest announces one byte less than the server sends, while the digest is right.
        // The size alone must stop it.
        QTest::newRow("past boyut") << "pastSize" << kChecksumText << "empty";
        QTest::newRow("endless body") << "endless" << kChecksumText << "empty";
        QTest::newRow("stall") << "stall" << kConnectionText << "empty";
        QTest::newRow("cut off") << "cutOff" << kConnectionText << "empty";
        // Refused after the download.
        QTest::newRow("wrong sha256") << "wrongSha" << kChecksumText << "Quillo.zip";
        // The file is served with its true digest, so it passes the checksum and fails only in
        // unzip. The folder acilan exists by then, as in all rows that get this far.
        QTest::newRow("not a zip") << "notZip" << kUnzipText << "Quillo.zip,acilan";
        QTest::newRow("../ entries") << "dotDot" << kUnzipText << "Quillo.zip,acilan";
        QTest::newRow("../ entries, \"-:\" in UNZIP") << "dotDotEnvironment" << kUnzipText << "Quillo.zip,acilan";
        QTest::newRow("an entry twice") << "twice" << kUnzipText << "Quillo.zip,acilan";
        QTest::newRow("Quillo.app a link") << "appLink" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("link to /etc") << "linkEtc" << kBundleText << "Quillo.zip,acilan";
        // Seen from the folder Quillo.app, ".." is acilan and "../.." is the work folder, so the
        // link leaves the bundle.
        QTest::newRow("link climbing out") << "linkUp" << kBundleText << "Quillo.zip,acilan";
        // Here s points to its own folder and t to s/s/../.. . Cancelling names as text gives
        // Quillo.app, which looks harmless. Followed step by step, s/s is still Quillo.app and the
        // two ".." then lead to the work folder, so links have to be resolved and not just read.
        QTest::newRow("links chained out") << "linkChain" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("dangling link") << "linkDangling" << kBundleText << "Quillo.zip,acilan";
        // In the work folder, "../.." followed by acilan/Quillo.app/quillo finds the file. Once
        // the bundle is moved to apps, "../.." is the root of the tree, which has no acilan.
        QTest::newRow("link out and back in") << "linkOutAndIn" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("link in a closed folder") << "linkHidden" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("no executable") << "noExecutable" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("executable not executable") << "notExecutable" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("executable a folder") << "executableFolder" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("bundle not at the top") << "nested" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("wrong id") << "wrongId" << kBundleText << "Quillo.zip,acilan";
        // The two versions are numerically equal, yet the bundle must carry exactly the text that
        // was signed.
        QTest::newRow("1.4.0 for 1.4") << "longerVersion" << kBundleText << "Quillo.zip,acilan";
        QTest::newRow("bundle.json not JSON") << "infoNotJson" << kBundleText << "Quillo.zip,acilan";
    }

    void refusals()
    {
        QFETCH(QString, tamper);
        QFETCH(QString, text);
        QFETCH(QString, left);

        // Not constant, because one row offers another version. The manifest built further down
        // uses whatever value it has by then.
        QString surum = QStringLiteral("1.1.0");
        QList<Entry> entries = bundleEntries(surum);
        // Exchanges the entry of that name in place, keeping the order of the archive. An unknown
        // name changes nothing.
        const auto replace = [&entries](const QString& name, const Entry& by) {
            for (Entry& e : entries) {
                if (e.name == name)
                    e = by;
            }
        };
        if (tamper == "twice")
            entries << Entry{QStringLiteral("Quillo.app/bundle.json"), "{}", 0644, {}};
        else if (tamper == "dotDot" || tamper == "dotDotEnvironment")
            entries << Entry{QStringLiteral("../../../kacak"), "x", 0644, {}};
        // unzip's own variables for default options, which would let that entry out.
        if (tamper == "dotDotEnvironment") {
            qputenv("UNZIP", "-:");
            qputenv("UNZIPOPT", "-:");
        }
        else if (tamper == "appLink")
            entries = {{"gercek/", {}, 0755, {}},
                       {"gercek/quillo", markerExecutable("new"), 0755, {}},
                       {"gercek/bundle.json", bundleJson(surum), 0644, {}},
                       {"Quillo.app", {}, 0777, "gercek"}};
        else if (tamper == "linkEtc")
            entries << Entry{QStringLiteral("Quillo.app/lib"), {}, 0777, QStringLiteral("/etc")};
        else if (tamper == "linkUp")
            entries << Entry{QStringLiteral("Quillo.app/lib"), {}, 0777, QStringLiteral("../..")};
        else if (tamper == "linkChain")
            entries << Entry{QStringLiteral("Quillo.app/s"), {}, 0777, QStringLiteral(".")}
                    << Entry{QStringLiteral("Quillo.app/t"), {}, 0777, QStringLiteral("s/s/../..")};
        else if (tamper == "linkDangling")
            entries << Entry{QStringLiteral("Quillo.app/lib"), {}, 0777, QStringLiteral("yok")};
        // Inside the bundle where it was unpacked, but not once it is moved.
        else if (tamper == "linkOutAndIn")
            entries << Entry{QStringLiteral("Quillo.app/lib"), {}, 0777, QStringLiteral("../../acilan/Quillo.app/quillo")};
        // A folder its owner may not list hides what it holds.
        else if (tamper == "linkHidden")
            entries << Entry{QStringLiteral("Quillo.app/kapali/"), {}, 0, {}}
                    << Entry{QStringLiteral("Quillo.app/kapali/lib"), {}, 0777, QStringLiteral("/etc")};
        else if (tamper == "noExecutable")
            entries.removeAt(1);
        else if (tamper == "notExecutable")
            replace("Quillo.app/quillo", {"Quillo.app/quillo", markerExecutable("new"), 0644, {}});
        else if (tamper == "executableFolder")
            replace("Quillo.app/quillo", {"Quillo.app/quillo/", {}, 0755, {}});
        else if (tamper == "nested")
            for (Entry& e : entries)
                e.name.prepend(QStringLiteral("paket/"));
        else if (tamper == "wrongId")
            replace("Quillo.app/bundle.json", {"Quillo.app/bundle.json", bundleJson(surum, "app.quillo.Baska"), 0644, {}});
        else if (tamper == "longerVersion") {
            // The signed manifest says 1.4 while the bundle inside the archive says 1.4.0.
            surum = QStringLiteral("1.4");
            replace("Quillo.app/bundle.json", {"Quillo.app/bundle.json", bundleJson("1.4.0"), 0644, {}});
        } else if (tamper == "infoNotJson")
            replace("Quillo.app/bundle.json", {"Quillo.app/bundle.json", "id=app.quillo.Quillo", 0644, {}});

        QByteArray archive = tamper == "notZip" ? QByteArray("PK but not really a zip") : zip(entries);
        QVERIFY(!archive.isEmpty());
        QString adres = m_server->url(kArchive);
        // Left empty, these two mean the archive's true digest and length; only the rows that lie
        // about them set a value.
        std::optional<QString> sha;
        std::optional<qint64> size;
        Response served(200, archive);
        if (tamper == "httpElsewhere")
            adres = QStringLiteral("http://evil.example/Quillo.zip");
        else if (tamper == "userInfo")
            adres = QStringLiteral("http://127.0.0.1@evil.example/Quillo.zip");
        else if (tamper == "notUrl")
            adres = m_server->url("/Quillo 1.1.0.zip");
        else if (tamper == "404")
            served = Response(404, "nothing here");
        else if (tamper == "redirect")
            served = Response(302).header("Location", "http://evil.example/Quillo.zip");
        else if (tamper == "pastSize")
            size = archive.size() - 1;
        else if (tamper == "endless") {
            // The body never ends by itself, so the download has to stop once it passes the
            // announced 100000 bytes. Without that limit the case would run into the timeout.
            served = Response(200).endlessly();
            size = 100000;
        } else if (tamper == "stall")
            served = Response(200, archive).stalling(100);
        else if (tamper == "cutOff")
            served = Response(200, archive).closing(100);
        else if (tamper == "wrongSha")
            sha = sha256Hex(archive + "x");
        m_server->route(kArchive, served);

        // Manifests that are refused by the check itself.
        const QString digest = sha.value_or(sha256Hex(archive));
        // Begins as a valid manifest, and the rows below then spoil one thing each. It is served
        // only in the signature branch; the other rows get their manifest from offer().
        QJsonObject manifest = signedManifest(surum, adres, digest, m_key.get());
        if (tamper == "otherKey")
            manifest = signedManifest(surum, adres, digest, otherKey().get());
        else if (tamper == "otherSignature")
            manifest.insert("imza", QString::fromLatin1(sign(m_key.get(), message(surum, adres + "x", digest))));
        else if (tamper == "adresChanged")
            manifest.insert("adres", m_server->url("/baska.zip"));
        else if (tamper == "malformedSignature")
            manifest.insert("imza", manifest.value("imza").toString().replace(0, 2, "**"));
        else if (tamper == "emptySignature")
            manifest.insert("imza", "");
        // Both conditions are needed. The rows with a bad address also leave no work folder, but
        // their signature is good, so they must be offered first and then refused by install().
        if (left == QLatin1String("none") && text == kSignatureText) {
            m_server->route(kFeed, Response(200, json(manifest)));
            checkNow();
            QCOMPARE(m_updater->state(), Updater::State::failed(text));
            // After a failed check there is no offer, so this call must neither fetch nor start
            // anything; the checks below confirm it.
            m_updater->install();
        } else {
            offer(archive, surum, adres, sha, size);
            installToTheEnd();
            QVERIFY2(m_updater->state().message().startsWith(text), qPrintable(m_updater->state().message()));
        }
        QCOMPARE(m_updater->state().kind(), Kind::Failed);

        // Nothing replaced, nothing started, nothing of the program ended.
        QVERIFY(m_started.isEmpty());
        QCOMPARE(m_quits, 0);
        verifyRunningBundleUntouched();
        QVERIFY(m_pages.opened.isEmpty());
        // One request at most: a failed download is not tried again, and a bad address never
        // reaches the server.
        QCOMPARE(m_server->count(kArchive), left == QLatin1String("none") ? 0 : 1);
        if (left == QLatin1String("none")) {
            QVERIFY(workFolders().isEmpty());
        } else {
            const QString work = workFolder();
            QVERIFY2(!work.isEmpty(), qPrintable(workFolders().join(',')));
            // "empty" means the folder was made and the partial download removed from it.
            // Otherwise the sorted names joined by commas must match the row.
            QCOMPARE(entriesUnder(work).join(','), left == QLatin1String("empty") ? QString() : left);
        }
        // The hostile entry climbs three levels from where it is unpacked: from acilan to the work
        // folder, to tmp, to the root of the tree. This is where it would have landed.
        QVERIFY(!QFileInfo::exists(root(QStringLiteral("kacak"))));
    }

    void elsewhereTheDownloadPageOpens_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("text");
        QTest::newRow("not a bundle") << "none"
                                      << QString::fromUtf8("Bu kurulum kendini güncelleyemiyor; yeni sürüm indirme sayfasında.");
        QTest::newRow("folder not writable") << "readOnly"
                                             << QString::fromUtf8("Bu hesapla %1 klasörüne yazılamıyor; yeni sürüm indirme sayfasında.");
    }

    void elsewhereTheDownloadPageOpens()
    {
        QFETCH(QString, place);
        QFETCH(QString, text);
        // The archive is offered but never routed, because the installation has to give up before
        // it asks for it.
        offer(zip(bundleEntries(QStringLiteral("1.1.0"))));
        QString folder;
        if (place == QLatin1String("none")) {
            Bundle::setMainPathForTesting(std::optional<QString>());
        } else if (::geteuid() == 0) {
            // File modes do not bind the superuser; this folder is closed to it too.
            folder = QStringLiteral("/proc/1");
            // Confirms the assumption about this folder first, so that the case cannot pass for
            // another reason.
            QVERIFY(!Bundle::folderWritable(folder));
            Bundle::setMainPathForTesting(std::optional<QString>(folder + QStringLiteral("/Quillo.app")));
        } else {
            // Without superuser rights it is enough to take the write permission from the folder
            // that holds the bundle; the bundle's own modes stay as they are.
            folder = root(QStringLiteral("apps"));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // The state is compared right afterwards without waiting, so this refusal has to happen
        // within the call itself.
        m_updater->install();
        // The path stands apart as its own left-to-right run.
        const QString shown = QChar(0x2068) + folder + QChar(0x2069);
        // The text for a program outside a bundle has no %1, so the path is put in only when there
        // is a folder to name.
        QCOMPARE(m_updater->state(), Updater::State::failed(folder.isEmpty() ? text : text.arg(shown)));
        // Opened once, over https, which is why the recorder receives it. The folder in the
        // address is the one that holds the feed.
        QCOMPARE(m_pages.opened, QList<QUrl>({QUrl(QStringLiteral("https://127.0.0.1/quillo/"))}));
        QVERIFY(workFolders().isEmpty());
        QCOMPARE(m_server->count(kArchive), 0);
        // Gives the write permission back so that cleanup() can delete the tree; in the rows that
        // did not change the folder it does no harm.
        QFile::setPermissions(root(QStringLiteral("apps")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                | QFileDevice::ExeOwner);
    }

    void onlyAnOfferInstalls_data()
    {
        // Stored as int so that the enum does not have to be registered with Qt's meta-type system
        // for use in a data table.
        QTest::addColumn<int>("kind");
        QTest::newRow("idle") << int(Kind::Idle);
        QTest::newRow("up to date") << int(Kind::UpToDate);
        QTest::newRow("failed") << int(Kind::Failed);
        QTest::newRow("checking") << int(Kind::Checking);
    }

    void onlyAnOfferInstalls()
    {
        QFETCH(int, kind);
        const Updater::State states[] = {Updater::State::idle(), Updater::State::upToDate(),
                                         Updater::State::failed("x"), Updater::State::checking()};
        Updater::State state;
        // Picks the state by its kind, so the order of the array and the order of the rows are
        // independent of each other.
        for (const Updater::State& s : states) {
            if (int(s.kind()) == kind)
                state = s;
        }
        // Set directly, without a check, so that even the passing state "checking" can be held
        // still while install() is called.
        m_updater->setState(state);
        m_updater->install();
        // Compares the full state and not just its kind, so the failure text "x" must survive as
        // well.
        QCOMPARE(m_updater->state(), state);
        QVERIFY(workFolders().isEmpty());
        QVERIFY(m_pages.opened.isEmpty());
    }

    void oneInstallationAtATime()
    {
        const QByteArray archive = zip(bundleEntries(QStringLiteral("1.1.0")));
        // The answer is held back until release(), which keeps the download open for as long as
        // the test needs.
        m_server->route(kArchive, Response(200, archive).held());
        offer(archive);
        m_updater->install();
        // Waits for the request to arrive, so the second call below surely meets an installation
        // under way.
        QTRY_COMPARE(m_server->count(kArchive), 1);
        QCOMPARE(m_updater->state(), Updater::State::downloading(0));
        // A second press and a check meanwhile change nothing.
        m_updater->install();
        const qsizetype manifests = m_server->count(kFeed);
        // Returns only when the check calls back, so check() must do so even when it declines to
        // run. The unchanged count then shows that the feed was not fetched.
        checkNow();
        QCOMPARE(m_server->count(kFeed), manifests);
        QCOMPARE(m_updater->state(), Updater::State::downloading(0));

        m_server->release(kArchive);
        QTRY_COMPARE_WITH_TIMEOUT(m_started.size(), 1, 15000);
        // Still one request and one work folder: the second press was dropped and not queued for
        // later.
        QCOMPARE(m_server->count(kArchive), 1);
        QCOMPARE(workFolders().size(), 1);
    }

    void scriptThatCannotStart()
    {
        const QByteArray archive = zip(bundleEntries(QStringLiteral("1.1.0")));
        m_server->route(kArchive, Response(200, archive));
        offer(archive);
        // Everything before the start goes well, so this reaches the last step at which the
        // installation can still fail.
        m_startSucceeds = false;
        installToTheEnd();
        // Polled because the starter's call is recorded before the failed state is set. The text
        // names the shell between isolation marks and ends with the reason the starter gave.
        QTRY_COMPARE(m_updater->state(),
                     Updater::State::failed(QString::fromUtf8("“\u2068/bin/sh\u2069” başlatılamadı: no shell here")));
        // The program must go on running when no script is there to finish the work and reopen it.
        QCOMPARE(m_quits, 0);
        verifyRunningBundleUntouched();
    }

    // The replacement script on its own

    void script_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QByteArray>("runs");    // the marker the reopened bundle writes, or nothing
        QTest::addColumn<QString>("version");    // in the target's bundle.json afterwards, or none
        QTest::newRow("replaced") << "ok" << QByteArray("new\n") << "1.1.0";
        // There is no new bundle to copy, so the script has to put the old one back from its
        // backup and reopen it.
        QTest::newRow("copy fails: the old one back") << "noNew" << QByteArray("old\n") << "1.0.0";
        // A valid new bundle is at hand, but with nothing to replace the script installs nothing
        // and opens nothing.
        QTest::newRow("no target") << "noTarget" << QByteArray() << "";
        QTest::newRow("a backup that cannot be removed") << "staleBackup" << QByteArray("old\n") << "1.0.0";
    }

    void script()
    {
        QFETCH(QString, situation);
        QFETCH(QByteArray, runs);
        QFETCH(QString, version);
        const QString work = temp() + QStringLiteral("/quillo-guncelleme-TEST");
        const QString newBundle = work + QStringLiteral("/acilan/Quillo.app");
        // Made separately, because the row without a new bundle needs the folder too: runScript()
        // writes the script into it.
        QVERIFY(QDir().mkpath(work));
        if (situation != QLatin1String("noNew"))
            QVERIFY(writeBundle(newBundle, QStringLiteral("1.1.0"), "new"));
        if (situation == QLatin1String("noTarget"))
            QVERIFY(QDir(target()).removeRecursively());

        // A backup left from an earlier run that this one cannot remove: the
        // move aside fails, and the running bundle must stay as it is.
        const QString stale = target() + QStringLiteral(".eski");
        QString locked;
        if (situation == QLatin1String("staleBackup")) {
            QVERIFY(writeBundle(stale, QStringLiteral("0.9"), "stale"));
            locked = stale + QStringLiteral("/kilitli");
            QVERIFY(QDir().mkpath(locked));
            QFile(locked + QStringLiteral("/dosya")).open(QIODevice::WriteOnly);
            // The superuser ignores file modes, so the file is made immutable instead. For others
            // it is enough to close the folder, as deleting a file takes write permission on the
            // folder that holds it.
            const bool closed = ::geteuid() == 0
                ? QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked + QStringLiteral("/dosya")}) == 0
                : QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // Not all file systems and containers allow the immutable flag. Without a truly
            // undeletable file the case would prove nothing, so it is skipped.
            if (!closed)
                QSKIP("no way to make a file undeletable here");
        }

        runScript(newBundle, work);
        if (!runs.isEmpty())
            QTRY_COMPARE(readAll(marker()), runs);
        if (version.isEmpty()) {
            QVERIFY(!QFileInfo::exists(target()));
        } else {
            QCOMPARE(readAll(target() + QStringLiteral("/bundle.json")), bundleJson(version));
            // The marker ends with a line break and the word inside the executable does not, so
            // "new\n" is trimmed to "new" before comparing.
            QCOMPARE(readAll(target() + QStringLiteral("/quillo")), markerExecutable(runs.trimmed()));
        }
        // The work folder goes in all situations, whether or not the replacement succeeded.
        QVERIFY(!QFileInfo::exists(work));
        if (situation == QLatin1String("staleBackup")) {
            // The old backup is still there, which shows that the script really met the obstacle.
            // The lock is then lifted so that the temporary tree can be deleted.
            QVERIFY(QFileInfo::exists(stale));
            if (::geteuid() == 0)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), locked + QStringLiteral("/dosya")});
            else
                QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            QVERIFY(!QFileInfo::exists(stale));
        }
        // Where nothing should be reopened there is nothing to wait for, so this looks once after
        // the shell has ended.
        if (runs.isEmpty())
            QVERIFY(!QFileInfo::exists(marker()));
    }
};

// The classes with Q_OBJECT are defined in this source file and not in a header, so their
// generated code has to be included at its end.
QUILLO_TEST_MAIN(UpdaterInstallTest)
#include "test_updater_install.moc"
