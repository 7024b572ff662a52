/*
 * Fetches clipboard contents from whichever X client owns them, on a worker thread with a private
 * connection. read() numbers a job and queues it; the worker takes it, hands it a snapshot that
 * asks the owner lazily, then posts the completion call to the application's thread. The newest
 * number is shared as an atomic, and a byte in a pipe wakes a worker blocked in poll, so an
 * outdated read can stop early. Once open() has started the thread, the connection, the atom names
 * and the snapshots are used by that thread alone until it is joined. Only the queue, the quit
 * flag and the newest number are shared.
 */
#include "platform/X11ClipboardReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Property pieces are fetched a megabyte at a time.
constexpr uint32_t kChunkWords = 256 * 1024;

// Blocks for one round trip and gives 0 on failure. It runs during open(), before the worker
// exists.
uint32_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

struct Job {
    quint64 generation = 0;
    QPointer<QObject> context;
    std::function<void(Pasteboard::Snapshot&)> job;
    std::function<void()> done;
};

} // namespace

// Holds all that the worker needs. The mutex guards jobs and quitting; latest is raised under it
// too, but is read without it.
struct X11ClipboardReader::Impl {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    // Answers land in property, while timeProperty is touched only to obtain a timestamp. Keeping
    // them apart lets the event filters tell a new piece of data from a clock request.
    xcb_atom_t clipboard = 0, targets = 0, incr = 0, utf8String = 0, string = 0, property = 0, timeProperty = 0;
    // The worker polls and drains the first end; poke() writes to the second. The -1 values let
    // the destructor run correctly when open() gives up before the pipe exists.
    int wake[2] = {-1, -1};

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wanted;
    std::deque<Job> jobs;
    bool quitting = false;
    std::atomic<quint64> latest {0}; // generation of the newest read asked for

    QHash<xcb_atom_t, QString> names; // atom names, on the reader's thread only

    // The thread is joined before the connection and the pipe are closed, because it uses both.
    // Jobs still in the queue are dropped: neither their job nor their done is called.
    ~Impl()
    {
        {
            std::lock_guard lock(mutex);
            quitting = true;
        }
        wanted.notify_all();
        poke();
        // Not joinable when open() failed before starting the thread.
        if (thread.joinable())
            thread.join();
        if (c)
            xcb_disconnect(c);
        for (int fd : wake)
            if (fd >= 0)
                ::close(fd);
    }

