#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QMimeData;

// The general clipboard (never the PRIMARY selection).
//
// changeCount() is a counter of our own that moves whenever the clipboard's
// contents are replaced, by another program or by us (each write of ours is
// one change); changed() is emitted with each move. Reading goes through a
// snapshot: formats() and data() of one Snapshot ask the clipboard's owner
// once each, so a caller reads only the formats it uses, once per change.
//
// Another program may take its time to answer, or never answer at all, so
// the UI thread reads with read(): the snapshot is then read where waiting
// holds up nothing else (on X11, a thread of its own with its own
// connection, each request bounded), and only the result comes back to the
// UI thread. snapshot() reads on the calling thread.
class Pasteboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The process-wide clipboard; tests install a fake with setGeneral
    // (the caller keeps ownership; null restores the real one).
    static Pasteboard& general();
    static void setGeneral(Pasteboard* pasteboard);

    virtual quint64 changeCount() const = 0;

    // One look at the current contents.
    class Snapshot {
    public:
        virtual ~Snapshot() = default;
        // The formats (MIME types and X11 target names) on offer.
        virtual QStringList formats() = 0;
        // The bytes of one format; empty when not offered or not delivered.
        virtual QByteArray data(const QString& format) = 0;
        // Whether this process put the contents there, so that their bytes
        // are the ones it wrote.
        virtual bool fromThisProcess() const { return false; }
    };
    virtual std::unique_ptr<Snapshot> snapshot() = 0;

    // Reads the current contents without holding up the calling (UI)
    // thread: `job` runs with a snapshot, on a worker thread when the owner
    // is another program (it must touch nothing but what it captures), and
    // then `done` on the UI thread, unless `context` is gone by then. With
    // contents of this process (and in this default) both run at once,
    // before read() returns.
    virtual void read(QObject* context, std::function<void(Snapshot&)> job, std::function<void()> done);

    // Replaces the contents with `data` in one write (ownership passes).
    virtual void write(QMimeData* data) = 0;

signals:
    void changed();
};
