// The updater's check: versions, addresses, the manifest and its signature,
// the fetch against a local server, and the scheduling of automatic checks.
#include "UpdateFixtures.h"
#include "support/TestMain.h"

#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "updater/Fetch.h"
#include "updater/Updater.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>

using namespace UpdateFixtures;
using Kind = Updater::State::Kind;

// Lets states and responses be stored in a QVariant, which test data columns are built on.
Q_DECLARE_METATYPE(Updater::State)
Q_DECLARE_METATYPE(UpdateFixtures::Response)

namespace {

// Serves both as the route's key and as the path the request is expected to have.
const QByteArray kFeed = "/quillo/surum.json";
// 64 hex digits, the right shape for a SHA-256. The checks tested here download no archive, so it
// need not match one.
const QString kSha = QStringLiteral("ab").repeated(32);
// These texts are what the user sees in the failed state and are compared literally, so rewording
// one in the updater means changing it here.
const QString kSignatureText = QString::fromUtf8("Sürüm bilgisi doğrulanamadı; güncelleme yapılmadı.");
const QString kServerText = QString::fromUtf8("Güncelleme sunucusuna ulaşılamadı.");
const QString kConnectionText = QString::fromUtf8("İnternet bağlantısı yok ya da sunucu yanıt vermedi.");
const QString kUnreadable = QString::fromUtf8("Sürüm bilgisi okunamadı: ");

// JSON written with single quotes, for readability.
QByteArray j(const char* text)
{
    // Replaces every single quote, so the text itself cannot contain an apostrophe.
    return QByteArray(text).replace('\'', '"');
}

// A release signed with the test key over its own fields, so it verifies until a field is changed
// afterwards. The address stays the same whatever version is passed.
Updater::Release release(const QString& surum = QStringLiteral("1.1.0"))
{
    Updater::Release r;
    r.surum = surum;
    r.adres = QStringLiteral("https://quillo.app/Quillo-1.1.0.zip");
    r.sha256 = kSha;
    r.imza = QString::fromLatin1(sign(testKey().get(), r.signedMessage()));
    return r;
}

} // namespace

