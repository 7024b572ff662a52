/*
 * Tracks drags through the owner of the XdndSelection: each new owner is asked for its
 * "text/uri-list", and the answer settles carriesFiles(). start() sets up a private xcb connection
 * whose socket drives readEvents(), and handleEvent() passes what arrives to ownerChanged(),
 * selectionAnswered() and propertyChanged(). ownerChanged() opens a request and decide() closes
 * it, whether the answer came whole, came in pieces, failed or timed out. m_pending, m_incrReading
 * and m_draining tell which stage the current request is in, so events that do not fit the stage
 * are ignored.
 */
#include "platform/X11DragWatcher.h"

#include "platform/X11.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

namespace {

uint32_t internAtom(xcb_connection_t* c, const char* name)
{
    // Passing 0 for only_if_exists creates a missing atom, so 0 comes back only when the request
    // fails. The call waits for the server's reply, which the caller has to free.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const uint32_t atom = reply ? reply->atom : 0;
    free(reply);
    return atom;
}

} // namespace

X11DragWatcher::X11DragWatcher(QObject* parent)
    : DragWatcher(parent)
{
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(kAnswerTimeoutMs);
    connect(&m_answerTimer, &QTimer::timeout, this, &X11DragWatcher::giveUp);
}

X11DragWatcher::~X11DragWatcher()
{
    // Deleted before the disconnect, which closes the descriptor the notifier watches. As a child
    // object it would otherwise outlive the connection until the base destructor runs.
    delete m_notifier;
    if (m_conn)
        xcb_disconnect(m_conn);
}

bool X11DragWatcher::start()
{
    if (m_conn)
        return true;
    // Only where the program's own windows live on X11.
    if (!X11::available())
        return false;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() reports failure through the connection's error state, and even a failed
    // connection has to be released with xcb_disconnect().
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }

    // Both replies are cached inside the connection: they are not freed here, and they stay
    // readable until it is disconnected.
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    bool ok = fixes && fixes->present && input && input->present;
    if (ok) {
        // An extension's version has to be negotiated before its other requests are used, so these
        // replies are awaited even though only the version numbers matter.
        xcb_xfixes_query_version_reply_t* fv =
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr);
        ok = fv && fv->major_version >= 1;
        free(fv);
    }
    if (ok) {
        xcb_input_xi_query_version_reply_t* iv =
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
        // Raw events reach the root window during grabs from 2.1 on.
        ok = iv && (iv->major_version > 2 || (iv->major_version == 2 && iv->minor_version >= 1));
        free(iv);
    }
    if (!ok) {
        xcb_disconnect(c);
        return false;
    }

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // `rem` counts the screens left, so a screen number beyond the server's list ends with rem at
    // 0 and start() fails. Number 0 advances nothing, number 1 advances once.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return false;
    }
    // Members are filled only once every check has passed. A failed start() leaves m_conn null, so
    // it can be called again.
    m_conn = c;
    m_root = it.data->root;
    m_xfixesEvent = fixes->first_event;
    m_xinputOpcode = input->major_opcode;
    m_xdndSelection = internAtom(c, "XdndSelection");
    m_uriList = internAtom(c, "text/uri-list");
    m_property = internAtom(c, "QUILLO_DRAG_CONTENT");
    m_incr = internAtom(c, "INCR");

    // An unmapped window that receives the converted selection.
    m_window = xcb_generate_id(c);
    // Property events on this window announce the pieces of a large answer; without the mask
    // propertyChanged() would not be called for them.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);

    xcb_xfixes_select_selection_input(c, m_window, m_xdndSelection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);

    // The request expects the mask words directly behind the header in memory, hence the joint
    // struct. The 1 in the header is the mask length in 32-bit words.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } rawMask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_input_xi_select_events(c, m_root, 1, &rawMask.head);
    xcb_flush(c);

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11DragWatcher::readEvents);
    return true;
}

void X11DragWatcher::readEvents()
{
    if (!m_conn)
        return;
    // Replies awaited by a handler can pull more events into xcb's queue without the socket
    // becoming readable again, so polling goes on until the queue is empty. Each event is freed
    // after its handler returns and must not be kept.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
        handleEvent(event);
        free(event);
    }
    if (xcb_connection_has_error(m_conn)) {
        // The display went away: stop watching, quietly.
        m_notifier->setEnabled(false);
        return;
    }
    xcb_flush(m_conn);
}

