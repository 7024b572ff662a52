#pragma once

#include "clipboard/ClipItem.h"

#include <QList>
#include <QObject>
#include <QString>

class ClipboardStore;

// The state of the paste panel: the query, the highlighted row, the rows (a
// snapshot of the store's search) and a token raised at every show that puts
// the keyboard into the search field.
class PasteModel : public QObject {
    Q_OBJECT
public:
    // `store` answers the searches (the program's store when null).
    explicit PasteModel(ClipboardStore* store = nullptr, QObject* parent = nullptr);

    ClipboardStore& store() const;

    QString query() const { return m_query; }
    // A different text resets the selection and searches afresh.
    void setQuery(const QString& query);

    int selection() const { return m_selection; }
    void setSelection(int selection);

    const QList<ClipItem>& results() const { return m_results; }
    void setResults(const QList<ClipItem>& results);
    // results = the store's search of the current query.
    void refresh();

    int focusToken() const { return m_focusToken; }
    void setFocusToken(int token);

    // The highlighted entry, when the selection lies inside the rows.
    const ClipItem* current() const;
    // Moves the selection by `step`, held inside the rows.
    void move(int step);

signals:
    void queryChanged(const QString& query);
    void selectionChanged(int selection);
    void resultsChanged();
    void focusTokenChanged(int token);

private:
    ClipboardStore* m_store;
    QString m_query;
    int m_selection = 0;
    QList<ClipItem> m_results;
    int m_focusToken = 0;
};
