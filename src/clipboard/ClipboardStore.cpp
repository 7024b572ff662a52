#include "clipboard/ClipboardStore.h"

#include "language/Tr.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUILLO_LEGACY_TRANSIENT_TYPE
#define QUILLO_LEGACY_TRANSIENT_TYPE "de.petermaurer.TransientPasteboardType"
#endif

namespace {

const QString kHistoryName = QStringLiteral("pano.json");
const QString kImagesName = QStringLiteral("resimler");
const QString kPausedKey = QStringLiteral("panoDuraklat");
const QString kLimitKey = QStringLiteral("panoSinir");
// The Linux password managers' mark on a secret copy, with the value "secret".
const QString kPasswordHint = QStringLiteral("x-kde-passwordManagerHint");

// Creates one folder with owner-only access when it is missing.
void makeFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(native.constData(), 0700);
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Writes a file that is readable by its owner only from its first byte:
// into a fresh temporary file of mode 0600 beside it, then renamed over it,
// so a reader sees the old file or the new one whole. There is no fsync: it
// would double the cost of every copy, and ext4 and btrfs already commit the
// data of a file that is renamed over another before the rename itself.
bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QByteArray temp = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.")
                                        + QFileInfo(path).fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    ::unlink(temp.constData());
    return false;
}

QStringList fileUrlPaths(const QByteArray& uriList)
{
    QStringList paths;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("file"))
            continue;
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            continue;
        const QString path = url.toLocalFile();
        if (path.startsWith(QLatin1Char('/')))
            paths.append(path);
    }
    return paths;
}

QString readText(Pasteboard::Snapshot& board, const QStringList& formats)
{
    for (const char* type : {"text/plain;charset=utf-8", "text/plain"}) {
        const QString format = QString::fromLatin1(type);
        if (formats.contains(format)) {
            const QByteArray bytes = board.data(format);
            if (!bytes.isEmpty())
                return QString::fromUtf8(bytes);
        }
    }
    return {};
}

// The bytes of the first image format on offer that we can decode, as the
// owner gave them; the worker decodes them.
QByteArray readImageBytes(Pasteboard::Snapshot& board, const QStringList& formats)
{
    QString chosen;
    if (formats.contains(QStringLiteral("image/png"))) {
        chosen = QStringLiteral("image/png");
    } else {
        const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
        for (const QString& format : formats) {
            if (format.startsWith(QLatin1String("image/")) && readable.contains(format.toLatin1())) {
                chosen = format;
                break;
            }
        }
    }
    if (chosen.isEmpty())
        return {};
    return board.data(chosen);
}

} // namespace

// What the worker made of a copied image: nothing (no hash) when the bytes
// do not decode.
struct EncodedImage {
    QByteArray png;
    QString hash;
    bool written = false;
};

namespace {

// Whether `bytes` begin as a PNG file whose header a reader accepts.
bool looksLikePng(const QByteArray& bytes)
{
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    return reader.canRead() && reader.size().isValid();
}

// On a worker thread: touches nothing but its arguments and the one file.
// `asIs`: PNG bytes this process wrote, stored and hashed as they are.
EncodedImage encodeImage(const QByteArray& bytes, bool asIs, const QString& imagesDir)
{
    EncodedImage result;
    if (asIs && looksLikePng(bytes)) {
        result.png = bytes;
    } else {
        QImage image;
        if (!image.loadFromData(bytes) || image.isNull())
            return result;
        QBuffer buffer(&result.png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            result.png.clear();
            return result;
        }
    }
    result.hash = ClipboardStore::hash(result.png);
    const QString name = result.hash.left(24) + QStringLiteral(".png");
    // Replaced whole, so a thumbnail being read meanwhile sees a whole file.
    result.written = writeFileAtomically(imagesDir + QLatin1Char('/') + name, result.png);
    return result;
}

} // namespace

// One step of the history that waits for an image before it: a copy to
// record, or a copied-back entry to move to the top.
struct ClipboardStore::Pending {
    ClipItem item; // the copy; for a move, the entry's id and its new date
    bool move = false;
    QFuture<EncodedImage> image; // a copied image being encoded
    std::unique_ptr<QFutureWatcher<EncodedImage>> watcher;
    // The step may end inside the watcher's own signal.
    ~Pending()
    {
        if (watcher)
            watcher.release()->deleteLater();
    }
    // What happened to the history since the copy, applied to it on arrival
    // as it would have been to its entry.
    bool cleared = false;                  // everything was cleared
    bool clearedUnpinned = false;          // the unpinned entries were cleared
    QSet<QString> deletedHashes;           // entries with this content were deleted
};

