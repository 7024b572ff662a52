#include "pastepanel/PastePanelController.h"

#include "clipboard/ClipboardStore.h"
#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "pastepanel/PasteModel.h"
#include "pastepanel/PastePanelView.h"
#include "platform/KeySynth.h"
#include "platform/MainThread.h"
#include "platform/Panels.h"
#include "platform/Permissions.h"
#include "platform/Workspace.h"
#include "system/Toast.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

// The panel's window: frameless, above the others, on every desktop, moved by
// dragging its background, hidden when it loses the keyboard.
class PanelWindow : public QWidget {
public:
    explicit PanelWindow(std::function<void()> onDeactivate)
        : m_onDeactivate(std::move(onDeactivate))
    {
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::ActivationChange)
            return;
        if (isActiveWindow()) {
            m_wasActive = true;
        } else if (m_wasActive && isVisible()) {
            m_wasActive = false;
            // A floating panel goes away when the user turns to another window.
            MainThread::post([f = m_onDeactivate] { f(); });
        }
    }
    void hideEvent(QHideEvent* event) override
    {
        m_wasActive = false;
        QWidget::hideEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && windowHandle())
            windowHandle()->startSystemMove();
        QWidget::mousePressEvent(event);
    }

private:
    std::function<void()> m_onDeactivate;
    bool m_wasActive = false;
};

} // namespace

PastePanelController& PastePanelController::shared()
{
    static PastePanelController* controller = new PastePanelController();
    return *controller;
}

PastePanelController::PastePanelController()
    : m_model(new PasteModel(nullptr, this))
{
}

bool PastePanelController::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

std::optional<QPoint> PastePanelController::placement(const QList<Screen>& screens, int mainScreen,
                                                      const QPoint& pointer, const QSize& panelSize)
{
    const Screen* target = nullptr;
    for (const Screen& screen : screens) {
        const QRect& f = screen.frame;
        if (pointer.x() >= f.x() && pointer.x() < f.x() + f.width() && pointer.y() >= f.y()
            && pointer.y() < f.y() + f.height()) {
            target = &screen;
            break;
        }
    }
    if (!target && mainScreen >= 0 && mainScreen < screens.size())
        target = &screens.at(mainScreen);
    if (!target)
        return std::nullopt;
    // Centred on the visible area; with y pointing down, "60 above the
    // middle" subtracts.
    const QRect& v = target->visible;
    const double midX = v.x() + v.width() / 2.0;
    const double midY = v.y() + v.height() / 2.0;
    return QPoint(qRound(midX - panelSize.width() / 2.0), qRound(midY - panelSize.height() / 2.0 - 60));
}

void PastePanelController::createPanel()
{
    QPointer<PastePanelController> self(this);
    auto* panel = new PanelWindow([self] {
        if (self)
            self->hide();
    });
    panel->setObjectName(QStringLiteral("pastePanel"));
    panel->setWindowTitle(Tr::text("Pano"));
    Panels::makeFloating(panel, true);
    panel->setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    panel->resize(460, 440);
    panel->setMinimumSize(300, 220);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PastePanelView(
        *m_model, ClipboardStore::shared(),
        [self](const ClipItem& item) {
            if (self)
                self->paste(item);
        },
        [self] {
            if (self)
                self->hide();
        },
        panel);
    layout->addWidget(m_view);
    // Frameless windows have no border to resize by: a grip in the corner.
    auto* grip = new QSizeGrip(panel);
    layout->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignTrailing);
    layout->setSpacing(0);
    m_panel = panel;
}

