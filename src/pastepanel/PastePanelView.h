#pragma once

#include "clipboard/ClipItem.h"

#include <QWidget>
#include <functional>

class ClipboardStore;
class PasteModel;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class ThumbnailCache;
class ClipListModel;

// The paste panel's content: a search field, the matching history entries,
// an empty-state message and a footer of key hints, with the keys that move
// the selection, pin, delete and paste.
class PastePanelView : public QWidget {
    Q_OBJECT
public:
    PastePanelView(PasteModel& model, ClipboardStore& store, std::function<void(const ClipItem&)> paste,
                   std::function<void()> close, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    // The message shown when there are no rows (empty when rows are shown).
    QString emptyText() const;
    // Whether the footer shows all its hints (false: the narrow footer).
    bool wideFooter() const;

    // One key press as the panel handles it; true when it was used.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncResults();
    void syncSelection();
    void updateEmptyText();
    void updateFooter();
    void pasteCurrent();
    void showRowMenu(const QPoint& pos);

    PasteModel& m_model;
    ClipboardStore& m_store;
    std::function<void(const ClipItem&)> m_paste;
    std::function<void()> m_close;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_emptyText = nullptr;
    QWidget* m_wideFooter = nullptr;
    QWidget* m_narrowFooter = nullptr;
    ClipListModel* m_rows = nullptr;
    ThumbnailCache* m_thumbnails = nullptr;
};
