#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <functional>

struct xcb_connection_t;
class QObject;
class QWidget;

// Access to the X server the program's windows live on. Everything here is
// empty (or a no-op) when the program does not run on X11 (offscreen tests,
// pure Wayland).
namespace X11 {

bool available();
xcb_connection_t* connection();
uint32_t rootWindow();
// Interns an atom (cached); 0 without X11.
uint32_t atom(const QByteArray& name);
// The server time of the latest event seen, for requests that need a user timestamp.
uint32_t userTime();
// Whether the server offers an extension by name ("XTEST", "Composite"…).
bool hasExtension(const char* name);

// Whether a compositing manager runs on the default screen (it owns the
// _NET_WM_CM_S<n> selection), so translucent windows blend with what is below.
bool compositing();
// Calls `changed` with the new answer of compositing(), on the main thread,
// whenever a compositing manager starts or stops on the default screen (the
// owner of its selection changes), until `context` is destroyed. Does nothing
// without X11.
void watchCompositing(QObject* context, std::function<void(bool compositing)> changed);

// The top-level client windows the window manager manages, bottom to top
// (EWMH _NET_CLIENT_LIST_STACKING on the root window); empty without X11 or
// without a window manager that keeps the list. Override-redirect windows
// (menus, popups, tooltips) are never in it.
QList<uint32_t> clientStacking();

// Asks the window manager to activate (raise and focus) a top-level window,
// with a current user timestamp so that focus-stealing prevention lets it through.
void activateWindow(uint32_t window);
// Marks a shown top-level window sticky (all desktops) and above others.
void setStickyAndAbove(uint32_t window);

} // namespace X11
