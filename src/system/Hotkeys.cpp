/*
 * Keeps the program's global shortcuts registered with a HotKeyCenter and passes each press to one
 * handler by id. setHandler() has to come before install(), which copies the handler into the
 * actions, connects to the centre and registers every shortcut. The key combination comes from
 * binding(): the stored setting when it is valid, else the default in the table. set() and reset()
 * change the setting and register again, while suspend() and resume() release and retake the
 * registrations without touching settings.
 */
#include "system/Hotkeys.h"

#include "platform/Defaults.h"
#include "platform/KeyCodes.h"
#include "platform/MainThread.h"

#include <QPointer>
#include <QVariantList>
#include <algorithm>
#include <iterator>
#include <limits>

Hotkeys& Hotkeys::shared()
{
    // Created on first use and never deleted, so it is not torn down among the other statics at
    // exit.
    static Hotkeys* instance = new Hotkeys();
    return *instance;
}

// A null centre is allowed: HotKeyCenter::shared() is then looked up at each use.
Hotkeys::Hotkeys(HotKeyCenter* center, QObject* parent)
    : QObject(parent)
    , m_center(center)
{
}

void Hotkeys::setHandler(std::function<void(uint32_t id)> handler)
{
    m_handler = std::move(handler);
}

// The result points into the static table, so it stays valid; an unknown id gives null.
const Hotkeys::Shortcut* Hotkeys::find(uint32_t id)
{
    for (const Shortcut& s : all)
        if (s.id == id)
            return &s;
    return nullptr;
}

QString Hotkeys::settingsKey(uint32_t id)
{
    return QStringLiteral("kisayol") + QString::number(id);
}

void Hotkeys::install()
{
    // Rebuilt on each call, so installing again picks up a handler set since the last time.
    m_actions.clear();
    for (const Shortcut& s : all) {
        const uint32_t id = s.id;
        m_actions.insert(id, [handler = m_handler, id] {
            if (handler)
                handler(id);
        });
    }
    // Connecting a second time would run the action twice for each press.
    if (!m_handlerInstalled) {
        m_handlerInstalled = true;
        HotKeyCenter* center = m_center ? m_center : &HotKeyCenter::shared();
        QPointer<Hotkeys> self(this);
        // The handler only schedules: the action runs on the loop's next turn.
        connect(center, &HotKeyCenter::pressed, this, [self](uint32_t id) {
            // The posted call can outlive this object, which the connection's context does not
            // cover; hence the QPointer check when it runs.
            MainThread::post([self, id] {
                if (!self)
                    return;
                if (auto it = self->m_actions.constFind(id); it != self->m_actions.constEnd())
                    (*it)();
            });
        });
        emit handlerInstalledChanged(true);
    }
    // A refused shortcut does not stop the rest; it simply has no entry in m_refs.
    for (const Shortcut& s : all)
        registerId(s.id);
}

void Hotkeys::setRef(uint32_t id, HotKeyCenter::Ref ref)
{
    // A ref of 0 means not registered. The signal is left out only when there was no registration
    // before and there is none now.
    const bool had = m_refs.contains(id);
    if (ref)
        m_refs.insert(id, ref);
    else
        m_refs.remove(id);
    if (had || ref)
        emit registrationsChanged();
}

bool Hotkeys::registerId(uint32_t id)
{
    HotKeyCenter& center = m_center ? *m_center : HotKeyCenter::shared();
    // The old registration is released first, so a failure below leaves the id unregistered. A
    // successful replacement emits registrationsChanged() twice, once for each step.
    if (auto it = m_refs.constFind(id); it != m_refs.constEnd()) {
        center.unregisterHotKey(*it);
        setRef(id, 0);
    }
    const auto [key, mods] = binding(id);
    const HotKeyCenter::Ref ref = center.registerHotKey(key, mods, id);
    if (!ref)
        return false;
    setRef(id, ref);
    return true;
}

void Hotkeys::suspend()
{
    if (m_refs.isEmpty())
        return;
    HotKeyCenter& center = m_center ? *m_center : HotKeyCenter::shared();
    for (HotKeyCenter::Ref ref : std::as_const(m_refs))
        center.unregisterHotKey(ref);
    // Cleared in one go, so listeners get a single signal and already find the map empty.
    m_refs.clear();
    emit registrationsChanged();
}

void Hotkeys::resume()
{
    // Bindings are read afresh, so settings changed while suspended take effect here.
    for (const Shortcut& s : all)
        registerId(s.id);
}

