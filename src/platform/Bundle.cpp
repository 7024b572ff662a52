#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

namespace Bundle {

namespace {

std::optional<std::optional<QString>>& testPath()
{
    static std::optional<std::optional<QString>> path;
    return path;
}

bool lstatOf(const QString& path, struct stat* info)
{
    return ::lstat(QFile::encodeName(path).constData(), info) == 0;
}

// The raw text of a symbolic link, as stored (not resolved).
std::optional<QByteArray> linkText(const QString& path)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    if (size < 0 || size >= buffer.size())
        return std::nullopt;
    buffer.truncate(size);
    return buffer;
}

bool inside(const QString& canonical, const QString& root)
{
    return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
}

// Whether a link's text, read as written from the folder the link stands in
// (`depth` folders below the bundle), never climbs above the bundle.
bool staysBelow(int depth, const QByteArray& target)
{
    for (const QByteArray& piece : target.split('/')) {
        if (piece.isEmpty() || piece == ".")
            continue;
        depth += piece == ".." ? -1 : 1;
        if (depth < 0)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> mainPath()
{
    if (testPath())
        return *testPath();
    // applicationDirPath() is the executable's real folder (/proc/self/exe),
    // so a link to the executable elsewhere still finds its bundle.
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty() || !QFileInfo(folder + QLatin1Char('/') + QLatin1String(kInfoFile)).isFile())
        return std::nullopt;
    return QDir::cleanPath(folder);
}

void setMainPathForTesting(std::optional<std::optional<QString>> path)
{
    testPath() = std::move(path);
}

Info readInfo(const QString& bundlePath)
{
    Info info;
    QFile file(bundlePath + QLatin1Char('/') + QLatin1String(kInfoFile));
    if (!file.open(QIODevice::ReadOnly))
        return info;
    // An information file is a few lines; anything large is not one.
    const QByteArray bytes = file.read(64 * 1024 + 1);
    if (bytes.size() > 64 * 1024)
        return info;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return info;
    info.readable = true;
    const QJsonObject object = document.object();
    if (const QJsonValue id = object.value(QLatin1String("id")); id.isString())
        info.identifier = id.toString();
    if (const QJsonValue version = object.value(QLatin1String("version")); version.isString())
        info.version = version.toString();
    return info;
}

QString runningVersion(const QString& buildVersion)
{
    const std::optional<QString> bundle = mainPath();
    if (!bundle)
        return buildVersion.isEmpty() ? QStringLiteral("0") : buildVersion;
    return readInfo(*bundle).version.value_or(QStringLiteral("0"));
}

bool isSound(const QString& bundlePath)
{
    struct stat info {};
    if (!lstatOf(bundlePath, &info) || !S_ISDIR(info.st_mode))
        return false;
    const QString executable = bundlePath + QLatin1Char('/') + QLatin1String(kExecutable);
    if (!lstatOf(executable, &info) || !S_ISREG(info.st_mode) || !(info.st_mode & S_IXUSR))
        return false;

    const QString root = QFileInfo(bundlePath).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QDir top(bundlePath);
    // The iterator never descends through a link, so each link is judged
    // once, where it stands.
    QDirIterator it(bundlePath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!lstatOf(path, &info))
            return false;
        if (!S_ISLNK(info.st_mode))
            continue;
        const std::optional<QByteArray> target = linkText(path);
        if (!target || target->isEmpty() || target->startsWith('/'))
            return false;
        // As written: "../Quillo.app/x" is inside only while the bundle has
        // that name and place, so it fails.
        const QString folder = top.relativeFilePath(QFileInfo(path).path());
        const int depth = folder == QLatin1String(".") ? 0 : int(folder.count(QLatin1Char('/'))) + 1;
        if (!staysBelow(depth, *target))
            return false;
        // Resolved through every link on the way (chains of links included);
        // empty when it dangles or loops.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (resolved.isEmpty() || !inside(resolved, root))
            return false;
    }
    return true;
}

bool restrictModes(const QString& path)
{
    struct stat info {};
    if (!lstatOf(path, &info))
        return false;
    if (S_ISLNK(info.st_mode))
        return true;
    const bool folder = S_ISDIR(info.st_mode);
    const mode_t mode = (info.st_mode & 0755) | (folder ? S_IRWXU : S_IRUSR | S_IWUSR);
    if (mode != (info.st_mode & 07777) && ::chmod(QFile::encodeName(path).constData(), mode) != 0)
        return false;
    if (!folder)
        return true;
    // Listed only now that the user may list it.
    const QStringList names
        = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!restrictModes(path + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

bool folderWritable(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace Bundle
