#include "DiffNavigation.h"

namespace DiffNavigation {

std::optional<qint64> nextIndex(qsizetype markCount, std::optional<qint64> current, bool forward)
{
    if (markCount <= 0)
        return std::nullopt;
    if (!current)
        return forward ? 0 : markCount - 1;
    const qint64 next = *current + (forward ? 1 : -1);
    return next < 0 ? markCount - 1 : next % markCount;
}

qsizetype lineStartOffset(const QString& text, qint64 line)
{
    qsizetype offset = 0;
    for (qint64 step = 1; step < line; ++step) {
        if (offset >= text.size())
            break;
        const qsizetype feed = text.indexOf(u'\n', offset);
        if (feed < 0)
            break;
        offset = feed + 1;
    }
    return offset;
}

std::optional<qint64> nearestAbove(const GutterMarks& marks, VisibleLines visible)
{
    auto it = marks.lowerBound(visible.first);
    if (it == marks.begin())
        return std::nullopt;
    return std::prev(it).key();
}

std::optional<qint64> nearestBelow(const GutterMarks& marks, VisibleLines visible)
{
    const auto it = marks.upperBound(visible.last);
    return it == marks.end() ? std::nullopt : std::optional<qint64>(it.key());
}

qint64 countAbove(const GutterMarks& marks, VisibleLines visible)
{
    if (marks.isEmpty() || visible.first <= 0)
        return 0;
    return std::distance(marks.begin(), marks.lowerBound(visible.first));
}

qint64 countBelow(const GutterMarks& marks, VisibleLines visible)
{
    if (marks.isEmpty() || visible.last <= 0)
        return 0;
    return std::distance(marks.upperBound(visible.last), marks.end());
}

DiffMarkKind kindOf(const GutterMark& mark)
{
    switch (mark.kind) {
    case GutterMark::Kind::added:
        return DiffMarkKind::added;
    case GutterMark::Kind::changed:
        return DiffMarkKind::changed;
    case GutterMark::Kind::deleted:
        return DiffMarkKind::deleted;
    }
    Q_UNREACHABLE();
    return DiffMarkKind::added;
}

QList<DiffMarkKind> kinds(const GutterMarks& marks, VisibleLines visible, bool above)
{
    if (visible.first <= 0)
        return {};
    bool seen[3] = {false, false, false};
    const auto begin = above ? marks.begin() : marks.upperBound(visible.last);
    const auto end = above ? marks.lowerBound(visible.first) : marks.end();
    for (auto it = begin; it != end; ++it)
        seen[int(kindOf(it.value()))] = true;
    QList<DiffMarkKind> result;
    for (DiffMarkKind kind : diffMarkKindCases()) {
        if (seen[int(kind)])
            result.append(kind);
    }
    return result;
}

} // namespace DiffNavigation
