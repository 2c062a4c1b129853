/*
 * Looks a row's cell widths up by font and cell texts together; on a miss it calls the caller's
 * measure for each cell, in order.
 */
#include "MirelNotes/Renderer/TableRowWidths.h"

TableRowWidths::TableRowWidths(qsizetype cellCapacity)
    : m_kept(cellCapacity)
{
}

const std::vector<double>& TableRowWidths::cellWidths(const FontSpec& font, const QStringList& cells,
                                                      const Measure& measure)
{
    return m_kept.value({font, cells}, [&] {
        std::vector<double> widths;
        widths.reserve(size_t(cells.size()));
        for (const QString& cell : cells)
            widths.push_back(measure(cell));
        return widths;
    });
}