ClipboardStore& ClipboardStore::shared()
{
    static ClipboardStore* store = new ClipboardStore();
    return *store;
}

ClipboardStore::ClipboardStore(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
{
    m_encoder.setMaxThreadCount(1);
    m_lastChange = Pasteboard::general().changeCount();
    // Read, not written back: opening the store changes no setting.
    m_paused = Defaults::standard().boolOr(kPausedKey, false);
    load();
    // The shared store lives until the process ends: images still being
    // encoded are recorded before the application goes.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_timer)
                m_timer->stop();
            disconnect(m_notice);
            finishPending();
        });
    }
}

ClipboardStore::~ClipboardStore()
{
    finishPending();
}

QString ClipboardStore::dir() const
{
    const QString folder = m_folder.isEmpty() ? Paths::appSupport() : m_folder;
    makeFolder(folder);
    makeFolder(folder + QLatin1Char('/') + kImagesName);
    return folder;
}

QString ClipboardStore::imagesDir() const
{
    return dir() + QLatin1Char('/') + kImagesName;
}

QString ClipboardStore::historyFile() const
{
    return dir() + QLatin1Char('/') + kHistoryName;
}

const QStringList& ClipboardStore::concealedTypes()
{
    static const QStringList types = {
        QStringLiteral("org.nspasteboard.ConcealedType"),
        QStringLiteral("org.nspasteboard.TransientType"),
        QStringLiteral("org.nspasteboard.AutoGeneratedType"),
        QStringLiteral("com.agilebits.onepassword"),
        QStringLiteral(QUILLO_LEGACY_TRANSIENT_TYPE),
        QStringLiteral("com.typeit4me.clipping"),
        QStringLiteral("Pasteboard generator type"),
    };
    return types;
}

const QSet<QString>& ClipboardStore::defaultIgnoredApps()
{
    static const QSet<QString> apps = [] {
        const QStringList names = {
            "com.apple.keychainaccess", "com.apple.Passwords", "com.agilebits.onepassword7",
            "com.1password.1password", "com.bitwarden.desktop", "com.lastpass.LastPass",
            "com.dashlane.dashlanephonefinal", "org.keepassxc.keepassxc", "com.enpass.Enpass",
            "com.nordpass.macos.NordPass",
            // The same products as Linux names them: desktop ids and WM_CLASS.
            "org.keepassxc.KeePassXC", "keepassxc", "1password", "bitwarden", "enpass", "nordpass",
            "lastpass", "dashlane", "org.gnome.seahorse.Application", "seahorse",
        };
        QSet<QString> set;
        for (const QString& name : names)
            set.insert(name.toLower());
        return set;
    }();
    return apps;
}

bool ClipboardStore::isIgnored(const Workspace::Application& app)
{
    const QSet<QString>& ignored = defaultIgnoredApps();
    for (const QString& name : {app.desktopId, app.wmClass, app.wmInstance}) {
        if (!name.isEmpty() && ignored.contains(name.toLower()))
            return true;
    }
    return false;
}

QString ClipboardStore::hash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<ClipItem> ClipboardStore::visibleItems() const
{
    QList<ClipItem> list;
    list.reserve(m_items.size());
    for (const ClipItem& item : m_items)
        if (item.pinned)
            list.append(item);
    for (const ClipItem& item : m_items)
        if (!item.pinned)
            list.append(item);
    return list;
}

QList<ClipItem> ClipboardStore::search(const QString& query) const
{
    qsizetype begin = 0;
    qsizetype end = query.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(query.at(begin)))
        ++begin;
    while (end > begin && blank(query.at(end - 1)))
        --end;
    if (begin == end)
        return visibleItems();
    const QByteArray needle = ClipItem::fold(QStringView(query).mid(begin, end - begin));
    // The stored entries keep their folded texts between searches.
    QList<ClipItem> list;
    for (bool pinned : {true, false}) {
        for (const ClipItem& item : m_items) {
            if (item.pinned == pinned && item.matches(needle))
                list.append(item);
        }
    }
    return list;
}

