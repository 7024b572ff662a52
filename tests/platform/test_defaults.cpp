/*
 * Checks a store of typed values kept as JSON entries with "type" and "value" in a domain folder's
 * defaults.json. The tests either write through a Defaults object or place a file by hand, then
 * look at the file or open a second object on the same folder to see what reached the disk. Each
 * test function has its own temporary folder, so nothing carries over between them. Besides plain
 * round trips they cover damaged files, single entries that cannot be read, and a folder that
 * cannot be made, where values live on in memory.
 */
#include "platform/Defaults.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

class DefaultsTest : public QObject {
    Q_OBJECT

private slots:
    void roundTripKeepsEachType_data();
    void roundTripKeepsEachType();
    void typedReadsTellAbsentFromOtherTypes();
    void changeSignalOnlyOnRealChange();
    void damagedFileIsMovedAsideAndDefaultsStart_data();
    void damagedFileIsMovedAsideAndDefaultsStart();
    void unusableValueIsLeftOutOthersKept();
    void wholeNumberWrittenAsJsonNumber_data();
    void wholeNumberWrittenAsJsonNumber();
    void damagedTwiceInOneSecondKeepsBothCopies();
    void unwritableFolderKeepsValuesInMemory();
    void unsupportedTypeIsRefused();
    void fileIsOwnerOnly();
};

void DefaultsTest::roundTripKeepsEachType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::newRow("bool") << QVariant(true) << int(QMetaType::Bool);
    QTest::newRow("int") << QVariant(qlonglong(-42)) << int(QMetaType::LongLong);
    // 9223372036854775807 has no exact double, so passing it through a floating-point JSON number
    // would change it.
    QTest::newRow("int max") << QVariant(std::numeric_limits<qlonglong>::max()) << int(QMetaType::LongLong);
    // Integers have one stored type: an int goes in and a qlonglong comes back.
    QTest::newRow("small int widens") << QVariant(int(7)) << int(QMetaType::LongLong);
    // The sum is 0.30000000000000004, which survives only if all 17 significant digits are
    // written.
    QTest::newRow("double") << QVariant(0.1 + 0.2) << int(QMetaType::Double);
    QTest::newRow("text") << QVariant(QStringLiteral("Ekran Görüntüsü ✓")) << int(QMetaType::QString);
    QTest::newRow("empty text") << QVariant(QString("")) << int(QMetaType::QString);
    // The 250 milliseconds must survive too.
    QTest::newRow("date") << QVariant(QDateTime(QDate(2026, 12, 31), QTime(9, 41, 7, 250), Qt::UTC))
                          << int(QMetaType::QDateTime);
    // The length of 3 keeps the leading zero byte, and 0xff is not valid UTF-8, so the bytes
    // cannot be stored as plain text.
    QTest::newRow("data") << QVariant(QByteArray("\x00\xff\x10", 3)) << int(QMetaType::QByteArray);
    QTest::newRow("list of pairs") << QVariant(QVariantList{QVariantList{qlonglong(9), qlonglong(768)}})
                                   << int(QMetaType::QVariantList);
    QTest::newRow("dictionary") << QVariant(QVariantMap{{"a", true}, {"b", QStringLiteral("x")}})
                                << int(QMetaType::QVariantMap);
}

void DefaultsTest::roundTripKeepsEachType()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QTemporaryDir dir;
    {
        // The inner scope destroys the writer before the second object is made, so the value can
        // only come from the file.
        Defaults d("test.domain", dir.path());
        QVERIFY(d.set("key", value));
    }
    Defaults reread("test.domain", dir.path());
    QVERIFY(reread.wasLoaded());
    QVERIFY(reread.contains("key"));
    const QVariant back = reread.value("key");
    // Checked apart from the value, because QVariant can find numbers of different types equal.
    QCOMPARE(back.typeId(), type);
    if (type == QMetaType::QDateTime)
        QCOMPARE(back.toDateTime(), value.toDateTime());
    else if (type == QMetaType::LongLong)
        QCOMPARE(back.toLongLong(), value.toLongLong());
    else
        QCOMPARE(back, value);
}

