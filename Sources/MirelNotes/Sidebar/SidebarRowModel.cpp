/*
 * Holds a flat list of rows and brings it in line with a new full list, announcing each change to
 * the view. An update drops repeated URLs, then runs three passes in a fixed order: remove the
 * rows that left, sort the kept ones into the new order, insert the new ones. Each pass relies on
 * the result of the one before. The hash from URL to position is rebuilt as the rows change.
 */
#include "SidebarRowModel.h"

#include <algorithm>

namespace {

// The hash must come in empty, since a URL already in it counts as a repeat. Rows A, B, A give A,
// B, with A at 0 and B at 1.
QList<SidebarRow> withoutRepeatedURLs(QList<SidebarRow> rows, QHash<QUrl, int>& positions)
{
    QList<SidebarRow> unique;
    unique.reserve(rows.size());
    for (SidebarRow& row : rows) {
        if (positions.contains(row.url()))
            continue;
        // Recorded before the append, while size() is still this row's position and its URL has
        // not been moved away.
        positions.insert(row.url(), int(unique.size()));
        unique.append(std::move(row));
    }
    return unique;
}

// What a row draws from itself; the rest (previews, stars) the view reads by URL.
bool looksTheSame(const SidebarRow& a, const SidebarRow& b)
{
    const FileNode& x = a.item.node;
    const FileNode& y = b.item.node;
    return a.kind == b.kind && a.item.depth == b.item.depth && a.starColor == b.starColor && x.name == y.name
           && x.isDirectory == y.isDirectory && x.modifiedAt == y.modifiedAt;
}

} // namespace

void SidebarRowModel::replaceRows(QList<SidebarRow> rows)
{
    beginResetModel();
    QHash<QUrl, int> positions;
    m_rows = withoutRepeatedURLs(std::move(rows), positions);
    m_rowOfURL = std::move(positions);
    endResetModel();
}

bool SidebarRowModel::setRows(QList<SidebarRow> rows)
{
    QHash<QUrl, int> wanted;
    rows = withoutRepeatedURLs(std::move(rows), wanted);
    removeVanished(wanted);
    reorderKept(wanted);
    return insertNew(std::move(rows));
}

// Runs of rows that are no longer wanted go in one removal each, from the end
// so the earlier positions stay put.
void SidebarRowModel::removeVanished(const QHash<QUrl, int>& wanted)
{
    int end = int(m_rows.size());
    while (end > 0) {
        if (wanted.contains(m_rows.at(end - 1).url())) {
            --end;
            continue;
        }
        // With rows A B C D and only A and D wanted, end is 3 here and first goes down to 1, so B
        // and C leave in one removal.
        int first = end - 1;
        while (first > 0 && !wanted.contains(m_rows.at(first - 1).url()))
            --first;
        beginRemoveRows({}, first, end - 1);
        m_rows.remove(first, end - first);
        endRemoveRows();
        end = first;
    }
    reindex();
}

// The kept rows take the order they have in `rows`; a new order is a layout
// change that carries every persistent index along with its row.
void SidebarRowModel::reorderKept(const QHash<QUrl, int>& wanted)
{
    const auto byWantedPosition = [&wanted](const SidebarRow& a, const SidebarRow& b) {
        return wanted.value(a.url()) < wanted.value(b.url());
    };
    if (std::is_sorted(m_rows.cbegin(), m_rows.cend(), byWantedPosition))
        return;
    emit layoutAboutToBeChanged();
    // The URLs are read before the sort, while the row numbers of the persistent indexes still
    // match m_rows.
    const QModelIndexList before = persistentIndexList();
    QList<QUrl> urls;
    urls.reserve(before.size());
    for (const QModelIndex& index : before)
        urls.append(m_rows.at(index.row()).url());
    std::stable_sort(m_rows.begin(), m_rows.end(), byWantedPosition);
    reindex();
    QModelIndexList after;
    after.reserve(before.size());
    // The size of `after` is the position of the current URL, so each new index keeps the column
    // of its old one.
    for (const QUrl& url : urls)
        after.append(index(rowOf(url), before.at(after.size()).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// New rows go in by runs; kept rows take their new values, announced in one change.
bool SidebarRowModel::insertNew(QList<SidebarRow> rows)
{
    bool changed = false;
    int position = 0;
    while (position < rows.size()) {
        if (position < m_rows.size() && m_rows.at(position).url() == rows.at(position).url()) {
            // Compared before the next line overwrites the old row.
            changed = changed || !looksTheSame(m_rows.at(position), rows.at(position));
            m_rows[position] = std::move(rows[position]);
            ++position;
            continue;
        }
        // The hash still holds just the kept rows, so a run of new rows ends at the next kept one.
        // For kept A D and wanted A B C D, B and C go in together at position 1.
        int end = position + 1;
        while (end < rows.size() && !m_rowOfURL.contains(rows.at(end).url()))
            ++end;
        beginInsertRows({}, position, end - 1);
        m_rows.insert(position, end - position, SidebarRow());
        std::move(rows.begin() + position, rows.begin() + end, m_rows.begin() + position);
        endInsertRows();
        position = end;
    }
    reindex();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    return changed;
}

void SidebarRowModel::reindex()
{
    m_rowOfURL.clear();
    m_rowOfURL.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rowOfURL.insert(m_rows.at(i).url(), int(i));
}

int SidebarRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    return m_rows.at(index.row()).item.node.name;
}
