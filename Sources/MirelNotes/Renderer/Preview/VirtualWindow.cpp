/*
 * Works out which lines of a long text to hold around a scroll offset, and where they go in a
 * widget whose height is capped. wanted picks the lines, widened stretches them to whole blocks,
 * and holds tells whether a loaded range still covers them. Line ranges exclude their end. When
 * the cap applies, noteOffset turns the widget's scroll offset into the note's, and windowTop
 * takes both.
 */
#include "MirelNotes/Renderer/Preview/VirtualWindow.h"

#include <algorithm>
#include <cmath>

namespace VirtualWindow {

Wanted wanted(double scrollY, double lineHeight, double viewportHeight, qsizetype lineCount)
{
    Wanted result;
    // An offset past the estimated end (the estimate moved since the view was
    // sized) still shows the last lines, never an empty window.
    result.firstVisible = std::clamp<qsizetype>(qsizetype(scrollY / lineHeight) - 5, 0,
                                                std::max<qsizetype>(lineCount - 1, 0));
    result.margin = qsizetype(viewportHeight / lineHeight) + 10;
    result.lines.start = std::max<qsizetype>(result.firstVisible - result.margin, 0);
    result.lines.end =
        std::min(std::min(result.firstVisible + result.margin, lineCount) + result.margin, lineCount);
    return result;
}

Lines widened(Lines wanted, const DocumentStructure& structure)
{
    Lines lines = wanted;
    if (const std::optional<BlockRegion> block = structure.block(wanted.start))
        lines.start = std::min(block->startLine, wanted.start);
    // The last wanted line is end - 1, which an end of 0 does not have. A block's endLine is
    // inclusive, hence the + 1 below.
    if (wanted.end > 0) {
        if (const std::optional<BlockRegion> block = structure.block(wanted.end - 1))
            lines.end = std::max(block->endLine + 1, wanted.end);
    }
    lines.start = std::max<qsizetype>(lines.start, 0);
    lines.end = std::min(lines.end, structure.lineCount());
    return lines;
}

bool holds(const std::optional<Lines>& loaded, Lines wanted)
{
    return loaded && loaded->start <= wanted.start && loaded->end >= wanted.end;
}

qsizetype estimatedLineCount(QStringView text)
{
    return 1 + text.count(u'\n');
}

void LineHeight::addSample(double height, qsizetype lines)
{
    if (lines <= 0)
        return;
    ++samples;
    const double weight = 1.0 / samples;
    // A running mean: the sample that brings samples to 1 replaces the estimate entirely, and 30
    // after a first 20 gives 25.
    estimate = weight * (height / double(lines)) + (1 - weight) * estimate;
}

bool needsResize(double currentHeight, double estimatedHeight)
{
    return std::abs(currentHeight - std::max(estimatedHeight, 1.0)) > 2;
}

double shownHeight(double estimatedHeight)
{
    return std::clamp(estimatedHeight, 1.0, maxWidgetHeight);
}

double noteOffset(double scrollY, double estimatedHeight, double viewportHeight)
{
    const double shown = shownHeight(estimatedHeight);
    if (shown >= estimatedHeight)
        return scrollY;
    const double shownRange = shown - viewportHeight;
    if (shownRange <= 0)
        return scrollY;
    // Stretches the widget's scroll range over the note's, so both ends meet. With 1000 shown of
    // 5000 and a viewport of 200, offset 400 of 800 becomes 2400 of 4800.
    return scrollY * (estimatedHeight - viewportHeight) / shownRange;
}

double windowTop(qsizetype start, double lineHeight, double scrollY, double noteY)
{
    // The shift keeps a line as far from the viewport's top as it is from noteY in the note.
    return double(start) * lineHeight + (scrollY - noteY);
}

} // namespace VirtualWindow