std::pair<uint32_t, uint32_t> Hotkeys::binding(uint32_t id) const
{
    const Shortcut* s = find(id);
    const std::pair<uint32_t, uint32_t> fallback = s ? std::pair{s->key, s->mods} : std::pair{0u, 0u};
    const auto stored = Defaults::standard().listValue(settingsKey(id));
    if (!stored || stored->size() != 2)
        return fallback;
    uint32_t values[2];
    for (int i = 0; i < 2; ++i) {
        const QVariant& v = stored->at(i);
        // Both entries must be integers: a stored text such as "49" is rejected. One bad entry
        // discards the pair, so a stored key is never mixed with default modifiers.
        if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
            return fallback;
        const qlonglong n = v.toLongLong();
        // Keeps the cast below from wrapping: -1 or 4294967296 leads to the fallback.
        if (n < 0 || n > qlonglong(std::numeric_limits<uint32_t>::max()))
            return fallback;
        values[i] = uint32_t(n);
    }
    return {values[0], values[1]};
}

bool Hotkeys::set(uint32_t id, uint32_t key, uint32_t mods)
{
    if (!find(id))
        return false;
    Defaults& defaults = Defaults::standard();
    const QString settings = settingsKey(id);
    // Remembered separately from the value, so that undoing can tell an absent setting from a
    // stored one.
    const bool hadStored = defaults.contains(settings);
    const QVariant previous = defaults.value(settings);

    bool free = true;
    // Compares with the bindings of the other ids, whether or not they are registered at the
    // moment.
    for (const Shortcut& other : all) {
        if (other.id != id && binding(other.id) == std::pair{key, mods}) {
            free = false;
            break;
        }
    }

    // Stored before registering because registerId() reads the combination back through binding().
    defaults.set(settings, QVariantList{qlonglong(key), qlonglong(mods)});
    const bool ok = free && registerId(id);
    if (!ok) {
        if (hadStored)
            defaults.set(settings, previous);
        else
            defaults.remove(settings);
        // Takes the old combination back, since the failed attempt may already have released it.
        registerId(id);
    }
    // Raised after a refusal too, as the setting was written and put back in between.
    raiseRevision();
    return ok;
}

void Hotkeys::reset(uint32_t id)
{
    if (!find(id))
        return;
    // With the setting gone, binding() falls back to the table's default, which registerId() then
    // uses.
    Defaults::standard().remove(settingsKey(id));
    registerId(id);
    raiseRevision();
}

void Hotkeys::raiseRevision()
{
    ++m_revision;
    emit revisionChanged(m_revision);
}

// The modifier order is fixed, whatever combination is passed: Command and Shift with key 49 give
// "⇧⌘Space".
QString Hotkeys::describe(uint32_t key, uint32_t mods)
{
    QString text;
    if (mods & KeyCodes::kControl)
        text += QStringLiteral("⌃");
    if (mods & KeyCodes::kOption)
        text += QStringLiteral("⌥");
    if (mods & KeyCodes::kShift)
        text += QStringLiteral("⇧");
    if (mods & KeyCodes::kCommand)
        text += QStringLiteral("⌘");
    return text + keyName(key);
}

QString Hotkeys::keyName(uint32_t key)
{
    static const QMap<uint32_t, QString> fixed = {
        {49, QStringLiteral("Space")}, {36, QStringLiteral("↩")},  {48, QStringLiteral("⇥")},
        {51, QStringLiteral("⌫")},     {53, QStringLiteral("esc")}, {123, QStringLiteral("←")},
        {124, QStringLiteral("→")},    {126, QStringLiteral("↑")},  {125, QStringLiteral("↓")},
        {122, QStringLiteral("F1")},   {120, QStringLiteral("F2")}, {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")},   {96, QStringLiteral("F5")},  {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},    {100, QStringLiteral("F8")}, {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")},  {103, QStringLiteral("F11")}, {111, QStringLiteral("F12")},
        {105, QStringLiteral("F13")},  {107, QStringLiteral("F14")}, {113, QStringLiteral("F15")},
    };
    if (auto it = fixed.constFind(key); it != fixed.constEnd())
        return *it;
    // Keys outside the fixed table are named by the keyboard layout. Larger codes, and keys for
    // which it gives no text, end as "?".
    if (key <= 65535) {
        const QString text = KeyCodes::layoutText(key);
        if (!text.isEmpty())
            return text.toUpper();
    }
    return QStringLiteral("?");
}

bool Hotkeys::isReserved(uint32_t key, uint32_t mods)
{
    // The comparison is exact: Command alone reserves every key, Command with Shift just the
    // listed ones, and any other set of modifiers, such as one with Option added, none.
    if (mods == KeyCodes::kCommand)
        return true;
    if (mods != (KeyCodes::kCommand | KeyCodes::kShift))
        return false;
    // Q S W N T Z A D G H O 3 4 5 / [ ]
    static constexpr uint32_t keys[] = {12, 1, 13, 45, 17, 6, 0, 2, 5, 4, 31, 20, 21, 23, 44, 33, 30};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

uint32_t Hotkeys::carbonMods(Qt::KeyboardModifiers modifiers)
{
    return KeyCodes::fromQtModifiers(modifiers);
}
