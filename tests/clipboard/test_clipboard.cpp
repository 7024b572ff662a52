/*
 * Runs ClipboardStore and ClipItem against a fake clipboard, a fake front window and a temporary
 * history folder. init() builds these afresh before each test, which then makes its own store on
 * the folder; history files have to be written before that store is made. copy() plays one round:
 * new contents on the board, a poll, and a wait for the image worker. Results are checked in the
 * store's list and on disk, in pano.json and the resimler folder. Functions ending in _data supply
 * the rows for the test of the same name.
 */
#include "clipboard/ClipboardStore.h"
#include "platform/Defaults.h"
#include "support/FakeClipboardSetup.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The same colour and size give the same bytes within a run, which the test of repeated images
// relies on. The buffer writes straight into `png`.
QByteArray pngOf(QColor color, int size = 8)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The mask drops the file type and keeps the permission and special bits. A path that cannot be
// read gives 0, which differs from the 0600 and 0700 expected of files and folders.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// A missing file and an empty one both come back as an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so a test can write into resimler before a store exists. A
// failed QVERIFY here returns from this helper alone; the test is marked as failed but goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// One complete, valid text entry without the array brackets. `extra` goes in after the hash, so it
// would have to begin with a comma. The damaged rows take this string and spoil a single thing in
// it with replace().
QString itemJson(const QString& extra)
{
    return QStringLiteral("{\"id\":\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\",\"kind\":\"text\",\"text\":\"a\",\"date\":1,\"pinned\":false,\"hash\":\"h\"")
        + extra + QStringLiteral("}");
}

} // namespace

class ClipboardStoreTest : public QObject {
    Q_OBJECT

private:
    // Owns the board, the workspace and the folder. The three pointers below point into it and
    // hold from init() to cleanup(), so a store must not outlive the test that made it.
    std::unique_ptr<FakeClipboardSetup> setup;
    FakePasteboard* board = nullptr;
    FakeWorkspace* workspace = nullptr;
    QTemporaryDir* folder = nullptr;

    // A store made here starts from whatever the folder holds at that moment, so the history file
    // has to be in place first.
    std::unique_ptr<ClipboardStore> makeStore() { return std::make_unique<ClipboardStore>(folder->path()); }

    // Another program copies `contents`; the store's next poll sees it, and
    // an image is in the history once its worker is done.
    void copy(ClipboardStore& store, const FakePasteboard::Contents& contents)
    {
        board->setContents(contents);
        store.poll();
        store.finishPending();
    }
    void copyText(ClipboardStore& store, const QString& text)
    {
        copy(store, {{QStringLiteral("text/plain"), text.toUtf8()}});
    }
    // Reads what was really saved, not the store's list in memory. A missing or damaged file gives
    // an empty array, which the size checks then catch.
    QJsonArray savedArray()
    {
        return QJsonDocument::fromJson(readAll(folder->path() + "/pano.json")).array();
    }

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so the rows never
    // see one another's history.
    void init()
    {
        setup = std::make_unique<FakeClipboardSetup>();
        board = &setup->board;
        workspace = &setup->workspace;
        folder = &setup->folder;
    }

    void cleanup() { setup.reset(); }

