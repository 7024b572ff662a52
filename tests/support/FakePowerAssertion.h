#pragma once

#include "platform/PowerAssertion.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// A power assertion backend that only records: every create and release in
// order, and which ids are held. `failing` makes creation fail; lose() plays
// a service that takes back (or never grants) an assertion it was asked for.
class FakePowerAssertion : public PowerAssertion {
public:
    struct Event {
        enum Op { Create, Release } op;
        uint32_t id;
        Kind kind;
        QString name;
        QString application;
    };

    uint32_t create(Kind kind, const QString& name, const QString& application, LostHandler lost = {}) override
    {
        if (failing) {
            events.append({Event::Create, 0, kind, name, application});
            return 0;
        }
        const uint32_t id = nextId++;
        held.insert(id);
        lostHandlers.insert(id, std::move(lost));
        events.append({Event::Create, id, kind, name, application});
        return id;
    }

    // As the real backend does: the id is forgotten, then its owner is told.
    void lose(uint32_t id)
    {
        held.remove(id);
        const LostHandler lost = lostHandlers.take(id);
        if (lost)
            lost(id);
    }

    void release(uint32_t id) override
    {
        events.append({Event::Release, id, {}, {}, {}});
        held.remove(id);
        lostHandlers.remove(id);
    }

    // The kind of the only assertion held (fails the test's expectations when
    // there is not exactly one).
    Kind heldKind() const
    {
        for (auto it = events.crbegin(); it != events.crend(); ++it)
            if (it->op == Event::Create && held.contains(it->id))
                return it->kind;
        return Kind::PreventUserIdleSystemSleep;
    }

    bool failing = false;
    uint32_t nextId = 100;
    QSet<uint32_t> held;
    QHash<uint32_t, LostHandler> lostHandlers;
    QList<Event> events;
};

// Installs a fake as the program's power assertion for one scope.
class ScopedFakePowerAssertion {
public:
    ScopedFakePowerAssertion() { PowerAssertion::setShared(&fake); }
    ~ScopedFakePowerAssertion() { PowerAssertion::setShared(nullptr); }
    FakePowerAssertion* operator->() { return &fake; }
    FakePowerAssertion fake;
};