void ClipboardStore::setPaused(bool paused)
{
    const bool differs = paused != m_paused;
    m_paused = paused;
    Defaults::standard().set(kPausedKey, paused);
    if (differs)
        emit pausedChanged(paused);
}

void ClipboardStore::start()
{
    if (m_timer)
        m_timer->deleteLater();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("clipboardPoll"));
    m_timer->setInterval(500);
    m_timer->setTimerType(Qt::CoarseTimer);
    auto schedulePoll = [this] {
        QPointer<ClipboardStore> self(this);
        MainThread::post([self] {
            if (self)
                self->poll();
        });
    };
    connect(m_timer, &QTimer::timeout, this, schedulePoll);
    m_timer->start();
    // The clipboard's own change notice (XFixes on X11) brings a copy in at
    // once; the timer stays as the fallback. The poll is queued, never run
    // inside the notice.
    disconnect(m_notice);
    m_notice = connect(&Pasteboard::general(), &Pasteboard::changed, this, schedulePoll);
    // Once the launch is over: a loaded history is written whole at the first
    // save, which would otherwise make every entry's JSON then (25 ms at 5000).
    m_prepared = 0;
    if (!m_items.isEmpty())
        QTimer::singleShot(1000, this, &ClipboardStore::prepareSavedForms);
}

void ClipboardStore::prepareSavedForms()
{
    QElapsedTimer slice;
    slice.start();
    // Entries added or removed meanwhile only shift the index: one already
    // made is passed over at once, one missed is made at the save.
    while (m_prepared < m_items.size() && slice.elapsed() < 2)
        m_items.at(m_prepared++).encoded();
    if (m_prepared < m_items.size())
        QTimer::singleShot(0, this, &ClipboardStore::prepareSavedForms);
}

void ClipboardStore::poll()
{
    // The samples stay what they are for the rest of the process, even when
    // an entry is copied back from them.
    if (m_sample)
        return;
    Pasteboard& board = Pasteboard::general();
    const quint64 count = board.changeCount();
    if (count == m_lastChange)
        return;
    m_lastChange = count;
    if (m_ignoreNextChange) {
        m_ignoreNextChange = false;
        return;
    }
    if (m_paused)
        return;
    const Workspace::Application front = Workspace::shared().frontmostApplication();
    // Nothing of a password manager's is even read.
    if (isIgnored(front))
        return;
    auto taken = std::make_shared<Taken>();
    board.read(
        this, [taken](Pasteboard::Snapshot& contents) { *taken = readContents(contents); },
        [this, taken, front, count] {
            // The samples came meanwhile; or the clipboard changed again while
            // it was read, and what was read may be the newer contents: the
            // poll of that change takes them.
            if (m_sample || Pasteboard::general().changeCount() != count)
                return;
            take(*taken, front);
        });
}

bool ClipboardStore::capture(Pasteboard::Snapshot& board, const Workspace::Application& source)
{
    const Taken taken = readContents(board);
    if (!taken.record || isIgnored(source))
        return false;
    return take(taken, source);
}

ClipboardStore::Taken ClipboardStore::readContents(Pasteboard::Snapshot& board)
{
    Taken taken;
    const QStringList formats = board.formats();
    for (const QString& type : concealedTypes())
        if (formats.contains(type))
            return taken;
    if (formats.contains(kPasswordHint) && board.data(kPasswordHint).trimmed() == "secret")
        return taken;

    if (formats.contains(QStringLiteral("text/uri-list"))) {
        taken.paths = fileUrlPaths(board.data(QStringLiteral("text/uri-list")));
        if (!taken.paths.isEmpty()) {
            taken.kind = ClipItem::Kind::Files;
            taken.hash = hash(QStringLiteral("f:") + taken.paths.join(QLatin1Char('\n')));
            taken.record = true;
            return taken;
        }
    }
    taken.text = readText(board, formats);
    // Not blanks and line breaks only (found without a trimmed copy).
    if (std::any_of(taken.text.cbegin(), taken.text.cend(), [](QChar c) { return !c.isSpace(); })) {
        taken.kind = ClipItem::Kind::Text;
        // Hashed here, where a long text holds up nothing else.
        taken.hash = hash(QStringLiteral("t:") + taken.text);
        taken.record = true;
        return taken;
    }
    taken.text.clear();
    // A shot this process put there as PNG bytes: kept as they are, so a
    // screenshot is encoded once. Another program's image is decoded and
    // encoded afresh, whatever it claims to be.
    if (board.fromThisProcess() && formats.contains(QStringLiteral("image/png"))) {
        taken.imageBytes = board.data(QStringLiteral("image/png"));
        taken.imageAsIs = !taken.imageBytes.isEmpty();
    }
    if (taken.imageBytes.isEmpty())
        taken.imageBytes = readImageBytes(board, formats);
    if (taken.imageBytes.isEmpty())
        return taken;
    taken.kind = ClipItem::Kind::Image;
    taken.record = true;
    return taken;
}