void PastePanelController::show()
{
    // The window in front now gets the paste; a show over our own panel keeps
    // the window remembered before.
    // One of our own windows in front (or none) is no target: the window of
    // an earlier show would be a stale one, so nothing is typed then.
    const Workspace::Application front = Workspace::shared().frontmostApplication();
    const bool ours = m_panel && m_panel->isVisible() && m_panel->winId() == WId(front.window);
    if (!ours) {
        const bool ownWindow = front.pid != 0 && front.pid == QCoreApplication::applicationPid();
        m_previous = ownWindow ? 0 : front.window;
    }
    ++m_pasteGeneration;

    m_model->setQuery(QString());
    m_model->setSelection(0);
    m_model->refresh();
    const bool first = !m_panel;
    if (first)
        createPanel();

    QList<Screen> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    int mainIndex = -1;
    for (QScreen* screen : all) {
        if (screen == QGuiApplication::primaryScreen())
            mainIndex = int(screens.size());
        screens.append({screen->geometry(), screen->availableGeometry()});
    }
    if (const auto origin = placement(screens, mainIndex, QCursor::pos(), m_panel->size()))
        m_panel->move(*origin);

    const bool wasVisible = m_panel->isVisible();
    m_panel->show();
    Panels::applyWindowManagerHints(m_panel);
    Panels::activate(m_panel);
    m_model->setFocusToken(m_model->focusToken() + 1);
    if (!wasVisible)
        emit visibilityChanged(true);
}

void PastePanelController::hide()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    m_panel->hide();
    emit visibilityChanged(false);
}

void PastePanelController::toggle()
{
    if (isVisible())
        hide();
    else
        show();
}

void PastePanelController::paste(const ClipItem& item)
{
    ClipboardStore& store = ClipboardStore::shared();
    if (item.kind == ClipItem::Kind::Image && store.image(item).isNull()) {
        // Nothing to put back: the clipboard keeps what it had.
        Toast::show(Tr::text("Resim dosyası bulunamadı; hiçbir şey kopyalanmadı."),
                    QStringLiteral("exclamationmark.triangle.fill"));
        return;
    }
    const quint64 generation = ++m_pasteGeneration;
    store.copyToPasteboard(item);
    hide();
    if (!Permissions::accessibilityTrusted()) {
        Toast::show(Tr::text("Panoya kopyalandı. Doğrudan yapıştırma için Erişilebilirlik iznini ver."),
                    QStringLiteral("doc.on.clipboard"));
        return;
    }
    const uint32_t window = m_previous;
    if (!window || !Workspace::shared().activate(window)) {
        // Typing into whatever has the keyboard now could land anywhere.
        Toast::show(Tr::text("Panoya kopyalandı."), QStringLiteral("doc.on.clipboard"));
        return;
    }
    QPointer<PastePanelController> self(this);
    MainThread::postAfter(kPasteDelayMs, [self, window, generation] {
        if (self)
            self->sendWhenFocused(window, 15, generation);
    }, this);
}

void PastePanelController::sendWhenFocused(uint32_t window, int attemptsLeft, quint64 paste)
{
    if (paste != m_pasteGeneration)
        return;
    Workspace& workspace = Workspace::shared();
    if (!workspace.windowExists(window)) {
        Toast::show(Tr::text("Panoya kopyalandı."), QStringLiteral("doc.on.clipboard"));
        return;
    }
    if (workspace.frontmostApplication().window == window) {
        // No keys could be made: the user pastes by hand, and is told so.
        if (!sendCommandV())
            Toast::show(Tr::text("Panoya kopyalandı."), QStringLiteral("doc.on.clipboard"));
        return;
    }
    // The window manager has not given it the keyboard yet: wait a little
    // more, then give up rather than type into another window.
    if (attemptsLeft <= 0) {
        Toast::show(Tr::text("Panoya kopyalandı."), QStringLiteral("doc.on.clipboard"));
        return;
    }
    QPointer<PastePanelController> self(this);
    MainThread::postAfter(40, [self, window, attemptsLeft, paste] {
        if (self)
            self->sendWhenFocused(window, attemptsLeft - 1, paste);
    }, this);
}

bool PastePanelController::sendCommandV()
{
    return KeySynth::shared().sendPaste();
}
