#pragma once

#include <QString>
#include <cstdint>

// The application in front and its window.
//
// On X11 the active window is the window manager's _NET_ACTIVE_WINDOW. Its
// application is named by its desktop-entry id (from _GTK_APPLICATION_ID or
// _KDE_NET_WM_DESKTOP_FILE, else a desktop entry named after its WM_CLASS),
// its WM_CLASS instance and class, its _NET_WM_PID and its title.
class Workspace {
public:
    struct Application {
        uint32_t window = 0;
        QString desktopId; // without ".desktop"
        QString wmInstance;
        QString wmClass;
        qint64 pid = 0;
        QString name;

        bool isValid() const { return window != 0; }
        // The identifier recorded for the application: its desktop id, else
        // its WM_CLASS class, else its instance; empty when none is known.
        QString identifier() const;
    };

    virtual ~Workspace() = default;

    // The process-wide workspace; tests install a fake with setShared (the
    // caller keeps ownership; null restores the real one).
    static Workspace& shared();
    static void setShared(Workspace* workspace);

    // The application whose window is active; invalid when none is.
    virtual Application frontmostApplication() = 0;
    // Whether a window still exists on the display.
    virtual bool windowExists(uint32_t window) = 0;
    // Gives the keyboard back to a remembered window; false when it is gone.
    virtual bool activate(uint32_t window) = 0;
};
