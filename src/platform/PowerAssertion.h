#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QDBusConnection;

// A named request that keeps the computer from idling into sleep, held until
// it is released. At most a few are held at a time; each has a non-zero id.
//
// Linux backend (DBusPowerAssertion): the freedesktop services on D-Bus.
//   - Display kept on: org.freedesktop.ScreenSaver.Inhibit(application, reason)
//     on the session bus; the returned cookie is the id and UnInhibit(cookie)
//     releases it. A screen-saver inhibit also keeps the system from idling.
//   - System only: org.freedesktop.login1.Manager.Inhibit("idle", application,
//     reason, "block") on the system bus; the inhibit lives as long as the file
//     descriptor it returns is open, so releasing closes it.
// When the preferred service is missing or refuses, the other one is tried;
// when both fail, creation fails. Every call waits at most a short, fixed
// time, so a bus that does not answer cannot hang the program.
class PowerAssertion {
public:
    enum class Kind {
        PreventUserIdleDisplaySleep,
        PreventUserIdleSystemSleep,
    };

    virtual ~PowerAssertion();

    // Creates an assertion of `kind` named `name` (the reason shown by the
    // desktop) for the application `application`. Returns its id, or 0 when
    // none could be created.
    virtual uint32_t create(Kind kind, const QString& name, const QString& application) = 0;
    // Releases an assertion; unknown ids (and 0) are ignored.
    virtual void release(uint32_t id) = 0;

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
    // is called when its bus is first needed.
    DBusPowerAssertion(BusFactory sessionBus, BusFactory systemBus, int timeoutMs = kDefaultTimeoutMs);
    ~DBusPowerAssertion() override;

    uint32_t create(Kind kind, const QString& name, const QString& application) override;
    void release(uint32_t id) override;

    static constexpr int kDefaultTimeoutMs = 800;

private:
    // One held inhibit: a screen-saver cookie or a login-manager descriptor.
    struct Held {
        bool screenSaver = false;
        uint32_t cookie = 0;
        int fd = -1;
    };

    std::optional<uint32_t> inhibitScreenSaver(const QString& name, const QString& application);
    int inhibitLogin(const QString& name, const QString& application);
    uint32_t freeId(uint32_t preferred);

    BusFactory m_session;
    BusFactory m_system;
    int m_timeoutMs;
    uint32_t m_nextLocalId = 1;
    QHash<uint32_t, Held> m_held;
};
