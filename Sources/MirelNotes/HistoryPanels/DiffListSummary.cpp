#include "MirelNotes/HistoryPanels/DiffListSummary.h"

#include <algorithm>

namespace DiffListSummary {

namespace {

// The visible range clamped to the rows; none when it holds no row.
std::optional<VisibleDiffRows> clampedRows(const std::vector<DiffEntry>& entries,
                                           std::optional<VisibleDiffRows> visible)
{
    const auto count = qsizetype(entries.size());
    if (!visible || count == 0 || visible->first < 0 || visible->first >= count || visible->last < visible->first)
        return std::nullopt;
    return VisibleDiffRows{visible->first, std::min(visible->last, count - 1)};
}

} // namespace

bool isChange(const DiffEntry& entry)
{
    return entry.kind == DiffEntry::Kind::added || entry.kind == DiffEntry::Kind::removed;
}

qint64 aboveCount(const std::vector<DiffEntry>& entries, std::optional<VisibleDiffRows> visible)
{
    const std::optional<VisibleDiffRows> rows = clampedRows(entries, visible);
    if (!rows)
        return 0;
    return std::count_if(entries.begin(), entries.begin() + rows->first, isChange);
}

qint64 belowCount(const std::vector<DiffEntry>& entries, std::optional<VisibleDiffRows> visible)
{
    const std::optional<VisibleDiffRows> rows = clampedRows(entries, visible);
    if (!rows)
        return 0;
    return std::count_if(entries.begin() + rows->last + 1, entries.end(), isChange);
}

std::optional<qsizetype> lastChangeAbove(const std::vector<DiffEntry>& entries, std::optional<VisibleDiffRows> visible)
{
    const std::optional<VisibleDiffRows> rows = clampedRows(entries, visible);
    if (!rows)
        return std::nullopt;
    for (qsizetype i = rows->first - 1; i >= 0; --i) {
        if (isChange(entries[size_t(i)]))
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> firstChangeBelow(const std::vector<DiffEntry>& entries,
                                          std::optional<VisibleDiffRows> visible)
{
    const std::optional<VisibleDiffRows> rows = clampedRows(entries, visible);
    if (!rows)
        return std::nullopt;
    for (qsizetype i = rows->last + 1; i < qsizetype(entries.size()); ++i) {
        if (isChange(entries[size_t(i)]))
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> firstChange(const std::vector<DiffEntry>& entries)
{
    const auto found = std::find_if(entries.begin(), entries.end(), isChange);
    if (found == entries.end())
        return std::nullopt;
    return qsizetype(found - entries.begin());
}

QString separatorText(qint64 hiddenLines)
{
    const QString dots = QStringLiteral("\u00B7\u00B7\u00B7");
    return dots + QLatin1Char(' ') + QString::asprintf("%lld", static_cast<long long>(hiddenLines)) +
           QStringLiteral(" unchanged ") + (hiddenLines == 1 ? QStringLiteral("line") : QStringLiteral("lines")) +
           QLatin1Char(' ') + dots;
}

bool isNoteRow(const DiffEntry& entry)
{
    return entry.kind == DiffEntry::Kind::separator || entry.kind == DiffEntry::Kind::notCompared;
}

QString noteRowText(const DiffEntry& entry)
{
    return entry.kind == DiffEntry::Kind::separator ? separatorText(entry.hiddenLines) : entry.text;
}

QString lineNumberText(std::optional<qint64> line)
{
    return line ? QString::asprintf("%lld", static_cast<long long>(*line)) : QString();
}

QString markerText(DiffEntry::Kind kind)
{
    switch (kind) {
    case DiffEntry::Kind::added:
        return QStringLiteral(" + ");
    case DiffEntry::Kind::removed:
        return QStringLiteral(" - ");
    case DiffEntry::Kind::context:
    case DiffEntry::Kind::separator:
    case DiffEntry::Kind::notCompared:
        break;
    }
    return QStringLiteral("   ");
}

QString pillText(qint64 count, bool isAbove)
{
    return QString::asprintf("%lld", static_cast<long long>(count)) + QLatin1Char(' ') +
           (isAbove ? QStringLiteral("above") : QStringLiteral("below"));
}

} // namespace DiffListSummary