void DefaultsTest::typedReadsTellAbsentFromOtherTypes()
{
    QTemporaryDir dir;
    Defaults d("test.domain", dir.path());
    QVERIFY(!d.contains("panoSinir"));
    QVERIFY(!d.intValue("panoSinir"));
    // Text that looks like a number is not converted: the key exists, yet intValue() stays empty.
    d.set("panoSinir", QStringLiteral("500"));
    QVERIFY(d.contains("panoSinir"));
    QVERIFY(!d.intValue("panoSinir"));
    QCOMPARE(d.stringValue("panoSinir").value(), QStringLiteral("500"));
    d.set("flag", false);
    // A stored false is a value, not an absence, so boolOr() must return it and not the fallback
    // of true.
    QCOMPARE(d.boolValue("flag"), std::optional<bool>(false));
    QCOMPARE(d.boolOr("flag", true), false);
    QCOMPARE(d.boolOr("missing", true), true);
    // One number among the texts makes stringListValue() refuse the whole list, while listValue()
    // still returns it.
    d.set("list", QVariantList{QStringLiteral("a"), qlonglong(1)});
    QVERIFY(d.listValue("list"));
    QVERIFY(!d.stringListValue("list"));
    d.remove("flag");
    QVERIFY(!d.contains("flag"));
}

void DefaultsTest::changeSignalOnlyOnRealChange()
{
    QTemporaryDir dir;
    Defaults d("test.domain", dir.path());
    QSignalSpy spy(&d, &Defaults::changed);
    d.set("k", true);
    d.set("k", true);
    d.set("k", false);
    d.remove("k");
    d.remove("k");
    // Three of the five calls change something: the first set, the change to false and the first
    // remove. Setting true again and removing an absent key stay silent.
    QCOMPARE(spy.count(), 3);
}

void DefaultsTest::damagedFileIsMovedAsideAndDefaultsStart_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not json") << QByteArray("{\"a\": tru");
    // Valid JSON, but the top level has to be an object.
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("binary") << QByteArray("\x00\x01\x02garbage", 10);
}

void DefaultsTest::damagedFileIsMovedAsideAndDefaultsStart()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/test.domain");
    const QString path = dir.path() + "/test.domain/defaults.json";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    Defaults d("test.domain", dir.path());
    QVERIFY(!d.wasLoaded());
    QVERIFY(d.keys().isEmpty());
    // The copy is looked for only after this save, so the damaged bytes must outlive the first
    // write as well as the load.
    d.set("after", true);

    const QStringList aside = QDir(dir.path() + "/test.domain").entryList({"defaults.json.bad-*"});
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.path() + "/test.domain/" + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    // The first object is still alive and synchronize() was not called, so set() must have saved
    // by itself.
    Defaults reread("test.domain", dir.path());
    QCOMPARE(reread.boolValue("after"), std::optional<bool>(true));
}

void DefaultsTest::unusableValueIsLeftOutOthersKept()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/test.domain");
    QFile f(dir.path() + "/test.domain/defaults.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    // "bad" has the right shape but 12x is no whole number; "odd" is not a type and value pair at
    // all. Neither becomes a key, yet the file counts as loaded.
    f.write(R"({"good": {"type": "bool", "value": true}, "bad": {"type": "int", "value": "12x"},
               "odd": 5})");
    f.close();
    Defaults d("test.domain", dir.path());
    QVERIFY(d.wasLoaded());
    QCOMPARE(d.keys(), QStringList{"good"});

    // Writing another key keeps the values it could not read, as they were;
    // setting or removing one of them replaces it.
    auto fileObject = [&] {
        // Reads the disk on each call. A file that cannot be opened gives an empty object, which
        // fails the checks that follow.
        QFile in(dir.path() + "/test.domain/defaults.json");
        return in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()).object() : QJsonObject();
    };
    d.set("other", qlonglong(1));
    QJsonObject written = fileObject();
    QCOMPARE(written.value("odd"), QJsonValue(5));
    QCOMPARE(written.value("bad").toObject().value("value"), QJsonValue("12x"));
    QVERIFY(written.contains("other"));
    // Both calls name keys that keys() does not list, and must still act on the entries kept in
    // the file.
    d.set("bad", qlonglong(12));
    d.remove("odd");
    written = fileObject();
    QVERIFY(!written.contains("odd"));
    Defaults reread("test.domain", dir.path());
    QCOMPARE(reread.intValue("bad"), std::optional<qlonglong>(12));
}

