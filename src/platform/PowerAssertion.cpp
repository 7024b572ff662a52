#include "platform/PowerAssertion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <fcntl.h>
#include <unistd.h>

namespace {

PowerAssertion* g_override = nullptr;

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kScreenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kLoginService = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

PowerAssertion::~PowerAssertion() = default;

PowerAssertion& PowerAssertion::shared()
{
    if (g_override)
        return *g_override;
    static DBusPowerAssertion* real = new DBusPowerAssertion();
    return *real;
}

void PowerAssertion::setShared(PowerAssertion* assertion)
{
    g_override = assertion;
}

DBusPowerAssertion::DBusPowerAssertion()
    : DBusPowerAssertion([] { return QDBusConnection::sessionBus(); },
                         [] { return QDBusConnection::systemBus(); })
{
}

DBusPowerAssertion::DBusPowerAssertion(BusFactory sessionBus, BusFactory systemBus, int timeoutMs)
    : m_session(std::move(sessionBus))
    , m_system(std::move(systemBus))
    , m_timeoutMs(timeoutMs)
{
}

DBusPowerAssertion::~DBusPowerAssertion()
{
    const auto ids = m_held.keys();
    for (uint32_t id : ids)
        release(id);
}

uint32_t DBusPowerAssertion::create(Kind kind, const QString& name, const QString& application)
{
    const auto viaScreenSaver = [&]() -> uint32_t {
        const auto cookie = inhibitScreenSaver(name, application);
        if (!cookie)
            return 0;
        const uint32_t id = freeId(*cookie);
        m_held.insert(id, Held{true, *cookie, -1});
        return id;
    };
    const auto viaLogin = [&]() -> uint32_t {
        const int fd = inhibitLogin(name, application);
        if (fd < 0)
            return 0;
        const uint32_t id = freeId(0);
        m_held.insert(id, Held{false, 0, fd});
        return id;
    };
    if (kind == Kind::PreventUserIdleDisplaySleep) {
        if (const uint32_t id = viaScreenSaver())
            return id;
        return viaLogin();
    }
    if (const uint32_t id = viaLogin())
        return id;
    return viaScreenSaver();
}

void DBusPowerAssertion::release(uint32_t id)
{
    const auto it = m_held.find(id);
    if (it == m_held.end())
        return;
    const Held held = *it;
    m_held.erase(it);
    if (held.screenSaver) {
        QDBusConnection bus = m_session();
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                           kScreenSaverInterface, QStringLiteral("UnInhibit"));
        call << held.cookie;
        // Waited for (briefly), so that the release has left the process even
        // when it happens on the way out.
        bus.call(call, QDBus::Block, m_timeoutMs);
    } else if (held.fd >= 0) {
        ::close(held.fd);
    }
}

std::optional<uint32_t> DBusPowerAssertion::inhibitScreenSaver(const QString& name, const QString& application)
{
    QDBusConnection bus = m_session();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                       kScreenSaverInterface, QStringLiteral("Inhibit"));
    call << application << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint32_t cookie = reply.arguments().constFirst().toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return cookie;
}

int DBusPowerAssertion::inhibitLogin(const QString& name, const QString& application)
{
    QDBusConnection bus = m_system();
    if (!bus.isConnected())
        return -1;
    QDBusMessage call = QDBusMessage::createMethodCall(kLoginService, kLoginPath, kLoginInterface,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << application << name << QStringLiteral("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return -1;
    const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!descriptor.isValid())
        return -1;
    // The wrapper closes its own copy; keep one of ours, closed on exec.
    return ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

uint32_t DBusPowerAssertion::freeId(uint32_t preferred)
{
    if (preferred != 0 && !m_held.contains(preferred))
        return preferred;
    while (m_nextLocalId == 0 || m_held.contains(m_nextLocalId))
        ++m_nextLocalId;
    return m_nextLocalId++;
}
