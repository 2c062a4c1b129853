#include "MirelNotes/Renderer/TableRowWidths.h"

#include <algorithm>
#include <utility>

TableRowWidths::TableRowWidths(qsizetype cellCapacity)
    : m_cellCapacity(std::max<qsizetype>(cellCapacity, 1))
{
}

const std::vector<double>& TableRowWidths::cellWidths(const FontSpec& font, const QStringList& cells,
                                                      const Measure& measure)
{
    Key key{font, cells};
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        ++m_hits;
        m_entries.splice(m_entries.begin(), m_entries, *found);
        return m_entries.front().widths;
    }
    ++m_misses;
    std::vector<double> widths;
    widths.reserve(size_t(cells.size()));
    for (const QString& cell : cells)
        widths.push_back(measure(cell));
    m_entries.push_front({key, std::move(widths)});
    m_index.insert(std::move(key), m_entries.begin());
    m_cells += cells.size();
    evictBeyondCapacity();
    return m_entries.front().widths;
}

// The row just measured stays, even alone past the capacity: it is in use.
void TableRowWidths::evictBeyondCapacity()
{
    while (m_cells > m_cellCapacity && m_entries.size() > 1) {
        m_cells -= m_entries.back().key.cells.size();
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}