bool ClipboardStore::take(const Taken& taken, const Workspace::Application& source)
{
    if (!taken.record)
        return false;
    ClipItem item;
    item.kind = taken.kind;
    if (taken.kind == ClipItem::Kind::Files)
        item.paths = taken.paths;
    else if (taken.kind == ClipItem::Kind::Text)
        item.text = taken.text;
    item.hash = taken.hash; // an image's once its worker is done

    item.id = QUuid::createUuid();
    item.date = ClipItem::now();
    item.pinned = false;
    const QString app = source.identifier();
    if (!app.isEmpty())
        item.sourceApp = app;

    if (item.kind != ClipItem::Kind::Image && m_pending.empty()) {
        record(item);
        save();
        setItemsChanged();
        return true;
    }
    auto step = std::make_shared<Pending>();
    step->item = item;
    if (item.kind == ClipItem::Kind::Image) {
        step->image = QtConcurrent::run(&m_encoder, encodeImage, taken.imageBytes, taken.imageAsIs, imagesDir());
        step->watcher = std::make_unique<QFutureWatcher<EncodedImage>>();
        connect(step->watcher.get(), &QFutureWatcherBase::finished, this, &ClipboardStore::applyPending);
        step->watcher->setFuture(step->image);
    }
    m_pending.push_back(step);
    applyPending();
    return true;
}

void ClipboardStore::finishPending()
{
    for (const auto& step : m_pending)
        if (step->image.isValid())
            step->image.waitForFinished();
    applyPending();
}

void ClipboardStore::applyPending()
{
    bool changed = false;
    while (!m_pending.empty()) {
        const std::shared_ptr<Pending> step = m_pending.front();
        if (step->image.isValid() && !step->image.isFinished())
            break;
        m_pending.pop_front();
        changed = applyStep(*step) || changed;
    }
    if (changed) {
        save();
        setItemsChanged();
    }
}

bool ClipboardStore::applyStep(Pending& step)
{
    if (step.move) {
        moveToTop(step.item.id, step.item.date);
        return true;
    }
    ClipItem item = step.item;
    if (step.image.isValid()) {
        const EncodedImage encoded = step.image.result();
        if (encoded.hash.isEmpty())
            return false; // no image after all
        item.hash = encoded.hash;
        item.imageFile = encoded.hash.left(24) + QStringLiteral(".png");
        // An entry of the same content that went while the worker wrote
        // may have taken the file along; the entry then brings it back.
        const QString path = imagePath(*item.imageFile);
        bool written = encoded.written;
        if (written && !QFileInfo::exists(path))
            written = writeFileAtomically(path, encoded.png);
        if (!written)
            qWarning("quillo: could not write the image %s", qPrintable(*item.imageFile));
    }
    bool dropped = step.cleared || step.deletedHashes.contains(item.hash);
    if (!dropped && step.clearedUnpinned) {
        // Only a repeat of a pinned entry outlived that clearing.
        const auto it = std::find_if(m_items.cbegin(), m_items.cend(),
                                     [&](const ClipItem& stored) { return stored.hash == item.hash; });
        dropped = it == m_items.cend() || !it->pinned;
    }
    if (dropped) {
        if (item.imageFile)
            removeUnusedImageFile(*item.imageFile);
        return false;
    }
    record(item);
    return true;
}

// Inserts a new copy at the top, taking over an older entry of the same
// content with its identifier and pin, and trims.
void ClipboardStore::record(ClipItem item)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).hash == item.hash) {
            item.id = m_items.at(i).id;
            item.pinned = m_items.at(i).pinned;
            m_items.removeAt(i);
            break;
        }
    }
    m_items.prepend(item);
    trim();
}

