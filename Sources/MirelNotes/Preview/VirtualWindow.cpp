/*
 * Turns a scroll offset into the half-open range of lines to load and works out where that range
 * stands in the document view. `wanted` picks lines around the first visible one, `bounded` trims
 * them to a character budget, and `widened` pushes the edges out to whole blocks. The functions
 * share no state; the one thing that accumulates is the mean kept by `LineHeight`.
 */
#include "MirelNotes/Preview/VirtualWindow.h"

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
    // With a line height of 20, a viewport of 600, an offset of 1000 and 500 lines, the first
    // visible line is 50 - 5 = 45, the margin 30 + 10 = 40, and the range 5 to 125: one margin
    // above, two below.
    result.margin = qsizetype(viewportHeight / lineHeight) + 10;
    result.lines.start = std::max<qsizetype>(result.firstVisible - result.margin, 0);
    result.lines.end =
        std::min(std::min(result.firstVisible + result.margin, lineCount) + result.margin, lineCount);
    return result;
}

namespace {

// Moves one edge of the window toward `limit` while it stays within the budget.
void grow(Lines& window, qsizetype Lines::*edge, qsizetype limit, const VirtualLines& lines, qsizetype maxCharacters)
{
    const qsizetype step = limit > window.*edge ? 1 : -1;
    while (window.*edge != limit) {
        Lines next = window;
        next.*edge += step;
        // The step is tried on a copy, so the window keeps its last affordable range when the
        // budget runs out.
        if (lines.characters(next.start, next.end) > maxCharacters)
            return;
        window = next;
    }
}

bool affordable(Lines window, const VirtualLines& lines, qsizetype maxCharacters)
{
    return !lines.holdsCutLine(window.start, window.end) || lines.characters(window.start, window.end) <= maxCharacters;
}

} // namespace

Lines bounded(const Wanted& wanted, const VirtualLines& lines, qsizetype maxCharacters)
{
    if (wanted.lines.count() <= 0 || lines.characters(wanted.lines.start, wanted.lines.end) <= maxCharacters)
        return wanted.lines;
    // The return above has ruled out an empty range, so the upper limit is never below the lower
    // one.
    const qsizetype first = std::clamp(wanted.firstVisible, wanted.lines.start, wanted.lines.end - 1);
    Lines window{first, first + 1}; // one unit is never over the bound
    grow(window, &Lines::end, std::min(first + wanted.margin, wanted.lines.end), lines, maxCharacters);
    grow(window, &Lines::start, wanted.lines.start, lines, maxCharacters);
    grow(window, &Lines::end, wanted.lines.end, lines, maxCharacters);
    return window;
}

Lines widened(Lines wanted, const DocumentStructure& structure, const VirtualLines& lines, qsizetype maxCharacters)
{
    Lines window{std::clamp<qsizetype>(wanted.start, 0, lines.count()),
                 std::clamp<qsizetype>(wanted.end, 0, lines.count())};
    if (window.count() <= 0)
        return window;
    if (const std::optional<BlockRegion> block = structure.block(lines.noteLine(window.start))) {
        const qsizetype start = std::min(lines.firstOf(block->startLine), window.start);
        // The test of the end below uses the start as left here, so both edges draw on one budget.
        if (affordable({start, window.end}, lines, maxCharacters))
            window.start = start;
    }
    if (const std::optional<BlockRegion> block = structure.block(lines.noteLine(window.end - 1))) {
        const qsizetype end = std::max(lines.firstOf(block->endLine + 1), window.end);
        if (affordable({window.start, end}, lines, maxCharacters))
            window.end = end;
    }
    return window;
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
    // The first sample has weight 1 and replaces the guess: 300 pixels over 10 lines give 30, and
    // a second sample of 20 per line then gives 25.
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
    // A height of 20,000,000 with a viewport of 1,000 is shown as 16,777,215, so the last offset,
    // 16,776,215, maps to 19,999,000.
    return scrollY * (estimatedHeight - viewportHeight) / shownRange;
}

double windowTop(qsizetype start, double lineHeight, double scrollY, double noteY)
{
    return double(start) * lineHeight + (scrollY - noteY);
}

} // namespace VirtualWindow
