#include "platform/Panels.h"

#include "platform/X11.h"

#include <QColor>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace Panels {

namespace {

// The compositing manager's state, read once and then kept up to date by the
// owner notices of its selection.
struct Compositing {
    bool known = false;
    bool on = false;
    QList<QPointer<QWidget>> panels;
    QObject context;
};

Compositing& compositing()
{
    static Compositing* state = new Compositing();
    return *state;
}

void applyOutline(QWidget* panel);

// Keeps a rounded panel's cut in step with its size.
class OutlineKeeper : public QObject {
public:
    OutlineKeeper(QWidget* panel, Outline outline)
        : QObject(panel)
        , m_outline(std::move(outline))
    {
        setObjectName(QStringLiteral("panelOutline"));
        panel->installEventFilter(this);
    }

    const Outline& outline() const { return m_outline; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            applyOutline(static_cast<QWidget*>(watched));
        return false;
    }

private:
    Outline m_outline;
};

void applyOutline(QWidget* panel)
{
    const auto* keeper = panel->findChild<OutlineKeeper*>(QStringLiteral("panelOutline"), Qt::FindDirectChildrenOnly);
    if (!keeper)
        return;
    if (isComposited()) {
        if (!panel->mask().isEmpty())
            panel->clearMask();
        return;
    }
    const QPolygon shape = keeper->outline()(panel->size()).toFillPolygon().toPolygon();
    const QRegion cut(shape, Qt::WindingFill);
    if (panel->mask() != cut)
        panel->setMask(cut);
}

void startWatching()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    X11::watchCompositing(&compositing().context, [](bool on) {
        Compositing& state = compositing();
        state.known = true;
        if (state.on == on)
            return;
        state.on = on;
        state.panels.removeIf([](const QPointer<QWidget>& p) { return !p; });
        for (const QPointer<QWidget>& panel : std::as_const(state.panels)) {
            applyOutline(panel);
            panel->update();
        }
    });
}

} // namespace

void makeFloating(QWidget* panel, bool acceptsFocus)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!acceptsFocus)
        flags |= Qt::WindowDoesNotAcceptFocus;
    panel->setWindowFlags(flags);
    if (!acceptsFocus)
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt shows tool tips only over the active window unless told otherwise,
    // and a panel that never takes the focus is never the active window.
    panel->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void applyWindowManagerHints(QWidget* panel)
{
    if (!panel->windowHandle())
        return;
    X11::setStickyAndAbove(uint32_t(panel->winId()));
}

void activate(QWidget* window)
{
    window->raise();
    window->activateWindow();
    if (window->windowHandle())
        X11::activateWindow(uint32_t(window->winId()));
}

bool isComposited()
{
    if (!X11::available())
        return true;
    Compositing& state = compositing();
    if (!state.known) {
        startWatching();
        state.on = X11::compositing();
        state.known = true;
    }
    return state.on;
}

void setRoundedOutline(QWidget* panel, Outline outline)
{
    if (!panel || !outline)
        return;
    // Translucent in both cases: without a compositing manager the cut hides
    // the empty corners, and the window need not be made again when one
    // comes or goes.
    panel->setAttribute(Qt::WA_TranslucentBackground);
    if (auto* old = panel->findChild<OutlineKeeper*>(QStringLiteral("panelOutline"), Qt::FindDirectChildrenOnly))
        delete old;
    new OutlineKeeper(panel, std::move(outline));
    isComposited();
    compositing().panels.removeIf([panel](const QPointer<QWidget>& p) { return !p || p == panel; });
    compositing().panels.append(panel);
    applyOutline(panel);
}

void paintBase(QPainter& painter, const QWidget* widget, const QColor& base)
{
    if (isComposited())
        return;
    QColor opaque = base;
    opaque.setAlpha(255);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(widget->rect(), opaque);
    painter.restore();
}

} // namespace Panels
