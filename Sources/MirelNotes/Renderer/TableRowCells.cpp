/*
 * Answers a row line's cells from a bounded cache, parsing only lines it does not hold.
 */
#include "MirelNotes/Renderer/TableRowCells.h"

#include "MirelNotesCore/Rendering/TableCells.h"

TableRowCells::TableRowCells(qsizetype characterCapacity)
    : m_kept(characterCapacity)
{
}

QStringList TableRowCells::cells(QStringView line)
{
    return m_kept.value(line.toString(), [line] { return TableCells::parseCells(line); });
}
