/*
 * Tests the login entry against real files in the test's own home: switching it on and off,
 * quoting the program path, failing to write or remove it, and judging an entry's text. The cases
 * share no fields, only the autostart folder on disk, so that folder is emptied before each data
 * row and once more at the end. Some rows go through the setter and read the file back, while
 * others write the file themselves and ask whether it counts as enabled.
 */
#include "support/TestMain.h"

#include "system/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace {

// Only the fixed start of the error text; failures() expects a reason to follow it.
const QString kFailure = QStringLiteral("Girişte açma ayarlanamadı: ");

QString autostart()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

// Copes with a folder, a plain file or nothing at the path, since failures() leaves each of the
// first two behind.
void clearAutostart()
{
    QFileInfo info(autostart());
    if (info.isDir()) {
        // The read-only row leaves a folder without write permission, and nothing can be deleted
        // from such a folder until the owner gets it back.
        QFile::setPermissions(autostart(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(autostart()).removeRecursively();
    } else if (info.exists()) {
        QFile::remove(autostart());
    }
}

// A file that can't be opened gives a null string, which then fails the first startsWith check in
// roundTrip().
QString readEntry()
{
    QFile file(LoginItem::entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

class LoginItemTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearAutostart(); }
    void cleanupTestCase() { clearAutostart(); }

    void roundTrip()
    {
        // Pins the path inside the test root before anything is written.
        QCOMPARE(LoginItem::entryPath(),
                 QuilloTest::root() + QStringLiteral("/home/.config/autostart/") + QStringLiteral(QUILLO_DOMAIN)
                     + QStringLiteral(".desktop"));
        QVERIFY(!LoginItem::isEnabled());

        // std::nullopt means success; a string would be the error message.
        QCOMPARE(LoginItem::set(true), std::nullopt);
        QVERIFY(LoginItem::isEnabled());
        const QString entry = readEntry();
        QVERIFY(entry.startsWith(QLatin1String("[Desktop Entry]\n")));
        QVERIFY(entry.contains(QLatin1String("\nType=Application\n")));
        // It starts this very executable.
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        QCOMPARE(LoginItem::program(), program);
        // The newlines on both sides make this a match of the whole line, so an extra argument or
        // a longer path fails.
        QVERIFY2(entry.contains(QStringLiteral("\nExec=") + LoginItem::execArgument(program) + QLatin1Char('\n')),
                 qPrintable(entry));
        // No temporary file is left beside it.
        QCOMPARE(QDir(autostart()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(LoginItem::entryPath()).fileName()});

        QCOMPARE(LoginItem::set(true), std::nullopt); // again: still one entry
        QCOMPARE(LoginItem::set(false), std::nullopt);
        QVERIFY(!QFile::exists(LoginItem::entryPath()));
        QVERIFY(!LoginItem::isEnabled());
        QCOMPARE(LoginItem::set(false), std::nullopt); // nothing there: still a success
    }

    void execArgument_data()
    {
        // Expected values pass through two escapings, quoting and then the entry's string value. A
        // dollar thus has two backslashes before it in the file, and one backslash becomes four.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/usr/bin/quillo" << "/usr/bin/quillo";
        QTest::newRow("space") << "/opt/My Apps/quillo" << "\"/opt/My Apps/quillo\"";
        QTest::newRow("percent") << "/tmp/100%/quillo" << "/tmp/100%%/quillo";
        QTest::newRow("dollar") << "/a/$HOME/quillo" << "\"/a/\\\\$HOME/quillo\"";
        QTest::newRow("quote") << "/a/\"b\"/quillo" << "\"/a/\\\\\"b\\\\\"/quillo\"";
        QTest::newRow("backslash") << "/a\\b/quillo" << "\"/a\\\\\\\\b/quillo\"";
        // A raw newline would end the Exec line and turn "Name=x/quillo" into a key of its own.
        QTest::newRow("newline stays inside the value") << "/a\nName=x/quillo" << "\"/a\\nName=x/quillo\"";
    }

    void execArgument()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QString arg = LoginItem::execArgument(path);
        QCOMPARE(arg, expected);
        QVERIFY(!arg.contains(QLatin1Char('\n')));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("enable");
        QTest::newRow("autostart is a file") << "file" << true;
        QTest::newRow("entry is a folder") << "entryFolder" << true;
        QTest::newRow("entry is a folder, turning off") << "entryFolder" << false;
        QTest::newRow("read-only autostart folder") << "readOnly" << true;
    }

    void failures()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, enable);
        if (fixture == QLatin1String("file")) {
            QFile file(autostart());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (fixture == QLatin1String("entryFolder")) {
            // The inner folder keeps the entry folder non-empty, so it can be neither replaced by
            // a file nor removed by a plain rmdir.
            QVERIFY(QDir().mkpath(LoginItem::entryPath() + QStringLiteral("/inside")));
        } else if (fixture == QLatin1String("readOnly")) {
            if (::geteuid() == 0)
                QSKIP("file permissions do not bind the superuser");
            QVERIFY(QDir().mkpath(autostart()));
            QVERIFY(QFile::setPermissions(autostart(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }

        const std::optional<QString> result = LoginItem::set(enable);
        QVERIFY(result.has_value());
        QVERIFY2(result->startsWith(kFailure), qPrintable(*result));
        // More than three characters must follow the prefix, so an empty or token reason fails.
        QVERIFY2(result->size() > kFailure.size() + 3, qPrintable(*result));
        // A folder at the entry path must not read as enabled, although something exists there.
        QVERIFY(!LoginItem::isEnabled());
    }

    void isEnabledReadsTheEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // This Exec path is not the running test's, so being enabled does not depend on naming
        // this executable.
        QTest::newRow("ours") << "[Desktop Entry]\nType=Application\nExec=/usr/bin/quillo\n" << true;
        QTest::newRow("hidden") << "[Desktop Entry]\nExec=/usr/bin/quillo\nHidden=true\n" << false;
        QTest::newRow("switched off") << "[Desktop Entry]\nExec=/usr/bin/quillo\nX-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("no Exec") << "[Desktop Entry]\nType=Application\n" << false;
        QTest::newRow("Exec in another group") << "[Desktop Action x]\nExec=/usr/bin/quillo\n" << false;
    }

    void isEnabledReadsTheEntry()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QVERIFY(QDir().mkpath(autostart()));
        QFile file(LoginItem::entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        // QFile buffers its writes; closing puts the text on disk before isEnabled() reads it.
        file.close();
        QCOMPARE(LoginItem::isEnabled(), enabled);
    }
};

QUILLO_TEST_MAIN(LoginItemTest)
#include "test_loginitem.moc"
