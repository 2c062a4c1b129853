/*
 * Serves the pop-up lists as a flat model that also holds the highlighted row; subclasses supply
 * count and text and replace their data between beginRefill and endRefill.
 */
#include "PopupListModel.h"

int PopupListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, as Qt expects of a list.
    return parent.isValid() ? 0 : int(count());
}

QVariant PopupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rowText(index.row());
    return {};
}

void PopupListModel::setSelectedIndex(qsizetype index)
{
    if (index == m_selectedIndex)
        return;
    const qsizetype old = m_selectedIndex;
    m_selectedIndex = index;
    // Both the row losing the highlight and the one gaining it need repainting; an index outside
    // the list has no row to repaint.
    for (const qsizetype row : {old, index}) {
        if (row >= 0 && row < count())
            emit dataChanged(this->index(int(row)), this->index(int(row)));
    }
    emit selectedIndexChanged(index);
}

void PopupListModel::beginRefill()
{
    beginResetModel();
}

void PopupListModel::endRefill()
{
    // Reset before endResetModel, so views that reread the model find row 0 highlighted. The
    // signal below is sent even if the index was 0 already.
    m_selectedIndex = 0;
    endResetModel();
    emit selectedIndexChanged(0);
}
