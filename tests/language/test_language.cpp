/*
 * Tests how a language is picked from stored settings and the environment, and how texts are then
 * looked up, filled in and drawn. The choice goes through the shared Defaults store and process
 * environment variables, while the active translation is global state in Tr, so each test sets up
 * the part it depends on. The data-driven tests feed rows to a single comparison. The last tests
 * walk the languages on offer and their JSON tables, so a new language or text is covered without
 * a new test.
 */
#include "language/AppLanguage.h"
#include "language/LanguagePicker.h"
#include "language/Tr.h"
#include "platform/Defaults.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void resolve_data();
    void resolve();
    void systemPreferredReadsTheEnvironmentInOrder();
    void onlyArabicReadsRightToLeft();
    void chosenNeedsTheFlag();
    void setStoresAndClearsTheChoice();
    void launchFollowsStoredListThenSystem();

    void format_data();
    void format();
    void translationsFallBackToTurkish();
    void everyLanguageFileIsValidAndFillsTheSamePlaces();
    void pickerLabel();
    void everyLanguageHasFontsForItsTexts();
};

// Qt Test calls this by name before each test function and again before each data row, so a stored
// choice or installed language never leaks into the next one. Environment variables are not reset
// here: what a test sets with qputenv carries on into later tests.
void LanguageTest::init()
{
    Defaults::standard().remove("AppleLanguages");
    Defaults::standard().remove("dilSecildi");
    Tr::install("tr");
}

void LanguageTest::resolve_data()
{
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << QStringList{} << "tr";
    QTest::newRow("exact code") << QStringList{"de"} << "de";
    // Region and encoding are dropped: "de_AT.UTF-8" is matched as "de".
    QTest::newRow("posix locale") << QStringList{"de_AT.UTF-8"} << "de";
    QTest::newRow("with modifier") << QStringList{"ru_RU.UTF-8@euro"} << "ru";
    QTest::newRow("bcp47 region") << QStringList{"en-GB"} << "en";
    QTest::newRow("simplified chinese") << QStringList{"zh_CN"} << "zh-Hans";
    // A request for traditional script still gets "zh-Hans", since any Chinese preference maps to
    // the one Chinese on offer rather than falling through to Turkish.
    QTest::newRow("traditional chinese") << QStringList{"zh-Hant"} << "zh-Hans";
    QTest::newRow("script code") << QStringList{"zh-Hans"} << "zh-Hans";
    // "fr_FR" is not offered and is skipped; "ja_JP" then wins over "en" because the order of
    // preference counts.
    QTest::newRow("first match wins") << QStringList{"fr_FR", "ja_JP", "en"} << "ja";
    QTest::newRow("none offered") << QStringList{"fr", "pt_BR"} << "tr";
    QTest::newRow("arabic") << QStringList{"ar_EG.UTF-8"} << "ar";
    QTest::newRow("upper-case language") << QStringList{"KO_KR"} << "ko";
}

void LanguageTest::resolve()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, expected);
    QCOMPARE(AppLanguage::resolve(preferred), expected);
}

void LanguageTest::systemPreferredReadsTheEnvironmentInOrder()
{
    qputenv("LANGUAGE", "de:en");
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "ja_JP.UTF-8");
    qputenv("LANG", "ru_RU.UTF-8");
    // The colon-separated LANGUAGE entries come first, followed by a single locale. The empty
    // LC_ALL is passed over and LC_MESSAGES is taken, so the value of LANG does not appear at all.
    QCOMPARE(AppLanguage::systemPreferred(), (QStringList{"de", "en", "ja_JP.UTF-8"}));
    qunsetenv("LANGUAGE");
    qunsetenv("LC_MESSAGES");
    QCOMPARE(AppLanguage::systemPreferred(), QStringList{"ru_RU.UTF-8"});
    // The "C" locale names no language, so it counts as no preference, not as an entry that fails
    // to match.
    qputenv("LANG", "C.UTF-8");
    QCOMPARE(AppLanguage::systemPreferred(), QStringList{});
}

void LanguageTest::onlyArabicReadsRightToLeft()
{
    for (const QString& code : AppLanguage::codes())
        QCOMPARE(AppLanguage::isRTL(code), code == QLatin1String("ar"));
}

void LanguageTest::chosenNeedsTheFlag()
{
    Defaults& d = Defaults::standard();
    d.set("AppleLanguages", QVariantList{QStringLiteral("de")});
    // A stored list alone is not a choice; it counts only once "dilSecildi" is true.
    QCOMPARE(AppLanguage::chosen(), QString());
    d.set("dilSecildi", true);
    QCOMPARE(AppLanguage::chosen(), QStringLiteral("de"));
    // With the flag still set, a value of the wrong shape (a plain string) and then an empty list
    // must both read as no choice.
    d.set("AppleLanguages", QStringLiteral("de"));
    QCOMPARE(AppLanguage::chosen(), QString());
    d.set("AppleLanguages", QVariantList{});
    QCOMPARE(AppLanguage::chosen(), QString());
}

