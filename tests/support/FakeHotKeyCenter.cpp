/*
 * Keeps granted shortcuts in one map, which registering fills, unregistering empties, and both the
 * lookup and press() search by id.
 */
#include "support/FakeHotKeyCenter.h"

HotKeyCenter::Ref FakeHotKeyCenter::registerHotKey(uint32_t key, uint32_t mods, uint32_t id)
{
    // Refused calls count as attempts too. Granted handles start at 1, leaving 0 to mean refusal.
    ++m_attempts;
    if (m_refuseAll || m_refused.contains({key, mods}))
        return 0;
    m_live.insert(++m_last, {key, mods, id});
    return m_last;
}

void FakeHotKeyCenter::unregisterHotKey(Ref ref)
{
    m_live.remove(ref);
}

std::optional<std::pair<uint32_t, uint32_t>> FakeHotKeyCenter::registered(uint32_t id) const
{
    for (const Registration& r : m_live)
        if (r.id == id)
            return std::pair{r.key, r.mods};
    return std::nullopt;
}

void FakeHotKeyCenter::press(uint32_t id)
{
    for (const Registration& r : std::as_const(m_live)) {
        if (r.id == id) {
            emit pressed(id);
            return;
        }
    }
}