void ClipboardStore::moveToTop(const QUuid& id, double date)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == id) {
            ClipItem moved = m_items.takeAt(i);
            moved.date = date;
            moved.touch();
            m_items.prepend(moved);
            return;
        }
    }
}

void ClipboardStore::removeUnusedImageFile(const QString& name)
{
    for (const ClipItem& other : std::as_const(m_items))
        if (other.imageFile == name)
            return;
    removeImageFile(name);
}

int ClipboardStore::limit()
{
    const auto stored = Defaults::standard().intValue(kLimitKey);
    if (!stored)
        return 500;
    return int(std::clamp<qlonglong>(*stored, 50, 5000));
}

void ClipboardStore::trim()
{
    const int max = limit();
    QList<ClipItem> kept;
    QList<ClipItem> dropped;
    kept.reserve(m_items.size());
    int unpinned = 0;
    for (const ClipItem& item : std::as_const(m_items)) {
        if (item.pinned || unpinned++ < max)
            kept.append(item);
        else
            dropped.append(item);
    }
    if (dropped.isEmpty())
        return;
    removeFilesOnlyNamedBy(dropped, kept);
    m_items = kept;
}

// An image file is spared only while an entry that stays names it; one
// named only by removed entries goes with them.
void ClipboardStore::removeFilesOnlyNamedBy(const QList<ClipItem>& removed, const QList<ClipItem>& staying)
{
    QSet<QString> spared;
    for (const ClipItem& item : staying)
        if (item.imageFile)
            spared.insert(*item.imageFile);
    for (const ClipItem& item : removed) {
        if (item.imageFile && !spared.contains(*item.imageFile)) {
            spared.insert(*item.imageFile);
            removeImageFile(*item.imageFile);
        }
    }
}

void ClipboardStore::removeFiles(const ClipItem& item)
{
    if (!item.imageFile)
        return;
    for (const ClipItem& other : std::as_const(m_items))
        if (other.id != item.id && other.imageFile == item.imageFile)
            return;
    removeImageFile(*item.imageFile);
}

QString ClipboardStore::imagePath(const QString& name) const
{
    if (!ClipItem::isValidImageFile(name))
        return {};
    return imagesDir() + QLatin1Char('/') + name;
}

void ClipboardStore::removeImageFile(const QString& name)
{
    const QString path = imagePath(name);
    if (!path.isEmpty())
        QFile::remove(path);
}

void ClipboardStore::togglePin(const ClipItem& item)
{
    for (ClipItem& stored : m_items) {
        if (stored == item) {
            stored.pinned = !stored.pinned;
            stored.touch();
            save();
            setItemsChanged();
            return;
        }
    }
}

void ClipboardStore::deleteItem(const ClipItem& item)
{
    removeFiles(item);
    // A waiting copy of the same content would have joined this entry.
    if (!m_pending.empty()) {
        for (const ClipItem& stored : std::as_const(m_items)) {
            if (stored.id != item.id)
                continue;
            for (const auto& step : m_pending)
                step->deletedHashes.insert(stored.hash);
        }
    }
    const qsizetype removed = m_items.removeIf([&](const ClipItem& stored) { return stored.id == item.id; });
    save();
    if (removed)
        setItemsChanged();
}

void ClipboardStore::clear(bool includingPinned)
{
    QList<ClipItem> kept;
    if (!includingPinned) {
        for (const ClipItem& item : std::as_const(m_items))
            if (item.pinned)
                kept.append(item);
    }
    removeFilesOnlyNamedBy(m_items, kept);
    for (const auto& step : m_pending) {
        if (includingPinned)
            step->cleared = true;
        else
            step->clearedUnpinned = true;
    }
    const bool differs = kept.size() != m_items.size();
    m_items = kept;
    save();
    if (differs)
        setItemsChanged();
}

QImage ClipboardStore::image(const ClipItem& item) const
{
    if (!item.imageFile)
        return {};
    const QString path = imagePath(*item.imageFile);
    if (path.isEmpty())
        return {};
    return QImage(path, "PNG");
}