    void fixtureLoadsAndRoundTrips()
    {
        // Works on a copy, so that a save by the store cannot change the fixture.
        writeFile(folder->path() + "/pano.json", readAll(QUILLO_TEST_DATA "/fixtures/pano.json"));
        auto store = makeStore();
        const QList<ClipItem> items = store->items();
        QCOMPARE(items.size(), 3);

        QCOMPARE(items[0].id, QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b")));
        QCOMPARE(items[0].kind, ClipItem::Kind::Text);
        QCOMPARE(*items[0].text, QStringLiteral("  merhaba\ndünya \n"));
        QCOMPARE(items[0].date, 789123456.123456);
        QVERIFY(items[0].pinned);
        QCOMPARE(*items[0].sourceApp, QStringLiteral("org.gnome.TextEditor"));
        // The caption trims the outer blanks and marks the inner line break, while the text
        // checked above keeps both.
        QCOMPARE(items[0].title(), QStringLiteral("merhaba \u23CE dünya"));

        QCOMPARE(items[1].kind, ClipItem::Kind::Files);
        QVERIFY(!items[1].text); // null means absent
        QCOMPARE(*items[1].paths, QStringList({"/home/u/a.txt", "/home/u/Belgeler/"}));
        // The folder's trailing slash stays in the path but is left out of the caption.
        QCOMPARE(items[1].title(), QStringLiteral("a.txt, Belgeler"));

        QCOMPARE(items[2].kind, ClipItem::Kind::Image);
        QCOMPARE(*items[2].imageFile, QStringLiteral("0123456789abcdef01234567.png"));
        QCOMPARE(items[2].date, 7.5e8);
        QVERIFY(!items[2].sourceApp);

        // Our own form: compact, upper-case ids, absent fields left out,
        // the required ones always there; and it reads back equal.
        const QByteArray encoded = ClipItem::encodeList(items);
        // The line feeds inside the texts are written as the two characters \n, so a raw one would
        // have to be formatting.
        QVERIFY(!encoded.contains('\n'));
        QVERIFY(!encoded.contains("\": ") && !encoded.contains(", \""));
        QVERIFY(encoded.startsWith("[{\"id\":\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\",\"kind\":\"text\",\"text\":\"  merhaba\\ndünya \\n\",\"date\":789123456.123456,\"pinned\":true,\"sourceApp\":\"org.gnome.TextEditor\",\"hash\":\""));
        // The date 7.89e8 comes out as plain digits, without exponent or decimal point.
        QVERIFY(encoded.contains("\"kind\":\"files\",\"paths\":[\"/home/u/a.txt\",\"/home/u/Belgeler/\"],\"date\":789000000,\"pinned\":false,\"hash\""));
        // A key the reader does not know is passed over and does not come out again when the list
        // is written.
        QVERIFY(!encoded.contains("futureKey"));
        QVERIFY(!encoded.contains("null"));
        const auto back = ClipItem::decodeList(encoded);
        QVERIFY(back);
        QCOMPARE(*back, items);

        // Dates keep every digit a double has.
        ClipItem precise = items[0];
        // A date of this size needs more digits than a default number format gives: with six it
        // would be written as 7.89123e+08 and come back as 789123000.
        precise.date = 0.1 + 0.2 + 789123456.0;
        precise.touch();
        QCOMPARE(ClipItem::decodeList(ClipItem::encodeList({precise}))->first().date, precise.date);
    }

    void awkwardTextsRoundTrip()
    {
        ClipItem item;
        item.id = QUuid::createUuid();
        // Quotes, backslashes and control characters must be escaped in JSON; the emoji takes two
        // UTF-16 units, and the line break at the end must not be trimmed or changed.
        item.text = QString::fromUtf8("quote \" backslash \\ slash / tab\t nul\x01 bell\x07 \xF0\x9F\x98\x80 çığ\r\n");
        item.sourceApp = QStringLiteral("a\"b");
        item.date = -12.5;
        item.hash = QStringLiteral("h");
        const QByteArray json = ClipItem::encodeList({item});
        // The standard reader agrees with ours.
        QCOMPARE(QJsonDocument::fromJson(json).array().first().toObject().value("text").toString(), *item.text);
        QCOMPARE(ClipItem::decodeList(json)->first(), item);
        const QByteArray escaped = "[{\"id\":\"" + item.id.toByteArray(QUuid::WithoutBraces)
            + "\",\"kind\":\"text\",\"text\":\"\\u00e7\\ud83d\\ude00\\/\",\"date\":1e3,\"pinned\":false,\"hash\":\"h\",\"x\":[1,{\"y\":[null]}]}]";
        const auto decoded = ClipItem::decodeList(escaped);
        QVERIFY(decoded);
        QCOMPARE(*decoded->first().text, QString::fromUtf8("ç\xF0\x9F\x98\x80/"));
        QCOMPARE(decoded->first().date, 1000.0);
        QCOMPARE(decoded->first().id, item.id); // lower-case ids read too
        // In turn: an array never closed, a number as entry, something after the end, an entry
        // with a wrong id and missing fields, and a string as entry. Each must give no list at
        // all, not a shorter one.
        for (const char* bad : {"[{}", "[1]", "[] x", "[{\"id\":1}]", "[\"a\"]"})
            QVERIFY2(!ClipItem::decodeList(bad), bad);
    }

    void damagedHistory_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("movedAside");
        // An empty array or an empty file counts as an empty history: there is nothing to rescue,
        // so nothing is moved aside.
        QTest::newRow("empty array") << QByteArray("[]") << 0 << false;
        QTest::newRow("empty file") << QByteArray("") << 0 << false;
        QTest::newRow("one good entry") << itemJson("").prepend('[').append(']').toUtf8() << 1 << false;
        QTest::newRow("object, not array") << QByteArray("{\"a\":1}") << 0 << true;
        QTest::newRow("truncated") << itemJson("").prepend('[').toUtf8() << 0 << true;
        // A good entry next to a bad one still loads nothing: one bad entry rejects the whole
        // file, which is kept aside instead. The replacement changes both the kind and the key
        // "text".
        QTest::newRow("unknown kind")
            << (QStringLiteral("[") + itemJson("") + "," + itemJson("").replace("\"text\"", "\"video\"") + "]").toUtf8()
            << 0 << true;
        // "pinned" is a required field; its absence is not read as false.
        QTest::newRow("no pinned") << itemJson("").replace("\"pinned\":false,", "").prepend('[').append(']').toUtf8()
                                   << 0 << true;
        QTest::newRow("id no uuid") << itemJson("").replace("6F1C2A3B-", "zz").prepend('[').append(']').toUtf8() << 0
                                    << true;
        // A value of the wrong type is damage and is not converted to a string.
        QTest::newRow("text a number") << itemJson("").replace("\"text\":\"a\"", "\"text\":5").prepend('[').append(']').toUtf8()
                                       << 0 << true;
    }

