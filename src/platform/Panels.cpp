#include "platform/Panels.h"

#include "platform/X11.h"

#include <QWidget>
#include <QWindow>

namespace Panels {

void makeFloating(QWidget* panel, bool acceptsFocus)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!acceptsFocus)
        flags |= Qt::WindowDoesNotAcceptFocus;
    panel->setWindowFlags(flags);
    if (!acceptsFocus)
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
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

} // namespace Panels
