#include "platform/RunningApplications.h"

#include "platform/MainThread.h"
#include "platform/X11.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

RunningApplications* g_override = nullptr;

int openPidfd(qint32 pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid_t(pid), 0);
    return fd < 0 ? -1 : int(fd);
#else
    return -1;
#endif
}

// The value of a property request sent earlier; empty when the window or
// the property is gone.
QByteArray takeReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    QByteArray out;
    if (reply->type != XCB_NONE && reply->format != 0) {
        const int length = xcb_get_property_value_length(reply);
        out = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    free(reply);
    return out;
}

QByteArray property(xcb_connection_t* c, uint32_t window, uint32_t name, uint32_t type, uint32_t maxLongs)
{
    if (!name)
        return {};
    return takeReply(c, xcb_get_property(c, 0, window, name, type, 0, maxLongs));
}

// The name an installed desktop entry for a WM_CLASS gives, in the user's
// language where it has one; empty when there is none.
QString desktopEntryName(const QString& windowClass)
{
    if (windowClass.isEmpty() || windowClass.contains(QLatin1Char('/')))
        return {};
    for (const QString& id : {windowClass, windowClass.toLower()}) {
        const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop"));
        if (path.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        // Desktop entries are small; a huge file is not one.
        const QString name = X11RunningApplications::entryName(QString::fromUtf8(file.read(1 << 20)),
                                                               X11RunningApplications::messageLocales());
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// The name to show for a window, from its WM_CLASS and _NET_WM_NAME values
// (WM_NAME, asked for only when both say nothing).
QString windowName(xcb_connection_t* c, uint32_t window, const QByteArray& wmClass, const QByteArray& netName)
{
    // WM_CLASS holds "instance\0class\0".
    const QList<QByteArray> parts = wmClass.split('\0');
    const QString windowClass = parts.size() > 1 ? QString::fromLocal8Bit(parts.at(1)) : QString();
    if (const QString entry = desktopEntryName(windowClass); !entry.isEmpty())
        return entry;
    if (!windowClass.isEmpty())
        return windowClass;
    if (!netName.isEmpty())
        return QString::fromUtf8(netName);
    return QString::fromLocal8Bit(property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 256));
}

} // namespace

RunningApplications::~RunningApplications() = default;

RunningApplications& RunningApplications::shared()
{
    if (g_override)
        return *g_override;
    static X11RunningApplications* real = new X11RunningApplications();
    return *real;
}

void RunningApplications::setShared(RunningApplications* applications)
{
    g_override = applications;
}

QList<RunningApplication> X11RunningApplications::list() const
{
    QList<RunningApplication> out;
    xcb_connection_t* c = X11::connection();
    if (!c)
        return out;
    const QByteArray windows = property(c, X11::rootWindow(), X11::atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 4096);
    const auto* ids = reinterpret_cast<const uint32_t*>(windows.constData());
    const int count = int(windows.size() / sizeof(uint32_t));
    const uint32_t pidAtom = X11::atom("_NET_WM_PID");
    const uint32_t typeAtom = X11::atom("_NET_WM_WINDOW_TYPE");
    const uint32_t stateAtom = X11::atom("_NET_WM_STATE");
    const uint32_t normal = X11::atom("_NET_WM_WINDOW_TYPE_NORMAL");
    const uint32_t skipTaskbar = X11::atom("_NET_WM_STATE_SKIP_TASKBAR");
    // The window types EWMH defines; a list names its preferred type first
    // and may start with types of a window manager's own, which are skipped.
    QSet<uint32_t> basicTypes;
    for (const char* type : {"DESKTOP", "DOCK", "TOOLBAR", "MENU", "UTILITY", "SPLASH", "DIALOG", "DROPDOWN_MENU",
                             "POPUP_MENU", "TOOLTIP", "NOTIFICATION", "COMBO", "DND", "NORMAL"})
        basicTypes.insert(X11::atom(QByteArray("_NET_WM_WINDOW_TYPE_") + type));

    // All requests first, then all replies: one round trip for the whole list.
    struct Pending {
        xcb_get_property_cookie_t pid, type, state;
    };
    QList<Pending> pending;
    pending.reserve(count);
    for (int i = 0; i < count; ++i) {
        pending.append({xcb_get_property(c, 0, ids[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                        xcb_get_property(c, 0, ids[i], typeAtom, XCB_ATOM_ATOM, 0, 32),
                        xcb_get_property(c, 0, ids[i], stateAtom, XCB_ATOM_ATOM, 0, 32)});
    }
    struct Candidate {
        uint32_t window;
        qint32 pid;
    };
    QList<Candidate> candidates;
    QSet<qint32> seen;
    for (int i = 0; i < count; ++i) {
        const QByteArray pidBytes = takeReply(c, pending[i].pid);
        const QByteArray types = takeReply(c, pending[i].type);
        const QByteArray states = takeReply(c, pending[i].state);
        if (pidBytes.size() < int(sizeof(uint32_t)))
            continue;
        uint32_t raw = 0;
        memcpy(&raw, pidBytes.constData(), sizeof raw);
        const qint32 pid = qint32(raw);
        if (pid <= 0 || seen.contains(pid))
            continue;
        // A regular application's window: typed NORMAL, or untyped.
        const auto* typeList = reinterpret_cast<const uint32_t*>(types.constData());
        uint32_t type = normal;
        for (int t = 0; t < int(types.size() / sizeof(uint32_t)); ++t) {
            if (basicTypes.contains(typeList[t])) {
                type = typeList[t];
                break;
            }
        }
        if (type != normal)
            continue;
        // Windows kept off the task bar (tray pop-ups, helpers) do not count.
        const auto* stateList = reinterpret_cast<const uint32_t*>(states.constData());
        bool skipped = false;
        for (int s = 0; s < int(states.size() / sizeof(uint32_t)); ++s)
            skipped = skipped || stateList[s] == skipTaskbar;
        if (skipped || !isRunning(pid))
            continue;
        seen.insert(pid);
        candidates.append({ids[i], pid});
    }
    const uint32_t netNameAtom = X11::atom("_NET_WM_NAME");
    const uint32_t utf8 = X11::atom("UTF8_STRING");
    struct Names {
        xcb_get_property_cookie_t wmClass, netName;
    };
    QList<Names> names;
    names.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        names.append({xcb_get_property(c, 0, candidate.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                      xcb_get_property(c, 0, candidate.window, netNameAtom, utf8, 0, 256)});
    }
    out.reserve(candidates.size());
    for (int i = 0; i < candidates.size(); ++i) {
        const QByteArray wmClass = takeReply(c, names[i].wmClass);
        const QByteArray netName = takeReply(c, names[i].netName);
        out.append(RunningApplication{candidates[i].pid, windowName(c, candidates[i].window, wmClass, netName)});
    }
    return out;
}

QString X11RunningApplications::entryName(const QString& entry, const QStringList& locales)
{
    // The "Name" keys of the [Desktop Entry] group: "Name" and "Name[tr]"…
    QHash<QString, QString> names;
    bool inEntry = false;
    for (QStringView line : QStringView(entry).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Name")))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        if (key == QLatin1String("Name") || (key.startsWith(QLatin1String("Name[")) && key.endsWith(QLatin1Char(']'))))
            names.insert(key, line.mid(equals + 1).trimmed().toString());
    }
    // Each locale as the Desktop Entry Specification matches it:
    // lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang.
    for (const QString& locale : locales) {
        const QString bare = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        const QString modifier = locale.contains(QLatin1Char('@')) ? locale.section(QLatin1Char('@'), 1) : QString();
        const QString lang = bare.section(QLatin1Char('_'), 0, 0);
        QStringList tries;
        if (!modifier.isEmpty())
            tries << bare + QLatin1Char('@') + modifier;
        tries << bare;
        if (!modifier.isEmpty())
            tries << lang + QLatin1Char('@') + modifier;
        tries << lang;
        for (const QString& t : std::as_const(tries)) {
            const QString value = names.value(QStringLiteral("Name[%1]").arg(t));
            if (!t.isEmpty() && !value.isEmpty())
                return value;
        }
    }
    return names.value(QStringLiteral("Name"));
}

QStringList X11RunningApplications::messageLocales()
{
    // As gettext reads them: LANGUAGE's list first, then the first of
    // LC_ALL, LC_MESSAGES and LANG.
    QStringList out = qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            out << value;
            break;
        }
    }
    out.removeIf([](const QString& l) {
        return l == QLatin1String("C") || l.startsWith(QLatin1String("C.")) || l == QLatin1String("POSIX");
    });
    return out;
}

bool X11RunningApplications::isRunning(qint32 pid) const
{
    if (pid <= 0)
        return false;
    // A process that has exited but not yet been reaped shows as "Z".
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

std::unique_ptr<QObject> X11RunningApplications::watchExit(qint32 pid, std::function<void()> exited)
{
    return std::make_unique<ProcessExitWatch>(pid, std::move(exited));
}

ProcessExitWatch::ProcessExitWatch(qint32 pid, std::function<void()> exited)
    : m_exited(std::move(exited))
{
    if (pid <= 0)
        return;
    m_fd = openPidfd(pid);
    if (m_fd < 0)
        return;
    // A pidfd turns readable when its process exits.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        m_notifier->setEnabled(false);
        auto exited = std::move(m_exited);
        m_exited = nullptr;
        if (!exited)
            return;
        QPointer<ProcessExitWatch> self(this);
        MainThread::post([self, exited] {
            if (self)
                exited();
        });
    });
}

ProcessExitWatch::~ProcessExitWatch()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}
