#pragma once

#include "clipboard/ClipItem.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <memory>

// The clipboard history: watches the clipboard, records every new copy as a
// ClipItem, recognises repeats, keeps pins, trims to the user's limit and
// writes the history to disk after every change.
//
// Files: "pano.json" (the history, mode 0600) and the folder "resimler" (one
// PNG per image, mode 0600) in the program's data folder, created 0700.
//
// A copied image is decoded, encoded as PNG, hashed and written by a worker
// thread (a shot this process put on the clipboard as PNG bytes is only
// hashed and written, as it is); its entry joins the history on the main
// thread when that is done.
// Until then every later copy (and every move of a copied-back entry) waits
// behind it, so the history ends up exactly as if each copy had been recorded
// at once, in order. Clearing or deleting meanwhile acts on the waiting copies
// as it would have on their entries: they are dropped, with their files.
class ClipboardStore : public QObject {
    Q_OBJECT
public:
    // The program's store, created on first use. It loads the history then.
    static ClipboardStore& shared();

    // A store of its own (tests, benchmarks): loads the history from `folder`
    // (the program's data folder when empty).
    explicit ClipboardStore(const QString& folder = {}, QObject* parent = nullptr);
    // Finishes the images still being encoded first, so nothing is lost.
    ~ClipboardStore() override;

    // The history folder, with its "resimler" subfolder made sure of.
    QString dir() const;
    QString imagesDir() const;
    QString historyFile() const;

    // Pasteboard types whose presence marks a copy as secret.
    static const QStringList& concealedTypes();
    // Applications in front of which nothing is recorded (password managers):
    // their identifiers and their desktop ids and WM_CLASS names on Linux,
    // compared without regard to case.
    static const QSet<QString>& defaultIgnoredApps();
    static bool isIgnored(const Workspace::Application& app);

    // The content hash: SHA-256 as 64 lower-case hex digits.
    static QString hash(const QByteArray& bytes);
    static QString hash(const QString& text) { return hash(text.toUtf8()); }

    // The stored history (index 0 at the top).
    const QList<ClipItem>& items() const { return m_items; }
    // Pinned entries first, each group in stored order.
    QList<ClipItem> visibleItems() const;
    QList<ClipItem> search(const QString& query) const;

    bool paused() const { return m_paused; }
    void setPaused(bool paused);

    // (Re)starts watching: a poll every 0.5 s, and one at once after each
    // change notice of the clipboard.
    void start();
    // One watcher tick. When the clipboard changed, its contents are read
    // without holding up the UI thread (Pasteboard::read) and recorded when
    // they are in; with this process's own contents (or a fake clipboard),
    // before poll() returns.
    void poll();
    // Records the contents of `board` as the new top entry, or nothing.
    // True when the copy was taken; an image's entry follows once its worker
    // is done (and not at all when the bytes turn out not to be an image).
    bool capture(Pasteboard::Snapshot& board, const Workspace::Application& source = {});

    // Copies taken but not yet in the history (an image being encoded, and
    // whatever came after it).
    bool hasPending() const { return !m_pending.empty(); }
    // Waits for the images being encoded and records everything pending.
    // Runs by itself when the application quits.
    void finishPending();

    void togglePin(const ClipItem& item);
    void deleteItem(const ClipItem& item);
    void clear(bool includingPinned);
    QImage image(const ClipItem& item) const;
    // Puts the entry back on the clipboard in one write and moves it to the
    // top. False when there was nothing to write (an image whose file is gone:
    // the clipboard is then left empty).
    bool copyToPasteboard(const ClipItem& item);
    // Stops watching and shows seven sample texts, in memory only.
    void loadSample();

    // The limit of unpinned entries, from "panoSinir": 500 when absent or no
    // whole number, else held to 50..5000.
    static int limit();

signals:
    void itemsChanged();
    void pausedChanged(bool paused);

private:
    struct Pending;
    // What a snapshot holds for the history. Read where the snapshot is (a
    // worker thread for another program's contents): touches nothing of the
    // store's.
    struct Taken {
        bool record = false; // false: nothing to record (a secret, nothing readable)
        ClipItem::Kind kind = ClipItem::Kind::Text;
        QString text;
        QStringList paths;
        QString hash; // of a text or of files
        QByteArray imageBytes;
        bool imageAsIs = false; // PNG bytes this process wrote: kept as they are
    };
    static Taken readContents(Pasteboard::Snapshot& board);
    bool take(const Taken& taken, const Workspace::Application& source);
    // Applies the pending steps at the head of the queue that are ready.
    void applyPending();
    bool applyStep(Pending& step);
    void record(ClipItem item);
    void moveToTop(const QUuid& id, double date);
    void removeUnusedImageFile(const QString& name);

    void load();
    void trim();
    // Makes the entries' saved form ahead, a slice of about 2 ms at a time,
    // so that the first save after loading is as quick as later ones.
    void prepareSavedForms();
    bool save();
    void removeFiles(const ClipItem& item);
    void removeFilesOnlyNamedBy(const QList<ClipItem>& removed, const QList<ClipItem>& staying);
    void removeImageFile(const QString& name);
    QString imagePath(const QString& name) const;
    void setItemsChanged();

    QString m_folder;
    QList<ClipItem> m_items;
    bool m_paused = false;
    quint64 m_lastChange = 0;
    QPointer<QTimer> m_timer;
    QMetaObject::Connection m_notice; // the clipboard's change notice, once started
    bool m_ignoreNextChange = false;
    bool m_noSave = false; // sample history, or a damaged file that could not be moved aside
    qsizetype m_prepared = 0; // entries whose saved form prepareSavedForms() has made
    bool m_sample = false; // the sample history is shown: nothing is recorded any more
    bool m_saveWarned = false;
    std::deque<std::shared_ptr<Pending>> m_pending;
    // One image at a time: a 4K decode and encode holds about 100 MB.
    QThreadPool m_encoder;
};
