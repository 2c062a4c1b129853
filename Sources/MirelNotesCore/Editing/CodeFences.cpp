#include "CodeFences.h"

#include "MirelNotesCore/Editing/LineMarkers.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <algorithm>

namespace {

QStringView lineText(const QString& text, const ParagraphRange& line)
{
    return QStringView(text).mid(line.start, line.contentEnd - line.start);
}

} // namespace

namespace CodeFences {

bool isFenceLine(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start].isSpace())
        ++start;
    return LineMarkers::startsWithWhole(line.mid(start), u"```");
}

std::optional<TextRange> enclosingCodeFence(const QString& text, qsizetype position)
{
    std::optional<qsizetype> openedAt;
    for (qsizetype at = 0; at < text.size();) {
        const ParagraphRange line = lineRangeAt(text, at);
        // Outside a block, a line past the position can only open blocks after it.
        if (!openedAt && line.start > position)
            return std::nullopt;
        if (isFenceLine(lineText(text, line))) {
            if (!openedAt)
                openedAt = line.start;
            else if (position >= *openedAt && position < line.end)
                return TextRange{*openedAt, line.end};
            else
                openedAt.reset();
        }
        at = line.end;
    }
    return std::nullopt;
}

bool closesBlock(const QString& text, qsizetype lineStart)
{
    if (lineStart < 0 || lineStart > text.size() || !isFenceLine(lineText(text, lineRangeAt(text, lineStart))))
        return false;
    bool open = false;
    for (qsizetype at = 0; at < lineStart;) {
        const ParagraphRange line = lineRangeAt(text, at);
        if (isFenceLine(lineText(text, line)))
            open = !open;
        at = line.end;
    }
    return open;
}

TextRange closingFenceLine(const QString& text, qsizetype after, qsizetype fenceEnd)
{
    const qsizetype end = std::clamp<qsizetype>(fenceEnd, 0, text.size());
    for (qsizetype at = std::max<qsizetype>(0, after); at < end;) {
        const ParagraphRange line = lineRangeAt(text, at);
        if (isFenceLine(lineText(text, line)))
            return {line.start, line.end};
        at = line.end;
    }
    return {end, end};
}

} // namespace CodeFences
