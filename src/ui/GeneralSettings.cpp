/*
 * Builds the page once, in the constructor that takes the hotkeys, and from then on only updates
 * its switches and labels in place. The login switch goes through changeLogin, which writes the
 * setting and then reads it back. The display and shelf switches send their clicks straight to the
 * shared services and follow the change signals of those services. The permission labels are
 * polled instead: a repeating timer raises a counter through setRefresh, and each call asks
 * Permissions for both states again.
 */
#include "ui/GeneralSettings.h"

#include "keepawake/KeepAwake.h"
#include "language/LanguagePicker.h"
#include "language/Tr.h"
#include "platform/Permissions.h"
#include "shelf/Shelf.h"
#include "system/Hotkeys.h"
#include "system/LoginItem.h"
#include "system/ShortcutRow.h"
#include "system/WindowManager.h"
#include "theme/Switch.h"
#include "theme/SymbolLabel.h"
#include "theme/Text.h"
#include "theme/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The line takes the palette's text colour at 15 % opacity, so it stays faint on a light and on a
// dark background. The colour is worked out once, from the palette the frame has at this moment.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // A plain frame is drawn in the WindowText colour, which is why that palette role is the one
    // changed below.
    line->setFrameShadow(QFrame::Plain);
    QPalette p = line->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(0.15f);
    p.setColor(QPalette::WindowText, c);
    line->setPalette(p);
    return line;
}

// One permission: its title with a check in green, or a warning in orange.
void showPermission(SymbolLabel* label, const char* title, bool granted)
{
    // The title arrives as an untranslated key and is looked up here, so callers pass the source
    // text and not a translated one.
    label->set(granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.circle"),
               Tr::text(title), granted ? Theme::green() : Theme::orange());
    // Keeps the state on the label as a dynamic property too, so it can be read by name without
    // judging the symbol or the colour.
    label->setProperty("granted", granted);
}

} // namespace

GeneralSettings::GeneralSettings(QWidget* parent)
    : GeneralSettings(Hotkeys::shared(), parent)
{
}