    void poke()
    {
        if (wake[1] >= 0) {
            const char byte = 1;
            // The result can be ignored: the pipe does not block, and if it is full, the bytes
            // already in it will wake the worker.
            [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);
        }
    }

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // The predicate covers a job queued before the wait began as well as spurious
                // wakeups.
                wanted.wait(lock, [this] { return quitting || !jobs.empty(); });
                if (quitting)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs with the mutex released, so read() on the application's thread does not wait
            // for a slow owner.
            runJob(job);
        }
    }

    void runJob(Job& job);

    // With reads 1 to 3 asked for, latest is 3: reads 1 and 2 are superseded and 3 is not. An
    // older job still runs, but its snapshot stops asking.
    bool superseded(quint64 generation) const { return latest.load() > generation; }

    // The next event that `wanted` accepts, waiting until `ms` have passed;
    // null on a timeout, a newer read, or a broken connection. Events it does
    // not want are dropped: one request is under way at a time, so they
    // belong to nothing still waited for.
    template <typename Wanted>
    xcb_generic_event_t* waitFor(quint64 generation, int ms, Wanted&& accept)
    {
        // One timer covers the whole wait, so a stream of unwanted events cannot extend it: with
        // 5000 ms allowed and 1200 gone, the next poll gets at most 3800.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // xcb's own queue is emptied before polling, because events may already have been read
            // from the socket while waiting for a reply, and poll would not report those.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                // Ownership passes to the caller, who must free the event.
                if (accept(event))
                    return event;
                std::free(event);
            }
            if (xcb_connection_has_error(c) || superseded(generation))
                return nullptr;
            const qint64 left = ms - waited.elapsed();
            if (left <= 0)
                return nullptr;
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (::poll(fds, 2, int(left)) > 0 && (fds[1].revents & POLLIN)) {
                // Drained until the non-blocking read finds nothing, or poll would return at once
                // on every turn. No wakeup is lost: read() raises latest before it writes the
                // byte, and the loop tests the generation again after draining.
                char drain[64];
                while (::read(wake[0], drain, sizeof drain) > 0) {
                }
            }
        }
    }

    // A server time for the requests: that of a change to our own window.
    std::optional<xcb_timestamp_t> serverTime(quint64 generation)
    {
        // Appending zero bytes leaves the value as it is but still raises a PropertyNotify that
        // carries the server's time. This relies on the event mask set when open() creates the
        // window.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, timeProperty, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        xcb_generic_event_t* event = waitFor(generation, kAnswerMs, [this](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            return p->window == window && p->atom == timeProperty;
        });
        if (!event)
            return std::nullopt;
        const xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        return time;
    }

    bool hasOwner()
    {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
        const bool owned = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return owned;
    }

    // Takes the whole value of our property (deleting it), piece by piece.
    // Empty `type` when there was none.
    QByteArray takeProperty(xcb_atom_t* type, bool* tooLarge)
    {
        QByteArray bytes;
        *type = XCB_NONE;
        // The offset counts 32-bit units, not bytes. A value of 2.5 MiB is read at offsets 0,
        // 262144 and 524288.
        for (uint32_t offset = 0;;) {
            // The delete flag takes effect only on the request that reaches the end of the value,
            // so earlier pieces leave the property in place.
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, kChunkWords), nullptr);
            if (!reply)
                return bytes;
            *type = reply->type;
            const int length = xcb_get_property_value_length(reply);
            const uint32_t after = reply->bytes_after;
            // The remaining size is known from the first piece, so an oversized value is refused
            // before the rest is transferred.
            if (bytes.size() + length + qsizetype(after) > kMaxBytes) {
                *tooLarge = true;
                std::free(reply);
                // Bytes may remain on the server at this point, in which case the read did not
                // delete the property.
                xcb_delete_property(c, window, property);
                return {};
            }
            bytes.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
            std::free(reply);
            // The zero length test ends the loop should a piece bring no progress, since the
            // offset would then stay the same.
            if (after == 0 || length == 0)
                return bytes;
            offset += uint32_t(length) / 4;
        }
    }

    // Asks the owner for `target`; nothing in `answered` when it stayed silent.
    QByteArray convert(quint64 generation, xcb_timestamp_t time, xcb_atom_t target, bool* answered)
    {
        *answered = false;
        // Clears whatever an earlier, abandoned request may have left, so it is not taken for the
        // new answer.
        xcb_delete_property(c, window, property);
        xcb_convert_selection(c, window, clipboard, target, property, time);
        xcb_flush(c);
        xcb_generic_event_t* event = waitFor(generation, kAnswerMs, [&](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            // The target and time are compared so that a late answer to an earlier request is less
            // likely to be accepted for this one.
            auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            // Some owners answer with the time zero instead of ours.
            return n->requestor == window && n->selection == clipboard && n->target == target
                && (n->time == time || n->time == XCB_CURRENT_TIME);
        });
        if (!event)
            return {};
        // A refusal still counts as an answer, so answered stays true and the caller may go on to
        // ask for other formats.
        const xcb_atom_t answer = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
        std::free(event);
        *answered = true;
        if (answer == XCB_NONE)
            return {}; // refused: the owner does not have it
        xcb_atom_t type = XCB_NONE;
        bool tooLarge = false;
        QByteArray bytes = takeProperty(&type, &tooLarge);
        // Any type other than INCR means the value is already complete. For INCR, the property
        // held only the announcement, and taking it has deleted it, which tells the owner to
        // begin.
        if (tooLarge || type != incr)
            return bytes;
        // A large answer comes in pieces: deleting the property (done) asks
        // for each next one, and an empty piece ends it.
        QByteArray whole;
        xcb_flush(c);
        for (;;) {
            xcb_generic_event_t* piece = waitFor(generation, kAnswerMs, [this](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                // Our own deletions raise PropertyNotify as well, with another state; only a newly
                // written value is a piece.
                return p->window == window && p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            // The time limit applies to each piece, so a large transfer may take much longer in
            // total. What was gathered so far is discarded rather than returned truncated.
            if (!piece) {
                *answered = false; // went silent half-way
                return {};
            }
            std::free(piece);
            const QByteArray part = takeProperty(&type, &tooLarge);
            xcb_flush(c);
            // Here answered stays true: the oversized format reads as empty, but the owner is not
            // treated as silent.
            if (tooLarge || whole.size() + part.size() > kMaxBytes)
                return {};
            if (part.isEmpty())
                return whole;
            whole.append(part);
        }
    }

    // The names of `atoms`, asked for together.
    QStringList atomNames(const QList<xcb_atom_t>& atoms)
    {
        // All requests are sent before the first reply is awaited, so many unknown atoms cost
        // about one round trip instead of one each. Names learnt in earlier reads are not asked
        // for again.
        QList<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
        for (xcb_atom_t atom : atoms)
            if (atom && !names.contains(atom))
                asked.append({atom, xcb_get_atom_name(c, atom)});
        for (const auto& [atom, cookie] : asked) {
            xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, cookie, nullptr);
            if (reply)
                names.insert(atom, QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)));
            std::free(reply);
        }
        QStringList list;
        // Keeps the owner's order and leaves out atoms whose name could not be obtained.
        for (xcb_atom_t atom : atoms)
            if (const QString name = names.value(atom); !name.isEmpty())
                list.append(name);
        return list;
    }

    // A linear search backwards through the names already learnt; it does not ask the server.
    xcb_atom_t atomOf(const QString& name)
    {
        for (auto it = names.constBegin(); it != names.constEnd(); ++it)
            if (it.value() == name)
                return it.key();
        return XCB_NONE;
    }
};

