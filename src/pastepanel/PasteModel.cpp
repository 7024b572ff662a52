/*
 * Holds the panel's state and signals real changes only: a setter given the value it already has
 * returns silently, so a view may write back what it was just told without starting a loop. A new
 * query runs through refresh() to the store's search and on into setResults(), which also pulls
 * the selection back inside the rows.
 */
#include "pastepanel/PasteModel.h"

#include "clipboard/ClipboardStore.h"

PasteModel::PasteModel(ClipboardStore* store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

ClipboardStore& PasteModel::store() const
{
    return m_store ? *m_store : ClipboardStore::shared();
}

void PasteModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged(query);
    setSelection(0);
    refresh();
}

void PasteModel::setSelection(int selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged(selection);
}

void PasteModel::setResults(const QList<ClipItem>& results)
{
    if (results != m_results) {
        m_results = results;
        emit resultsChanged();
    }
    // A selection left past the end of a shorter list moves to its last row,
    // so that it always names a row the user sees.
    if (m_selection >= m_results.size())
        setSelection(std::max(0, int(m_results.size()) - 1));
}

void PasteModel::refresh()
{
    setResults(store().search(m_query));
}

void PasteModel::setFocusToken(int token)
{
    if (token == m_focusToken)
        return;
    m_focusToken = token;
    emit focusTokenChanged(token);
}

const ClipItem* PasteModel::current() const
{
    // setSelection() takes any number, so the range is checked here. The pointer leads into
    // m_results and is good only until setResults() replaces the list.
    if (m_selection < 0 || m_selection >= m_results.size())
        return nullptr;
    return &m_results.at(m_selection);
}

void PasteModel::move(int step)
{
    if (m_results.isEmpty())
        return;
    // With 5 rows, +1 from row 4 stays at 4 and -1 from row 0 stays at 0; the ends don't wrap.
    setSelection(std::max(0, std::min(m_selection + step, int(m_results.size()) - 1)));
}
