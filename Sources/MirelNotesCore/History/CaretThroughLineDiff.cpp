#include "CaretThroughLineDiff.h"

#include "CommonLineEnds.h"
#include "LineDiff.h"

namespace {

// The start of line `line` of a text (0 for the first).
qsizetype lineStart(QStringView text, qsizetype line)
{
    qsizetype start = 0;
    for (qsizetype passed = 0; passed < line; ++passed)
        start = text.indexOf(u'\n', start) + 1;
    return start;
}

} // namespace

// The lines both texts start and end with are found by comparison alone; only
// a caret between them costs a diff, and only of the lines between them.
std::optional<qsizetype> caretThroughLineDiff(qsizetype caret, QStringView oldText, QStringView newText)
{
    if (caret < 0 || caret > oldText.size())
        return std::nullopt;
    const CommonLineEnds ends = CommonLineEnds::of(oldText, newText);
    const qsizetype tailStart = oldText.size() - ends.tailChars;
    if (caret < ends.headChars)
        return caret;
    if (ends.tailChars > 0 && caret > tailStart)
        return caret - oldText.size() + newText.size();
    const QStringView oldMiddle = ends.middleOf(oldText);
    const QStringView newMiddle = ends.middleOf(newText);
    const qsizetype inMiddle = caret - ends.headChars;
    const qsizetype line = oldMiddle.first(inMiddle).count(u'\n');
    const qsizetype column = inMiddle - (oldMiddle.first(inMiddle).lastIndexOf(u'\n') + 1);
    qsizetype shift = 0;
    for (const LineDiffChange& change : LineDiff::changes(oldMiddle, newMiddle)) {
        if (line < change.oldFrom)
            break;
        if (line < change.oldTo)
            return std::nullopt;
        shift += (change.newTo - change.newFrom) - (change.oldTo - change.oldFrom);
    }
    return ends.headChars + lineStart(newMiddle, line + shift) + column;
}
