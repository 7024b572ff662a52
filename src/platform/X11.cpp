/*
 * Queries and steers the X server over the connection that Qt already holds, so nothing here opens
 * or closes one. connection() is the gate: the exported functions go through it and fall back to
 * zero, false or an empty list when it gives null. Queries wait for a server reply, which the code
 * must free, while requests without a reply sit in xcb's buffer until flushed. Compositing changes
 * arrive differently, through a native event filter that passes them on to listeners from the
 * event loop. The atom cache and listener list have no lock, so callers must stay on the
 * application's thread.
 */
#include "platform/X11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <qpa/qplatformnativeinterface.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace X11 {

bool available()
{
    return connection() != nullptr;
}

xcb_connection_t* connection()
{
    // The platform is tested by name, so under another Qt platform plugin the answer is null even
    // if an X server could be reached. The pointer belongs to Qt and must not be disconnected.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

uint32_t rootWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Takes the root of the first screen in the setup data; rem is zero when the list holds no
    // screen.
    return it.rem ? it.data->root : 0;
}

uint32_t atom(const QByteArray& name)
{
    static QHash<QByteArray, uint32_t> cache;
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    // A cached atom costs no round trip; the first request for a name blocks until the server
    // replies.
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const uint32_t a = reply ? reply->atom : 0;
    free(reply);
    // A failed request is not cached, so a later call asks the server again.
    if (a)
        cache.insert(name, a);
    return a;
}

uint32_t userTime()
{
    if (!qGuiApp)
        return XCB_CURRENT_TIME;
    // Qt's xcb backend keeps the server time of the latest user event.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || !connection())
        return XCB_CURRENT_TIME;
    // The value comes back packed in a pointer, so it is cast back to a number, not dereferenced.
    // Zero means no user event has been timed yet, and the general server time is used instead.
    const auto t = uint32_t(reinterpret_cast<quintptr>(native->nativeResourceForIntegration("appusertime")));
    if (t)
        return t;
    return uint32_t(reinterpret_cast<quintptr>(native->nativeResourceForIntegration("apptime")));
}

bool hasExtension(const char* name)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const auto len = uint16_t(qstrlen(name));
    // Nothing is cached here, so each call with a connection costs a round trip.
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(c, xcb_query_extension(c, len, name), nullptr);
    const bool present = reply && reply->present;
    free(reply);
    return present;
}

// The selection is named per screen: screen 0 gives _NET_WM_CM_S0, screen 1 gives _NET_WM_CM_S1.
// Callers check the connection first. The result is 0 if the atom cannot be interned.
static uint32_t compositingSelection()
{
    int screen = 0;
    // Qt's xcb backend tells the default screen's number ("x11screen").
    if (QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface())
        screen = int(reinterpret_cast<quintptr>(native->nativeResourceForIntegration("x11screen")));
    return atom("_NET_WM_CM_S" + QByteArray::number(screen));
}

bool compositing()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const uint32_t selection = compositingSelection();
    if (!selection)
        return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    // A missing reply counts as no compositing manager.
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
}

namespace {

// Owner changes of the compositing manager's selection, as XFixes reports
// them on Qt's own connection (Qt initialises the extension for its
// clipboard). The events go on to Qt, which ignores selections it does not use.
class CompositingWatch final : public QAbstractNativeEventFilter {
public:
    static CompositingWatch* instance()
    {
        // Set up once, on first use, and the outcome is kept for the life of the process, null
        // included. The first call must therefore come after Qt has its X connection. A started
        // watch is not deleted, which lets queued calls hold on to its pointer.
        static CompositingWatch* watch = [] {
            auto* w = new CompositingWatch();
            if (!w->start()) {
                delete w;
                return static_cast<CompositingWatch*>(nullptr);
            }
            return w;
        }();
        return watch;
    }

