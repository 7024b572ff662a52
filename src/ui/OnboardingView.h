#pragma once

#include <QWidget>
#include <functional>

class Button;
class QTimer;
class Switch;

namespace OnboardingParts {
class PermissionStep;
}

// The first-run window ("tanitim", 560 x 600): a greeting, the two
// permissions the program needs (screen recording for captures,
// accessibility for pasting from the paste panel) with a way to grant each,
// a switch to start at login, a privacy line and "Başla", which records that
// onboarding is done ("tanitimGoruldu") and then calls `done`. Return or
// Enter anywhere in the window presses "Başla".
//
// While the view is shown a timer re-reads both permissions every 1.5 s, so a
// permission granted elsewhere shows within a tick. The login switch is read
// once, when the view is built, and after each change the user makes: a
// change that cannot be made springs back to the real state.
//
// On X11 there is nothing to grant (Permissions): "İzin Ver" has no
// counterpart and changes nothing; "Yeniden Aç" restarts the program.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 600;
    static constexpr int kRefreshMs = 1500;

    explicit OnboardingView(std::function<void()> done, QWidget* parent = nullptr);

    // "Başla": records the completion, then `done`.
    void start();
    // One tick of the refresh timer: both permissions read again.
    void refreshPermissions();

    QTimer* refreshTimer() const { return m_timer; }

    // The privacy line's text (and key): both sentences with the update host.
    static QString privacyText();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildLoginRow();
    QWidget* buildFooter();

    std::function<void()> m_done;
    OnboardingParts::PermissionStep* m_screenStep = nullptr;
    OnboardingParts::PermissionStep* m_accessibilityStep = nullptr;
    Switch* m_login = nullptr;
    Button* m_start = nullptr;
    QTimer* m_timer = nullptr;
};

namespace OnboardingParts {

// One permission: its badge, title and explanation, then either "Verildi" or
// the grant button over "Yeniden Aç".
class PermissionStep : public QWidget {
    Q_OBJECT
public:
    PermissionStep(const QString& symbol, const QColor& color, const QString& title, const QString& text,
                   const QString& button, QWidget* parent = nullptr);

    void setGranted(bool granted);
    bool granted() const { return m_granted; }
    Button* grantButton() const { return m_grant; }
    Button* relaunchButton() const { return m_relaunch; }

signals:
    void grantClicked();
    void relaunchClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_granted = false;
    QWidget* m_grantedLabel = nullptr;
    QWidget* m_buttons = nullptr;
    Button* m_grant = nullptr;
    Button* m_relaunch = nullptr;
};

} // namespace OnboardingParts
