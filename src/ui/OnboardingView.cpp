/*
 * Builds the first-run window as one column of rows and keeps its two permission rows in step with
 * the system. The constructor creates all the rows, so the later handlers can rely on the steps,
 * the login switch and the start button being there. Permission state flows one way:
 * refreshPermissions() reads it and hands it to each step, once at construction, again at each
 * show, and then on a timer that is started by showing and stopped by hiding. The steps only emit
 * signals; what a click leads to is decided by the view.
 */
#include "ui/OnboardingView.h"

#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "platform/Defaults.h"
#include "platform/Permissions.h"
#include "system/LoginItem.h"
#include "theme/Button.h"
#include "theme/Card.h"
#include "theme/IconBadge.h"
#include "theme/Switch.h"
#include "theme/SymbolLabel.h"
#include "theme/Text.h"
#include "theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Layout measures in pixels. With the window 560 wide, side margins of 30 leave 500 for each row,
// and a step's padding of 12 on both sides leaves 476 for its contents.
constexpr int kSideMargin = 30;
constexpr int kTopMargin = 18;
constexpr int kBottomMargin = 26;
constexpr int kSpacing = 16;
constexpr int kStepPadding = 12;
constexpr int kStepSpacing = 12;
constexpr qreal kStepRadius = 12;

// The settings key under which start() stores the completion. Renaming it would leave values
// already stored under the old name unread.
const QString kCompletedKey = QStringLiteral("tanitimGoruldu");

// A badge's title over its explanation, as the steps and the login row show them.
QWidget* titledText(const QString& title, const QString& text, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(Theme::label(title, 13, QFont::DemiBold, column));
    QLabel* note = Theme::note(text, 11.5, column);
    layout->addWidget(note);
    // Expanding lets the text take the width that the fixed-size badge and controls beside it
    // leave over.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return column;
}

// The rounded tint behind a step and the login row.
void paintStepBackground(QWidget* widget)
{
    // The painter opens directly on the widget, so this may only run from inside that widget's
    // paint event. The colour is taken from the palette at each paint, so nothing has to be cached
    // or updated when the palette changes.
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), kStepRadius, kStepRadius);
    p.fillPath(path, Card::fillColor(widget->palette()));
}

// A plain background for rows without signals of their own; PermissionStep paints itself with the
// same helper, so both kinds of row look alike.
class StepBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { paintStepBackground(this); }
};

} // namespace

// The literals are joined at compile time, which makes the host part of the lookup key: building
// with another host also changes the key that translations must be stored under.
QString OnboardingView::privacyText()
{
    // One key: the second sentence names the host the update check asks.
    return Tr::text("Hiçbir veri bu bilgisayardan dışarı gönderilmez. Yalnızca güncelleme denetimi için " QUILLO_WEB_HOST
                    "'ye bakılır.");
}

