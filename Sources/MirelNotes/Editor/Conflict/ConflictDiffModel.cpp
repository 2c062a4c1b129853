/*
 * Holds the diff as a flat list that setLines replaces whole within a model reset, so indexes
 * taken earlier are no longer valid.
 */
#include "ConflictDiffModel.h"

ConflictDiffModel::ConflictDiffModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ConflictDiffModel::setLines(QList<DiffLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

int ConflictDiffModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ConflictDiffModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const DiffLine& line = m_lines.at(index.row());
    if (role == Qt::DisplayRole)
        return line.text;
    // The kind travels as an int, which DiffRowDelegate casts back to DiffLine::Kind.
    if (role == kindRole)
        return int(line.kind);
    return {};
}
