#pragma once

#include "capture/Capture.h"
#include "clipboard/ClipItem.h"
#include "platform/RunningApplications.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <cstdint>
#include <functional>

class Button;
class ClipboardStore;
class ElidedLabel;
class Hotkeys;
class KeepAwake;
class QLabel;
class QMenu;
class Shelf;
class Switch;

namespace MenuViewParts {
class EntryRow;
class ShotTile;
}

// The popover's menu of tools: one column 340 px wide that reaches every
// tool. From top to bottom: a header with the product name and a settings
// button, the update banner, the clipboard, keep-awake, screenshot and shelf
// cards, and the quit button.
//
// The view keeps no state of its own: its controls call the shared services
// or show their observable values, and each part is brought up to date when
// the value it shows changes (a keep-awake tick redraws only the status
// line). The shortcut texts are read whenever the view is shown, so a
// binding changed in the settings shows at the next opening.
//
// The calls that lead out of the popover (settings, paste panel, captures,
// the shelf, the toast, quitting) go through one table of actions that the
// application fills at launch; the controls that open another surface close
// the popover first, the keep-awake controls and the pause switch leave it open.
class MenuView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> showSettings;
        std::function<void()> showPastePanel;
        std::function<void(Capture::Kind)> capture;
        std::function<void()> showShelf;
        // A message (already localised) with a symbol name.
        std::function<void(const QString& message, const QString& symbol)> toast;
        // Asks the application to end (which turns keep-awake off on the way).
        std::function<void()> quit;
    };
    // An empty entry does nothing.
    static void setActions(Actions actions);
    static const Actions& actions();

    static constexpr int kWidth = 340;
    static constexpr int kShownEntries = 4;

    MenuView(std::function<void()> close, ClipboardStore& store, KeepAwake& keepAwake, Shelf& shelf,
             Hotkeys& hotkeys, QWidget* parent = nullptr);

    // The entries the clipboard card shows: the first four of the display
    // order (pinned entries first, then the others, each in stored order).
    static QList<ClipItem> shownEntries(const QList<ClipItem>& items);
    // The kind symbol of a row: "pin.fill" for a pinned entry, else by kind.
    static QString entrySymbol(const ClipItem& item);
    // "%d dosya" for n > 0 files, else "boş".
    static QString shelfCountText(int files);
    // The display text of a shortcut's binding, kept in key order right to
    // left by left-to-right marks on both sides.
    static QString shortcutText(const Hotkeys& hotkeys, uint32_t id, bool rightToLeft);

    // The applications the keep-awake menu offers: every one but this process
    // itself, sorted by name (composed form, code point by code point, so
    // capitals come first; no name counts as empty), equal names in list order.
    static QList<RunningApplication> runningApps(const QList<RunningApplication>& applications, qint32 ownPid);
    // The same for RunningApplications::shared() and this process.
    static QList<RunningApplication> runningApps();

    // The keep-awake card's "Koşullu" menu, filled afresh each time it opens.
    QMenu* conditionalMenu() const { return m_conditionalMenu; }
    void fillConditionalMenu();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildClipboardCard();
    QWidget* buildKeepAwakeCard();
    QWidget* buildScreenshotCard();
    QWidget* buildShelfCard();
    QWidget* buildFooter();
    QLayout* cardHeader(const QString& symbol, const char* titleKey, const QColor& color, QLabel** shortcut);

    void refreshEntries();
    void refreshPause();
    void refreshKeepAwake();
    void refreshStatus();
    void refreshShelf();
    void refreshShortcuts();

    void copyEntry(const ClipItem& item);
    void closeThen(const std::function<void()>& action);

    std::function<void()> m_close;
    ClipboardStore& m_store;
    KeepAwake& m_keepAwake;
    Shelf& m_shelf;
    Hotkeys& m_hotkeys;

    QLabel* m_clipboardShortcut = nullptr;
    QList<MenuViewParts::EntryRow*> m_rows;
    QLabel* m_emptyHistory = nullptr;
    Switch* m_pause = nullptr;

    Switch* m_keepAwakeSwitch = nullptr;
    ElidedLabel* m_status = nullptr;
    QMenu* m_conditionalMenu = nullptr;

    MenuViewParts::ShotTile* m_areaTile = nullptr;
    MenuViewParts::ShotTile* m_windowTile = nullptr;
    MenuViewParts::ShotTile* m_fullTile = nullptr;

    QLabel* m_shelfShortcut = nullptr;
    QLabel* m_shelfCount = nullptr;
    Button* m_shelfButton = nullptr;
};

namespace MenuViewParts {

// One history entry in the clipboard card: its kind symbol and its caption
// on one line; the whole row is the button.
class EntryRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit EntryRow(QWidget* parent = nullptr);
    void setEntry(const ClipItem& item);
    const ClipItem& entry() const { return m_item; }
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClipItem m_item;
    QString m_symbol;
};

// A screenshot tile: a symbol over its title and shortcut, on a turquoise tint.
class ShotTile : public QAbstractButton {
    Q_OBJECT
public:
    ShotTile(const QString& symbol, const QString& title, QWidget* parent = nullptr);
    void setShortcut(const QString& text);
    QString shortcut() const { return m_shortcut; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_shortcut;
};

} // namespace MenuViewParts
