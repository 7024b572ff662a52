/*
 * Keeps the shelf's files and decides when its panel is on screen. Reports from the drag watcher
 * are posted to the main thread, where dragMoved() may open the panel and dragEnded() later closes
 * it if it is still empty. Edits through add(), remove() and clear() update m_items and m_keys
 * together, signal the change and then store the list. The two members must stay in step, because
 * duplicates are detected through the keys alone.
 */
#include "shelf/Shelf.h"

#include "platform/Defaults.h"
#include "platform/DragWatcher.h"
#include "platform/MainThread.h"
#include "shelf/ShelfFiles.h"
#include "shelf/ShelfPanel.h"

namespace {
const QString kAutoShowKey = QStringLiteral("rafOtomatik");
const QString kFilesKey = QStringLiteral("rafDosyalari");
} // namespace

Shelf& Shelf::shared()
{
    // Created on first call and never deleted, so the destructor, which deletes a widget, does not
    // run during static teardown.
    static Shelf* instance = new Shelf();
    return *instance;
}

Shelf::Shelf(DragWatcher* watcher, QObject* parent)
    : QObject(parent)
    , m_watcher(watcher)
{
    Defaults& defaults = Defaults::standard();
    m_autoShow = defaults.boolValue(kAutoShowKey).value_or(true);
    // The count found at start is taken as already seen, so a drag made earlier does not open the
    // shelf.
    m_lastDragCount = this->watcher().changeCount();

    // Unusable entries (not text, relative, gone, repeated) are left out; the
    // stored list itself stays as it is until the shelf next changes.
    if (const auto stored = defaults.listValue(kFilesKey)) {
        for (const QVariant& entry : *stored) {
            if (entry.typeId() != QMetaType::QString)
                continue;
            const auto url = ShelfFiles::fromStoredForm(entry.toString());
            if (!url || !ShelfFiles::exists(*url))
                continue;
            const QByteArray key = url->toEncoded();
            if (m_keys.contains(key))
                continue;
            m_keys.insert(key);
            m_items.append(*url);
        }
    }
}

Shelf::~Shelf()
{
    // The panel is created without a parent and so has to be deleted here. The QPointer reads null
    // if the panel is already gone, and deleting null does nothing.
    delete m_panel;
}

ShelfPanel* Shelf::panel() const
{
    return m_panel;
}

DragWatcher& Shelf::watcher() const
{
    return m_watcher ? *m_watcher : DragWatcher::standard();
}

void Shelf::setItems(const QList<QUrl>& items)
{
    QList<QUrl> clean;
    QSet<QByteArray> keys;
    for (const QUrl& u : items) {
        const auto url = ShelfFiles::normalized(u);
        if (!url || keys.contains(url->toEncoded()))
            continue;
        keys.insert(url->toEncoded());
        clean.append(*url);
    }
    // The comparison includes order, so the same files in another sequence count as a change.
    if (clean == m_items)
        return;
    m_items = clean;
    m_keys = keys;
    emit itemsChanged();
}

void Shelf::setAutoShow(bool on)
{
    const bool changed = on != m_autoShow;
    m_autoShow = on;
    if (changed)
        emit autoShowChanged(on);
    // Written even when the value did not change, so a choice equal to the default is recorded
    // too.
    Defaults::standard().set(kAutoShowKey, on);
}

void Shelf::setLastDragCount(qint64 count)
{
    if (count == m_lastDragCount)
        return;
    m_lastDragCount = count;
    emit lastDragCountChanged(count);
}

void Shelf::setShownByDrag(bool shown)
{
    if (shown == m_shownByDrag)
        return;
    m_shownByDrag = shown;
    emit shownByDragChanged(shown);
}

bool Shelf::startMonitoring()
{
    if (m_monitoring)
        return true;
    DragWatcher& w = watcher();
    // On failure m_monitoring stays false, so a later call can try again. The connections are made
    // only after a successful start, and the flag keeps them from being made twice.
    if (!w.start())
        return false;
    m_monitoring = true;
    // The watcher's reports only schedule the step.
    connect(&w, &DragWatcher::dragMoved, this, [this] { MainThread::post([this] { dragMoved(); }); });
    connect(&w, &DragWatcher::mouseReleased, this, [this] { MainThread::post([this] { dragEnded(); }); });
    return true;
}

void Shelf::dragMoved()
{
    if (!m_autoShow)
        return;
    if (isVisible())
        return;
    const qint64 count = watcher().changeCount();
    // A drag is judged once: with 7 stored and a count of 8, the first report passes and stores 8,
    // and further reports with 8 stop here.
    if (count == m_lastDragCount)
        return;
    // From now on this drag counts as seen, whatever it carries.
    setLastDragCount(count);
    if (watcher().carriesFiles()) {
        setShownByDrag(true);
        show();
    }
}

void Shelf::dragEnded()
{
    // A panel opened by show() or toggle() alone leaves the flag false, so the end of a drag does
    // not close it.
    if (!m_shownByDrag)
        return;
    setShownByDrag(false);
    MainThread::postAfter(kHideDelayMs, [this] {
        // Emptiness is tested when the delay has run out, not at the release, so files dropped in
        // between keep the panel open.
        if (m_items.isEmpty())
            hide();
    }, this);
}

void Shelf::toggle()
{
    if (isVisible())
        hide();
    else
        show();
}

void Shelf::show()
{
    // Also true after the panel was destroyed elsewhere, since the QPointer clears itself; a new
    // one is then built.
    if (!m_panel)
        m_panel = new ShelfPanel(*this);
    m_panel->present();
}

void Shelf::hide()
{
    if (m_panel)
        m_panel->hide();
}

bool Shelf::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

void Shelf::add(const QList<QUrl>& urls)
{
    for (const QUrl& u : urls) {
        const auto url = ShelfFiles::normalized(u);
        if (!url)
            continue;
        const QByteArray key = url->toEncoded();
        if (m_keys.contains(key))
            continue;
        m_keys.insert(key);
        m_items.append(*url);
        // Sent once per added file, while the list is stored once after the loop: three new files
        // give three signals and one write.
        emit itemsChanged();
    }
    persist();
}

void Shelf::remove(const QUrl& u)
{
    const auto url = ShelfFiles::normalized(u);
    // Removing the key tells whether the file was on the shelf. The signal, the write and the
    // check for an empty shelf below happen either way.
    if (url && m_keys.remove(url->toEncoded()))
        m_items.removeAll(*url);
    emit itemsChanged();
    persist();
    if (m_items.isEmpty())
        hide();
}

void Shelf::clear()
{
    m_items.clear();
    m_keys.clear();
    emit itemsChanged();
    persist();
    hide();
}

void Shelf::persist()
{
    // The constructor reads these texts back through ShelfFiles::fromStoredForm(), so the two
    // forms must change together.
    QStringList paths;
    paths.reserve(m_items.size());
    for (const QUrl& url : m_items)
        paths.append(ShelfFiles::storedForm(url));
    Defaults::standard().set(kFilesKey, paths);
}
