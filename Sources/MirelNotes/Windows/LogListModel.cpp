/*
 * Presents a log store as a flat list for Qt views. The model copies the store's entries when it
 * is made, then repeats each change the store signals on its own copy, wrapped in the begin and
 * end calls that keep attached views in step.
 */
#include "LogListModel.h"

#include "LogRowStyle.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <algorithm>

LogListModel::LogListModel(LogStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , m_rows(store.entries())
{
    connect(&store, &LogStore::appended, this, &LogListModel::append);
    connect(&store, &LogStore::oldestDropped, this, &LogListModel::dropOldest);
    connect(&store, &LogStore::cleared, this, &LogListModel::clear);
}

int LogListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LogEntry& entry = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole: return LogRowStyle::oneLine(entry.message);
    case timeRole: return LogRowStyle::timeText(entry.timestamp);
    case categoryRole: return entry.category;
    case categoryColorRole: return LogRowStyle::categoryColor(entry.category);
    case symbolRole: return LogRowStyle::levelStyle(entry.level).symbol;
    case symbolColorRole: return LogRowStyle::levelStyle(entry.level).symbolColor;
    case messageColorRole: return LogRowStyle::levelStyle(entry.level).messageColor;
    default: return {};
    }
}

void LogListModel::append(const LogEntry& entry)
{
    // The size before the append is the new row's index.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(entry);
    endInsertRows();
}

void LogListModel::dropOldest(qsizetype count)
{
    // Capped at the rows held: dropping 5 of 3 removes rows 0 to 2. Zero returns early, since a
    // range ending at -1 is not valid.
    const int rows = int(std::min(count, m_rows.size()));
    if (rows <= 0)
        return;
    beginRemoveRows({}, 0, rows - 1);
    m_rows.remove(0, rows);
    endRemoveRows();
}

void LogListModel::clear()
{
    if (m_rows.isEmpty())
        return;
    // Announced as a removal of all rows, not a model reset.
    beginRemoveRows({}, 0, int(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}
