#include "MirelNotes/HistoryPanels/OutlineRows.h"

#include <algorithm>
#include <limits>

OutlineRow OutlineRow::from(const HeadingEntry& heading)
{
    OutlineRow row;
    row.marker = QString(std::max(heading.level, 1), QLatin1Char('#'));
    row.text = heading.text;
    row.indent = std::max(0, heading.level - 1) * indentStep;
    row.weight = heading.level <= 2 ? QFont::Medium : QFont::Normal;
    row.primaryColor = heading.level == 1;
    row.reportedLine = int(std::min<qsizetype>(heading.line, std::numeric_limits<int>::max() - 1)) + 1;
    return row;
}

std::vector<OutlineRow> OutlineRow::rows(const std::optional<DocumentStructure>& structure)
{
    std::vector<OutlineRow> result;
    if (!structure)
        return result;
    result.reserve(structure->headings.size());
    // A line of only "-" or "=" under a blank line, or a "#" line with no
    // words, is a heading without text: nothing to show or jump to by name.
    for (const HeadingEntry& heading : structure->headings) {
        if (!heading.text.trimmed().isEmpty())
            result.push_back(from(heading));
    }
    return result;
}

QString OutlineRow::emptyMessage(bool hasStructure)
{
    return hasStructure ? QStringLiteral("No headings in this document") : QStringLiteral("No preview loaded");
}
