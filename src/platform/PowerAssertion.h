#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;
class QDBusMessage;
class QObject;

// A named request that keeps the computer from idling into sleep, held until
// it is released. At most a few are held at a time; each has a non-zero id.
//
// Linux backend (DBusPowerAssertion): the freedesktop services on D-Bus.
//   - Display kept on: org.freedesktop.ScreenSaver.Inhibit(application, reason)
//     on the session bus; UnInhibit(cookie) with the cookie it answers releases
//     it. A screen-saver inhibit also keeps the system from idling.
//   - System only: org.freedesktop.login1.Manager.Inhibit("idle", application,
//     reason, "block") on the system bus; the inhibit lives as long as the file
//     descriptor it answers is open, so releasing closes it.
// The services are asked without waiting: create() answers an id at once and
// the request is held as soon as a service grants it. When the preferred
// service refuses, or has not answered within a short bound, the other one is
// asked as well; the first grant is kept and any later one given back at
// once. A request that every service refuses, or that no service grants in
// time, is lost: its owner is told, and a grant that still comes afterwards
// is given back at once, as is one for a request released before its answer.
// So the computer is kept awake exactly while a request is held, even when a
// service is slow.
class PowerAssertion {
public:
    enum class Kind {
        PreventUserIdleDisplaySleep,
        PreventUserIdleSystemSleep,
    };

    // Called on the main thread, as a step of its own, when an assertion that
    // create() answered with an id turns out not to be held after all. The id
    // is then unknown to the backend (releasing it does nothing).
    using LostHandler = std::function<void(uint32_t id)>;

    virtual ~PowerAssertion();

    // Asks for an assertion of `kind` named `name` (the reason shown by the
    // desktop) for the application `application`. Returns its id, or 0 when
    // it cannot even be asked for (no service reachable at all). An id may
    // still be lost later; `lost` is told then.
    virtual uint32_t create(Kind kind, const QString& name, const QString& application, LostHandler lost = {}) = 0;
    // Releases an assertion, granted or still asked for; unknown ids (and 0)
    // are ignored.
    virtual void release(uint32_t id) = 0;
    // On the way out: waits up to `boundMs` for answers still to come, so that
    // a grant arriving for a request released meanwhile is given back before
    // the process ends.
    virtual void finish(int boundMs) { (void)boundMs; }

    // The program's backend, created on first use. Tests may install another
    // (the caller keeps ownership; nullptr restores the real one).
    static PowerAssertion& shared();
    static void setShared(PowerAssertion* assertion);
};

// The D-Bus backend described above.
class DBusPowerAssertion : public PowerAssertion {
public:
    using BusFactory = std::function<QDBusConnection()>;

    // Uses the session and system buses of the process.
    DBusPowerAssertion();
    // Uses the given buses (tests point these at private buses). Each factory
    // is called when its bus is needed. `answerBoundMs`: how long a service
    // may take before the other one is asked too; `giveUpMs`: how long a
    // request may wait for any grant before it is lost.
    DBusPowerAssertion(BusFactory sessionBus, BusFactory systemBus, int answerBoundMs = kDefaultAnswerBoundMs,
                       int giveUpMs = kDefaultGiveUpMs);
    ~DBusPowerAssertion() override;

    uint32_t create(Kind kind, const QString& name, const QString& application, LostHandler lost = {}) override;
    void release(uint32_t id) override;
    void finish(int boundMs) override;

    // Whether a service has granted the request `id` (false while it is
    // still asked for, and for unknown ids).
    bool isHeld(uint32_t id) const;

    static constexpr int kDefaultAnswerBoundMs = 800;
    // D-Bus's own customary limit for a method's answer.
    static constexpr int kDefaultGiveUpMs = 25000;

private:
    enum class Service { ScreenSaver, Login };

    // What a service granted: a screen-saver cookie or a login-manager descriptor.
    struct Grant {
        Service service = Service::ScreenSaver;
        uint32_t cookie = 0;
        int fd = -1;
    };

    struct Request {
        quint64 serial = 0;
        QString name;
        QString application;
        LostHandler lost;
        // The services to ask, preferred first, and how many have been asked.
        QList<Service> order;
        int asked = 0;
        // Questions sent that have not been answered yet.
        int waiting = 0;
        std::optional<Grant> grant;
    };

    // Asks the next service of the request's order that can be reached.
    // False when none is left to ask.
    bool askNext(uint32_t id);
    void answered(uint32_t id, quint64 serial, Service service, const QDBusMessage& reply);
    void lose(uint32_t id);
    // Gives a grant back; `wait` waits (briefly) until the release has left
    // the process, for releases on the way out.
    void giveBack(const Grant& grant, bool wait);
    // Questions sent to any service and not answered yet.
    int m_unanswered = 0;
    // Told when the last of them is answered (while finish() waits).
    std::function<void()> m_settled;
    QDBusMessage question(Service service, const QString& name, const QString& application) const;
    QDBusConnection bus(Service service) const;
    uint32_t freeId();

    BusFactory m_session;
    BusFactory m_system;
    int m_answerBoundMs;
    int m_giveUpMs;
    uint32_t m_nextLocalId = 1;
    quint64 m_nextSerial = 1;
    QHash<uint32_t, Request> m_requests;
    // Parent of the pending questions and timers: they go with the backend.
    std::unique_ptr<QObject> m_context;
};
