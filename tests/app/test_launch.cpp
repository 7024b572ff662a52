/*
 * Checks the decisions taken at startup: which argument asks for a showcase or carries a URL, when
 * onboarding is due, and how settings and data move over from the former name. Launch is tested as
 * plain functions of their arguments, mostly from tables, and Migration on settings and folders in
 * temporary directories. The last test starts the real program from QUILLO_BINARY and looks at how
 * it exits and what it leaves on disk.
 */
#include "app/Launch.h"
#include "app/Migration.h"
#include "platform/Defaults.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class LaunchTest : public QObject {
    Q_OBJECT

private slots:
    void showcaseArgument_data();
    void showcaseArgument();
    void urlArgument();
    void onboardingRule_data();
    void onboardingRule();
    void permissionSummary();

    void migration_data();
    void migration();
    void migrationMovesTheOldFolderOnlyWhenTheNewIsAbsent();
    void showcaseRunExitsWithoutDisplay();
};

void LaunchTest::showcaseArgument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("folder"); // null = normal start
    QTest::newRow("absent") << QStringList{"quillo"} << QString();
    QTest::newRow("folder") << QStringList{"quillo", "--vitrin", "/tmp/out"} << "/tmp/out";
    // The flag with nothing after it gives no folder, so the program starts normally.
    QTest::newRow("last argument") << QStringList{"quillo", "--vitrin"} << QString();
    QTest::newRow("first one counts") << QStringList{"quillo", "--vitrin", "a", "--vitrin", "b"} << "a";
    QTest::newRow("case matters") << QStringList{"quillo", "--Vitrin", "a"} << QString();
    QTest::newRow("whole argument") << QStringList{"quillo", "--vitrin=a", "b"} << QString();
    // The word after the first flag is taken as it stands, even when it looks like the flag
    // itself.
    QTest::newRow("later position") << QStringList{"quillo", "-x", "--vitrin", "--vitrin"} << "--vitrin";
    // The search starts at index 0, unlike urlArgument, which passes over the program path.
    QTest::newRow("program path itself") << QStringList{"--vitrin", "x"} << "x";
}

void LaunchTest::showcaseArgument()
{
    QFETCH(QStringList, args);
    QFETCH(QString, folder);
    const auto result = Launch::showcaseFolder(args);
    // isNull() and not isEmpty(): a null string is the table's mark for "no showcase".
    QCOMPARE(result.has_value(), !folder.isNull());
    if (result)
        QCOMPARE(*result, folder);
}

void LaunchTest::urlArgument()
{
    QCOMPARE(Launch::urlArgument({"quillo", "quillo://pano"}).value(), QStringLiteral("quillo://pano"));
    // "-v" has no colon and is passed over. Any scheme will do as long as it starts with a letter
    // and goes on with letters, digits, "+", "-" or ".".
    QCOMPARE(Launch::urlArgument({"quillo", "-v", "x-y+z.1:rest"}).value(), QStringLiteral("x-y+z.1:rest"));
    // The only argument is the program path, which is not considered even when it looks like a
    // URL.
    QVERIFY(!Launch::urlArgument({"quillo://pano"}));
    // The first has slashes before its colon and the second starts with a digit, so neither begins
    // with a valid scheme.
    QVERIFY(!Launch::urlArgument({"quillo", "/path/with:colon", "1abc:x"}));
}

void LaunchTest::onboardingRule_data()
{
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<bool>("access");
    QTest::addColumn<bool>("due");
    // The rule behind the rows: onboarding is due if it was never completed, whatever the other
    // values are. Once completed, it is due only on the first launch of a version, and only when
    // at least one permission is missing.
    QTest::newRow("first launch, all granted") << false << false << true << true << true;
    QTest::newRow("first launch, repeat version") << false << true << true << true << true;
    QTest::newRow("update, all granted") << true << false << true << true << false;
    QTest::newRow("update, screen missing") << true << false << false << true << true;
    QTest::newRow("update, accessibility missing") << true << false << true << false << true;
    QTest::newRow("repeat launch, permission missing") << true << true << false << false << false;
    QTest::newRow("repeat launch, all granted") << true << true << true << true << false;
}

void LaunchTest::onboardingRule()
{
    QFETCH(bool, completed);
    QFETCH(bool, repeat);
    QFETCH(bool, screen);
    QFETCH(bool, access);
    QFETCH(bool, due);
    QCOMPARE(Launch::onboardingDue(completed, repeat, screen, access), due);
}

void LaunchTest::permissionSummary()
{
    QCOMPARE(Launch::permissionSummary(true, true), QStringLiteral("ekran=1 erisim=1"));
    // The two mixed cases show which argument feeds which field; with equal values a swap would go
    // unnoticed.
    QCOMPARE(Launch::permissionSummary(false, true), QStringLiteral("ekran=0 erisim=1"));
    QCOMPARE(Launch::permissionSummary(true, false), QStringLiteral("ekran=1 erisim=0"));
}

