#include "MirelNotes/HistoryPanels/DiffListModel.h"

#include "MirelNotes/HistoryPanels/DiffListSummary.h"

void DiffListModel::setEntries(std::vector<DiffEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int DiffListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant DiffListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const DiffEntry& row = entry(index.row());
    if (DiffListSummary::isNoteRow(row))
        return DiffListSummary::noteRowText(row);
    return DiffListSummary::markerText(row.kind) + row.text;
}