// Each data row gets a fresh server and updater from init(), while the folder and the key are
// shared. State that outlives a row sits in the settings and in the bundle on disk, and init()
// resets what the tests depend on.
class UpdaterTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Updater> m_updater;
    // The deleter is a function pointer, so Key has no default constructor and needs one even
    // while it is null.
    Key m_key{nullptr, &EVP_PKEY_free};

    QString bundlePath() const { return m_dir.filePath(QStringLiteral("apps/Quillo.app")); }

    void offer(const QString& surum, const QString& adres = QStringLiteral("https://quillo.app/Quillo.zip"))
    {
        // Signed with the test key, so a check against it ends as Available or UpToDate, depending
        // only on the version.
        m_server->route(kFeed, Response(200, json(signedManifest(surum, adres, kSha, m_key.get()))));
    }

    // Runs one check to its end.
    void checkNow(bool userInitiated, Updater* updater = nullptr)
    {
        Updater& u = updater ? *updater : *m_updater;
        // Completion is signalled by the callback rather than by a state, because a check may end
        // in the state it began with. The wait runs the event loop that both the updater and the
        // server need.
        bool done = false;
        u.check(userInitiated, [&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
    }

private slots:
    void initTestCase()
    {
        // Makes the type known by name at run time, which recording signal arguments of this type
        // relies on.
        qRegisterMetaType<Updater::State>();
        m_key = testKey();
        // testKey() gives null for a key it cannot parse; stopping here avoids confusing signature
        // failures in every later test.
        QVERIFY(m_key);
    }

    void init()
    {
        // The server comes first because its port is part of the feed address stored below.
        m_server = std::make_unique<TestServer>();
        // Written anew each time, since some tests overwrite bundle.json. The version 1.0.0 is the
        // one offered versions are compared with.
        QVERIFY(writeBundle(bundlePath(), QStringLiteral("1.0.0"), "old"));
        Bundle::setMainPathForTesting(std::optional<QString>(bundlePath()));
        Defaults::standard().set(QStringLiteral("guncellemeAdresi"), m_server->url(kFeed));
        // A date or switch left by an earlier row would change what the next updater starts with.
        Defaults::standard().remove(QStringLiteral("guncellemeSonDenetim"));
        Defaults::standard().remove(QStringLiteral("guncellemeOtomatik"));
        // Created after the settings are in place, because an updater picks up the last check date
        // when it is made.
        m_updater = std::make_unique<Updater>();
        // Short limits let the stalling responses fail well within the 15 seconds checkNow()
        // waits.
        m_updater->setTimeoutsForTesting({400, 400});
    }

    void cleanup()
    {
        // The updater goes before the server, so a request still running does not see its server
        // vanish first.
        m_updater.reset();
        m_server.reset();
        Bundle::setMainPathForTesting(std::nullopt);
    }

    // Versions and addresses

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // A missing piece counts as 0, so the shorter version is padded to 1.2.0.
        QTest::newRow("trailing zero") << "1.2" << "1.2.0" << 0;
        // As text "1.10" would sort before "1.9"; as numbers 10 is greater than 9.
        QTest::newRow("numbers, not text") << "1.10" << "1.9" << 1;
        // The pieces are "2" and "0-beta". The second is no whole number and counts as 0, so a
        // beta is not older than its final version.
        QTest::newRow("suffix counts 0") << "2.0-beta" << "2.0" << 0;
        QTest::newRow("longer is newer") << "1.2.1" << "1.2" << 1;
        QTest::newRow("older") << "1.2" << "1.2.1" << -1;
        // Were the empty piece counted as 0, this would be 1.0.2 and older than 1.2.
        QTest::newRow("empty pieces dropped") << "1..2" << "1.2" << 0;
        QTest::newRow("leading dot") << ".3" << "3" << 0;
        QTest::newRow("plus sign") << "+3" << "3" << 0;
        QTest::newRow("minus sign") << "-1" << "0" << -1;
        // The lone sign is not empty, so it stays as a piece and counts as 0, giving 0.1. Dropped
        // like an empty piece, it would leave 1.
        QTest::newRow("sign alone") << "+.1" << "0.1" << 0;
        QTest::newRow("letters") << "3b" << "0" << 0;
        // The blank is not trimmed, so the piece is no number and counts as 0.
        QTest::newRow("space") << " 1" << "0" << 0;
        // This is 2^63, one more than a signed 64-bit number holds. It counts as 0 instead of
        // wrapping or stopping at the maximum, which the next row shows is still accepted.
        QTest::newRow("overflow counts 0") << "9223372036854775808" << "0" << 0;
        QTest::newRow("largest") << "9223372036854775807" << "9223372036854775806" << 1;
        // With no pieces at all, both sides are filled up with zeros.
        QTest::newRow("empty text") << "" << "0.0" << 0;
        QTest::newRow("empty against positive") << "" << "0.0.1" << -1;
        // Arabic-Indic digits are digits to Unicode but count as 0 here.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("١.٢") << "0" << 0;
    }

    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(Updater::compare(a, b), expected);
        // Swapping the arguments must flip the sign, so each row covers both orders.
        QCOMPARE(Updater::compare(b, a), -expected);
    }

    void allowed_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("expected");
        QTest::newRow("https") << "https://quillo.app/quillo/surum.json" << true;
        // Scheme and host are case-insensitive in a URL, so capitals make no difference.
        QTest::newRow("https, capitals") << "HTTPS://Quillo.App/x" << true;
        QTest::newRow("loopback with port") << "http://127.0.0.1:8080/x" << true;
        QTest::newRow("localhost") << "http://localhost/x" << false;
        QTest::newRow("IPv6 loopback") << "http://[::1]/x" << false;
        QTest::newRow("other host") << "http://quillo.app/x" << false;
        // Everything before the "@" is user info, so the host is evil.example. The next row is the
        // reverse, where the host really is 127.0.0.1.
        QTest::newRow("loopback as user info") << "http://127.0.0.1@evil.example/x" << false;
        QTest::newRow("user info before loopback") << "http://evil.example@127.0.0.1/x" << true;
        // The host must match whole, not merely begin with the loopback address.
        QTest::newRow("loopback prefix") << "http://127.0.0.1.evil.example/x" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("no authority") << "https:x" << false;
        // A relative address has a host but no scheme, and both are needed.
        QTest::newRow("no scheme") << "//127.0.0.1/x" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }

    void allowed()
    {
        QFETCH(QString, url);
        QFETCH(bool, expected);
        // Strict parsing keeps QUrl from repairing a malformed address into one that would pass.
        QCOMPARE(Updater::allowed(QUrl(url, QUrl::StrictMode)), expected);
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("followed");
        QTest::newRow("https to https") << "https://quillo.app/a" << "https://cdn.example/b" << true;
        // The target would be allowed as a feed address, but a chain that began with https may not
        // drop to http.
        QTest::newRow("https to loopback http") << "https://quillo.app/a" << "http://127.0.0.1/b" << false;
        QTest::newRow("https to http elsewhere") << "https://quillo.app/a" << "http://cdn.example/b" << false;
        // From loopback http both https and loopback http may follow, so a local server can
        // redirect to itself, even on another path.
        QTest::newRow("loopback http to https") << "http://127.0.0.1:9/a" << "https://quillo.app/b" << true;
        QTest::newRow("loopback http to itself") << "http://127.0.0.1:9/a" << "http://127.0.0.1:9/b" << true;
        QTest::newRow("loopback http elsewhere") << "http://127.0.0.1:9/a" << "http://cdn.example/b" << false;
        QTest::newRow("https to a file") << "https://quillo.app/a" << "file:///etc/passwd" << false;
    }

    void redirects()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, followed);
        QCOMPARE(Fetch::mayRedirect(QUrl(from), QUrl(to)), followed);
    }

    void feedAddress_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QString>("expected");
        // The fallback expected whenever the setting is absent, of the wrong type or not an
        // allowed address.
        const QString builtIn = QStringLiteral("https://127.0.0.1/quillo/surum.json");
        QTest::newRow("absent") << QVariant() << builtIn;
        QTest::newRow("loopback http") << QVariant("http://127.0.0.1:9/s.json") << "http://127.0.0.1:9/s.json";
        QTest::newRow("https") << QVariant("https://mirror.example/s.json") << "https://mirror.example/s.json";
        QTest::newRow("http elsewhere") << QVariant("http://mirror.example/s.json") << builtIn;
        // The blank makes the address invalid; it is not silently encoded as %20.
        QTest::newRow("no URL") << QVariant("http://127.0.0.1:9/a b") << builtIn;
        QTest::newRow("not a text") << QVariant(qlonglong(7)) << builtIn;
    }

    void feedAddress()
    {
        QFETCH(QVariant, setting);
        QFETCH(QString, expected);
        // An invalid QVariant stands for a missing setting, and init() has stored one that must be
        // removed first.
        if (setting.isValid())
            Defaults::standard().set(QStringLiteral("guncellemeAdresi"), setting);
        else
            Defaults::standard().remove(QStringLiteral("guncellemeAdresi"));
        QCOMPARE(Updater::feedURL().toString(), expected);
    }

    void runningVersion_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QByteArray(j("{'id':'x','version':'2.3'}")) << "2.3";
        // The version must be a JSON text. A number is not converted, so 2.3 reads as "0", the
        // same as a missing version.
        QTest::newRow("number") << QByteArray(j("{'id':'x','version':2.3}")) << "0";
        QTest::newRow("absent") << QByteArray(j("{'id':'x'}")) << "0";
        QTest::newRow("not JSON") << QByteArray("version=2.3") << "0";
    }

    void runningVersion()
    {
        QFETCH(QByteArray, info);
        QFETCH(QString, expected);
        QFile file(bundlePath() + QStringLiteral("/bundle.json"));
        // Truncating matters because init() has already written a longer file, whose tail would
        // otherwise remain.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(info);
        file.close();
        QCOMPARE(Updater::currentVersion(), expected);
        // Outside a bundle, the build's own version.
        Bundle::setMainPathForTesting(std::optional<QString>());
        QCOMPARE(Updater::currentVersion(), QStringLiteral(QUILLO_VERSION));
    }

    // The manifest

    void strictBase64_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("padded") << QByteArray("AAA=") << true;
        QTest::newRow("two pads") << QByteArray("AA==") << true;
        QTest::newRow("empty") << QByteArray("") << true;
        // Three characters carry two whole bytes, yet without the "=" the text is refused.
        QTest::newRow("unpadded") << QByteArray("AAA") << false;
        QTest::newRow("pad inside") << QByteArray("AA=A") << false;
        QTest::newRow("three pads") << QByteArray("A===") << false;
        QTest::newRow("leading blank") << QByteArray(" AAAA") << false;
        // Qt's lenient decoding would skip the line break; here a single stray character makes the
        // text invalid.
        QTest::newRow("line break") << QByteArray("AAAA\n") << false;
        QTest::newRow("line break inside") << QByteArray("AA\nAA==") << false;
        QTest::newRow("URL alphabet") << QByteArray("-_-_") << false;
        // "AB" holds 12 bits, of which 8 form the byte and 4 are left over. B ends in 0001, so
        // those are not zero, and "AA==" is the one accepted spelling of that byte.
        QTest::newRow("non-canonical end") << QByteArray("AB==") << false;
    }

    void strictBase64()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, decodes);
        QCOMPARE(Updater::decodeBase64Strictly(text).has_value(), decodes);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("fault"); // empty: readable
        // The signature is well-formed base64 but signs nothing. Decoding accepts it because it
        // checks form only; verify() is a separate step.
        const QByteArray base = j("'surum':'1.4','adres':'https://x/y.zip','sha256':'00','imza':'AA=='");
        QTest::newRow("required only") << "{" + base + "}" << "";
        // Unknown keys are ignored whatever their type, and "SURUM" does not count as "surum"
        // because names are case-sensitive.
        QTest::newRow("extra keys") << "{" + base + j(",'yeni':[1,{'a':null}],'SURUM':5}") << "";
        // A null in an optional field is the same as leaving it out.
        QTest::newRow("optional nulls") << "{" + base + j(",'boyut':null,'tarih':null,'notlar':null,'notlarDil':null}") << "";
        QTest::newRow("all optional") << "{" + base + j(",'boyut':12,'tarih':'2024-05-01','notlar':['a'],'notlarDil':{'en':['b']}}") << "";
        QTest::newRow("no imza") << QByteArray(j("{'surum':'1','adres':'https://x','sha256':'0'}")) << QString::fromUtf8("“imza” alanı yok");
        // In a required field null is reported as missing, not as a wrong type.
        QTest::newRow("imza null") << QByteArray(j("{'surum':'1','adres':'https://x','sha256':'0','imza':null}")) << QString::fromUtf8("“imza” alanı yok");
        QTest::newRow("imza a number") << QByteArray(j("{'surum':'1','adres':'https://x','sha256':'0','imza':5}")) << QString::fromUtf8("“imza” alanının türü yanlış");
        QTest::newRow("surum a number") << QByteArray(j("{'surum':1.4,'adres':'https://x','sha256':'0','imza':''}")) << QString::fromUtf8("“surum” alanının türü yanlış");
        QTest::newRow("boyut text") << "{" + base + j(",'boyut':'12'}") << QString::fromUtf8("“boyut” alanının türü yanlış");
        QTest::newRow("boyut fraction") << "{" + base + j(",'boyut':1.5}") << QString::fromUtf8("“boyut” alanının türü yanlış");
        // 2^63 does not fit a signed 64-bit number, so it is refused instead of being rounded or
        // cut down.
        QTest::newRow("boyut past 64 bits") << "{" + base + j(",'boyut':9223372036854775808}") << QString::fromUtf8("“boyut” alanının türü yanlış");
        QTest::newRow("a note not text") << "{" + base + j(",'notlar':['a',2]}") << QString::fromUtf8("“notlar” alanının türü yanlış");
        QTest::newRow("notes per language a list") << "{" + base + j(",'notlarDil':['a']}") << QString::fromUtf8("“notlarDil” alanının türü yanlış");
        // The type is checked at every level: the object itself, each language's list and each
        // note in it.
        QTest::newRow("a language's notes not a list") << "{" + base + j(",'notlarDil':{'en':'a'}}") << QString::fromUtf8("“notlarDil” alanının türü yanlış");
        QTest::newRow("an array") << QByteArray("[1]") << QString::fromUtf8("yanıt bir JSON nesnesi değil");
        QTest::newRow("not JSON") << QByteArray("<html>") << QString::fromUtf8("yanıt bir JSON nesnesi değil");
        QTest::newRow("trailing text") << "{" + base + "} x" << QString::fromUtf8("yanıt bir JSON nesnesi değil");
    }

    void decode()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, fault);
        QString why;
        const std::optional<Updater::Release> decoded = Updater::Release::decode(body, &why);
        // An empty expected fault means success, in which case the reason must stay empty too.
        QCOMPARE(decoded.has_value(), fault.isEmpty());
        QCOMPARE(why, fault);
    }

    void decodeKeepsTextsAsWritten()
    {
        // Escapes resolved, nothing trimmed or folded: the signed message is
        // built from exactly what is used later.
        const QByteArray body = j("{'surum':' 1.4\\u0000','adres':'https://x/\\u00e7 a.zip','sha256':'AB\\n','imza':'','boyut':9223372036854775807}");
        // The fault pointer may be left out when the reason is of no interest.
        const auto decoded = Updater::Release::decode(body);
        QVERIFY(decoded);
        // The zero byte is appended separately because a QByteArray made from a literal ends at
        // the first one. The escaped U+00E7 turns into the UTF-8 bytes c3 a7, while the leading
        // blank and the line feed after AB survive.
        QCOMPARE(decoded->signedMessage(), QByteArray(" 1.4") + '\0' + QByteArray("\nhttps://x/\xc3\xa7 a.zip\nAB\n"));
        // The largest signed 64-bit value must come through exactly; read as a double it would
        // become 2^63.
        QCOMPARE(decoded->boyut, std::optional<qint64>(std::numeric_limits<qint64>::max()));
    }

    void verify_data()
    {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as signed") << "" << true;
        QTest::newRow("other key") << "otherKey" << false;
        // Made with the right key over a message with another address, so only the content
        // differs.
        QTest::newRow("another release's signature") << "otherMessage" << false;
        QTest::newRow("adres changed after signing") << "adres" << false;
        // Both spellings name the same digest, but the signature covers the characters, so
        // changing case breaks it.
        QTest::newRow("sha256 case changed after signing") << "shaCase" << false;
        QTest::newRow("empty signature") << "empty" << false;
        QTest::newRow("malformed base64") << "malformed" << false;
        // Without strict decoding the break would be skipped and the signature would still match.
        QTest::newRow("line break after signature") << "newline" << false;
        // Keeps 63 of the 64 bytes and encodes them again, so the base64 is well-formed and only
        // the length is wrong.
        QTest::newRow("signature cut short") << "short" << false;
        // Adding 0x100 keeps the low byte: "A" (0x41) becomes U+0141. A conversion that merely cut
        // off the high byte would bring the valid signature back.
        QTest::newRow("non-Latin sign") << "unicode" << false;
    }

    void verify()
    {
        QFETCH(QString, tamper);
        QFETCH(bool, valid);
        // Starts from a valid release; each branch spoils one thing, and an empty tamper leaves it
        // as signed.
        Updater::Release r = release();
        if (tamper == "otherKey")
            r.imza = QString::fromLatin1(sign(otherKey().get(), r.signedMessage()));
        else if (tamper == "otherMessage")
            r.imza = QString::fromLatin1(sign(m_key.get(), message("1.1.0", "https://quillo.app/other.zip", kSha)));
        else if (tamper == "adres")
            r.adres += QStringLiteral("?x");
        else if (tamper == "shaCase")
            r.sha256 = r.sha256.toUpper();
        else if (tamper == "empty")
            r.imza.clear();
        else if (tamper == "malformed")
            r.imza.replace(3, 1, QLatin1Char('*'));
        else if (tamper == "newline")
            r.imza += QLatin1Char('\n');
        else if (tamper == "short")
            r.imza = QString::fromLatin1(QByteArray::fromBase64(r.imza.toLatin1()).left(63).toBase64());
        else if (tamper == "unicode")
            r.imza.replace(0, 1, QChar(0x0100 + r.imza.at(0).unicode()));
        QCOMPARE(Updater::verify(r), valid);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        const QString test = QStringLiteral(QUILLO_TEST_UPDATE_KEY);
        QTest::newRow("the test key") << test << true;
        QTest::newRow("none") << "" << false;
        // 32 bytes encode to 44 characters ending in a single "=", which is removed here.
        QTest::newRow("unpadded") << test.chopped(1) << false;
        // Well-formed base64 of 31 bytes, so only the length of the key is at fault.
        QTest::newRow("31 bytes") << QString::fromLatin1(QByteArray::fromBase64(test.toLatin1()).left(31).toBase64()) << false;
        // The right length, but not the key that made the signature.
        QTest::newRow("another valid key") << QString::fromLatin1(QByteArray(32, '\x11').toBase64()) << false;
    }

    void keys()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        // The key is passed in explicitly; the signature itself is valid in every row, so the
        // outcome depends on the key alone.
        QCOMPARE(Updater::verify(release(), key), valid);
    }

    void releaseProgramHasNoTestKey()
    {
        // The test key is built into the test programs only.
        const QByteArray key = QByteArrayLiteral(QUILLO_TEST_UPDATE_KEY);
        // A literal may sit in the program as single bytes or as UTF-16, depending on how it was
        // written, so both forms are searched for.
        const QString wide = QString::fromLatin1(key);
        const QByteArray utf16(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
        const QByteArray release = readAll(QStringLiteral(QUILLO_RELEASE_BINARY));
        const QByteArray test = readAll(QStringLiteral(QUILLO_BINARY));
        // An unreadable file would contain no key either and pass the next line for the wrong
        // reason.
        QVERIFY(!release.isEmpty() && !test.isEmpty());
        QVERIFY(!release.contains(key) && !release.contains(utf16));
        // Finding the key in the test program shows that the search can find it at all.
        QVERIFY(test.contains(key) || test.contains(utf16));
    }

    // State

    void stateEquality_data()
    {
        QTest::addColumn<Updater::State>("a");
        QTest::addColumn<Updater::State>("b");
        QTest::addColumn<bool>("equal");
        // NaN is unequal to itself, so a state holding it differs even from an identical one and
        // is announced again.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        Updater::Release other = release();
        // The notes are not part of the signed message, yet they do count when two releases are
        // compared.
        other.notlarDil = QMap<QString, QStringList>{{"en", {"x"}}};
        QTest::newRow("same case") << Updater::State::checking() << Updater::State::checking() << true;
        QTest::newRow("cases differ") << Updater::State::idle() << Updater::State::upToDate() << false;
        QTest::newRow("fractions") << Updater::State::downloading(0.5) << Updater::State::downloading(0.5) << true;
        QTest::newRow("fractions differ") << Updater::State::downloading(0.5) << Updater::State::downloading(0.25) << false;
        QTest::newRow("not a number") << Updater::State::downloading(nan) << Updater::State::downloading(nan) << false;
        QTest::newRow("messages") << Updater::State::failed("a") << Updater::State::failed("b") << false;
        QTest::newRow("releases") << Updater::State::available(release()) << Updater::State::available(release()) << true;
        QTest::newRow("releases differ in notes") << Updater::State::available(release()) << Updater::State::available(other) << false;
    }

    void stateEquality()
    {
        QFETCH(Updater::State, a);
        QFETCH(Updater::State, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Only a change is announced.
        m_updater->setState(a);
        QSignalSpy changed(m_updater.get(), &Updater::stateChanged);
        m_updater->setState(b);
        QCOMPARE(changed.count(), equal ? 0 : 1);
    }

    void lastCheckAtCreation_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("present");
        QTest::newRow("a date") << QVariant(QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC)) << true;
        // The stored value must be a date; a text that looks like one is treated as absent.
        QTest::newRow("a text") << QVariant("2024-05-01") << false;
        QTest::newRow("absent") << QVariant() << false;
    }

    void lastCheckAtCreation()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, present);
        if (stored.isValid())
            Defaults::standard().set(QStringLiteral("guncellemeSonDenetim"), stored);
        // A new updater is needed, because the one from init() was made before the value was
        // stored.
        Updater fresh;
        QCOMPARE(fresh.lastCheck().has_value(), present);
        if (present)
            QCOMPARE(*fresh.lastCheck(), stored.toDateTime());
        QCOMPARE(fresh.state(), Updater::State::idle());
        QVERIFY(!fresh.bannerDismissed());
    }

    // The check against a server

    void checkOutcome_data()
    {
        QTest::addColumn<QString>("surum");
        QTest::addColumn<int>("kind");
        QTest::newRow("same version") << "1.0.0" << int(Kind::UpToDate);
        // The running version is 1.0.0, so 1.0 equals it once padded with a zero.
        QTest::newRow("trailing zero") << "1.0" << int(Kind::UpToDate);
        QTest::newRow("older") << "0.9.9" << int(Kind::UpToDate);
        QTest::newRow("newer") << "1.0.1" << int(Kind::Available);
        QTest::newRow("newer by a piece") << "1.0.0.1" << int(Kind::Available);
    }

    void checkOutcome()
    {
        QFETCH(QString, surum);
        QFETCH(int, kind);
        offer(surum);
        QSignalSpy last(m_updater.get(), &Updater::lastCheckChanged);
        // Taken before the check, so the recorded date can be shown to come from this run; the
        // comparison below leaves one second of slack.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        checkNow(true);
        QCOMPARE(int(m_updater->state().kind()), kind);
        if (kind == int(Kind::Available))
            QCOMPARE(m_updater->state().release().surum, surum);
        // A verified fetch moves the last check, in memory and in the setting.
        QCOMPARE(last.count(), 1);
        QVERIFY(m_updater->lastCheck() && *m_updater->lastCheck() >= before.addSecs(-1));
        // The setting and the value in memory must agree exactly, so a restart shows the same
        // date.
        QCOMPARE(Defaults::standard().dateValue(QStringLiteral("guncellemeSonDenetim")), m_updater->lastCheck());

        // value() gives an empty Request if none arrived, so the comparison fails instead of
        // crashing.
        const Request request = m_server->requests.value(0);
        QCOMPARE(request.path, kFeed);
        // The number is the version in the bundle written by init(), not that of the build.
        QCOMPARE(request.headers.value("user-agent"), QByteArray("Quillo/1.0.0"));
    }

    void checkFailures_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("text"); // a prefix of the failed state's text
        // A correctly signed manifest, used where the transfer or the status alone must cause the
        // failure.
        const auto signedBody = [](const QString& adres) {
            return json(signedManifest("1.1.0", adres, kSha, testKey().get()));
        };
        // The address is replaced after signing while the old signature stays, so the manifest is
        // readable but does not verify.
        QJsonObject changed = signedManifest("1.1.0", "https://quillo.app/a.zip", kSha, testKey().get());
        changed.insert("adres", "https://quillo.app/b.zip");
        QJsonObject numeric = signedManifest("1.1.0", "https://quillo.app/a.zip", kSha, testKey().get());
        numeric.insert("imza", 12);
        // Copied from the object with the numeric signature and then given a text, so it passes
        // decoding and fails only at verification.
        QJsonObject emptySignature = numeric;
        emptySignature.insert("imza", "");
        QJsonObject big = signedManifest("1.1.0", "https://quillo.app/a.zip", kSha, testKey().get());
        // The padding alone is 1 MiB, so the body exceeds it. The field lies outside the signed
        // message, so the signature stays valid and size is the only fault.
        big.insert("dolgu", QString(1 << 20, QLatin1Char('x')));

        QTest::newRow("adres changed after signing") << Response(200, json(changed)) << kSignatureText;
        QTest::newRow("other key") << Response(200, json(signedManifest("1.1.0", "https://q/a", kSha, otherKey().get()))) << kSignatureText;
        QTest::newRow("empty signature") << Response(200, json(emptySignature)) << kSignatureText;
        QTest::newRow("numeric signature") << Response(200, json(numeric)) << kUnreadable + QString::fromUtf8("“imza” alanının türü yanlış");
        QTest::newRow("not JSON") << Response(200, "<html></html>") << kUnreadable;
        QTest::newRow("past 1 MiB") << Response(200, json(big)) << kUnreadable;
        // No length is announced, so the limit has to be applied while reading; waiting for the
        // end would take forever.
        QTest::newRow("endless") << Response(200).endlessly() << kUnreadable;
        // The body would be accepted with status 200, which shows that the status is judged before
        // the content.
        QTest::newRow("404") << Response(404, signedBody("https://q/a")) << kServerText;
        QTest::newRow("204") << Response(204) << kServerText;
        QTest::newRow("304") << Response(304) << kServerText;
        QTest::newRow("500") << Response(500, signedBody("https://q/a")) << kServerText;
        // Ten bytes arrive and the connection stays open, so only the updater's own timeout can
        // end this.
        QTest::newRow("stall") << Response(200, signedBody("https://q/a")).stalling(10) << kConnectionText;
        // The connection closes after 20 bytes although more were announced. It counts as a
        // connection fault, not as unreadable JSON.
        QTest::newRow("cut off") << Response(200, signedBody("https://q/a")).closing(20) << kConnectionText;
        QTest::newRow("redirect to http elsewhere")
            << Response(302).header("Location", "http://quillo.app/quillo/surum.json") << kServerText;
    }

    void checkFailures()
    {
        QFETCH(Response, response);
        QFETCH(QString, text);
        m_server->route(kFeed, response);

        checkNow(true);
        QCOMPARE(m_updater->state().kind(), Kind::Failed);
        QVERIFY2(m_updater->state().message().startsWith(text), qPrintable(m_updater->state().message()));
        // A failed check leaves the date of the last check alone, both in memory and in the
        // settings.
        QVERIFY(!m_updater->lastCheck());
        QVERIFY(!Defaults::standard().contains(QStringLiteral("guncellemeSonDenetim")));

        // An automatic check shows no error: it withdraws an offer instead.
        m_updater->setState(Updater::State::available(release()));
        // The route is unchanged, so the same failure happens again, this time without the user
        // having asked.
        checkNow(false);
        QCOMPARE(m_updater->state(), Updater::State::idle());
        QVERIFY(!m_updater->lastCheck());
    }

    void noServer()
    {
        // Nothing listens at the address: the network's own failure.
        const QString address = m_server->url(kFeed);
        // Closing the server frees its port, so connecting to the saved address is refused.
        m_server.reset();
        Defaults::standard().set(QStringLiteral("guncellemeAdresi"), address);
        checkNow(true);
        QCOMPARE(m_updater->state(), Updater::State::failed(kConnectionText));
    }

    void allowedRedirectIsFollowed()
    {
        offer("1.1.0");
        // The target is loopback http again, which a loopback http address may redirect to. The
        // manifest is then read from the second path.
        m_server->route("/eski.json", Response(301).header("Location", m_server->url(kFeed).toLatin1()));
        Defaults::standard().set(QStringLiteral("guncellemeAdresi"), m_server->url("/eski.json"));
        checkNow(true);
        QCOMPARE(m_updater->state().kind(), Kind::Available);
    }

    void versionZeroWithoutBundleVersion()
    {
        QFile file(bundlePath() + QStringLiteral("/bundle.json"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(j("{'id':'app.quillo.Quillo'}"));
        file.close();
        // Without a version the bundle counts as "0", so even 0.0.1 is newer.
        offer("0.0.1");
        checkNow(false);
        QCOMPARE(m_updater->state().kind(), Kind::Available);
        QCOMPARE(m_server->requests.value(0).headers.value("user-agent"), QByteArray("Quillo/0"));
    }

    void bannerDismissedSurvivesAutomaticChecks()
    {
        offer("1.1.0");
        checkNow(true);
        m_updater->setBannerDismissed(true);
        // An automatic check finds the same offer and keeps the banner dismissed; the check below,
        // asked for by the user, brings it back.
        checkNow(false);
        QCOMPARE(m_updater->state().kind(), Kind::Available);
        QVERIFY(m_updater->bannerDismissed());
        checkNow(true);
        QVERIFY(!m_updater->bannerDismissed());
    }

    void checkDuringInstallationChangesNothing_data()
    {
        QTest::addColumn<Updater::State>("busy");
        QTest::newRow("downloading") << Updater::State::downloading(0.3);
        QTest::newRow("installing") << Updater::State::installing();
    }

    void checkDuringInstallationChangesNothing()
    {
        QFETCH(Updater::State, busy);
        offer("1.1.0");
        m_updater->setState(busy);
        bool done = false;
        m_updater->check(true, [&done] { done = true; });
        // The callback has already run when check() returns, so no event loop is needed. A caller
        // waiting for it is not left hanging.
        QVERIFY(done);
        // Even a check the user asked for must not replace the progress of an installation.
        QCOMPARE(m_updater->state(), busy);
        QCOMPARE(m_server->requests.size(), 0);
    }

    void answerArrivingDuringInstallationLeavesIt()
    {
        // Two checks out at once; an installation starts after the first
        // answer. The second answer must not bring the offer back.
        offer("1.1.0");
        m_server->route("/yavas.json",
                        Response(200, json(signedManifest("1.1.0", "https://quillo.app/Quillo.zip", kSha, m_key.get())))
                            .held());
        Defaults::standard().set(QStringLiteral("guncellemeAdresi"), m_server->url("/yavas.json"));
        bool slowDone = false;
        m_updater->check(true, [&slowDone] { slowDone = true; });
        // Waits until the slow request has reached the server; only then can the address be
        // changed without affecting it.
        QTRY_COMPARE(m_server->count("/yavas.json"), 1);
        Defaults::standard().set(QStringLiteral("guncellemeAdresi"), m_server->url(kFeed));
        // The second check overtakes the first and completes while the first is still held.
        checkNow(true);
        QCOMPARE(m_updater->state().kind(), Kind::Available);

        // Setting the state stands in for a real installation, which needs no archive this way.
        m_updater->setState(Updater::State::downloading(0.1));
        m_server->release("/yavas.json");
        // The late check still calls back, so its caller learns that it ended although its answer
        // is dropped.
        QTRY_VERIFY(slowDone);
        QCOMPARE(m_updater->state(), Updater::State::downloading(0.1));
    }

    // Scheduling

    void autoCheckSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("off") << QVariant(false) << false;
        QTest::newRow("on") << QVariant(true) << true;
        // A value that is no flag falls back to the default, which is on, and is not interpreted
        // as a text.
        QTest::newRow("not a flag") << QVariant("hayir") << true;
    }

    void autoCheckSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        if (stored.isValid())
            Defaults::standard().set(QStringLiteral("guncellemeOtomatik"), stored);
        QCOMPARE(m_updater->autoCheck(), on);
    }

    void schedulingOffAndOn()
    {
        offer("1.1.0");
        // Off: neither a timer nor the first check.
        Defaults::standard().set(QStringLiteral("guncellemeOtomatik"), false);
        // The setting is read at this call, so the updater stays off even when the setting is
        // switched on later in the test.
        m_updater->scheduleChecks();
        QVERIFY(!m_updater->timer());

        // On (another updater, scheduled after it): one request about 4 s
        // later. Had the first one scheduled a check, it would come first.
        Defaults::standard().set(QStringLiteral("guncellemeOtomatik"), true);
        Updater on;
        // Taken before scheduling, so the measured delay can only come out longer than the real
        // one, not shorter.
        const qint64 start = m_server->elapsedMs();
        on.scheduleChecks();
        QVERIFY(on.timer() && on.timer()->isActive());
        // QTimer counts milliseconds, so this is six hours.
        QCOMPARE(on.timer()->interval(), 21600 * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(on.state().kind(), Kind::Available, 10000);
        // Exactly one request so far: the first check has its own delay and does not wait for the
        // timer.
        QCOMPARE(m_server->requests.size(), 1);
        // Never early (the clock counts whole milliseconds).
        QVERIFY2(m_server->requests[0].atMs - start >= 3999, qPrintable(QString::number(m_server->requests[0].atMs - start)));
        QCOMPARE(m_updater->state(), Updater::State::idle());

        // Each firing of the timer checks again.
        on.timer()->setInterval(50);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requests.size() >= 2, 5000);
    }

    void switchingReplacesOrStopsTheTimer()
    {
        offer("1.0.0");
        m_updater->setAutoCheck(true);
        // A QPointer turns null when the timer is deleted, which is how the test sees that the old
        // one is gone.
        QPointer<QTimer> first = m_updater->timer();
        QVERIFY(first);
        // Made after the first timer exists, so only the replacement and the removal are counted.
        QSignalSpy timerChanged(m_updater.get(), &Updater::timerChanged);
        m_updater->scheduleChecks();
        QVERIFY(m_updater->timer() && m_updater->timer() != first.data());
        // Deletion may be deferred to the event loop, so the test waits for it. An old timer left
        // alive would cause twice the checks.
        QTRY_VERIFY(!first);
        QCOMPARE(timerChanged.count(), 1);

        m_updater->setAutoCheck(false);
        // Switching off is also stored, so the choice outlasts this updater.
        QCOMPARE(Defaults::standard().boolValue(QStringLiteral("guncellemeOtomatik")), std::optional<bool>(false));
        QVERIFY(!m_updater->timer());
        // The count is cumulative: one for the replacement, one for the removal.
        QCOMPARE(timerChanged.count(), 2);
    }
};

// The class uses Q_OBJECT inside a .cpp, so its generated code has to be included here, after the
// class is complete.
QUILLO_TEST_MAIN(UpdaterTest)
#include "test_updater.moc"
