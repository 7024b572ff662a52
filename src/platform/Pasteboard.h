#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>

class QMimeData;

// The general clipboard (never the PRIMARY selection).
//
// changeCount() is a counter of our own that moves whenever the clipboard's
// contents are replaced, by another program or by us. Reading goes through
// a snapshot: formats() and data() of one Snapshot ask the clipboard's owner
// once each, so a caller reads only the formats it uses, once per change.
// On X11 every request to the owner is bounded by the toolkit's own timeout.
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
    };
    virtual std::unique_ptr<Snapshot> snapshot() = 0;

    // Replaces the contents with `data` in one write (ownership passes).
    virtual void write(QMimeData* data) = 0;

signals:
    void changed();
};
