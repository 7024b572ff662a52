#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class Hotkeys;
class QLabel;
class QPushButton;
class QTimer;
class ShortcutRow;
class Switch;
class SymbolLabel;

// The general page of the settings window: the interface language, opening
// at login, keeping the display awake, showing the shelf on a drag, the five
// global shortcuts and the state of the two permissions. Everything it shows
// is read when the page is built; the login switch again after each change,
// the permissions on a 2 s timer that keeps ticking while a menu or popup is
// open.
class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshInterval = 2000;

    explicit GeneralSettings(QWidget* parent = nullptr);
    GeneralSettings(Hotkeys& hotkeys, QWidget* parent = nullptr);

    Switch* loginSwitch() const { return m_login; }
    // The reason of the last failed login change; empty when none.
    std::optional<QString> loginError() const { return m_loginError; }
    QLabel* loginErrorLabel() const { return m_loginErrorLabel; }
    Switch* keepDisplaySwitch() const { return m_keepDisplay; }
    Switch* shelfSwitch() const { return m_shelf; }
    QList<ShortcutRow*> shortcutRows() const { return m_rows; }
    SymbolLabel* screenRecordingLabel() const { return m_screen; }
    SymbolLabel* accessibilityLabel() const { return m_accessibility; }
    QPushButton* permissionsButton() const { return m_permissions; }
    QTimer* refreshTimer() const { return m_timer; }
    // Raised by every tick of the timer; each change reads the permissions.
    int refreshCount() const { return m_refresh; }

private:
    void changeLogin(bool on);
    void setRefresh(int refresh);

    Switch* m_login = nullptr;
    std::optional<QString> m_loginError;
    QLabel* m_loginErrorLabel = nullptr;
    Switch* m_keepDisplay = nullptr;
    Switch* m_shelf = nullptr;
    QList<ShortcutRow*> m_rows;
    SymbolLabel* m_screen = nullptr;
    SymbolLabel* m_accessibility = nullptr;
    QPushButton* m_permissions = nullptr;
    QTimer* m_timer = nullptr;
    int m_refresh = 0;
};