namespace {

// The clipboard as one read of the reader sees it.
class X11Snapshot : public Pasteboard::Snapshot {
public:
    // Holds a reference to Impl, so it must not outlive the job it is made for. Results are cached
    // in the object, which makes repeated questions cheap.
    X11Snapshot(X11ClipboardReader::Impl& d, quint64 generation)
        : m_d(d)
        , m_generation(generation)
    {
    }

    QStringList formats() override
    {
        if (m_haveFormats)
            return m_formats;
        // Set before anything can fail, so an absent or silent owner is not asked for its list a
        // second time.
        m_haveFormats = true;
        if (!start())
            return m_formats;
        bool answered = false;
        const QByteArray list = m_d.convert(m_generation, m_time, m_d.targets, &answered);
        if (!answered) {
            m_silent = true;
            return m_formats;
        }
        QList<xcb_atom_t> atoms;
        // Each atom takes four bytes and an incomplete tail is ignored: a list of 10 bytes yields
        // two atoms. The copy avoids reading from an address that may not be aligned.
        for (qsizetype i = 0; i + 4 <= list.size(); i += 4) {
            uint32_t atom;
            std::memcpy(&atom, list.constData() + i, 4);
            atoms.append(atom);
        }
        const QStringList offered = m_d.atomNames(atoms);
        for (const QString& name : offered)
            m_targets.insert(name, m_d.atomOf(name));
        m_formats = offered;
        // Plain text under the names the rest of the program reads it by.
        const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
        const QString plain = QStringLiteral("text/plain");
        // The alias is added only if the owner does not offer that name itself; both it and
        // UTF8_STRING then lead to the same target.
        if (!m_targets.contains(utf8) && offered.contains(QStringLiteral("UTF8_STRING"))) {
            m_targets.insert(utf8, m_d.utf8String);
            m_formats.append(utf8);
        }
        // STRING is the last resort, used when neither text name is available. Its Latin-1 bytes
        // need converting, so the alias is remembered for data().
        if (!m_targets.contains(plain) && !m_targets.contains(utf8) && offered.contains(QStringLiteral("STRING"))) {
            m_latin1 = plain;
            m_targets.insert(plain, m_d.string);
            m_formats.append(plain);
        }
        return m_formats;
    }

