/*
 * Looks up and formats the interface's texts through Qt's chain of translators. install() loads a
 * language's JSON table into one translator and Qt's own texts into a second, both kept in
 * file-wide pointers so that the next install() can take them out again. g_language names the
 * language whose table file was opened, and both the locale used by format() and the choice of
 * Qt's texts follow from it. Strings fetched earlier stay as they were, so install() has to run
 * before texts are looked up.
 */
#include "language/Tr.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

constexpr char kContext[] = "Quillo";

// A translator fed from one JSON object of Turkish key → translated text.
class TableTranslator : public QTranslator {
public:
    explicit TableTranslator(QHash<QString, QString> table)
        : m_table(std::move(table))
    {
    }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // Qt asks this translator about other contexts too, such as those of its own widgets. A
        // null string means "not found here": the search goes on to the other translators and ends
        // at the source text, which is also how a key missing from the table shows in Turkish.
        if (qstrcmp(context, kContext) != 0 || !sourceText)
            return {};
        return m_table.value(QString::fromUtf8(sourceText));
    }

    bool isEmpty() const override { return m_table.isEmpty(); }

private:
    QHash<QString, QString> m_table;
};

TableTranslator* g_translator = nullptr;
QTranslator* g_qtTranslator = nullptr;

// Qt's own texts (standard buttons, the folder chooser) in the interface
// language, from the translations Qt installs (Debian: qt6-translations-l10n).
// Without them Qt speaks English.
void installQtTranslations(const QString& code)
{
    // The old translator goes first, so that Qt's texts don't stay in the former language when the
    // new one has no file.
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator);
        delete g_qtTranslator;
        g_qtTranslator = nullptr;
    }
    // Qt names its Chinese file by region: "zh-Hans" has to load qtbase_zh_CN.
    const QString qtCode = code == QLatin1String("zh-Hans") ? QStringLiteral("zh_CN") : code;
    auto* translator = new QTranslator;
    if (!translator->load(QStringLiteral("qtbase_") + qtCode, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    g_qtTranslator = translator;
    QCoreApplication::installTranslator(translator);
}
QString g_language = QStringLiteral("tr");

QLocale currentLocale()
{
    return QLocale(g_language == QLatin1String("zh-Hans") ? QStringLiteral("zh_CN") : g_language);
}

} // namespace

namespace Tr {

void install(const QString& code)
{
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
        g_translator = nullptr;
    }
    // Turkish holds until a table has been opened below, so an unknown code gives Turkish for the
    // locale and for Qt's texts as well.
    g_language = QStringLiteral("tr");
    QFile file(QStringLiteral(":/i18n/%1.json").arg(code));
    if (code != QLatin1String("tr") && file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        QHash<QString, QString> table;
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Empty values and values that aren't text are left out, so that their keys fall back
            // to the Turkish text and don't show as blanks.
            if (it.value().isString() && !it.value().toString().isEmpty())
                table.insert(it.key(), it.value().toString());
        }
        g_language = code;
        g_translator = new TableTranslator(std::move(table));
        QCoreApplication::installTranslator(g_translator);
    }
    installQtTranslations(g_language);
}

QLocale locale()
{
    return currentLocale();
}

QString installedLanguage()
{
    return g_language;
}

QString text(const char* key)
{
    return QCoreApplication::translate(kContext, key);
}

QString text(const QString& key)
{
    const QByteArray utf8 = key.toUtf8();
    return QCoreApplication::translate(kContext, utf8.constData());
}

QString format(const QString& fmt, const QVariantList& args)
{
    QLocale locale = currentLocale();
    // Keeps "%d" like printf's: 12345 comes out without a thousands separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString out;
    out.reserve(fmt.size() + 16);
    int next = 0;
    auto takeArg = [&]() -> QVariant { return next < args.size() ? args.at(next++) : QVariant(); };
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        // A single "%" at the very end of the format is copied as text too, since nothing follows
        // it to read.
        if (c != QLatin1Char('%') || i + 1 >= fmt.size()) {
            out += c;
            continue;
        }
        int j = i + 1;
        if (fmt.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        if (fmt.at(j) == QLatin1Char('@')) {
            const QVariant arg = takeArg();
            out += arg.isValid() ? arg.toString() : QString();
            i = j;
            continue;
        }
        bool zeroPad = false;
        if (fmt.at(j) == QLatin1Char('0')) {
            zeroPad = true;
            ++j;
        }
        int width = 0;
        // A digit is taken only while the width is below 100, so the width can't pass 999. In
        // "%1000d" the last zero is left over, no "d" is found, and the whole piece stays in the
        // text as written.
        while (j < fmt.size() && fmt.at(j).isDigit() && width < 100) {
            width = width * 10 + fmt.at(j).digitValue();
            ++j;
        }
        while (j < fmt.size() && fmt.at(j) == QLatin1Char('l'))
            ++j;
        if (j < fmt.size() && fmt.at(j) == QLatin1Char('d')) {
            const QVariant arg = takeArg();
            if (arg.isValid()) {
                const qlonglong n = arg.toLongLong();
                // As printf: zeros go between the sign and the digits, spaces before the sign.
                const QString sign = n < 0 ? locale.negativeSign() : QString();
                // The subtraction is done unsigned because the smallest qlonglong has no positive
                // counterpart in the signed type.
                QString digits = n < 0 ? locale.toString(qulonglong(0) - qulonglong(n)) : locale.toString(n);
                // For -42, "%05d" has room 5 - 1 - 2 = 2 and gives "-0042", while "%5d" gives two
                // spaces and then "-42". A number wider than the width is never cut.
                const int room = width - int(sign.size()) - int(digits.size());
                if (room > 0 && zeroPad)
                    digits.prepend(QString(room, locale.zeroDigit().at(0)));
                out += (room > 0 && !zeroPad ? QString(room, QLatin1Char(' ')) : QString()) + sign + digits;
            }
            i = j;
            continue;
        }
        // Not a conversion we fill: keep the text as it stands.
        out += c;
    }
    return out;
}

} // namespace Tr
