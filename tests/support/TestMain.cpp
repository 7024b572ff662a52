/*
 * Builds a private home for the test process and points the environment variables at it. The
 * constructor also stores the path in g_root, which root() returns, so root() is empty until an
 * IsolatedEnvironment exists.
 */
#include "support/TestMain.h"

#include <QDir>
#include <QFile>

namespace QuilloTest {

namespace {
QString g_root;
}

IsolatedEnvironment::IsolatedEnvironment()
{
    const QString base = m_dir.path();
    g_root = base;
    const struct {
        const char* name;
        const char* folder;
    } folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& f : folders) {
        const QString path = base + '/' + f.folder;
        QDir().mkpath(path);
        qputenv(f.name, QFile::encodeName(path));
    }
    // The XDG specification asks for mode 0700 on the runtime folder, and Qt warns about other
    // modes.
    QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Fixed user folders, so tests know where Desktop and Downloads are.
    QDir().mkpath(base + "/home/Desktop");
    QDir().mkpath(base + "/home/Downloads");
    QFile dirs(base + "/home/.config/user-dirs.dirs");
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    // LANGUAGE, LC_ALL and LC_MESSAGES can override LANG, so they are cleared for C.UTF-8 to take
    // effect.
    qunsetenv("LANGUAGE");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
}

QString root()
{
    return g_root;
}

} // namespace QuilloTest