void LanguageTest::setStoresAndClearsTheChoice()
{
    AppLanguage::set("ar");
    Defaults& d = Defaults::standard();
    QCOMPARE(d.stringListValue("AppleLanguages").value(), QStringList{"ar"});
    QCOMPARE(d.boolValue("dilSecildi"), std::optional<bool>(true));
    QCOMPARE(AppLanguage::chosen(), QStringLiteral("ar"));
    // Written out at once: a fresh read of the domain sees it.
    Defaults reread(d.domainId());
    QCOMPARE(reread.stringListValue("AppleLanguages").value(), QStringList{"ar"});

    // An empty code clears the choice: the list is removed, but the flag stays stored as false.
    // Comparing with an optional tells that false apart from a missing key.
    AppLanguage::set(QString());
    QVERIFY(!d.contains("AppleLanguages"));
    QCOMPARE(d.boolValue("dilSecildi"), std::optional<bool>(false));
    QCOMPARE(AppLanguage::chosen(), QString());
}

void LanguageTest::launchFollowsStoredListThenSystem()
{
    // LANG is consulted last, so this step relies on LANGUAGE, LC_ALL and LC_MESSAGES being unset
    // or empty.
    qputenv("LANG", "ja_JP.UTF-8");
    AppLanguage::startInterface();
    QCOMPARE(AppLanguage::current(), QStringLiteral("ja"));
    QVERIFY(!AppLanguage::isRTL());
    // LANG still says Japanese here, so getting Arabic shows that the stored choice beats the
    // system's.
    AppLanguage::set("ar");
    AppLanguage::startInterface();
    QCOMPARE(AppLanguage::current(), QStringLiteral("ar"));
    QVERIFY(AppLanguage::isRTL());
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    // With neither a stored choice nor a usable locale, the launch ends in Turkish. The layout
    // direction belongs to the whole application, so it also has to be turned back from right to
    // left.
    AppLanguage::set(QString());
    qputenv("LANG", "C.UTF-8");
    AppLanguage::startInterface();
    QCOMPARE(AppLanguage::current(), QStringLiteral("tr"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

void LanguageTest::format_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << "tr" << "%@ Ayarları" << QVariantList{"Quillo"} << "Quillo Ayarları";
    QTest::newRow("numbers") << "tr" << "%d sa %02d dk kaldı" << QVariantList{1, 5} << "1 sa 05 dk kaldı";
    QTest::newRow("no grouping") << "en" << "%d" << QVariantList{12345} << "12345";
    QTest::newRow("long forms") << "tr" << "%ld/%lld" << QVariantList{3, 4} << "3/4";
    // The sign takes up one place of the width: "-5" already fills %02d, while %03d leaves room
    // for one zero, giving "-05".
    QTest::newRow("negative, width counts the sign") << "tr" << "%02d/%03d" << QVariantList{-5, -5} << "-5/-05";
    QTest::newRow("space padding goes before the sign") << "tr" << "[%4d]" << QVariantList{-5} << "[  -5]";
    // Its magnitude is one more than the largest qlonglong, so code that negates the number to get
    // at its digits would overflow.
    QTest::newRow("smallest whole number") << "en" << "%lld" << QVariantList{std::numeric_limits<qlonglong>::min()}
                                           << "-9223372036854775808";
    QTest::newRow("percent") << "tr" << "%%%d" << QVariantList{50} << "%50";
    QTest::newRow("missing argument is empty") << "tr" << "a%@b%dc" << QVariantList{} << "abc";
    // Formatting is a single pass: the "%d%@" that comes in as an argument is copied as it is, and
    // the 1 goes to the format's own %d.
    QTest::newRow("substitution not rescanned") << "tr" << "%@ %d" << QVariantList{"%d%@", 1} << "%d%@ 1";
    QTest::newRow("unknown conversion kept") << "tr" << "%s %x" << QVariantList{} << "%s %x";
    QTest::newRow("trailing percent") << "tr" << "50%" << QVariantList{} << "50%";
    QTest::newRow("arabic digits") << "ar" << "%d" << QVariantList{42} << QString::fromUtf8("٤٢");
}

void LanguageTest::format()
{
    QFETCH(QString, language);
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    // The language is installed before formatting because it decides the digits: 42 comes out in
    // Arabic digits under "ar".
    Tr::install(language);
    QCOMPARE(Tr::format(format, args), expected);
}

void LanguageTest::translationsFallBackToTurkish()
{
    Tr::install("en");
    QCOMPARE(Tr::installedLanguage(), QStringLiteral("en"));
    QCOMPARE(Tr::text("Dil"), QStringLiteral("Language"));
    QCOMPARE(Tr::f("%@ Ayarları", {"Quillo"}), QStringLiteral("Quillo Settings"));
    // The Turkish source text is itself the lookup key, so a text without a translation comes back
    // unchanged.
    QCOMPARE(Tr::text("Bu metnin çevirisi yok"), QStringLiteral("Bu metnin çevirisi yok"));
    Tr::install("tr");
    QCOMPARE(Tr::text("Dil"), QStringLiteral("Dil"));
    Tr::install("xx");
    QCOMPARE(Tr::installedLanguage(), QStringLiteral("tr"));
}

// Lists the placeholders of a text in order of appearance: "%d sa %02d dk kaldı" gives "%d" and
// "%02d".
static QStringList placeholders(const QString& text)
{
    QStringList out;
    static const QRegularExpression re(QStringLiteral("%(@|0?\\d*l*d)"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

void LanguageTest::everyLanguageFileIsValidAndFillsTheSamePlaces()
{
    for (const QString& code : AppLanguage::codes()) {
        // Turkish is skipped because the table keys are already the Turkish texts.
        if (code == QLatin1String("tr"))
            continue;
        QFile file(QStringLiteral(":/i18n/%1.json").arg(code));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(code));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError && doc.isObject(), qPrintable(code));
        const QJsonObject table = doc.object();
        for (auto it = table.begin(); it != table.end(); ++it) {
            QVERIFY2(it.value().isString(), qPrintable(code + ": " + it.key()));
            // Arguments are filled in by position, so a translation must keep the same
            // placeholders, widths included, in the same order as its key. Swapping %@ and %d
            // would put values in the wrong places.
            QCOMPARE(placeholders(it.value().toString()), placeholders(it.key()));
        }
    }
}

void LanguageTest::pickerLabel()
{
    QCOMPARE(LanguagePicker::labelText("Language"), QStringLiteral("Language"));
    QCOMPARE(LanguagePicker::labelText("Dil"), QStringLiteral("Dil / Language"));
    // Each picker is built under its own language, yet both are checked with Turkish installed:
    // the label is settled at construction and a later install does not change it.
    Tr::install("en");
    LanguagePicker english;
    Tr::install("tr");
    LanguagePicker turkish;
    QCOMPARE(english.findChild<QLabel*>()->text(), QStringLiteral("Language"));
    QCOMPARE(turkish.findChild<QLabel*>()->text(), QStringLiteral("Dil / Language"));
}

// Every language's texts, its name in the picker first, can be drawn with the
// fonts the program installs with (its runtime packages): no character falls
// back to an empty box. Each character is looked for in the fonts of the
// language's script, then in any installed font (digits, "⌘", "…").
void LanguageTest::everyLanguageHasFontsForItsTexts()
{
    // A language offered without an entry here fails the test, so adding one means naming its
    // script too.
    const QHash<QString, QFontDatabase::WritingSystem> scripts = {
        {"tr", QFontDatabase::Latin}, {"en", QFontDatabase::Latin}, {"de", QFontDatabase::Latin},
        {"ru", QFontDatabase::Cyrillic}, {"ar", QFontDatabase::Arabic}, {"ko", QFontDatabase::Korean},
        {"ja", QFontDatabase::Japanese}, {"zh-Hans", QFontDatabase::SimplifiedChinese},
    };
    const auto fontsOf = [](const QStringList& families) {
        QList<QFontMetrics> out;
        for (const QString& family : families)
            out.append(QFontMetrics(QFont(family)));
        return out;
    };
    // Filled only when some character is missing from the script's own fonts, which spares loading
    // metrics for each installed family otherwise.
    QList<QFontMetrics> everyFont;
    const auto coveredBy = [](const QList<QFontMetrics>& fonts, char32_t c) {
        return std::any_of(fonts.begin(), fonts.end(), [c](const QFontMetrics& m) { return m.inFontUcs4(c); });
    };
    for (const AppLanguage::Language& language : AppLanguage::languages()) {
        QVERIFY2(scripts.contains(language.code), qPrintable(language.code));
        const QList<QFontMetrics> own = fontsOf(QFontDatabase::families(scripts.value(language.code)));
        QVERIFY2(!own.isEmpty(), qPrintable(language.code));
        QStringList texts{language.name};
        QFile file(QStringLiteral(":/i18n/%1.json").arg(language.code));
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = table.begin(); it != table.end(); ++it)
                texts << it.value().toString();
        }
        QSet<char32_t> characters;
        for (const QString& text : texts) {
            for (char32_t c : text.toUcs4()) {
                // Spaces and format characters, such as direction marks, draw nothing, so no font
                // needs a glyph for them.
                if (!QChar::isSpace(c) && QChar::category(c) != QChar::Other_Format)
                    characters.insert(c);
            }
        }
        for (char32_t c : std::as_const(characters)) {
            if (coveredBy(own, c))
                continue;
            if (everyFont.isEmpty())
                everyFont = fontsOf(QFontDatabase::families());
            // The failure message gives the language and the code point in hexadecimal, padded to
            // four digits: "…" would read U+2026.
            QVERIFY2(coveredBy(everyFont, c),
                     qPrintable(QStringLiteral("%1: U+%2").arg(language.code).arg(uint(c), 4, 16, QLatin1Char('0'))));
        }
    }
}

QUILLO_TEST_MAIN(LanguageTest)
#include "test_language.moc"
