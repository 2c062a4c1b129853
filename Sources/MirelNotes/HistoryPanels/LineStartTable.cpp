#include "MirelNotes/HistoryPanels/LineStartTable.h"

#include <algorithm>

LineStartTable::LineStartTable(const QString& text)
{
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0; at = text.indexOf(QLatin1Char('\n'), at + 1))
        m_starts.push_back(at + 1);
}

qint64 LineStartTable::lineAt(qsizetype offset) const
{
    // Starts at or before the offset: line k starts at m_starts[k - 1].
    return qint64(std::upper_bound(m_starts.begin(), m_starts.end(), std::max<qsizetype>(offset, 0)) -
                  m_starts.begin());
}