    QByteArray data(const QString& format) override
    {
        if (auto it = m_data.constFind(format); it != m_data.constEnd())
            return *it;
        QByteArray bytes;
        // Calling formats() first matters: it fills m_targets and, through start(), sets the time
        // that the conversion uses. A format not on offer ends up with no target and empty bytes.
        const xcb_atom_t target = formats().contains(format) ? m_targets.value(format) : XCB_NONE;
        if (target && !m_silent) {
            bool answered = false;
            bytes = m_d.convert(m_generation, m_time, target, &answered);
            // Only the alias is converted; asking for STRING by its own name returns the owner's
            // bytes unchanged.
            if (!answered)
                m_silent = true; // not asked again for this change
            else if (format == m_latin1)
                bytes = QString::fromLatin1(bytes).toUtf8();
        }
        // Empty results are stored too, so a refused format is not requested again.
        m_data.insert(format, bytes);
        return bytes;
    }

private:
    // Whether there is an owner to ask, and a time to ask it with.
    bool start()
    {
        // An outdated job still in the queue stops here, without sending the owner a request.
        if (!m_d.c || xcb_connection_has_error(m_d.c) || m_d.superseded(m_generation) || !m_d.hasOwner())
            return false;
        const auto time = m_d.serverTime(m_generation);
        if (!time)
            return false;
        m_time = *time;
        return true;
    }

    X11ClipboardReader::Impl& m_d;
    quint64 m_generation;
    // Obtained once in start() and reused for the requests of this snapshot.
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    bool m_haveFormats = false;
    bool m_silent = false;
    QStringList m_formats;
    QHash<QString, xcb_atom_t> m_targets;
    QString m_latin1; // the format served from STRING, converted to UTF-8
    QHash<QString, QByteArray> m_data;
};

} // namespace

// The snapshot is destroyed before done is posted, so done must rely on what the job copied out.
// It is posted even when the snapshot came out empty or a newer read was asked for.
void X11ClipboardReader::Impl::runJob(Job& job)
{
    {
        X11Snapshot snapshot(*this, job.generation);
        job.job(snapshot);
    }
    // The context is looked at on its own thread only (the application's).
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context = std::move(job.context), done = std::move(job.done)] {
            if (context)
                done();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::open()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        // A connection in error still has to be disconnected to release its memory.
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the default screen that xcb_connect reported: for screen 1 the iterator advances
    // once.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    std::unique_ptr<X11ClipboardReader> reader(new X11ClipboardReader());
    reader->d = std::make_unique<Impl>();
    Impl& d = *reader->d;
    // From here Impl owns the connection, so the early returns below release it through the
    // destructor.
    d.c = c;
    // Non-blocking mode is needed at both ends: the worker drains until nothing is left, and
    // poke() must not stall the application's thread.
    if (::pipe2(d.wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    d.clipboard = internAtom(c, "CLIPBOARD");
    d.targets = internAtom(c, "TARGETS");
    d.incr = internAtom(c, "INCR");
    d.utf8String = internAtom(c, "UTF8_STRING");
    d.string = XCB_ATOM_STRING;
    d.property = internAtom(c, "QUILLO_CLIPBOARD");
    d.timeProperty = internAtom(c, "QUILLO_CLIPBOARD_TIME");
    // An unmapped window that receives the answers.
    d.window = xcb_generate_id(c);
    // Without this mask neither the timestamp event nor the pieces of a large answer would be
    // reported.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, d.window, it.data->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    if (xcb_connection_has_error(c))
        return nullptr;
    // Started last, when all the fields it reads are set. The reference stays valid when the
    // reader's pointer is moved, as Impl has its own heap allocation.
    d.thread = std::thread([&d] { d.run(); });
    return reader;
}

// Defined here because destroying the unique_ptr needs the complete Impl, whose destructor stops
// the thread.
X11ClipboardReader::~X11ClipboardReader() = default;

// Returns without waiting for the clipboard. Both functions must be callable, since they are
// invoked without a check.
void X11ClipboardReader::read(QObject* context, std::function<void(Pasteboard::Snapshot&)> job,
                              std::function<void()> done)
{
    Job queued;
    queued.context = context;
    queued.job = std::move(job);
    queued.done = std::move(done);
    {
        std::lock_guard lock(d->mutex);
        // Numbered and queued under one lock, so the order of the queue matches the order of the
        // generations.
        queued.generation = ++d->latest;
        d->jobs.push_back(std::move(queued));
    }
    d->wanted.notify_one();
    d->poke(); // a read still waiting gives up
}
