#pragma once

#include "platform/HotKeyCenter.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <Qt>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>

class Defaults;

// The program's five system-wide keyboard shortcuts: the clipboard panel, the
// three captures and the file shelf. Each has a default binding; a custom one
// is stored under "kisayol<id>" as [key code, modifier mask] (the form of
// platform/KeyCodes.h). The shortcuts are grabbed through HotKeyCenter and a
// press runs its action on the main thread's next turn.
class Hotkeys : public QObject {
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    struct Shortcut {
        uint32_t id;
        uint32_t key;
        uint32_t mods;
        const char* titleKey;
    };

    static constexpr uint32_t kPastePanel = 1;
    static constexpr uint32_t kAreaCapture = 2;
    static constexpr uint32_t kWindowCapture = 3;
    static constexpr uint32_t kShelf = 4;
    static constexpr uint32_t kFullCapture = 5;

    // The defaults, in display order.
    static constexpr std::array<Shortcut, 5> all = {{
        {kPastePanel, 9, 0x300, "Pano geçmişi"},
        {kAreaCapture, 19, 0x300, "Alan yakala"},
        {kWindowCapture, 18, 0x300, "Pencere yakala"},
        {kShelf, 29, 0x300, "Dosya rafı"},
        {kFullCapture, 20, 0x1800, "Tam ekran yakala"},
    }};

    // The program's instance; grabs through HotKeyCenter::shared().
    static Hotkeys& shared();

    // An instance on another service (tests); null means the shared service.
    explicit Hotkeys(HotKeyCenter* center = nullptr, QObject* parent = nullptr);

    // What a press of a shortcut does: called with its id on the main thread.
    // Set before install().
    void setHandler(std::function<void(uint32_t id)> handler);

    // Builds the action table, connects to the service once and registers all
    // five shortcuts (refusals are not reported here).
    void install();
    // Releases every grab (while a new shortcut is being recorded). Keys the
    // user still holds when the shortcuts are registered again count as held
    // (HotKeyCenter), so the keys just recorded do not run their action.
    void suspend();
    // Registers all five again (after suspend()); refusals are not reported.
    void resume();
    // Stores and registers a new binding; false (and the previous binding
    // back in force) when another shortcut has it or the system refuses it.
    bool set(uint32_t id, uint32_t key, uint32_t mods);
    // Back to the default binding.
    void reset(uint32_t id);
    // The binding in force: the stored one when usable, else the default.
    std::pair<uint32_t, uint32_t> binding(uint32_t id) const;
    // Whether the id is currently registered with the system.
    bool isRegistered(uint32_t id) const { return m_refs.contains(id); }
    bool handlerInstalled() const { return m_handlerInstalled; }

    // Raised by every set() and reset(); views showing bindings redraw on it.
    int revision() const { return m_revision; }

    // "⌃⌥⇧⌘" (those present, in that order) followed by the key's name.
    static QString describe(uint32_t key, uint32_t mods);
    // The fixed names (Space, arrows, F-keys…), else what the key types in the
    // current layout in upper case, else "?".
    static QString keyName(uint32_t key);
    // Shortcuts the desktop or most programs use, refused by the recorder:
    // Command alone with any key, or Command and Shift with one of Q S W N T
    // Z A D G H O 3 4 5 / [ ].
    static bool isReserved(uint32_t key, uint32_t mods);
    // The modifier mask of a key event's modifiers.
    static uint32_t carbonMods(Qt::KeyboardModifiers modifiers);
    // The settings key of an id's binding.
    static QString settingsKey(uint32_t id);

signals:
    void revisionChanged(int revision);
    // The set of registered ids changed.
    void registrationsChanged();
    void handlerInstalledChanged(bool installed);

private:
    static const Shortcut* find(uint32_t id);
    bool registerId(uint32_t id);
    void setRef(uint32_t id, HotKeyCenter::Ref ref);
    void raiseRevision();

    HotKeyCenter* m_center = nullptr;
    QMap<uint32_t, HotKeyCenter::Ref> m_refs;
    QMap<uint32_t, std::function<void()>> m_actions;
    std::function<void(uint32_t)> m_handler;
    bool m_handlerInstalled = false;
    int m_revision = 0;
};
