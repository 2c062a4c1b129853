#include "MirelNotes/Renderer/TableRowCells.h"

#include "MirelNotesCore/Rendering/TableCells.h"

#include <algorithm>

TableRowCells::TableRowCells(qsizetype characterCapacity)
    : m_characterCapacity(std::max<qsizetype>(characterCapacity, 1))
{
}

QStringList TableRowCells::cells(QStringView line)
{
    QString key = line.toString();
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        ++m_hits;
        m_entries.splice(m_entries.begin(), m_entries, *found);
        return m_entries.front().cells;
    }
    ++m_misses;
    m_entries.push_front({key, TableCells::parseCells(line)});
    m_index.insert(std::move(key), m_entries.begin());
    m_characters += line.size();
    evictBeyondCapacity();
    return m_entries.front().cells;
}

// The line just read stays, even alone past the capacity: it is in use.
void TableRowCells::evictBeyondCapacity()
{
    while (m_characters > m_characterCapacity && m_entries.size() > 1) {
        m_characters -= m_entries.back().line.size();
        m_index.remove(m_entries.back().line);
        m_entries.pop_back();
    }
}
