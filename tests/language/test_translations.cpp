// Every user-visible text of the main module has a translation in every
// interface language. The keys are found in the sources themselves, so a view
// added later is covered without a change here: each Tr::text("…") and
// Tr::f("…", …), and each key held in a variable, which is written where it
// is defined as QT_TRANSLATE_NOOP("Quillo", "…").
#include "support/TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

namespace {

// Places that look a key up from a variable; the keys they receive are marked
// where they are written. "file: argument" as the sources spell it.
const QSet<QString> kMarkedSites = {
    QStringLiteral("src/annotate/Mark.cpp: titleKey(tool)"),
    QStringLiteral("src/app/MainMenu.cpp: key"),
    QStringLiteral("src/app/TrayMenu.cpp: key"),
    QStringLiteral("src/capture/Capture.cpp: error"),
    QStringLiteral("src/system/ShortcutRow.cpp: shortcut.titleKey"),
    QStringLiteral("src/ui/GeneralSettings.cpp: title"),
    QStringLiteral("src/ui/MenuView.cpp: titleKey"),
    QStringLiteral("src/ui/MenuView.cpp: t.title"),
    QStringLiteral("src/ui/SettingsView.cpp: tabText(t)"),
};

// Keys that rightly read the same in a language (a name, a symbol, a
// loanword), by language code. None so far.
const QMap<QString, QSet<QString>> kSameInTranslation = {};

struct Token {
    enum Kind { Identifier, String, Punct } kind;
    QString text; // a string's decoded contents
    int line = 0;
};

// Splits C++ source into identifiers, string literals (adjacent ones stay
// separate tokens) and punctuation, leaving out comments, character literals
// and preprocessor lines other than their strings.
QList<Token> tokenize(const QString& src)
{
    QList<Token> out;
    int line = 1;
    const int n = int(src.size());
    int i = 0;
    auto peek = [&](int k) { return i + k < n ? src.at(i + k) : QChar(); };
    while (i < n) {
        const QChar c = src.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
            while (i < n && src.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(src.at(i) == QLatin1Char('*') && peek(1) == QLatin1Char('/'))) {
                if (src.at(i) == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            i += 2;
        } else if (c == QLatin1Char('R') && peek(1) == QLatin1Char('"')) {
            // R"delim( … )delim"
            const int open = int(src.indexOf(QLatin1Char('('), i + 2));
            const QString close = QLatin1Char(')') + src.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const int end = int(src.indexOf(close, open));
            const QString body = src.mid(open + 1, end - open - 1);
            out.append({Token::String, body, line});
            line += int(body.count(QLatin1Char('\n')));
            i = end + int(close.size());
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const QChar quote = c;
            QString text;
            ++i;
            while (i < n && src.at(i) != quote) {
                QChar ch = src.at(i);
                if (ch == QLatin1Char('\\') && i + 1 < n) {
                    const QChar e = src.at(++i);
                    ch = e == QLatin1Char('n') ? QChar(u'\n') : e == QLatin1Char('t') ? QChar(u'\t') : e;
                }
                text += ch;
                ++i;
            }
            ++i;
            if (quote == QLatin1Char('"'))
                out.append({Token::String, text, line});
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            const int start = i;
            while (i < n && (src.at(i).isLetterOrNumber() || src.at(i) == QLatin1Char('_')))
                ++i;
            // An encoding prefix belongs to the string that follows.
            const QString word = src.mid(start, i - start);
            if (i < n && src.at(i) == QLatin1Char('"') && (word == u"u8" || word == u"u" || word == u"L" || word == u"U"))
                continue;
            out.append({Token::Identifier, word, line});
        } else if (c == QLatin1Char(':') && peek(1) == QLatin1Char(':')) {
            out.append({Token::Punct, QStringLiteral("::"), line});
            i += 2;
        } else {
            out.append({Token::Punct, QString(c), line});
            ++i;
        }
    }
    return out;
}

struct Found {
    QMap<QString, QString> keys; // key → first place it was seen ("file:line")
    QStringList unmarked;       // "file:line: argument"
};

// One literal key starting at `i`: adjacent strings joined, QUILLO_WEB_HOST
// read as the host it stands for; `i` moves past it. Empty when the argument
// is not made of literals alone.
std::optional<QString> literalAt(const QList<Token>& t, int& i)
{
    QString key;
    bool any = false;
    int j = i;
    // QStringLiteral("…") and QString::fromUtf8("…") hold a literal too.
    bool wrapped = false;
    if (j + 1 < t.size() && t[j].kind == Token::Identifier && t[j].text == u"QStringLiteral" && t[j + 1].text == u"(") {
        wrapped = true;
        j += 2;
    }
    while (j < t.size()) {
        if (t[j].kind == Token::String) {
            key += t[j].text;
            any = true;
        } else if (t[j].kind == Token::Identifier && t[j].text == u"QUILLO_WEB_HOST") {
            key += QStringLiteral(QUILLO_WEB_HOST);
        } else {
            break;
        }
        ++j;
    }
    if (wrapped) {
        if (j >= t.size() || t[j].text != u")")
            return std::nullopt;
        ++j;
    }
    if (!any)
        return std::nullopt;
    i = j;
    return key;
}

// The source text of the argument starting at `i`, up to its ',' or ')'.
QString argumentAt(const QList<Token>& t, int i)
{
    QString out;
    int depth = 0;
    for (; i < t.size(); ++i) {
        const QString& s = t[i].text;
        if (t[i].kind == Token::Punct && depth == 0 && (s == u"," || s == u")"))
            break;
        if (s == u"(" || s == u"[" || s == u"{")
            ++depth;
        if (s == u")" || s == u"]" || s == u"}")
            --depth;
        out += t[i].kind == Token::String ? QLatin1Char('"') + s + QLatin1Char('"') : s;
    }
    return out;
}

Found scanSources()
{
    Found found;
    const QString root = QStringLiteral(QUILLO_SOURCE_DIR);
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& path : std::as_const(files)) {
        const QString relative = path.mid(root.size() + 1);
        // The link library keeps a table of its own.
        if (relative.startsWith(QLatin1String("src/plvortak/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<Token> t = tokenize(QString::fromUtf8(file.readAll()));
        auto note = [&](const QString& key, int line) {
            if (!found.keys.contains(key))
                found.keys.insert(key, QStringLiteral("%1:%2").arg(relative).arg(line));
        };
        for (int i = 0; i + 3 < t.size(); ++i) {
            if (t[i].text == u"Tr" && t[i + 1].text == u"::" && (t[i + 2].text == u"text" || t[i + 2].text == u"f")
                && t[i + 3].text == u"(") {
                int j = i + 4;
                const auto key = literalAt(t, j);
                if (key && j < t.size() && (t[j].text == u")" || t[j].text == u",")) {
                    note(*key, t[i].line);
                } else {
                    const QString argument = argumentAt(t, i + 4);
                    if (!kMarkedSites.contains(relative + QStringLiteral(": ") + argument))
                        found.unmarked << QStringLiteral("%1:%2: Tr::%3(%4)")
                                              .arg(relative).arg(t[i].line).arg(t[i + 2].text, argument);
                }
            } else if (t[i].text == u"QT_TRANSLATE_NOOP" && t[i + 1].text == u"(") {
                int j = i + 2;
                const auto context = literalAt(t, j);
                if (!context || j >= t.size() || t[j].text != u",")
                    continue;
                ++j;
                const auto key = literalAt(t, j);
                if (key && *context == u"Quillo")
                    note(*key, t[i].line);
                else
                    found.unmarked << QStringLiteral("%1:%2: QT_TRANSLATE_NOOP(%3)").arg(relative).arg(t[i].line).arg(argumentAt(t, i + 2));
            }
        }
    }
    return found;
}

const Found& sources()
{
    static const Found found = scanSources();
    return found;
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void scannerReadsTheWaysKeysAreWritten();
    void everyKeyIsFoundOrMarked();
    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
};

// The scanner itself, on the spellings the sources use.
void TranslationsTest::scannerReadsTheWaysKeysAreWritten()
{
    const QList<Token> t = tokenize(QStringLiteral(
        "// Tr::text(\"in a comment\")\n"
        "a = Tr::f(\"Bir \" \"iki %@\", {x}); /* Tr::text(\"also not\") */\n"
        "b = Tr::text(u8\"https://\" QUILLO_WEB_HOST \"/x\");\n"
        "c = QT_TRANSLATE_NOOP(\"Quillo\", \"Kaç \\\"tırnak\\\"\");\n"
        "char q = '\"'; d = Tr::text(\"sonra\");\n"));
    QStringList strings;
    for (const Token& token : t)
        if (token.kind == Token::String)
            strings << token.text;
    QCOMPARE(strings, (QStringList{"Bir ", "iki %@", "https://", "/x", "Quillo", "Kaç \"tırnak\"", "sonra"}));
    int i = 0;
    while (t[i].text != u"https://")
        ++i;
    QCOMPARE(literalAt(t, i), std::optional<QString>(QStringLiteral("https://" QUILLO_WEB_HOST "/x")));
    QCOMPARE(t.last().line, 5);
}

void TranslationsTest::everyKeyIsFoundOrMarked()
{
    const Found& found = sources();
    // The scan reads the sources at all.
    QVERIFY(found.keys.size() > 50);
    QVERIFY2(found.unmarked.isEmpty(),
             qPrintable(QStringLiteral("keys looked up from a variable outside the marked sites (mark the keys with "
                                       "QT_TRANSLATE_NOOP(\"Quillo\", …) where they are written):\n  ")
                        + found.unmarked.join(QStringLiteral("\n  "))));
}

void TranslationsTest::everyTextIsTranslated_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : {"en", "ru", "de", "ar", "ko", "ja", "zh-Hans"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TranslationsTest::everyTextIsTranslated()
{
    QFETCH(QString, code);
    QFile file(QStringLiteral(":/i18n/%1.json").arg(code));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(!table.isEmpty());
    const QSet<QString> same = kSameInTranslation.value(code);
    QStringList faults;
    const auto& keys = sources().keys;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const QJsonValue value = table.value(it.key());
        if (!value.isString() || value.toString().isEmpty())
            faults << QStringLiteral("no translation: \"%1\" (%2)").arg(it.key(), it.value());
        else if (value.toString() == it.key() && !same.contains(it.key()))
            faults << QStringLiteral("left in Turkish: \"%1\" (%2)").arg(it.key(), it.value());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts in %2.json:\n  ").arg(faults.size()).arg(code)
                                          + faults.join(QStringLiteral("\n  "))));
}

QUILLO_TEST_MAIN(TranslationsTest)
#include "test_translations.moc"