void DefaultsTest::wholeNumberWrittenAsJsonNumber_data()
{
    QTest::addColumn<QByteArray>("value");
    // An empty optional means that the entry must not be read as a whole number.
    QTest::addColumn<std::optional<qlonglong>>("read");
    QTest::newRow("number") << QByteArray("50") << std::optional<qlonglong>(50);
    QTest::newRow("negative") << QByteArray("-7") << std::optional<qlonglong>(-7);
    QTest::newRow("written with a point") << QByteArray("5000.0") << std::optional<qlonglong>(5000);
    QTest::newRow("exponent") << QByteArray("1e3") << std::optional<qlonglong>(1000);
    QTest::newRow("text, as stored") << QByteArray("\"50\"") << std::optional<qlonglong>(50);
    QTest::newRow("fraction") << QByteArray("50.5") << std::optional<qlonglong>();
    // The largest qlonglong is about 9.2e18, so this must be refused, not clipped or wrapped.
    QTest::newRow("beyond 64 bits") << QByteArray("1e30") << std::optional<qlonglong>();
    QTest::newRow("bool") << QByteArray("true") << std::optional<qlonglong>();
}

// A whole number typed into the file by hand is a JSON number, not the text
// the domain writes: it is read all the same, and written back as text.
void DefaultsTest::wholeNumberWrittenAsJsonNumber()
{
    QFETCH(QByteArray, value);
    QFETCH(std::optional<qlonglong>, read);
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/test.domain");
    QFile f(dir.path() + "/test.domain/defaults.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The row's bytes go in as they are, so the value is a JSON number unless the row brings its
    // own quotes.
    f.write(R"({"panoSinir": {"type": "int", "value": )" + value + "}}");
    f.close();
    Defaults d("test.domain", dir.path());
    QCOMPARE(d.intValue("panoSinir"), read);

    // Setting an unrelated key makes the whole file be written again, which shows what becomes of
    // the entry under test.
    d.set("other", true);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonValue stored = QJsonDocument::fromJson(f.readAll()).object().value("panoSinir").toObject().value("value");
    f.close();
    // 5000.0 is read as 5000 and stored as the text "5000", while 50.5 is refused and stays the
    // number 50.5. The expected value is wrapped in an array because a JSON document needs an
    // array or object at its top.
    if (read)
        QCOMPARE(stored, QJsonValue(QString::number(*read)));
    else // kept as it was
        QCOMPARE(stored, QJsonDocument::fromJson("[" + value + "]").array().at(0));
}

void DefaultsTest::damagedTwiceInOneSecondKeepsBothCopies()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/test.domain");
    const QString path = dir.path() + "/test.domain/defaults.json";
    // The rounds follow each other without a pause, so both copies normally fall within one second
    // and the time alone cannot tell their names apart.
    for (const QByteArray& content : {QByteArray("{first"), QByteArray("{second")}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Defaults d("test.domain", dir.path());
        QVERIFY(!d.wasLoaded());
        // Still saved: the damaged file went aside, under a name of its own.
        QVERIFY(d.synchronize());
    }
    const QStringList aside = QDir(dir.path() + "/test.domain").entryList({"defaults.json.bad-*"});
    QCOMPARE(aside.size(), 2);
}

void DefaultsTest::unwritableFolderKeepsValuesInMemory()
{
    QTemporaryDir dir;
    // A file where the domain's folder should be: the folder cannot be made.
    QFile blocker(dir.path() + "/test.domain");
    // Opening creates the empty file. Unlike a folder without write permission, this also stops a
    // test run as root.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Defaults d("test.domain", dir.path());
    // True means that the value was accepted, not that it was saved; only synchronize() reports
    // the failure.
    QVERIFY(d.set("k", QStringLiteral("v")));
    QCOMPARE(d.stringValue("k").value(), QStringLiteral("v"));
    QVERIFY(!d.synchronize());
}

void DefaultsTest::unsupportedTypeIsRefused()
{
    QTemporaryDir dir;
    Defaults d("test.domain", dir.path());
    QVERIFY(!d.set("k", QVariant::fromValue(QSize(1, 2))));
    // 18446744073709551615 does not fit a qlonglong and must be refused, not wrapped to -1.
    QVERIFY(!d.set("k", QVariant(std::numeric_limits<qulonglong>::max())));
    QVERIFY(!d.contains("k"));
}

void DefaultsTest::fileIsOwnerOnly()
{
    QTemporaryDir dir;
    Defaults d("test.domain", dir.path());
    d.set("k", true);
    const QFile::Permissions p = QFile::permissions(d.filePath());
    // A missing file has no permissions at all and would pass the next check; this one makes sure
    // that there is a file to judge.
    QVERIFY(p & QFile::ReadOwner);
    QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther)));
}

QUILLO_TEST_MAIN(DefaultsTest)
#include "test_defaults.moc"
