#include "SidebarRowModel.h"

void SidebarRowModel::setRows(QList<SidebarRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_rowOfURL.clear();
    m_rowOfURL.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rowOfURL.insert(m_rows.at(i).url(), int(i));
    endResetModel();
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
