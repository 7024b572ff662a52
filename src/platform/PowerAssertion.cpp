#include "platform/PowerAssertion.h"

#include "platform/MainThread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <climits>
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

// The bus itself never gives up on a question (libdbus reads INT_MAX as "no
// limit"): an answer, however late, still reaches us and a grant in it can be
// given back. How long we wait for one is our own timers' business.
constexpr int kNoLimit = INT_MAX;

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

DBusPowerAssertion::DBusPowerAssertion(BusFactory sessionBus, BusFactory systemBus, int answerBoundMs, int giveUpMs)
    : m_session(std::move(sessionBus))
    , m_system(std::move(systemBus))
    , m_answerBoundMs(answerBoundMs)
    , m_giveUpMs(giveUpMs)
    , m_context(std::make_unique<QObject>())
{
}

DBusPowerAssertion::~DBusPowerAssertion()
{
    const auto ids = m_requests.keys();
    for (uint32_t id : ids)
        release(id);
    // The questions still out go with the context: their answers are not read.
    m_context.reset();
}

uint32_t DBusPowerAssertion::create(Kind kind, const QString& name, const QString& application, LostHandler lost)
{
    const uint32_t id = freeId();
    Request request;
    request.serial = m_nextSerial++;
    request.name = name;
    request.application = application;
    request.lost = std::move(lost);
    request.order = kind == Kind::PreventUserIdleDisplaySleep ? QList<Service>{Service::ScreenSaver, Service::Login}
                                                              : QList<Service>{Service::Login, Service::ScreenSaver};
    const quint64 serial = request.serial;
    m_requests.insert(id, request);
    if (!askNext(id)) {
        m_requests.remove(id);
        return 0;
    }
    QTimer::singleShot(m_giveUpMs, m_context.get(), [this, id, serial] {
        const auto it = m_requests.constFind(id);
        if (it != m_requests.cend() && it->serial == serial && !it->grant)
            lose(id);
    });
    return id;
}

void DBusPowerAssertion::release(uint32_t id)
{
    const auto it = m_requests.find(id);
    if (it == m_requests.end())
        return;
    const std::optional<Grant> grant = it->grant;
    m_requests.erase(it);
    // Questions still out find their request gone and give back what they get.
    if (grant)
        giveBack(*grant, /*wait=*/true);
}

void DBusPowerAssertion::finish(int boundMs)
{
    if (m_unanswered == 0)
        return;
    // Only the answers' own steps (and what else is due) run meanwhile; no
    // input is taken.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_settled = [&loop] { loop.quit(); };
    bound.start(boundMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_settled = nullptr;
}

bool DBusPowerAssertion::isHeld(uint32_t id) const
{
    const auto it = m_requests.constFind(id);
    return it != m_requests.cend() && it->grant.has_value();
}

bool DBusPowerAssertion::askNext(uint32_t id)
{
    auto it = m_requests.find(id);
    if (it == m_requests.end())
        return false;
    while (it->asked < it->order.size()) {
        const Service service = it->order.at(it->asked++);
        QDBusConnection connection = bus(service);
        if (!connection.isConnected())
            continue;
        const quint64 serial = it->serial;
        ++it->waiting;
        ++m_unanswered;
        auto* watcher = new QDBusPendingCallWatcher(
            connection.asyncCall(question(service, it->name, it->application), kNoLimit), m_context.get());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                         [this, id, serial, service](QDBusPendingCallWatcher* done) {
                             done->deleteLater();
                             --m_unanswered;
                             answered(id, serial, service, done->reply());
                             if (m_unanswered == 0 && m_settled)
                                 m_settled();
                         });
        // No answer within the bound: the next service is asked as well.
        QTimer::singleShot(m_answerBoundMs, m_context.get(), [this, id, serial] {
            const auto r = m_requests.constFind(id);
            if (r != m_requests.cend() && r->serial == serial && !r->grant)
                askNext(id);
        });
        return true;
    }
    return false;
}

void DBusPowerAssertion::answered(uint32_t id, quint64 serial, Service service, const QDBusMessage& reply)
{
    std::optional<Grant> grant;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariant first = reply.arguments().constFirst();
        if (service == Service::ScreenSaver) {
            bool ok = false;
            const uint32_t cookie = first.toUInt(&ok);
            if (ok)
                grant = Grant{service, cookie, -1};
        } else {
            const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(first);
            // The wrapper closes its own copy; keep one of ours, closed on exec.
            const int fd = descriptor.isValid() ? ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
            if (fd >= 0)
                grant = Grant{service, 0, fd};
        }
    }

    const auto it = m_requests.find(id);
    const bool wanted = it != m_requests.end() && it->serial == serial;
    if (wanted)
        --it->waiting;
    if (!wanted || it->grant) {
        // Released, lost or already held by another service's grant; on the
        // way out the release must have left before the process ends.
        if (grant)
            giveBack(*grant, /*wait=*/bool(m_settled));
        return;
    }
    if (grant) {
        it->grant = grant;
        return;
    }
    // Refused: the next service, if one is left; lost when none is and no
    // other answer is still to come.
    if (!askNext(id) && m_requests.value(id).waiting == 0)
        lose(id);
}

void DBusPowerAssertion::lose(uint32_t id)
{
    const Request request = m_requests.take(id);
    if (request.lost)
        MainThread::post([lost = request.lost, id] { lost(id); });
}

void DBusPowerAssertion::giveBack(const Grant& grant, bool wait)
{
    if (grant.service == Service::Login) {
        if (grant.fd >= 0)
            ::close(grant.fd);
        return;
    }
    QDBusConnection connection = bus(Service::ScreenSaver);
    if (!connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverInterface,
                                                       QStringLiteral("UnInhibit"));
    call << grant.cookie;
    if (wait) {
        // Waited for (briefly), so that the release has left the process even
        // when it happens on the way out.
        connection.call(call, QDBus::Block, m_answerBoundMs);
    } else {
        connection.send(call);
    }
}

QDBusMessage DBusPowerAssertion::question(Service service, const QString& name, const QString& application) const
{
    if (service == Service::ScreenSaver) {
        QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                           kScreenSaverInterface, QStringLiteral("Inhibit"));
        call << application << name;
        return call;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kLoginService, kLoginPath, kLoginInterface,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << application << name << QStringLiteral("block");
    return call;
}

QDBusConnection DBusPowerAssertion::bus(Service service) const
{
    return service == Service::ScreenSaver ? m_session() : m_system();
}

uint32_t DBusPowerAssertion::freeId()
{
    while (m_nextLocalId == 0 || m_requests.contains(m_nextLocalId))
        ++m_nextLocalId;
    return m_nextLocalId++;
}
