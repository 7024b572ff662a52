#pragma once

#include "platform/HotKeyCenter.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <utility>

// A shortcut service for tests: remembers what is registered, refuses the
// pairs it is told to, and presses a shortcut on demand.
class FakeHotKeyCenter : public HotKeyCenter {
    Q_OBJECT
public:
    struct Registration {
        uint32_t key;
        uint32_t mods;
        uint32_t id;
    };

    using HotKeyCenter::HotKeyCenter;

    Ref registerHotKey(uint32_t key, uint32_t mods, uint32_t id) override;
    void unregisterHotKey(Ref ref) override;

    // Pairs taken by "another program".
    void refuse(uint32_t key, uint32_t mods) { m_refused.insert({key, mods}); }
    void refuseAll(bool refuse) { m_refuseAll = refuse; }

    // The pair registered for an id, if any.
    std::optional<std::pair<uint32_t, uint32_t>> registered(uint32_t id) const;
    int registeredCount() const { return int(m_live.size()); }
    int attempts() const { return m_attempts; }

    // The user presses the shortcut registered for `id` (only when it is).
    void press(uint32_t id);

private:
    QMap<Ref, Registration> m_live;
    QSet<std::pair<uint32_t, uint32_t>> m_refused;
    bool m_refuseAll = false;
    Ref m_last = 0;
    int m_attempts = 0;
};