// `done` may be empty; start() checks it before the call.
OnboardingView::OnboardingView(std::function<void()> done, QWidget* parent)
    : QWidget(parent)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("onboardingView"));
    setFixedSize(kWidth, kHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    column->setSpacing(kSpacing);

    column->addWidget(buildHeader());

    m_screenStep = new OnboardingParts::PermissionStep(
        QStringLiteral("rectangle.dashed.badge.record"), Theme::turquoise(), Tr::text("Ekran Kaydı izni"),
        Tr::text("Ekran görüntüsü alabilmek için gerekir. Görüntüler yalnızca sen istediğinde alınır ve bu bilgisayardan çıkmaz. İzni verdikten sonra uygulamayı yeniden açman istenebilir."),
        Tr::text("İzin Ver"), this);
    m_screenStep->setObjectName(QStringLiteral("screenRecordingStep"));
    // No screen-recording permission exists to ask for on X11; the pane it
    // would open is none either (Permissions::openSettings opens nothing).
    connect(m_screenStep, &OnboardingParts::PermissionStep::grantClicked, this,
            [] { Permissions::openSettings(QStringLiteral("Privacy_ScreenCapture")); });
    connect(m_screenStep, &OnboardingParts::PermissionStep::relaunchClicked, this, [] { AppLanguage::relaunch(); });
    column->addWidget(m_screenStep);

    m_accessibilityStep = new OnboardingParts::PermissionStep(
        QStringLiteral("keyboard"), Theme::blue(), Tr::text("Erişilebilirlik izni"),
        Tr::text("⌘⇧V panelinden seçtiğin öğeyi doğrudan yapıştırabilmek (Ctrl+V tuşuna senin yerine basmak) için gerekir. Vermezsen öğe yine panoya kopyalanır, Ctrl+V'ye sen basarsın."),
        Tr::text("İzin Ver"), this);
    m_accessibilityStep->setObjectName(QStringLiteral("accessibilityStep"));
    // The trust prompt has no counterpart: pasting works once the X server
    // offers XTEST, which nothing here can switch on.
    connect(m_accessibilityStep, &OnboardingParts::PermissionStep::relaunchClicked, this,
            [] { AppLanguage::relaunch(); });
    column->addWidget(m_accessibilityStep);

    column->addWidget(buildLoginRow());

    auto* privacy = new SymbolLabel(QStringLiteral("lock.shield.fill"), privacyText(), 11.5, Theme::green(),
                                    QFont::Normal, this);
    privacy->setObjectName(QStringLiteral("privacyLine"));
    privacy->setWordWrap(true);
    column->addWidget(privacy);

    // The stretch takes whatever height the rows leave in the fixed window, which keeps the footer
    // at the bottom edge.
    column->addStretch(1);
    column->addWidget(buildFooter());

    // The timer is only prepared here; showEvent() starts it, so a view that is built but not
    // shown does no polling.
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    // Qt's default coarse timer may be off by 5 percent, here 75 ms of the 1500; the precise type
    // avoids that.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &OnboardingView::refreshPermissions);

    // Return and Enter press "Başla" wherever the focus is in the window.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Return and the keypad's Enter are different keys in Qt, so each needs its own shortcut.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // The key goes through click() instead of calling start() directly, so keyboard and
            // mouse follow the same path.
            if (m_start->isVisible() && m_start->isEnabled())
                m_start->click();
        });
    }

    // Both steps must exist by now. This replaces their initial "not granted" state before the
    // window is first seen.
    refreshPermissions();
}

QWidget* OnboardingView::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("onboardingHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new IconBadge(QStringLiteral("wrench.and.screwdriver.fill"), Theme::blue(), 48, header),
                   0, Qt::AlignVCenter);
    auto* texts = new QWidget(header);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // The product name is passed as an argument, which keeps it out of the translation key.
    column->addWidget(Theme::label(Tr::f("%@'ya hoş geldin", {QStringLiteral("Quillo")}), 20, QFont::Bold, texts));
    column->addWidget(Theme::note(Tr::text("Pano geçmişi, uyanık tut, ekran görüntüsü ve dosya rafı tek küçük uygulamada. Sistem tepsisindeki simgeden ulaşırsın."),
                                  12.5, texts));
    texts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(texts, 1, Qt::AlignVCenter);
    return header;
}

QWidget* OnboardingView::buildLoginRow()
{
    auto* rowWidget = new StepBackground(this);
    rowWidget->setObjectName(QStringLiteral("loginRow"));
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(kStepPadding, kStepPadding, kStepPadding, kStepPadding);
    row->setSpacing(kStepSpacing);
    row->addWidget(new IconBadge(QStringLiteral("power"), Theme::green(), 30, rowWidget), 0, Qt::AlignTop);
    row->addWidget(titledText(Tr::text("Oturum açılınca başlasın"),
                              Tr::text("Pano geçmişinin eksiksiz tutulması için önerilir."), rowWidget),
                   1, Qt::AlignTop);
    m_login = new Switch(rowWidget);
    m_login->setObjectName(QStringLiteral("loginSwitch"));
    m_login->setAccessibleName(Tr::text("Oturum açılınca başlasın"));
    // Setting the state from code does not emit clicked(), so neither this call nor the one in the
    // handler below can trigger another change of the login item.
    m_login->setChecked(LoginItem::isEnabled());
    connect(m_login, &QAbstractButton::clicked, this, [this](bool on) {
        // The message a failure returns is not shown here: the switch shows
        // the state that is really in place afterwards.
        LoginItem::set(on);
        // If switching on fails, for example, isEnabled() still gives false and the switch goes
        // back to off.
        m_login->setChecked(LoginItem::isEnabled());
    });
    row->addWidget(m_login, 0, Qt::AlignTop);
    return rowWidget;
}