// Each row: what the two domains hold before, what the standard one holds after.
void LaunchTest::migration_data()
{
    QTest::addColumn<QVariantMap>("standardBefore");
    QTest::addColumn<QVariantMap>("formerBefore");
    QTest::addColumn<bool>("formerExists");
    QTest::addColumn<QVariantMap>("standardAfter");

    // baskaAnahtar is not among the keys that move, so it must be absent from each standardAfter.
    const QVariantMap former{{"tanitimGoruldu", true}, {"panoSinir", qlonglong(300)},
                             {"rafDosyalari", QVariantList{QStringLiteral("/a")}}, {"baskaAnahtar", true}};
    QTest::newRow("copies listed keys only")
        << QVariantMap{} << former << true
        << QVariantMap{{"eskiAdTasindi", true}, {"tanitimGoruldu", true}, {"panoSinir", qlonglong(300)},
                       {"rafDosyalari", QVariantList{QStringLiteral("/a")}}};
    QTest::newRow("never overwrites a present key")
        << QVariantMap{{"panoSinir", qlonglong(100)}} << former << true
        << QVariantMap{{"eskiAdTasindi", true}, {"tanitimGoruldu", true}, {"panoSinir", qlonglong(100)},
                       {"rafDosyalari", QVariantList{QStringLiteral("/a")}}};
    // The flag stops the whole copy, even for keys the standard domain lacks.
    QTest::newRow("runs once: flag already set")
        << QVariantMap{{"eskiAdTasindi", true}} << former << true << QVariantMap{{"eskiAdTasindi", true}};
    // The flag is set even when there was nothing to copy from, so later launches don't try again.
    QTest::newRow("former domain unavailable")
        << QVariantMap{} << QVariantMap{} << false << QVariantMap{{"eskiAdTasindi", true}};
    // A stored false counts as not done yet. The copied value is false too, which shows that a key
    // moves because it is present and not because it is true.
    QTest::newRow("flag off is not done")
        << QVariantMap{{"eskiAdTasindi", false}} << QVariantMap{{"duzenleyiciAc", false}} << true
        << QVariantMap{{"eskiAdTasindi", true}, {"duzenleyiciAc", false}};
}

void LaunchTest::migration()
{
    QFETCH(QVariantMap, standardBefore);
    QFETCH(QVariantMap, formerBefore);
    QFETCH(bool, formerExists);
    QFETCH(QVariantMap, standardAfter);

    QTemporaryDir dir;
    Defaults standard("std", dir.path());
    for (auto it = standardBefore.begin(); it != standardBefore.end(); ++it)
        standard.set(it.key(), it.value());
    Defaults former("old", dir.path());
    for (auto it = formerBefore.begin(); it != formerBefore.end(); ++it)
        former.set(it.key(), it.value());

    // A null pointer stands for a former domain that doesn't exist. The data folder isn't there
    // either, so only settings are at work here.
    Migration::fromOldName(standard, formerExists ? &former : nullptr, dir.path() + "/data");

    QVariantMap after;
    // Collects all keys, so one that should not have been copied fails the comparison as well.
    for (const QString& key : standard.keys())
        after.insert(key, standard.value(key));
    QCOMPARE(after, standardAfter);
}

void LaunchTest::migrationMovesTheOldFolderOnlyWhenTheNewIsAbsent()
{
    QTemporaryDir dir;
    const QString data = dir.path();
    QDir().mkpath(data + "/Tezgah/resimler");
    // The marker shows that the folder moves with its contents, and not that an empty new one is
    // made beside it.
    QFile marker(data + "/Tezgah/pano.json");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write("[]");
    marker.close();

    {
        Defaults standard("std1", dir.path());
        Migration::fromOldName(standard, nullptr, data);
        QVERIFY(QFile::exists(data + "/Quillo/pano.json"));
        QVERIFY(!QFile::exists(data + "/Tezgah"));
    }
    // A second old folder is left alone when the new one exists.
    QDir().mkpath(data + "/Tezgah");
    // A fresh domain, without the flag that the first run set in "std1". With that flag present
    // the migration would stop early, and the check on the old folder would prove nothing.
    Defaults standard("std2", dir.path());
    Migration::fromOldName(standard, nullptr, data);
    QVERIFY(QFile::exists(data + "/Tezgah"));
    QVERIFY(QFile::exists(data + "/Quillo/pano.json"));
}

void LaunchTest::showcaseRunExitsWithoutDisplay()
{
    QTemporaryDir dir;
    // Neither level exists yet, so the program has to create the whole path.
    const QString out = dir.path() + "/vitrin/nested";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // Without this the child would inherit the platform plugin chosen for the tests. Now it has to
    // get by without a display by its own choice.
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.start(QUILLO_BINARY, {"--vitrin", out});
    // Returns false after 30 seconds, so a program that hangs fails here.
    QVERIFY(process.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QFileInfo(out).isDir());
    // No instance socket was made.
    QVERIFY(!QFile::exists(QuilloTest::root() + "/runtime/quillo.sock"));
}

QUILLO_TEST_MAIN(LaunchTest)
#include "test_launch.moc"