    void damagedHistory()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, loaded);
        QFETCH(bool, movedAside);
        writeFile(folder->path() + "/pano.json", content);
        // Has to be announced before the store is made, as the warning comes while the file is
        // read. It also makes the test fail if no such warning appears.
        if (movedAside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be read"));
        auto store = makeStore();
        QCOMPARE(store->items().size(), loaded);
        // The copy's name has a varying end, so it is looked for by pattern; its exact name is
        // used below to compare the contents.
        const QStringList aside = QDir(folder->path()).entryList({"pano.json.bad-*"}, QDir::Files);
        QCOMPARE(aside.size(), movedAside ? 1 : 0);
        if (movedAside) {
            // The next save starts a new file; the damaged copy is kept whole.
            copyText(*store, "new");
            QCOMPARE(readAll(folder->path() + "/" + aside.first()), content);
            QCOMPARE(savedArray().size(), 1);
        }
    }

    void hostileImageFile_data()
    {
        // An image name is accepted if it is 24 lower-case hexadecimal digits followed by ".png",
        // the form the store gives its own files. An entry with another name is dropped when the
        // history loads.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("ours") << "0123456789abcdef01234567.png" << true;
        QTest::newRow("parent") << "../victim.png" << false;
        QTest::newRow("absolute") << "/tmp/victim.png" << false;
        QTest::newRow("upper case") << "0123456789ABCDEF01234567.png" << false;
        QTest::newRow("23 digits") << "0123456789abcdef0123456.png" << false;
        QTest::newRow("hidden parent") << "../../0123456789abcdef0.png" << false;
        QTest::newRow("other suffix") << "0123456789abcdef01234567.txt" << false;
    }

    void hostileImageFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        // Lies beside pano.json, one level above the image folder, exactly where "../victim.png"
        // would lead.
        const QString victim = folder->path() + "/victim.png";
        writeFile(victim, "keep me");
        const QString json = QStringLiteral("[{\"id\":\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\",\"kind\":\"image\",\"imageFile\":\"%1\",\"date\":1,\"pinned\":false,\"hash\":\"h\"}]")
                                 .arg(name);
        writeFile(folder->path() + "/pano.json", json.toUtf8());
        auto store = makeStore();
        QCOMPARE(store->items().size(), kept ? 1 : 0);
        // Whatever the entry said, deleting never reaches outside the image folder.
        ClipItem forged = store->items().value(0);
        // If the entry was dropped, value(0) gives an empty item, so the name is put in by hand.
        // That way deleteItem() and image() have to check the name themselves and cannot lean on
        // the check at loading.
        forged.kind = ClipItem::Kind::Image;
        forged.imageFile = name;
        forged.touch();
        store->deleteItem(forged);
        QVERIFY(store->image(forged).isNull());
        // Clears the pinned entries too, the widest deletion the store offers.
        store->clear(true);
        QVERIFY(QFile::exists(victim));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("caption");
        // Blank lines at either end are trimmed before line breaks are marked, so no mark stands
        // at the start or end.
        QTest::newRow("trimmed, line feeds marked") << "\n\n  hello\nworld  \n" << QStringList() << "hello \u23CE world";
        QTest::newRow("crlf is one break") << "a\r\nb" << QStringList() << "a \u23CE b";
        QTest::newRow("lone cr stays") << "a\rb" << QStringList() << "a\rb";
        QTest::newRow("two files") << QString() << QStringList({"/a/x.txt", "/a/y.txt"}) << "x.txt, y.txt";
        // From three files on, the caption has the first name and the number of the others: 3 - 1
        // = 2.
        QTest::newRow("three files") << QString() << QStringList({"/a/x.txt", "/a/y.txt", "/a/z.txt"})
                                     << "x.txt ve 2 dosya daha";
        QTest::newRow("folder") << QString() << QStringList({"/a/Belgeler/"}) << "Belgeler";
        QTest::newRow("no files") << QString() << QStringList() << "";
    }

    void captions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paths);
        QFETCH(QString, caption);
        ClipItem item;
        // Rows for files pass a null QString, which differs from an empty text, so isNull() picks
        // the kind.
        if (text.isNull()) {
            item.kind = ClipItem::Kind::Files;
            item.paths = paths;
        } else {
            item.text = text;
        }
        QCOMPARE(item.title(), caption);
    }

    void repeatsAndHashes()
    {
        auto store = makeStore();
        // The front window at the time of the copy gives the entry its sourceApp.
        workspace->front.window = 1;
        workspace->front.desktopId = "org.gnome.TextEditor";
        copyText(*store, "same");
        const ClipItem first = store->items().first();
        // Pinned before the repeat, to see that copying the same text again moves the old entry to
        // the top with its id and pin, and renews just its date and source.
        store->togglePin(first);
        copyText(*store, "other");
        workspace->front.desktopId = "org.kde.kate";
        copyText(*store, "same");
        QCOMPARE(store->items().size(), 2);
        const ClipItem again = store->items().first();
        QCOMPARE(again.id, first.id);
        QVERIFY(again.pinned);
        QVERIFY(again.date > first.date);
        QCOMPARE(*again.sourceApp, QStringLiteral("org.kde.kate"));
        // The hash is taken over a prefix and the content: "t:" for text and "f:" for files, so
        // equal strings of different kinds stay apart.
        QCOMPARE(again.hash, ClipboardStore::hash(QStringLiteral("t:same")));

        // The untrimmed text counts: a trailing line feed is new content.
        copyText(*store, "same\n");
        QCOMPARE(store->items().size(), 3);

        // A text and a single path that read the same differ by their prefix.
        copy(*store, {{"text/uri-list", "file:///same\r\n"}});
        QCOMPARE(store->items().first().kind, ClipItem::Kind::Files);
        QCOMPARE(store->items().first().hash, ClipboardStore::hash(QStringLiteral("f:/same")));

        // Byte-identical images share one file and one entry.
        copy(*store, {{"image/png", pngOf(Qt::red)}});
        const ClipItem image = store->items().first();
        // The file name is the first 24 digits of the hash, so equal bytes lead to the same file.
        QCOMPARE(*image.imageFile, image.hash.left(24) + ".png");
        // The empty BMP offered first has to be passed over for the PNG, which then counts as a
        // repeat of the entry before.
        copy(*store, {{"image/bmp", QByteArray()}, {"image/png", pngOf(Qt::red)}});
        QCOMPARE(store->items().first().id, image.id);
        QCOMPARE(QDir(folder->path() + "/resimler").entryList(QDir::Files).size(), 1);
        // "same", "other", "same" with a line feed, the file and the image: the repeats added
        // none.
        QCOMPARE(store->items().size(), 5);
        QCOMPARE(savedArray().size(), 5);
    }

    void whatIsRead_data()
    {
        QTest::addColumn<QVariantMap>("contents");
        QTest::addColumn<QString>("kind"); // empty: nothing recorded
        QTest::addColumn<QString>("content");
        // The type that names its character set wins over plain text/plain when both are offered.
        QTest::newRow("utf-8 text first") << QVariantMap{{"text/plain;charset=utf-8", "çay"}, {"text/plain", "x"}} << "text" << "çay";
        // The expected paths are joined with "|". Percent escapes are decoded, so b%20c becomes "b
        // c".
        QTest::newRow("files before text") << QVariantMap{{"text/uri-list", "file:///a/b%20c\r\nfile:///d\r\n"}, {"text/plain", "t"}}
                                           << "files" << "/a/b c|/d";
        // A list without local files does not count as files, so the reading falls through to the
        // text.
        QTest::newRow("web links are text") << QVariantMap{{"text/uri-list", "https://x.org/\r\n"}, {"text/plain", "https://x.org/"}}
                                            << "text" << "https://x.org/";
        // A file address with another machine's name is no local path, and with no text beside it
        // nothing is recorded.
        QTest::newRow("remote host no file") << QVariantMap{{"text/uri-list", "file://otherhost/etc/passwd\r\n"}} << "" << "";
        QTest::newRow("blank text, no image") << QVariantMap{{"text/plain", " \n\t "}} << "" << "";
        // The type alone is not enough: bytes that do not decode to an image leave no entry.
        QTest::newRow("undecodable image") << QVariantMap{{"image/png", "not a png"}} << "" << "";
        QTest::newRow("nothing") << QVariantMap{} << "" << "";
    }

    void whatIsRead()
    {
        QFETCH(QVariantMap, contents);
        QFETCH(QString, kind);
        QFETCH(QString, content);
        auto store = makeStore();
        FakePasteboard::Contents map;
        // The rows hold strings, since QVariantMap is easy to write down; the board wants bytes,
        // so the values are turned into UTF-8 here.
        for (auto it = contents.cbegin(); it != contents.cend(); ++it)
            map.insert(it.key(), it.value().toString().toUtf8());
        copy(*store, map);
        if (kind.isEmpty()) {
            QVERIFY(store->items().isEmpty());
            return;
        }
        QCOMPARE(store->items().size(), 1);
        const ClipItem item = store->items().first();
        QCOMPARE(ClipItem::kindName(item.kind), kind);
        QCOMPARE(kind == "files" ? item.paths->join('|') : *item.text, content);
        // Each format the owner is asked for once at most.
        for (int reads : board->reads())
            QCOMPARE(reads, 1);
    }

    void secretsAreNotRecorded_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QByteArray>("markerValue");
        QTest::addColumn<QString>("desktopId");
        QTest::addColumn<QString>("wmClass");
        QTest::addColumn<bool>("recorded");
        // One row for each type the store itself lists, so a type added there is tested without a
        // change here.
        for (const QString& type : ClipboardStore::concealedTypes())
            QTest::addRow("marker %s", qPrintable(type)) << type << QByteArray("1") << "" << "" << false;
        // For this type the value decides: "secret" keeps the copy out, while another value, as in
        // the next row, lets it be recorded.
        QTest::newRow("kde hint secret") << "x-kde-passwordManagerHint" << QByteArray("secret") << "" << "" << false;
        QTest::newRow("kde hint other") << "x-kde-passwordManagerHint" << QByteArray("public") << "" << "" << true;
        QTest::newRow("similar marker") << "org.nspasteboard.concealedtype" << QByteArray("1") << "" << "" << true;
        QTest::newRow("Passwords id") << "" << QByteArray() << "com.apple.Passwords" << "" << false;
        QTest::newRow("KeePassXC desktop id") << "" << QByteArray() << "org.keepassxc.KeePassXC" << "" << false;
        // The desktop id is empty in this row, so the window class alone has to be enough to keep
        // the copy out.
        QTest::newRow("KeePassXC class") << "" << QByteArray() << "" << "KeePassXC" << false;
        QTest::newRow("Bitwarden class") << "" << QByteArray() << "" << "Bitwarden" << false;
        QTest::newRow("1Password class") << "" << QByteArray() << "" << "1Password" << false;
        QTest::newRow("editor") << "" << QByteArray() << "org.gnome.TextEditor" << "gnome-text-editor" << true;
    }

    void secretsAreNotRecorded()
    {
        QFETCH(QString, marker);
        QFETCH(QByteArray, markerValue);
        QFETCH(QString, desktopId);
        QFETCH(QString, wmClass);
        QFETCH(bool, recorded);
        auto store = makeStore();
        workspace->front.window = 7;
        workspace->front.desktopId = desktopId;
        workspace->front.wmClass = wmClass;
        FakePasteboard::Contents contents{{"text/plain", "hunter2"}};
        // An empty marker stands for no marker; the rows that use it depend on the front window
        // alone.
        if (!marker.isEmpty())
            contents.insert(marker, markerValue);
        copy(*store, contents);
        QCOMPARE(store->items().size(), recorded ? 1 : 0);
    }

    void limits_data()
    {
        // Anything but a whole number, "100" as a string included, gives the default of 500. Whole
        // numbers are held between 50 and 5000, so 10 becomes 50 and 999999 becomes 5000.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("limit");
        QTest::newRow("absent") << QVariant() << 500;
        QTest::newRow("text") << QVariant("100") << 500;
        QTest::newRow("fraction") << QVariant(100.5) << 500;
        QTest::newRow("10") << QVariant(qlonglong(10)) << 50;
        QTest::newRow("0") << QVariant(qlonglong(0)) << 50;
        QTest::newRow("negative") << QVariant(qlonglong(-3)) << 50;
        QTest::newRow("750") << QVariant(qlonglong(750)) << 750;
        QTest::newRow("999999") << QVariant(qlonglong(999999)) << 5000;
    }

    void limits()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, limit);
        // The row without a value leaves the setting unwritten, which is not the same as storing
        // an invalid one.
        if (stored.isValid())
            QVERIFY(Defaults::standard().set("panoSinir", stored));
        QCOMPARE(ClipboardStore::limit(), limit);
    }

    void trimKeepsPinsAndSharedImages()
    {
        Defaults::standard().set("panoSinir", qlonglong(50));
        auto store = makeStore();
        // An image pinned deep in the list, then 60 texts with two more pins.
        copy(*store, {{"image/png", pngOf(Qt::blue)}});
        const ClipItem image = store->items().first();
        store->togglePin(image);
        // Of the 60 texts, "3" and "30" get pinned, each while it is the newest entry.
        for (int i = 0; i < 60; ++i) {
            copyText(*store, QString::number(i));
            if (i == 3 || i == 30)
                store->togglePin(store->items().first());
        }
        // Pinned entries do not count towards the limit: 50 unpinned ones and 3 pinned make 53.
        QCOMPARE(store->items().size(), 53);
        QCOMPARE(store->items().last().id, image.id);
        QVERIFY(store->items().last().pinned);
        // The newest, "59", is at index 0, so index 49 holds "10". The last unpinned text kept is
        // "9"; "30" lies among the 50 without using up a place.
        QCOMPARE(*store->items()[49].text, QStringLiteral("10"));
        QVERIFY(QFile::exists(folder->path() + "/resimler/" + *image.imageFile));

        // An unpinned image that falls off takes its file along.
        store->togglePin(store->items().last());
        for (int i = 60; i < 62; ++i)
            copyText(*store, QString::number(i));
        QVERIFY(!QFile::exists(folder->path() + "/resimler/" + *image.imageFile));
        QCOMPARE(savedArray().size(), store->items().size());
    }

    // Two entries of an older history naming one image file: the file goes
    // once neither stays, whether they are cleared or trimmed away together,
    // and stays while either does.
    void sharedImageFileGoesWithItsLastEntry_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("pinFirst");
        QTest::addColumn<bool>("fileKept");
        QTest::newRow("cleared") << "clear" << false << false;
        QTest::newRow("cleared, one pinned") << "clear" << true << true;
        QTest::newRow("trimmed") << "trim" << false << false;
        QTest::newRow("trimmed, one pinned") << "trim" << true << true;
    }

    void sharedImageFileGoesWithItsLastEntry()
    {
        QFETCH(QString, how);
        QFETCH(bool, pinFirst);
        QFETCH(bool, fileKept);
        // High enough that the two entries and the 60 texts copied later all fit, so nothing is
        // trimmed before the limit is lowered.
        Defaults::standard().set("panoSinir", qlonglong(100));
        const QString name = QStringLiteral("0123456789abcdef01234567.png");
        writeFile(folder->path() + "/resimler/" + name, pngOf(Qt::magenta));
        // Both entries share image file and hash and differ in id and perhaps pin, a state the
        // store does not reach by copying, hence the history written by hand.
        const auto image = [&](const QString& id, bool pinned) {
            return QStringLiteral("{\"id\":\"%1\",\"kind\":\"image\",\"imageFile\":\"%2\",\"date\":1,\"pinned\":%3,\"hash\":\"h\"}")
                .arg(id, name, pinned ? "true" : "false");
        };
        writeFile(folder->path() + "/pano.json",
                  ("[" + image("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", pinFirst) + ","
                   + image("7A2D3B4C-5E6F-4071-9B8C-0D1E2F3A4B5C", false) + "]").toUtf8());
        auto store = makeStore();
        QCOMPARE(store->items().size(), 2);
        if (how == "clear") {
            store->clear(false);
        } else {
            // A lower limit drops both at the next copy.
            for (int i = 0; i < 60; ++i)
                copyText(*store, QString::number(i));
            // Now the 61st text trims the list to 50 unpinned entries, and the images, being the
            // oldest, go in the same pass. The file must not survive because each of them still
            // saw the other using it.
            Defaults::standard().set("panoSinir", qlonglong(50));
            copyText(*store, QStringLiteral("last"));
        }
        QCOMPARE(QFile::exists(folder->path() + "/resimler/" + name), fileKept);
        // Clearing leaves nothing and trimming leaves 50 entries, plus the pinned one if there is
        // one. With 50 texts and a pinned image that makes 51.
        QCOMPARE(store->items().size(), (how == "clear" ? 0 : 50) + (pinFirst ? 1 : 0));
    }

    void filesAreOwnerOnly()
    {
        // With a mask of 0 the system takes no permission bits away, so the modes found are the
        // ones the store asked for. The old mask comes back before the checks, since a failing one
        // returns at once.
        const mode_t old = ::umask(0);
        auto store = makeStore();
        copyText(*store, "a");
        copy(*store, {{"image/png", pngOf(Qt::green)}});
        ::umask(old);
        QCOMPARE(modeOf(folder->path()) & 0077, mode_t(0)); // made by the test's temp dir
        QCOMPARE(modeOf(folder->path() + "/resimler"), mode_t(0700));
        QCOMPARE(modeOf(folder->path() + "/pano.json"), mode_t(0600));
        QCOMPARE(modeOf(folder->path() + "/resimler/" + *store->items().first().imageFile), mode_t(0600));
        // Files with this hidden name belong to a save in progress; none may be left after it.
        QVERIFY(QDir(folder->path()).entryList({".pano.json.*"}, QDir::Hidden | QDir::Files).isEmpty());

        // A history folder the store makes itself is owner-only too.
        const QString fresh = folder->path() + "/fresh/Quillo";
        ::umask(0);
        ClipboardStore other(fresh);
        // Called so that the folder is made without a copy having to be recorded first.
        other.dir();
        ::umask(old);
        QCOMPARE(modeOf(fresh), mode_t(0700));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // A query of blanks filters nothing, so the full list comes back, newest first.
        QTest::newRow("spaces only") << "   " << QStringList({"Çay ve Kahve", "café noir", "cafe au lait", "line\nfeed", "x.txt"});
        QTest::newRow("case") << "ÇAY" << QStringList({"Çay ve Kahve"});
        QTest::newRow("blanks trimmed") << "\t kahve " << QStringList({"Çay ve Kahve"});
        QTest::newRow("accent counts") << "café" << QStringList({"café noir"});
        QTest::newRow("no accent") << "cafe" << QStringList({"cafe au lait"});
        // Spaces and tabs around the query are trimmed but a line feed is not, so the query finds
        // just the text that has one after "line".
        QTest::newRow("line feed kept") << "line\n" << QStringList({"line\nfeed"});
        // The text itself has a line feed there and no mark; the match is in the caption.
        QTest::newRow("caption's return mark") << "e \u23CE f" << QStringList({"line\nfeed"});
        QTest::newRow("words across blanks") << "ve kah" << QStringList({"Çay ve Kahve"});
        QTest::newRow("caption of files") << "X.TXT" << QStringList({"x.txt"});
        QTest::newRow("nothing") << "zzz" << QStringList();
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        auto store = makeStore();
        // Copied in the reverse order of the first row, as the newest entry is listed first.
        copy(*store, {{"text/uri-list", "file:///a/x.txt"}});
        copyText(*store, "line\nfeed");
        copyText(*store, "cafe au lait");
        copyText(*store, "café noir");
        copyText(*store, "Çay ve Kahve");
        QStringList got;
        for (const ClipItem& item : store->search(query))
            got.append(item.kind == ClipItem::Kind::Files ? item.title() : *item.text);
        QCOMPARE(got, found);
    }

    // Letter case is ignored with full Unicode case folding (one letter may
    // fold to two), after the user's locale; accents still count.
    void searchFoldsCaseFully_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        const QLocale en(QLocale::English), tr(QLocale::Turkish);
        // "ß" folds to "ss", so the match is between strings whose lengths differ from the
        // originals.
        QTest::newRow("ß to SS") << en << "Straße 5" << "STRASSE" << true;
        QTest::newRow("SS to ß") << en << "STRASSE 5" << "straße" << true;
        QTest::newRow("capital ẞ") << en << "GROẞ" << "groß" << true;
        QTest::newRow("ligature in the text") << en << "\uFB01nal report" << "FINAL" << true;
        QTest::newRow("ligature in the query") << en << "Final report" << "\uFB01nal" << true;
        QTest::newRow("final sigma") << en << "\u03BB\u03CC\u03B3\u03BF\u03C2" << "\u039B\u038C\u0393\u039F\u03A3" << true;
        // "ß" folds to two letters, giving "strasse", which does not hold "strase".
        QTest::newRow("accent still counts") << en << "Stra\u00DFe" << "STRASE" << false;
        QTest::newRow("Cyrillic") << en << "\u041F\u0420\u0418\u0412\u0415\u0422" << "\u043F\u0440\u0438\u0432\u0435\u0442" << true;
        QTest::newRow("Turkish I is ı") << tr << "ısparta" << "ISPARTA" << true;
        QTest::newRow("Turkish I is not i") << tr << "isparta" << "ISPARTA" << false;
        QTest::newRow("Turkish İ is i") << tr << "izmir" << "\u0130ZM\u0130R" << true;
        QTest::newRow("English I is i") << en << "isparta" << "ISPARTA" << true;
        QTest::newRow("caption mark, folded") << en << "Straße\nzwei" << "STRASSE \u23CE ZWEI" << true;
        // The line feed at the end is trimmed from the caption, so there is no mark after the word
        // to be found.
        QTest::newRow("no mark past the end") << en << "Straße\n" << "STRASSE \u23CE" << false;
    }

    void searchFoldsCaseFully()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, found);
        // A default-made QLocale holds the current default, so this keeps it. It is put back
        // before the checks, because a failing one would return and leave the Turkish locale to
        // the tests after it.
        const QLocale before;
        QLocale::setDefault(locale);
        auto store = makeStore();
        copyText(*store, text);
        // A second entry that must not match; without it a search that returns everything would
        // pass.
        copyText(*store, "something else");
        const QList<ClipItem> result = store->search(query);
        QLocale::setDefault(before);
        QCOMPARE(result.size(), found ? 1 : 0);
        if (found)
            QCOMPARE(*result.first().text, text);
    }

    // A query with the caption's return mark is looked for in the caption of
    // a long text, which is made a slice at a time: a match across the end
    // of a slice is found too.
    void captionOfLongTextMatchesAcrossSlices()
    {
        // The lengths lie on both sides of 65536 and grow by one, so the line break moves through
        // that region byte by byte and a slice may end before, at or after it.
        for (qsizetype length = 65520; length < 65560; ++length) {
            const QByteArray text = QByteArray(length, 'a') + "\nend";
            // The function takes UTF-8, in which the return mark is the three bytes E2 8F 8E.
            QVERIFY2(ClipItem::captionOfTextHolds(text, "a \xE2\x8F\x8E end"), QByteArray::number(length));
            // Differs in the last letter, so a search that gives up comparing at the end of a
            // slice would be noticed.
            QVERIFY(!ClipItem::captionOfTextHolds(text, "a \xE2\x8F\x8E enz"));
        }
        auto store = makeStore();
        copyText(*store, QString(70000, QLatin1Char('x')) + "\r\nTail");
        QCOMPARE(store->search("X \u23CE TAIL").size(), 1);
        // The carriage return and line feed make one mark, even in a long text, so two marks must
        // not be found.
        QCOMPARE(store->search("X \u23CE \u23CE TAIL").size(), 0);
    }

    // Once watching, the clipboard's change notice brings a copy in without
    // waiting for the poll timer, in a step of its own after the notice; our
    // own writes are counted and skipped as ever.
    void copyRecordedAtTheChangeNotice()
    {
        auto store = makeStore();
        board->setText("before watching");
        // Lets a pending notice be delivered, to show that a store that has not been started does
        // not act on it.
        QCoreApplication::processEvents();
        QVERIFY(store->items().isEmpty());
        store->start();
        QTimer* timer = store->findChild<QTimer*>(QStringLiteral("clipboardPoll"));
        QVERIFY(timer);
        // With the timer stopped, a recorded copy can have come from the notice alone.
        timer->stop();

        board->setText("at the notice");
        QVERIFY(store->items().isEmpty()); // not inside the notice itself
        QTRY_COMPARE(store->items().size(), 1);
        QCOMPARE(*store->items().first().text, QStringLiteral("at the notice"));

        board->setText("second");
        QTRY_COMPARE(store->items().size(), 2);
        // Puts the older entry back on the clipboard: it moves to the top and the number stays at
        // 2, though this write also sends a notice.
        QVERIFY(store->copyToPasteboard(store->items().at(1)));
        QCoreApplication::processEvents();
        QCOMPARE(store->items().size(), 2);
        QCOMPARE(*store->items().first().text, QStringLiteral("at the notice"));
        board->setText("after our own write");
        QTRY_COMPARE(store->items().size(), 3);

        // The samples stop the watching, notices included.
        store->loadSample();
        board->setText("after the samples");
        QCoreApplication::processEvents();
        for (const ClipItem& item : store->items())
            QVERIFY(item.text != QStringLiteral("after the samples"));
    }

    // An owner that takes its time: the contents are recorded when its
    // answer is in, once per change; a read that the next change overtook
    // records nothing of its own (what it read may be the newer contents).
    void slowOwnerIsReadOnce()
    {
        // Reads now wait in the fake until answerReads() is called, like an owner that is slow to
        // answer.
        board->deferReads = true;
        auto store = makeStore();
        board->setText("first");
        store->poll();
        store->poll(); // the same change: not read again
        QCOMPARE(board->readsWaiting(), 1);
        QVERIFY(store->items().isEmpty());
        board->answerReads();
        QCOMPARE(store->items().size(), 1);

        board->setText("second");
        store->poll();
        // Changes the contents while the read for "second" is still waiting. Both reads are
        // answered below, but "second" belongs to a change that is over, so just "third" joins
        // "first".
        board->setText("third");
        store->poll();
        QCOMPARE(board->readsWaiting(), 2);
        board->answerReads();
        QStringList texts;
        for (const ClipItem& item : store->items())
            texts.append(*item.text);
        QCOMPARE(texts, QStringList({"third", "first"}));

        // Our own write while another program's contents are being read:
        // the read may bring back ours, which is never recorded as a copy.
        workspace->front.desktopId = QStringLiteral("org.example.Editor");
        board->setText("being read");
        store->poll();
        // This is "first", since "third" came in last.
        const ClipItem first = store->items().at(1);
        QVERIFY(store->copyToPasteboard(first));
        board->answerReads();
        store->poll();
        QCOMPARE(store->items().size(), 2);
        QCOMPARE(store->items().first().id, first.id);
        // The front program was set to another one above. Had the late read been recorded as a
        // copy, the entry would now carry that program as its source.
        QCOMPARE(store->items().first().sourceApp, first.sourceApp);
        workspace->front = {};

        // Sampled meanwhile: what comes in later is not recorded.
        board->setText("came during the samples");
        store->poll();
        store->loadSample();
        board->answerReads();
        // The seven samples alone: the answer arrived after they were loaded.
        QCOMPARE(store->items().size(), 7);

        // A store gone before the answer is not touched.
        {
            // The scope destroys this store while its read is still waiting, so the answer comes
            // when there is no store left to take it.
            auto other = makeStore();
            board->setText("for a store that goes");
            other->poll();
        }
        board->answerReads();
        board->deferReads = false;
    }

    // PNG bytes that this process put on the clipboard (a shot) are kept and
    // hashed as they are; anything else is decoded and encoded afresh.
    void ownPngKeptAsItIs_data()
    {
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("asIs");
        // The one red pixel at 3,4 lets the test tell later that the picture itself came through,
        // however its bytes were encoded.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.setPixel(3, 4, qRgb(255, 0, 0));
        // Stored without compression: bytes no default encoding gives.
        QByteArray stored;
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        writer.setQuality(100);
        QVERIFY(writer.write(image));
        QByteArray bmp;
        QBuffer bmpBuffer(&bmp);
        bmpBuffer.open(QIODevice::WriteOnly);
        image.save(&bmpBuffer, "BMP");
        QTest::newRow("our shot") << true << stored << true;
        QTest::newRow("another program's PNG") << false << stored << false;
        // The bytes are a BMP offered as image/png, so it takes more than the type's name and our
        // own write to have them kept as they are.
        QTest::newRow("ours, but no PNG inside") << true << bmp << false;
    }

    void ownPngKeptAsItIs()
    {
        QFETCH(bool, ours);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, asIs);
        auto store = makeStore();
        // write() is this process putting data on the clipboard, setContents() another program
        // doing so. The bytes are the same either way; the origin is what differs.
        if (ours) {
            // As the capture puts a shot there: the PNG bytes beside the image.
            auto* mime = new QMimeData;
            mime->setData(QStringLiteral("image/png"), bytes);
            mime->setImageData(QImage::fromData(bytes));
            board->write(mime);
        } else {
            board->setContents({{QStringLiteral("image/png"), bytes}});
        }
        store->poll();
        store->finishPending();
        QCOMPARE(store->items().size(), 1);
        const ClipItem item = store->items().first();
        const QByteArray file = readAll(folder->path() + "/resimler/" + *item.imageFile);
        // The hash belongs to the bytes in the stored file, whether they were kept or encoded
        // afresh.
        QCOMPARE(item.hash, ClipboardStore::hash(file));
        QCOMPARE(file == bytes, asIs);
        // Converted first, because the decoded file may come back in another pixel format.
        QCOMPARE(QImage::fromData(file).convertToFormat(QImage::Format_RGB32).pixel(3, 4), qRgb(255, 0, 0));
    }

    void ownWritesAndPause()
    {
        // Set before the store exists: what was there at its making is the starting point and not
        // a new copy.
        board->setText("on the clipboard at launch");
        auto store = makeStore();
        store->poll();
        QVERIFY(store->items().isEmpty());

        copyText(*store, "one");
        copyText(*store, "two");
        const ClipItem one = store->items().at(1);
        const int writes = board->writes();
        QVERIFY(store->copyToPasteboard(one));
        QCOMPARE(board->writes(), writes + 1);
        QCOMPARE(board->text(), QStringLiteral("one"));
        // The poll sees the change made by our own write and must skip it, so the number of
        // entries stays at 2.
        store->poll();
        QCOMPARE(store->items().size(), 2);
        QCOMPARE(store->items().first().id, one.id);
        QVERIFY(store->items().first().date > one.date);
        // The new order is saved as well, not just shown; the file has the id in upper case.
        QCOMPARE(savedArray().first().toObject().value("id").toString(), one.id.toString(QUuid::WithoutBraces).toUpper());

        // Copies on either side of our own write within one tick are both recorded.
        board->setText("copied just before");
        // Copying back first checks for new copies, which brings in "copied just before", and then
        // moves "two" to the top. The poll adds the last copy, so the list reads: just after,
        // "two", just before, "one".
        QVERIFY(store->copyToPasteboard(store->items().at(1)));
        board->setText("copied just after");
        store->poll();
        QCOMPARE(store->items().size(), 4);
        QCOMPARE(*store->items().at(0).text, QStringLiteral("copied just after"));
        QCOMPARE(*store->items().at(2).text, QStringLiteral("copied just before"));
        store->deleteItem(store->items().at(0));
        // After the first deletion "two" is at index 0 and "copied just before" at index 1, so
        // this removes it and leaves the two entries from the start.
        store->deleteItem(store->items().at(1));

        // An image whose file is gone: nothing to put back, and the write still skipped.
        copy(*store, {{"image/png", pngOf(Qt::yellow)}});
        const ClipItem image = store->items().first();
        QFile::remove(folder->path() + "/resimler/" + *image.imageFile);
        QVERIFY(store->image(image).isNull());
        QVERIFY(!store->copyToPasteboard(image));
        // The write did happen and emptied the clipboard; it must still be counted as ours, so the
        // next poll adds nothing.
        QVERIFY(board->contents().isEmpty());
        store->poll();
        QCOMPARE(store->items().size(), 3);

        QSignalSpy paused(store.get(), &ClipboardStore::pausedChanged);
        store->setPaused(true);
        // Setting the same state again must not send a second signal.
        store->setPaused(true);
        QCOMPARE(paused.size(), 1);
        QCOMPARE(Defaults::standard().boolValue("panoDuraklat"), std::optional<bool>(true));
        copyText(*store, "during the pause");
        store->setPaused(false);
        // What was copied during the pause is not caught up on afterwards, even though it is still
        // on the clipboard.
        store->poll();
        QCOMPARE(store->items().size(), 3);
    }

    void pinDeleteClear()
    {
        auto store = makeStore();
        copy(*store, {{"image/png", pngOf(Qt::cyan)}});
        copyText(*store, "a");
        copyText(*store, "b");
        const ClipItem image = store->items().at(2);
        store->togglePin(image);
        // A stale copy of an entry changes nothing.
        store->togglePin(image);
        QVERIFY(store->items().at(2).pinned);
        // The visible list puts pinned entries first, while items() leaves the image at index 2.
        QCOMPARE(store->visibleItems().first().id, image.id);

        store->clear(false);
        QCOMPARE(store->items().size(), 1);
        QVERIFY(QFile::exists(folder->path() + "/resimler/" + *image.imageFile));
        store->clear(true);
        QVERIFY(!QFile::exists(folder->path() + "/resimler/" + *image.imageFile));
        // An emptied history is written as an empty array; the file is not removed.
        QCOMPARE(readAll(folder->path() + "/pano.json"), QByteArray("[]"));

        copyText(*store, "c");
        store->deleteItem(store->items().first());
        QVERIFY(store->items().isEmpty());
    }

    void failedSaveIsRetried()
    {
        auto store = makeStore();
        copyText(*store, "kept");
        // A folder in the file's place makes every write fail.
        QFile::remove(folder->path() + "/pano.json");
        // The folder has something in it, so a finished file cannot simply be renamed over it
        // either.
        QDir().mkpath(folder->path() + "/pano.json/x");
        int warnings = 0;
        // The message handler is a plain function pointer, so the lambda cannot capture `warnings`
        // and reaches it through this static pointer.
        static int* counter = nullptr;
        counter = &warnings;
        auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtWarningMsg && msg.contains("could not be saved"))
                ++*counter;
        });
        copyText(*store, "second");
        copyText(*store, "third");
        // Put back before the checks, since a failing one would return with the counting handler
        // still installed and its counter gone.
        qInstallMessageHandler(previous);
        // Two saves failed, but the warning is given once, not at each copy.
        QCOMPARE(warnings, 1);
        QCOMPARE(store->items().size(), 3);
        QDir(folder->path() + "/pano.json").removeRecursively();
        copyText(*store, "fourth");
        // The next copy writes the whole list, so "second" and "third" reach the disk along with
        // "fourth".
        QCOMPARE(savedArray().size(), 4);
    }

    void sampleStaysInMemory()
    {
        auto store = makeStore();
        copyText(*store, "real");
        store->start();
        store->loadSample();
        QCOMPARE(store->items().size(), 7);
        QVERIFY(store->items().at(1).pinned);
        QVERIFY(store->items().at(1).text->endsWith("/quillo/"));
        QCOMPARE(store->items().at(0).hash, ClipboardStore::hash(*store->items().at(0).text));
        // A change to a sample would normally be saved; the check of the file below shows that it
        // was not.
        store->togglePin(store->items().first());
        // A copy made meanwhile is not recorded, not even by the check for
        // new copies that copying an entry back makes first.
        copyText(*store, "made after the samples");
        board->setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("also after the samples")}});
        store->copyToPasteboard(store->items().at(3));
        QCOMPARE(store->items().size(), 7);
        for (const ClipItem& item : store->items())
            QVERIFY(!item.text->contains("after the samples"));
        // The file still holds the one real entry from before the samples, which replaced it in
        // memory only.
        QCOMPARE(savedArray().size(), 1);
        QCOMPARE(savedArray().first().toObject().value("text").toString(), QStringLiteral("real"));
    }
};

QUILLO_TEST_MAIN(ClipboardStoreTest)
#include "test_clipboard.moc"