QWidget* OnboardingView::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel* hint = Theme::note(Tr::text("İzinleri sonra Ayarlar › Genel'den de verebilirsin."), 11, footer);
    // The stretch factor of 1 gives the hint all the spare width and so pushes the button to the
    // trailing edge.
    row->addWidget(hint, 1, Qt::AlignVCenter);
    m_start = new Button(Tr::text("Başla"), Button::Size::Large, Button::Role::Prominent, footer);
    m_start->setObjectName(QStringLiteral("startButton"));
    connect(m_start, &QPushButton::clicked, this, &OnboardingView::start);
    row->addWidget(m_start, 0, Qt::AlignVCenter);
    return footer;
}

// The completion is stored before the callback runs, so it is kept even if the callback closes or
// destroys the view. For the same reason no member may be used after m_done().
void OnboardingView::start()
{
    Defaults::standard().set(kCompletedKey, true);
    if (m_done)
        m_done();
}

void OnboardingView::refreshPermissions()
{
    m_screenStep->setGranted(Permissions::screenRecordingGranted());
    m_accessibilityStep->setGranted(Permissions::accessibilityTrusted());
}

// The permissions are read at once because the timer's first tick comes only after a full
// interval. Focus goes to the start button at each show, so Space presses it too.
void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshPermissions();
    m_timer->start();
    m_start->setFocus(Qt::OtherFocusReason);
}

// Without this stop the hidden view would go on querying the permissions.
void OnboardingView::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

namespace OnboardingParts {

// The granted label and the button column share the end of one row, and setGranted() shows one of
// them at a time.
PermissionStep::PermissionStep(const QString& symbol, const QColor& color, const QString& title, const QString& text,
                               const QString& button, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kStepPadding, kStepPadding, kStepPadding, kStepPadding);
    row->setSpacing(kStepSpacing);
    row->addWidget(new IconBadge(symbol, color, 30, this), 0, Qt::AlignTop);
    row->addWidget(titledText(title, text, this), 1, Qt::AlignTop);

    m_grantedLabel = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), Tr::text("Verildi"), 12, Theme::green(),
                                     QFont::DemiBold, this);
    m_grantedLabel->setObjectName(QStringLiteral("grantedLabel"));
    m_grantedLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_grantedLabel, 0, Qt::AlignTop);

    // Both buttons sit in one container, so a single setVisible() call switches them together.
    m_buttons = new QWidget(this);
    auto* buttons = new QVBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    m_grant = new Button(button, Button::Size::Regular, Button::Role::Bordered, m_buttons);
    // Each step has children with these same object names, so a lookup by name has to start from
    // the step, not from the whole view.
    m_grant->setObjectName(QStringLiteral("grantButton"));
    m_relaunch = new Button(Tr::text("Yeniden Aç"), Button::Size::Small, Button::Role::Bordered, m_buttons);
    m_relaunch->setObjectName(QStringLiteral("relaunchButton"));
    buttons->addWidget(m_grant, 0, Qt::AlignTrailing);
    buttons->addWidget(m_relaunch, 0, Qt::AlignTrailing);
    row->addWidget(m_buttons, 0, Qt::AlignTop);
    // The clicks are passed on as the step's own signals, which keeps the step free of any
    // knowledge about which permission it stands for.
    connect(m_grant, &QPushButton::clicked, this, &PermissionStep::grantClicked);
    connect(m_relaunch, &QPushButton::clicked, this, &PermissionStep::relaunchClicked);

    // m_granted is already false, but the call is still needed: it hides the granted label, which
    // would otherwise appear beside the buttons until the first refresh.
    setGranted(false);
}

// Repeating the same value is harmless, which the periodic refresh relies on.
void PermissionStep::setGranted(bool granted)
{
    m_granted = granted;
    m_grantedLabel->setVisible(granted);
    m_buttons->setVisible(!granted);
}

void PermissionStep::paintEvent(QPaintEvent*)
{
    paintStepBackground(this);
}

} // namespace OnboardingParts
