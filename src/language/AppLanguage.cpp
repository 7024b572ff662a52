#include "language/AppLanguage.h"

#include "language/Tr.h"
#include "platform/Defaults.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QLocale>
#include <QProcess>
#include <algorithm>

namespace AppLanguage {

namespace {
QString g_current = QStringLiteral("tr");
std::function<void()> g_beforeRelaunch;
const char kAppleLanguages[] = "AppleLanguages";
const char kChosen[] = "dilSecildi";
}

const QList<Language>& languages()
{
    static const QList<Language> list = {
        {"tr", QStringLiteral("Türkçe")},
        {"en", QStringLiteral("English")},
        {"ru", QStringLiteral("Русский")},
        {"de", QStringLiteral("Deutsch")},
        {"ar", QStringLiteral("العربية")},
        {"ko", QStringLiteral("한국어")},
        {"ja", QStringLiteral("日本語")},
        {"zh-Hans", QStringLiteral("简体中文")},
    };
    return list;
}

QStringList codes()
{
    QStringList out;
    for (const Language& l : languages())
        out << l.code;
    return out;
}

QString chosen()
{
    Defaults& d = Defaults::standard();
    const auto list = d.stringListValue(kAppleLanguages);
    if (list && d.boolOr(kChosen, false) && !list->isEmpty())
        return list->first();
    return {};
}

void set(const QString& code)
{
    Defaults& d = Defaults::standard();
    const bool flag = !code.isEmpty();
    if (flag)
        d.set(kAppleLanguages, QVariantList{code});
    else
        d.remove(kAppleLanguages);
    d.set(kChosen, flag);
    d.synchronize();
}

QStringList systemPreferred()
{
    QStringList out;
    const QString language = qEnvironmentVariable("LANGUAGE");
    for (const QString& part : language.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << part;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty()) {
            out << v;
            break;
        }
    }
    QStringList cleaned;
    for (const QString& entry : out) {
        if (entry == QLatin1String("C") || entry.startsWith(QLatin1String("C."))
            || entry == QLatin1String("POSIX"))
            continue;
        cleaned << entry;
    }
    return cleaned;
}

QStringList preferredForLaunch()
{
    if (auto list = Defaults::standard().stringListValue(kAppleLanguages); list && !list->isEmpty())
        return *list;
    return systemPreferred();
}

QString resolve(const QStringList& preferred)
{
    const QStringList available = codes();
    for (QString entry : preferred) {
        // Drop the encoding and modifier ("de_AT.UTF-8@euro"), unify separators.
        entry = entry.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        entry.replace(QLatin1Char('_'), QLatin1Char('-'));
        if (entry.isEmpty())
            continue;
        if (available.contains(entry))
            return entry;
        const QString base = entry.section(QLatin1Char('-'), 0, 0).toLower();
        if (base == QLatin1String("zh"))
            return QStringLiteral("zh-Hans");
        if (available.contains(base))
            return base;
    }
    return QStringLiteral("tr");
}

QString current()
{
    return g_current;
}

bool isRTL(const QString& code)
{
    return QLocale(code).textDirection() == Qt::RightToLeft;
}

bool isRTL()
{
    return isRTL(g_current);
}

void startInterface()
{
    g_current = resolve(preferredForLaunch());
    Tr::install(g_current);
    if (qApp) {
        QGuiApplication::setLayoutDirection(isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
        // The language's own face follows the interface font's, ahead of
        // whatever the font configuration would pick for the script.
        const QString own = cjkFamily(g_current);
        QFont font = QGuiApplication::font();
        const QStringList before = font.families();
        const bool hadOwn = std::any_of(before.begin(), before.end(),
                                        [](const QString& family) { return cjkFamilies().contains(family); });
        if (!own.isEmpty() || hadOwn) {
            // A generic name ("Sans Serif") is no family of its own: the face
            // it stands for leads, or the language's face would draw the Latin
            // letters and digits as well.
            QStringList families{QFontInfo(font).family()};
            if (!own.isEmpty() && !families.contains(own))
                families << own;
            font.setFamilies(families);
            QGuiApplication::setFont(font);
        }
    }
}

QString cjkFamily(const QString& code)
{
    if (code == QLatin1String("ja"))
        return QStringLiteral("Noto Sans CJK JP");
    if (code == QLatin1String("ko"))
        return QStringLiteral("Noto Sans CJK KR");
    if (code == QLatin1String("zh-Hans"))
        return QStringLiteral("Noto Sans CJK SC");
    return {};
}

QStringList cjkFamilies()
{
    return {cjkFamily(QStringLiteral("ja")), cjkFamily(QStringLiteral("ko")), cjkFamily(QStringLiteral("zh-Hans"))};
}

void setBeforeRelaunch(std::function<void()> hook)
{
    g_beforeRelaunch = std::move(hook);
}

void relaunch()
{
    if (g_beforeRelaunch)
        g_beforeRelaunch();
    // setsid puts the new process in a session of its own, so it outlives us.
    QProcess::startDetached(QStringLiteral("setsid"),
                            {QStringLiteral("--fork"), QCoreApplication::applicationFilePath()});
    QCoreApplication::quit();
}

} // namespace AppLanguage
