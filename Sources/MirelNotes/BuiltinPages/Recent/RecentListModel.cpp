/*
 * Flattens grouped items into rows and serves them to a view through roles. build() works from its
 * inputs alone; setRows replaces the rows with a full reset, while setSelectedURL changes the
 * selection without one. Header rows carry no item, which is how rowOf and data tell them from
 * notes, and the bucket index on each row lets headerOf find the way back to its header.
 */
#include "RecentListModel.h"

#include "MirelNotes/BuiltinPages/Recent/RecentGrouping.h"
#include "MirelNotes/BuiltinPages/Recent/RecentRowText.h"

namespace {

// The accent group is passed apart from the item, because a single-workspace list colours its rows
// by the active group and not by the item's own group index.
RecentListModel::Row noteRow(const RecentItem& item, const RecentListModel::Inputs& inputs, int accentGroup, int bucket)
{
    return {RecentListModel::Kind::note,
            RecentRowText::displayName(item.name),
            inputs.workspaceColor(accentGroup),
            inputs.treePath(item),
            RecentRowText::relativeDate(item.modDate, inputs.now, inputs.locale),
            item,
            bucket};
}

} // namespace

// Rows come out in display order, which headerOf relies on. With all workspaces and sub-headers
// on, a bucket holding notes of groups 2, 0 and 2 gives six rows: the bucket header, the header of
// 2, its two notes, the header of 0 and its one note.
QList<RecentListModel::Row> RecentListModel::build(const Inputs& inputs)
{
    QList<Row> rows;
    const QList<RecentGrouping::TimeBucket> buckets = RecentGrouping::timeBuckets(inputs.items, inputs.now, inputs.locale);
    for (int b = 0; b < buckets.size(); ++b) {
        rows.append({Kind::bucketHeader, buckets[b].label, {}, {}, {}, std::nullopt, b});
        if (!inputs.allWorkspaces) {
            for (const RecentItem& item : buckets[b].items)
                rows.append(noteRow(item, inputs, inputs.activeGroup, b));
            continue;
        }
        for (const RecentGrouping::WorkspaceSection& section : RecentGrouping::workspaceSections(buckets[b].items)) {
            if (inputs.showSubHeaders)
                rows.append({Kind::workspaceHeader, inputs.workspaceName(section.groupIndex),
                             inputs.workspaceColor(section.groupIndex), {}, {}, std::nullopt, b});
            for (const RecentItem& item : section.items)
                rows.append(noteRow(item, inputs, section.groupIndex, b));
        }
    }
    return rows;
}

RecentListModel::RecentListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// The selected URL is kept through the reset, so a note that is still listed shows as selected in
// the new rows.
void RecentListModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RecentListModel::setSelectedURL(const std::optional<QUrl>& url)
{
    // Looked up before m_selected is overwritten, so that the row losing the selection is
    // repainted as well as the one gaining it. A note that is not listed gives -1 and no signal.
    const int before = m_selected ? rowOf(*m_selected) : -1;
    m_selected = url;
    const int after = url ? rowOf(*url) : -1;
    for (const int row : {before, after})
        if (row >= 0)
            emit dataChanged(index(row), index(row), {selectedRole});
}

int RecentListModel::rowOf(const QUrl& url) const
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].item && m_rows[row].item->url == url)
            return row;
    return -1;
}

int RecentListModel::headerOf(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    const int bucket = m_rows[row].bucket;
    // Walks up to the nearest header of the same bucket, passing workspace headers on the way:
    // with bucket headers at rows 0 and 4, row 6 leads to 4. A bucket header leads to itself.
    while (row > 0 && !(m_rows[row].kind == Kind::bucketHeader && m_rows[row].bucket == bucket))
        --row;
    return row;
}

int RecentListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case kindRole:
        return int(row.kind);
    case accentRole:
        return row.accent;
    case pathRole:
        return row.path;
    case dateRole:
        return row.date;
    case selectedRole:
        return row.item && m_selected && row.item->url == *m_selected;
    case bucketRole:
        return row.bucket;
    default:
        return {};
    }
}

Qt::ItemFlags RecentListModel::flags(const QModelIndex& index) const
{
    // Notes are enabled but not selectable, since the selection lives in m_selected and not in the
    // view.
    return index.isValid() && m_rows[index.row()].kind == Kind::note ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