void X11DragWatcher::handleEvent(const void* raw)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    // The top bit marks events sent by another client. Selection answers arrive that way and would
    // match no type if it were left in.
    const uint8_t type = event->response_type & 0x7f;
    if (type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* e = static_cast<const xcb_xfixes_selection_notify_event_t*>(raw);
        // An owner of None means the selection was given up, not that a drag began.
        if (e->selection == m_xdndSelection && e->owner != XCB_NONE)
            ownerChanged(e->owner, e->selection_timestamp ? e->selection_timestamp : e->timestamp);
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto* e = static_cast<const xcb_selection_notify_event_t*>(raw);
        if (e->requestor == m_window && e->selection == m_xdndSelection)
            selectionAnswered(e->property, e->time);
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* e = static_cast<const xcb_property_notify_event_t*>(raw);
        if (e->window == m_window)
            propertyChanged(e->atom, e->state);
    } else if (type == XCB_GE_GENERIC) {
        const auto* e = static_cast<const xcb_ge_generic_event_t*>(raw);
        // Extensions share this one event type; the major opcode tells whose event it is.
        if (e->extension == m_xinputOpcode && e->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
            const auto* r = static_cast<const xcb_input_raw_button_release_event_t*>(raw);
            if (r->detail == 1) {
                if (m_pending)
                    m_releasedWhilePending = true;
                emit mouseReleased();
            }
        }
    }
}

void X11DragWatcher::ownerChanged(uint32_t owner, uint32_t time)
{
    Q_UNUSED(owner);
    // A new drag: its content is not known until its source answers.
    ++m_count;
    m_files = false;
    m_pending = true;
    m_releasedWhilePending = false;
    m_incrReading = false;
    m_draining = false;
    m_incrData.clear();
    m_requestTime = time;
    // Removes what an earlier answer left behind, so it is not read as the new one. The resulting
    // delete event is ignored by propertyChanged().
    xcb_delete_property(m_conn, m_window, m_property);
    xcb_convert_selection(m_conn, m_window, m_xdndSelection, m_uriList, m_property, time);
    xcb_flush(m_conn);
    m_answerTimer.start();
}

xcb_get_property_reply_t* X11DragWatcher::takeAnswer()
{
    // Reading with delete: the source sees the property go and, for an
    // answer in pieces, sends the next one.
    return xcb_get_property_reply(
        m_conn, xcb_get_property(m_conn, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxReadBytes / 4),
        nullptr);
}

void X11DragWatcher::selectionAnswered(uint32_t property, uint32_t time)
{
    // The answer repeats the time given in the request, which tells it from answers to earlier
    // drags. Once pieces are being read, the rest comes through propertyChanged().
    if (!m_pending || m_incrReading || time != m_requestTime)
        return; // an answer to an older request
    // The source could not convert its content to a URI list.
    if (property == XCB_NONE) {
        decide(false);
        return;
    }
    xcb_get_property_reply_t* reply = takeAnswer();
    if (!reply) {
        decide(false);
        return;
    }
    if (reply->type == m_incr) {
        // A large answer comes in pieces: each piece is announced by a new
        // value of the property, which deleting it asks for.
        m_incrReading = true;
        free(reply);
        xcb_flush(m_conn);
        return;
    }
    const QByteArray data(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    free(reply);
    decide(DragWatcher::uriListCarriesFiles(data));
}

void X11DragWatcher::propertyChanged(uint32_t atom, uint8_t state)
{
    // Our own deletions also raise this event, with the deleted state.
    if (atom != m_property || state != XCB_PROPERTY_NEW_VALUE)
        return;
    if (m_draining) {
        // Pieces of an answer already decided: taken away unread, so the
        // source can finish its transfer.
        xcb_delete_property(m_conn, m_window, m_property);
        xcb_flush(m_conn);
        return;
    }
    // A whole answer also sets the property; it is left in place here for selectionAnswered() to
    // read.
    if (!m_pending || !m_incrReading)
        return;
    xcb_get_property_reply_t* reply = takeAnswer();
    if (!reply) {
        decide(false);
        return;
    }
    const int length = xcb_get_property_value_length(reply);
    m_incrData.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
    free(reply);
    // An empty piece marks the end of the transfer. The joined data is judged rather than the
    // single piece, because a URL may be split between two.
    if (length == 0) {
        decide(DragWatcher::uriListCarriesFiles(m_incrData));
    } else if (DragWatcher::uriListCarriesFiles(m_incrData)) {
        // Decided early; the pieces still coming are deleted unread.
        decide(true);
        m_draining = true;
    } else if (m_incrData.size() >= qsizetype(kMaxReadBytes)) {
        decide(false);
        m_draining = true;
    }
}

// Settles all request state before dragMoved() is emitted, so a slot that calls carriesFiles()
// gets the new result. The early return skips only the signal; m_files is set either way.
void X11DragWatcher::decide(bool files)
{
    m_answerTimer.stop();
    m_pending = false;
    m_incrReading = false;
    m_incrData.clear();
    m_files = files;
    xcb_flush(m_conn);
    // A drag that ended before its source answered is over: nothing to report.
    if (m_releasedWhilePending)
        return;
    emit dragMoved();
}

void X11DragWatcher::giveUp()
{
    if (m_pending)
        decide(false);
}
