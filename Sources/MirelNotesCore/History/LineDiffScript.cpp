/*
 * Holds a script as bare entry kinds and replays them on request, with one cursor into the old
 * lines and one into the new, to give back lines with text or numbered runs.
 */
#include "LineDiffScript.h"

void LineDiffScript::append(DiffLine::Kind kind, int count)
{
    kinds.insert(kinds.end(), std::size_t(count), kind);
}

// The pointer is into the vector's own storage: fill the slots before the next append, which may
// move them.
DiffLine::Kind* LineDiffScript::appendSlots(int count)
{
    const std::size_t first = kinds.size();
    kinds.resize(first + std::size_t(count));
    return kinds.data() + first;
}

QList<DiffLine> LineDiffScript::lines(const QList<QStringView>& oldLines, const QList<QStringView>& newLines) const
{
    QList<DiffLine> out;
    out.reserve(qsizetype(kinds.size()));
    qsizetype x = 0;
    qsizetype y = 0;
    for (const DiffLine::Kind kind : kinds) {
        switch (kind) {
        case DiffLine::Kind::unchanged:
            out.append({kind, oldLines[x++].toString()});
            ++y;
            break;
        case DiffLine::Kind::removed:
            out.append({kind, oldLines[x++].toString()});
            break;
        case DiffLine::Kind::added:
            out.append({kind, newLines[y++].toString()});
            break;
        }
    }
    return out;
}

QList<LineDiffChange> LineDiffScript::changes() const
{
    QList<LineDiffChange> out;
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < kinds.size();) {
        if (kinds[i] == DiffLine::Kind::unchanged) {
            ++x;
            ++y;
            ++i;
            continue;
        }
        // Starts empty at both cursors: after one unchanged line, the entries removed, added,
        // added grow {1, 1, 1, 1} to {1, 2, 1, 3}.
        LineDiffChange change{x, x, y, y};
        for (; i < kinds.size() && kinds[i] != DiffLine::Kind::unchanged; ++i) {
            if (kinds[i] == DiffLine::Kind::removed)
                ++change.oldTo;
            else
                ++change.newTo;
        }
        x = change.oldTo;
        y = change.newTo;
        out.append(change);
    }
    return out;
}
