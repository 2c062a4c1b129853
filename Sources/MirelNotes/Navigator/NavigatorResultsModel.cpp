/*
 * Keeps a copy of the view state's filtered notes together with a cache of whether each file
 * exists. refresh() fills the cache first and then either resets the model or, when the same URLs
 * stand in the same order, swaps the items and reports changed data. row() joins an item with live
 * flags from the state and the store at each call, which is why rowsChanged() is enough when a
 * flag changes.
 */
#include "NavigatorResultsModel.h"

#include "NavigatorViewState.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Compares URLs in order and nothing else, so a new modification date updates the rows in place
// instead of causing a reset.
bool navigatorSameNotes(const QList<RecentItem>& a, const QList<RecentItem>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RecentItem& x, const RecentItem& y) { return x.url == y.url; });
}

} // namespace

NavigatorResultsModel::NavigatorResultsModel(NavigatorViewState& state, QObject* parent)
    : QAbstractListModel(parent)
    , m_state(state)
{
}

int NavigatorResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant NavigatorResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return NavigatorRow::displayName(NavigatorRow::fileName(m_items.at(index.row())));
    if (role == Qt::ToolTipRole)
        return m_items.at(index.row()).url.toLocalFile();
    return {};
}

void NavigatorResultsModel::refresh(bool recheckFiles)
{
    QList<RecentItem> items = m_state.filteredItems();
    if (recheckFiles)
        m_exists.clear();
    // Without recheckFiles, a note that left the filter and came back reuses its earlier answer,
    // as leaving the list does not drop it from the cache.
    for (const RecentItem& item : std::as_const(items)) {
        if (!m_exists.contains(item.url))
            m_exists.insert(item.url, QFileInfo::exists(item.url.toLocalFile()));
    }
    if (navigatorSameNotes(items, m_items)) {
        m_items = std::move(items);
        rowsChanged();
        return;
    }
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void NavigatorResultsModel::rowsChanged()
{
    // An empty list has no last row to name; with three items the range is rows 0 to 2.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_items.size()) - 1));
}

bool NavigatorResultsModel::fileExists(const QUrl& url) const
{
    if (!m_cachesExistence)
        return QFileInfo::exists(url.toLocalFile());
    return m_exists.value(url, true);
}

NavigatorRow NavigatorResultsModel::row(int index) const
{
    const NoteStore& store = m_state.store();
    NavigatorRow row;
    row.item = m_items.at(index);
    const QUrl& url = row.item.url;
    row.accentColor = groupColor(workspaceColorIndex(m_state.prefs(), row.item.groupIndex));
    row.isSelected = m_state.selectedURL() == url;
    row.isMultiSelected = m_state.selectedURLs().contains(url);
    row.isTracked = store.previewedURLs().contains(url);
    row.isNew = store.autoTrackedURLs().contains(url);
    row.isChanged = store.changedPreviewURLs().contains(url);
    row.isStarred = store.stars().isStarred(url);
    row.fileExists = fileExists(url);
    row.diffScanActive = store.isDiffScanActive();
    // No entry leaves diffCount empty, which differs from a count of 0: during a scan, a tracked
    // note that is not new gets a spinner for the first and no badge for the second.
    const auto count = store.previewDiffCounts().constFind(url);
    if (count != store.previewDiffCounts().constEnd())
        row.diffCount = *count;
    row.selectedCount = static_cast<int>(m_state.selectedURLs().size());
    return row;
}

std::optional<int> NavigatorResultsModel::indexOf(const QUrl& url) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).url == url)
            return static_cast<int>(i);
    }
    return std::nullopt;
}
