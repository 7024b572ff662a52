/*
 * Finds the window in front and the application behind it by reading window properties from the X
 * server. frontmostApplication() starts at the root window's _NET_ACTIVE_WINDOW, checks that this
 * window still exists, then gathers its process, class, title and desktop id; what a window does
 * not tell stays empty or 0. shared() hands out this X11 backend unless setShared() installed
 * another.
 */
#include "platform/Workspace.h"

#include "platform/X11.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <xcb/xcb.h>

QString Workspace::Application::identifier() const
{
    if (!desktopId.isEmpty())
        return desktopId;
    if (!wmClass.isEmpty())
        return wmClass;
    return wmInstance;
}

namespace {

// `longs` counts units of 4 bytes, so the default reads at most 4096 bytes and cuts off the rest.
// A missing property and a failed request both give empty bytes.
QByteArray property(xcb_connection_t* c, uint32_t window, uint32_t name, uint32_t type, uint32_t longs = 1024)
{
    if (!name)
        return {};
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, longs), nullptr);
    if (!reply)
        return {};
    QByteArray bytes;
    // Format is the bits per item, 0 when the window lacks the property; one item of format 32
    // makes 4 bytes.
    if (reply->format != 0)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply) * (reply->format / 8));
    free(reply);
    return bytes;
}

uint32_t cardinal(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return 0;
    uint32_t value;
    memcpy(&value, bytes.constData(), 4);
    return value;
}

// The id becomes part of a file name, so one with a slash is refused.
bool desktopEntryExists(const QString& id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return false;
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop")).isEmpty();
}

class X11Workspace : public Workspace {
public:
    Application frontmostApplication() override
    {
        Application app;
        xcb_connection_t* c = X11::connection();
        if (!c)
            return app;
        const uint32_t active = cardinal(
            property(c, X11::rootWindow(), X11::atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1));
        // The property can still name a window that has just closed.
        if (!active || !windowExists(active))
            return app;
        app.window = active;
        app.pid = cardinal(property(c, active, X11::atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1));
        // WM_CLASS holds two null-terminated strings, instance then class: "main\0Editor\0" splits
        // into "main", "Editor" and an empty rest.
        const QList<QByteArray> wmClass = property(c, active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        if (!wmClass.isEmpty())
            app.wmInstance = QString::fromLocal8Bit(wmClass.value(0));
        app.wmClass = QString::fromLocal8Bit(wmClass.value(1));
        app.name = QString::fromUtf8(property(c, active, X11::atom("_NET_WM_NAME"), X11::atom("UTF8_STRING")));
        if (app.name.isEmpty())
            app.name = QString::fromLocal8Bit(property(c, active, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));

        QString id = QString::fromUtf8(property(c, active, X11::atom("_GTK_APPLICATION_ID"), X11::atom("UTF8_STRING")));
        if (id.isEmpty())
            id = QString::fromUtf8(
                property(c, active, X11::atom("_KDE_NET_WM_DESKTOP_FILE"), X11::atom("UTF8_STRING")));
        if (id.endsWith(QLatin1String(".desktop")))
            id.chop(8);
        if (id.isEmpty()) {
            // The first name with an installed desktop entry wins. With class "Editor", instance
            // "main" and only editor.desktop installed, the third try matches. Without a match the
            // id stays empty and identifier() falls back to the class.
            for (const QString& candidate : {app.wmClass, app.wmInstance, app.wmClass.toLower(), app.wmInstance.toLower()}) {
                if (desktopEntryExists(candidate)) {
                    id = candidate;
                    break;
                }
            }
        }
        app.desktopId = id;
        return app;
    }

    bool windowExists(uint32_t window) override
    {
        xcb_connection_t* c = X11::connection();
        if (!c || !window)
            return false;
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        // The server answers with an error for an unknown window, which leaves the reply null;
        // free() accepts that.
        const bool exists = reply != nullptr;
        free(reply);
        return exists;
    }

    bool activate(uint32_t window) override
    {
        if (!windowExists(window))
            return false;
        X11::activateWindow(window);
        return true;
    }
};

Workspace* g_override = nullptr;

} // namespace

Workspace& Workspace::shared()
{
    if (g_override)
        return *g_override;
    static X11Workspace real;
    return real;
}

void Workspace::setShared(Workspace* workspace)
{
    // Only the pointer is kept, so the object must outlive its use here; null brings back the X11
    // backend.
    g_override = workspace;
}