    void add(QObject* context, std::function<void(bool)> changed)
    {
        // Entries whose context has been destroyed are only cleared out here; until then the
        // delivery loop skips them.
        m_listeners.removeIf([](const Listener& l) { return !l.context; });
        m_listeners.append({context, std::move(changed)});
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks events sent by another client, so it is masked off
        // before comparing. Extension event numbers are assigned by the server, hence the offset
        // from m_firstEvent.
        if ((event->response_type & 0x7f) != m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY)
            return false;
        const auto* notice = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
        if (notice->selection != m_selection)
            return false;
        const bool on = notice->owner != XCB_NONE;
        // Told as a step of its own: a listener may change windows.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this, on] {
            // Iterates over a copy, because a listener may call watchCompositing() and so change
            // m_listeners during the loop. The context is tested again right before each call,
            // since an earlier listener may have destroyed it.
            const QList<Listener> listeners = m_listeners;
            for (const Listener& l : listeners) {
                if (l.context)
                    l.changed(on);
            }
        }, Qt::QueuedConnection);
        return false;
    }

private:
    struct Listener {
        QPointer<QObject> context;
        std::function<void(bool)> changed;
    };

    // The filter is installed as the last step, after every check that can fail, so instance() can
    // delete a watch that did not start without having to remove it from Qt.
    bool start()
    {
        xcb_connection_t* c = connection();
        if (!c)
            return false;
        // This reply is owned by xcb's extension cache and must not be freed, unlike the others in
        // this file.
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        m_selection = compositingSelection();
        if (!fixes || !fixes->present || !m_selection)
            return false;
        m_firstEvent = fixes->first_event;
        // Besides a plain change of owner, the destroyed window and closed client cases are
        // selected, so a manager that exits or crashes without giving up the selection is noticed
        // too.
        xcb_xfixes_select_selection_input(c, rootWindow(), m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c);
        QCoreApplication::instance()->installNativeEventFilter(this);
        return true;
    }

    uint8_t m_firstEvent = 0;
    uint32_t m_selection = 0;
    QList<Listener> m_listeners;
};

} // namespace

void watchCompositing(QObject* context, std::function<void(bool compositing)> changed)
{
    if (!context || !changed)
        return;
    if (CompositingWatch* watch = CompositingWatch::instance())
        watch->add(context, std::move(changed));
}

QList<uint32_t> clientStacking()
{
    QList<uint32_t> out;
    xcb_connection_t* c = connection();
    const uint32_t property = atom("_NET_CLIENT_LIST_STACKING");
    if (!c || !property)
        return out;
    // Up to 4096 windows: far more than any desktop shows.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootWindow(), property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    // A property that is not set comes back with format 0 and type none, which leaves the list
    // empty.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_WINDOW) {
        const auto* windows = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes and each window id takes four: 48 bytes are 12 windows.
        const int count = xcb_get_property_value_length(reply) / 4;
        out.reserve(count);
        for (int i = 0; i < count; ++i)
            out << windows[i];
    }
    free(reply);
    return out;
}

// The message goes to the root window with the substructure masks, which is how it reaches the
// window manager; event.window names the window it is about. The connection is not checked and
// nothing is flushed here, so callers do both.
static void sendClientMessage(uint32_t window, uint32_t type, const uint32_t (&data)[5])
{
    xcb_connection_t* c = connection();
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(c, 0, rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void activateWindow(uint32_t window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    // Source indication 2: a pager-like request, which window managers honour
    // without applying focus-stealing prevention.
    sendClientMessage(window, atom("_NET_ACTIVE_WINDOW"), {2, userTime(), 0, 0, 0});
    xcb_flush(c);
}

void setStickyAndAbove(uint32_t window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const uint32_t state = atom("_NET_WM_STATE");
    // The leading 1 asks to add the states, and one message can carry two of them. The 1 after the
    // atoms marks the request as coming from a normal application.
    sendClientMessage(window, state, {1, atom("_NET_WM_STATE_STICKY"), atom("_NET_WM_STATE_ABOVE"), 1, 0});
    // In _NET_WM_DESKTOP this value stands for all desktops. It is written to the window itself,
    // in addition to the sticky state asked for above.
    const uint32_t all = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &all);
    xcb_flush(c);
}

} // namespace X11
