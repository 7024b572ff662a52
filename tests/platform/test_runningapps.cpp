// The names the running-applications list gives: a desktop entry's name in
// the user's language, matched as desktop menus match it.
#include "platform/RunningApplications.h"
#include "support/TestMain.h"

namespace {

// The odd lines are traps that entryName_data() aims at: the empty Name[ja], the spaces in
// Name[tr], NameX, which merely begins like Name, and the two "ko" entries, one under another key
// and one in another group.
const QString kEntry = QStringLiteral(
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Files\n"
    "Name[de]=Dateien\n"
    "Name[pt_BR]=Arquivos\n"
    "Name[sr@latin]=Datoteke\n"
    "Name[sr]=Датотеке\n"
    "Name[tr] = Dosyalar\n"
    "Name[ja]=\n"
    "GenericName[ko]=파일\n"
    "NameX=not a name\n"
    "\n"
    "[Desktop Action new-window]\n"
    "Name=New Window\n"
    "Name[ko]=새 창\n");

} // namespace

class RunningApplicationsTest : public QObject {
    Q_OBJECT

private slots:
    void entryName_data()
    {
        QTest::addColumn<QStringList>("locales");
        QTest::addColumn<QString>("name");
        QTest::newRow("no locale") << QStringList{} << "Files";
        QTest::newRow("language") << QStringList{"de"} << "Dateien";
        // No Name[de_AT] exists, so the encoding and then the country are dropped until "de"
        // matches.
        QTest::newRow("language with country and encoding") << QStringList{"de_AT.UTF-8"} << "Dateien";
        QTest::newRow("country first") << QStringList{"pt_BR.UTF-8"} << "Arquivos";
        // Name[pt_BR] belongs to another country and there is no plain Name[pt], so the
        // untranslated name is the answer.
        QTest::newRow("no entry for the country") << QStringList{"pt_PT"} << "Files";
        // Both Name[sr@latin] and Name[sr] could serve here; the modifier outranks the bare
        // language once the country has found nothing.
        QTest::newRow("modifier first") << QStringList{"sr_RS@latin"} << "Datoteke";
        QTest::newRow("without the modifier") << QStringList{"sr_RS"} << "Датотеке";
        QTest::newRow("spaces around the equals sign") << QStringList{"tr_TR.UTF-8"} << "Dosyalar";
        QTest::newRow("an empty translation is none") << QStringList{"ja"} << "Files";
        // "fi" has no key and "ja" has an empty one, so the search moves on to "tr" and never gets
        // to "de".
        QTest::newRow("the first locale with a name wins") << QStringList{"fi", "ja", "tr", "de"} << "Dosyalar";
        // Only the entry's own group counts, and only its Name keys.
        QTest::newRow("other groups and keys") << QStringList{"ko"} << "Files";
    }

    void entryName()
    {
        QFETCH(QStringList, locales);
        QFETCH(QString, name);
        QCOMPARE(X11RunningApplications::entryName(kEntry, locales), name);
    }

    // An entry without a Name key and an entry without any text both give an empty string,
    // whatever locales are asked for.
    void entryWithoutAName()
    {
        QCOMPARE(X11RunningApplications::entryName(QStringLiteral("[Desktop Entry]\nType=Application\n"), {"tr"}),
                 QString());
        QCOMPARE(X11RunningApplications::entryName(QString(), {}), QString());
    }

    void messageLocales_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("locales");
        QTest::newRow("LANG alone") << "" << "" << "" << "tr_TR.UTF-8" << QStringList{"tr_TR.UTF-8"};
        QTest::newRow("LC_MESSAGES over LANG") << "" << "" << "de_DE.UTF-8" << "tr_TR.UTF-8" << QStringList{"de_DE.UTF-8"};
        // LC_ALL, LC_MESSAGES and LANG are ranked, not joined: the first one that is set gives the
        // single locale.
        QTest::newRow("LC_ALL over both") << "" << "ja_JP.UTF-8" << "de_DE.UTF-8" << "tr_TR.UTF-8" << QStringList{"ja_JP.UTF-8"};
        // LANGUAGE is split at its colons and put in front; the locale from LANG still follows as
        // the last choice.
        QTest::newRow("LANGUAGE's list first") << "pt_BR:pt" << "" << "" << "tr_TR.UTF-8"
                                              << QStringList{"pt_BR", "pt", "tr_TR.UTF-8"};
        // The encoding does not turn "C" into a language, so "C.UTF-8" adds nothing to the list.
        QTest::newRow("C and POSIX are no language") << "" << "C.UTF-8" << "" << "" << QStringList{};
        QTest::newRow("nothing set") << "" << "" << "" << "" << QStringList{};
    }

    void messageLocales()
    {
        QFETCH(QString, language);
        QFETCH(QString, all);
        QFETCH(QString, messages);
        QFETCH(QString, lang);
        QFETCH(QStringList, locales);
        const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
        const QString values[] = {language, all, messages, lang};
        QByteArray saved[4];
        for (int i = 0; i < 4; ++i) {
            saved[i] = qgetenv(names[i]);
            qputenv(names[i], values[i].toUtf8());
        }
        const QStringList got = X11RunningApplications::messageLocales();
        // The environment is put back before the comparison, because a failing QCOMPARE returns at
        // once and would leave this row's values to the rows after it.
        for (int i = 0; i < 4; ++i)
            qputenv(names[i], saved[i]);
        QCOMPARE(got, locales);
    }
};

QUILLO_TEST_MAIN(RunningApplicationsTest)
#include "test_runningapps.moc"
