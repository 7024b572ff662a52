#include "system/LoginItem.h"

#include "language/Tr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace LoginItem {

namespace {

QString failure(const QString& reason)
{
    return Tr::f("Girişte açma ayarlanamadı: %@", {reason});
}

QString autostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

} // namespace

QString entryPath()
{
    return autostartFolder() + QLatin1Char('/') + QStringLiteral(QUILLO_DOMAIN) + QStringLiteral(".desktop");
}

QString program()
{
    const QString path = QCoreApplication::applicationFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

QString execArgument(const QString& argument)
{
    // Characters that make the Exec key's parser need quotes around the argument.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = argument.isEmpty();
    for (QChar c : argument) {
        if (reserved.contains(c)) {
            quote = true;
            break;
        }
    }
    QString arg;
    if (quote) {
        arg += QLatin1Char('"');
        for (QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                arg += QLatin1Char('\\');
            arg += c;
        }
        arg += QLatin1Char('"');
    } else {
        arg = argument;
    }
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The Exec value is a string value too: its own escapes come last.
    QString out;
    for (QChar c : arg) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString desktopEntry(const QString& programPath)
{
    QString text;
    QTextStream s(&text);
    s << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=Quillo\n"
      << "Icon=quillo\n"
      << "Exec=" << execArgument(programPath) << '\n'
      << "Terminal=false\n"
      << "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::optional<QString> set(bool enabled)
{
    const QString path = entryPath();
    if (!enabled) {
        if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
            return std::nullopt;
        return failure(qt_error_string(errno));
    }

    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(autostartFolder()).toStdString(), ec);
    if (ec)
        return failure(QString::fromLocal8Bit(ec.message()));
    if (QFileInfo(path).isDir())
        return failure(qt_error_string(EISDIR));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    const QByteArray data = desktopEntry(program()).toUtf8();
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return std::nullopt;
}

bool isEnabled()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    bool hasExec = false;
    bool off = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Exec"))
            hasExec = !value.isEmpty();
        else if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            off = true;
        else if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            off = true;
    }
    return hasExec && !off;
}

} // namespace LoginItem
