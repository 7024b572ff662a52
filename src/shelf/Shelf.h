#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

class DragWatcher;
class ShelfPanel;

// The file shelf: a floating panel near the top of the screen that catches
// files. It opens by itself when a file drag starts in another program and,
// opened that way, closes again 1.2 s after the drag ends if it is still
// empty. Its files ("rafDosyalari") survive relaunches; whether it opens by
// itself is "rafOtomatik".
//
// Items are canonical local file URLs (see ShelfFiles); no two are equal.
class Shelf : public QObject {
    Q_OBJECT
public:
    static Shelf& shared();

    // The program uses shared(); tests build their own. `watcher` defaults to
    // DragWatcher::standard().
    explicit Shelf(DragWatcher* watcher = nullptr, QObject* parent = nullptr);
    ~Shelf() override;

    static constexpr int kHideDelayMs = 1200;

    QList<QUrl> items() const { return m_items; }
    // Replaces the items without storing them (the showcase draws an empty shelf).
    void setItems(const QList<QUrl>& items);

    bool autoShow() const { return m_autoShow; }
    void setAutoShow(bool on);

    qint64 lastDragCount() const { return m_lastDragCount; }
    bool shownByDrag() const { return m_shownByDrag; }
    bool monitoring() const { return m_monitoring; }

    // Starts watching drags of other programs; called once at start-up. False
    // when drags cannot be watched: the shelf then never opens by itself.
    bool startMonitoring();
    // Hides the panel when it is visible, else show().
    void toggle();
    // Creates the panel on first use, puts it at the top centre of the screen
    // under the pointer and raises it without taking the focus.
    void show();
    // Hides the panel, if there is one.
    void hide();
    bool isVisible() const;

    // Appends the local files not on the shelf yet, in order, then stores the list.
    void add(const QList<QUrl>& urls);
    // Removes one file, stores the list, hides the panel when the shelf is empty.
    void remove(const QUrl& url);
    // Empties the shelf, stores the list, hides the panel.
    void clear();

    // The panel, once created.
    ShelfPanel* panel() const;

signals:
    void itemsChanged();
    void autoShowChanged(bool on);
    void lastDragCountChanged(qint64 count);
    void shownByDragChanged(bool shown);

private:
    void dragMoved();
    void dragEnded();
    void persist();
    void setLastDragCount(qint64 count);
    void setShownByDrag(bool shown);
    DragWatcher& watcher() const;

    QList<QUrl> m_items;
    QSet<QByteArray> m_keys; // the URL texts of m_items
    bool m_autoShow = true;
    QPointer<ShelfPanel> m_panel;
    DragWatcher* m_watcher = nullptr;
    bool m_monitoring = false;
    qint64 m_lastDragCount = 0;
    bool m_shownByDrag = false;
};