// The order of the steps below is the order on the page, since each widget or layout is appended
// to the same column.
GeneralSettings::GeneralSettings(Hotkeys& hotkeys, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("generalSettings"));
    // Closer than the other pages' 14 points: the page has the most to show.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* picker = new LanguagePicker(this);
    picker->setMaximumWidth(320);
    column->addWidget(picker);

    // Opening at login: the switch shows what the autostart entry says, after
    // every change too, so a refused change springs back with its reason.
    auto* login = new QWidget(this);
    auto* loginColumn = new QVBoxLayout(login);
    loginColumn->setContentsMargins(0, 0, 0, 0);
    // The switch and its error text share a column of their own, so the message sits 3 points
    // below the switch and not the page's 10. While hidden, the label takes no space.
    loginColumn->setSpacing(3);
    m_login = new Switch(Tr::f("Oturum açılınca %@'yı başlat", {QStringLiteral("Quillo")}), login);
    m_login->setObjectName(QStringLiteral("loginSwitch"));
    m_login->setChecked(LoginItem::isEnabled());
    m_loginErrorLabel = Theme::label(QString(), 11, QFont::Normal, login);
    m_loginErrorLabel->setObjectName(QStringLiteral("loginError"));
    m_loginErrorLabel->setWordWrap(true);
    Theme::setTextColor(m_loginErrorLabel, Theme::red());
    m_loginErrorLabel->hide();
    loginColumn->addWidget(m_login);
    loginColumn->addWidget(m_loginErrorLabel);
    column->addWidget(login);
    // Qt emits clicked for a user's click but not for setChecked, so changeLogin can correct the
    // switch without calling itself again.
    connect(m_login, &Switch::clicked, this, &GeneralSettings::changeLogin);

    KeepAwake& keepAwake = KeepAwake::shared();
    m_keepDisplay = new Switch(Tr::text("Uyanık tutarken ekran da açık kalsın"), this);
    m_keepDisplay->setObjectName(QStringLiteral("keepDisplaySwitch"));
    m_keepDisplay->setChecked(keepAwake.keepDisplayOn());
    connect(m_keepDisplay, &Switch::clicked, &keepAwake, &KeepAwake::setKeepDisplayOn);
    // The signal is only a prompt: the value is read back from the service, so a change made
    // elsewhere shows here too. With the switch as context object, the connection ends when the
    // switch is destroyed, though the shared service lives on.
    connect(&keepAwake, &KeepAwake::keepDisplayOnChanged, m_keepDisplay,
            [this, &keepAwake] { m_keepDisplay->setChecked(keepAwake.keepDisplayOn()); });
    column->addWidget(m_keepDisplay);

    Shelf& shelf = Shelf::shared();
    m_shelf = new Switch(Tr::text("Dosya sürüklerken rafı kendiliğinden göster"), this);
    m_shelf->setObjectName(QStringLiteral("shelfSwitch"));
    m_shelf->setChecked(shelf.autoShow());
    connect(m_shelf, &Switch::clicked, &shelf, &Shelf::setAutoShow);
    // Here the signal carries the new value itself and sets the switch directly.
    connect(&shelf, &Shelf::autoShowChanged, m_shelf, &Switch::setChecked);
    column->addWidget(m_shelf);

    column->addWidget(divider(this));
    column->addWidget(Theme::label(Tr::text("Kısayollar"), 12, QFont::DemiBold, this));
    column->addWidget(Theme::note(Tr::text("Değiştirmek için kısayola tıkla. En az bir ⌘, ⌥ ya da ⌃ tuşu kullan."),
                                  11, this));
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    // 3, not more: with the taller lines of the CJK faces the page then still
    // fits the window without scrolling.
    rows->setSpacing(3);
    // The rows follow the order of Hotkeys::all, and m_rows keeps that same order.
    for (const Hotkeys::Shortcut& shortcut : Hotkeys::all) {
        auto* row = new ShortcutRow(shortcut, hotkeys, this);
        m_rows.append(row);
        rows->addWidget(row);
    }
    column->addLayout(rows);
    column->addWidget(Theme::note(Tr::text("Masaüstünün kendi tuttuğu bir kısayol Quillo'ya verilemez; onu kullanmak için önce masaüstünün klavye ayarlarından boşalt."),
                                  11, this));
    column->addWidget(divider(this));

    auto* permissions = new QHBoxLayout;
    permissions->setContentsMargins(0, 0, 0, 0);
    permissions->setSpacing(14);
    // Both permission labels start without symbol or text; setRefresh gives them their content.
    m_screen = new SymbolLabel(QString(), QString(), 12, Theme::green(), QFont::Normal, this);
    m_screen->setObjectName(QStringLiteral("screenRecordingPermission"));
    m_accessibility = new SymbolLabel(QString(), QString(), 12, Theme::green(), QFont::Normal, this);
    m_accessibility->setObjectName(QStringLiteral("accessibilityPermission"));
    m_permissions = new QPushButton(Tr::text("İzinleri Düzenle"), this);
    m_permissions->setObjectName(QStringLiteral("permissionsButton"));
    m_permissions->setFont(Theme::font(11));
    connect(m_permissions, &QPushButton::clicked, this, [] { WindowManager::shared().showOnboarding(); });
    permissions->addWidget(m_screen, 0, Qt::AlignVCenter);
    permissions->addWidget(m_accessibility, 0, Qt::AlignVCenter);
    permissions->addStretch(1);
    permissions->addWidget(m_permissions, 0, Qt::AlignVCenter);
    column->addLayout(permissions);
    column->addStretch(1);
    // Fills the permission labels at once. Left to the timer, they would stay blank for the first
    // two seconds.
    setRefresh(0);

    // A timer of the main loop fires in every nested loop too (an open menu,
    // a combo box's list, a modal dialog), so the labels follow meanwhile.
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshInterval);
    // Qt's default coarse timer may be off by 5 %, which is 100 ms either way at 2000 ms; a
    // precise one keeps to the millisecond as far as it can.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { setRefresh(m_refresh + 1); });
    m_timer->start();
}

void GeneralSettings::changeLogin(bool on)
{
    // The result holds a reason on failure and is empty on success. A later success therefore
    // clears the text and hides the label, and no old message remains. The switch is set from the
    // state read after the attempt, not from the requested value.
    m_loginError = LoginItem::set(on);
    m_login->setChecked(LoginItem::isEnabled());
    m_loginErrorLabel->setText(m_loginError.value_or(QString()));
    m_loginErrorLabel->setVisible(m_loginError.has_value());
}

void GeneralSettings::setRefresh(int refresh)
{
    m_refresh = refresh;
    // QT_TRANSLATE_NOOP only marks the text for the translation tools and yields the literal
    // unchanged; showPermission does the lookup.
    showPermission(m_screen, QT_TRANSLATE_NOOP("Quillo", "Ekran Kaydı"), Permissions::screenRecordingGranted());
    showPermission(m_accessibility, QT_TRANSLATE_NOOP("Quillo", "Erişilebilirlik"), Permissions::accessibilityTrusted());
}
