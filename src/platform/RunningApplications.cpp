#include "platform/RunningApplications.h"

#include "platform/MainThread.h"
#include "platform/X11.h"

#include <QFile>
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

QByteArray property(xcb_connection_t* c, uint32_t window, uint32_t name, uint32_t type, uint32_t maxLongs)
{
    if (!name)
        return {};
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, maxLongs);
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

// The "Name" of an installed desktop entry for a WM_CLASS, if any.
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
        bool inEntry = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('[')))
                inEntry = line == QLatin1String("[Desktop Entry]");
            else if (inEntry && line.startsWith(QLatin1String("Name=")))
                return line.mid(5).trimmed();
        }
    }
    return {};
}

QString windowName(xcb_connection_t* c, uint32_t window)
{
    // WM_CLASS holds "instance\0class\0".
    const QList<QByteArray> parts = property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64).split('\0');
    const QString windowClass = parts.size() > 1 ? QString::fromLocal8Bit(parts.at(1)) : QString();
    if (const QString entry = desktopEntryName(windowClass); !entry.isEmpty())
        return entry;
    if (!windowClass.isEmpty())
        return windowClass;
    const QByteArray title = property(c, window, X11::atom("_NET_WM_NAME"), X11::atom("UTF8_STRING"), 256);
    if (!title.isEmpty())
        return QString::fromUtf8(title);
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
    QSet<qint32> seen;
    for (int i = 0; i < count; ++i) {
        const QByteArray pidBytes = property(c, ids[i], X11::atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
        if (pidBytes.size() < int(sizeof(uint32_t)))
            continue;
        uint32_t raw = 0;
        memcpy(&raw, pidBytes.constData(), sizeof raw);
        const qint32 pid = qint32(raw);
        if (pid <= 0 || seen.contains(pid) || !isRunning(pid))
            continue;
        seen.insert(pid);
        out.append(RunningApplication{pid, windowName(c, ids[i])});
    }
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