bool ClipboardStore::copyToPasteboard(const ClipItem& item)
{
    auto* mime = new QMimeData();
    bool wrote = true;
    switch (item.kind) {
    case ClipItem::Kind::Text:
        mime->setText(item.text.value_or(QString()));
        break;
    case ClipItem::Kind::Image: {
        const QImage picture = image(item);
        if (picture.isNull())
            wrote = false;
        else
            mime->setImageData(picture);
        break;
    }
    case ClipItem::Kind::Files: {
        QList<QUrl> urls;
        for (const QString& path : item.paths.value_or(QStringList()))
            urls.append(QUrl::fromLocalFile(path));
        mime->setUrls(urls);
        break;
    }
    }
    // A copy made since the last tick is recorded first, so that skipping
    // our own write below can never swallow it.
    poll();
    // One write replaces the contents; an empty one leaves the clipboard empty.
    Pasteboard& board = Pasteboard::general();
    const quint64 before = board.changeCount();
    board.write(mime);
    if (board.changeCount() != before && m_lastChange == before) {
        // The clipboard told of our write at once: that change is ours, and
        // the next one (perhaps in the same tick) is someone else's again.
        m_lastChange = board.changeCount();
        m_ignoreNextChange = false;
    } else {
        m_ignoreNextChange = true;
    }

    for (const ClipItem& stored : std::as_const(m_items)) {
        if (stored == item) {
            if (m_pending.empty()) {
                moveToTop(stored.id, ClipItem::now());
                save();
                setItemsChanged();
            } else {
                // After the copies that came before it.
                auto step = std::make_shared<Pending>();
                step->move = true;
                step->item.id = stored.id;
                step->item.date = ClipItem::now();
                m_pending.push_back(step);
            }
            break;
        }
    }
    return wrote;
}

void ClipboardStore::loadSample()
{
    // The real history gets its last copies before the samples hide it.
    finishPending();
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    disconnect(m_notice);
    m_noSave = true;
    m_sample = true;
    const QString samples[] = {
        Tr::text("Toplantı Perşembe 14.00'te, öğretmenler odasında"),
        QStringLiteral("https://" QUILLO_WEB_HOST "/quillo/"),
        Tr::text("Sevgili velilerimiz, karne töreni 23 Ocak Cuma günü yapılacaktır."),
        Tr::text("Veli toplantısı notları — 2. dönem"),
        Tr::text("IBAN numarası (örnek): TR00 0000 0000 0000 0000 0000 00"),
        Tr::text("Ödev: 5. ünite sayfa 84–86"),
        Tr::text("Selin Ertan — 5/B sınıf temsilcisi"),
    };
    const double now = ClipItem::now();
    QList<ClipItem> items;
    for (int i = 0; i < 7; ++i) {
        ClipItem item;
        item.id = QUuid::createUuid();
        item.kind = ClipItem::Kind::Text;
        item.text = samples[i];
        item.date = now - 300.0 * i;
        item.pinned = i == 1;
        item.hash = hash(samples[i]);
        items.append(item);
    }
    const bool differs = items != m_items;
    m_items = items;
    if (differs)
        emit itemsChanged();
}

void ClipboardStore::setItemsChanged()
{
    emit itemsChanged();
}

void ClipboardStore::load()
{
    const QString path = historyFile();
    QFile file(path);
    if (!file.exists())
        return;
    std::optional<QList<ClipItem>> items;
    bool readable = file.open(QIODevice::ReadOnly);
    if (readable) {
        const QByteArray bytes = file.readAll();
        readable = file.error() == QFileDevice::NoError;
        if (readable && bytes.trimmed().isEmpty())
            return;
        if (readable)
            items = ClipItem::decodeList(bytes);
    }
    file.close();
    if (items) {
        m_items = *items;
        return;
    }
    // Keep the user's only copy: the damaged file is moved aside, and the
    // next save starts a new one.
    const QString aside = path + QStringLiteral(".bad-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFile::rename(path, aside)) {
        qWarning("quillo: the clipboard history could not be read; it was kept as %s", qPrintable(aside));
    } else {
        qWarning("quillo: the clipboard history could not be read nor moved aside; it will not be written");
        m_noSave = true; // never write over the only copy
    }
}

bool ClipboardStore::save()
{
    if (m_noSave)
        return false;
    const bool ok = writeFileAtomically(historyFile(), ClipItem::encodeList(m_items));
    if (ok) {
        m_saveWarned = false;
    } else if (!m_saveWarned) {
        m_saveWarned = true;
        qWarning("quillo: the clipboard history could not be saved (%s); it is kept in memory and saved at the next change",
                 std::strerror(errno));
    }
    return ok;
}
