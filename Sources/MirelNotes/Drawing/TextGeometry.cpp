/*
 * Answers range and band questions from the primitives a concrete layout supplies: lines, xAt and
 * paragraphs. The results are in document coordinates, and an empty optional means that nothing
 * was found to measure.
 */
#include "TextGeometry.h"

#include <algorithm>

std::optional<TextRange> TextGeometry::charactersIn(double top, double bottom) const
{
    const std::vector<Paragraph> shown = paragraphs(top, bottom);
    if (shown.empty())
        return std::nullopt;
    return TextRange{shown.front().range.start, shown.back().range.end};
}

QRectF TextGeometry::boundingRect(TextRange range) const
{
    QRectF bounds;
    for (const Line& line : lines(range)) {
        const qsizetype from = std::max(range.start, line.range.start);
        const qsizetype to = std::min(range.end, line.range.end);
        const double left = xAt(from, line);
        // An empty range keeps left and right equal, which gives a caret span of no width but full
        // line height.
        const double right = to > from ? xAt(to, line) : left;
        // In right-to-left text the later position can have the smaller x, hence the minimum and
        // the absolute difference.
        const QRectF span(std::min(left, right), line.rect.top(), std::abs(right - left), line.rect.height());
        bounds = bounds.isNull() ? span : bounds.united(span);
    }
    return bounds;
}

// Lines are stacked in text order, so the first and the last line give the
// extent: a callout or code block far longer than the screen costs two look-ups.
namespace {

std::optional<std::pair<double, double>> extentOf(const TextGeometry& geometry, TextRange range,
                                                  QRectF TextGeometry::Line::*box)
{
    if (range.length() <= 0)
        return std::nullopt;
    const std::vector<TextGeometry::Line> first = geometry.lines({range.start, range.start});
    // Asks for the last character, since the end position itself may already belong to the next
    // line.
    const std::vector<TextGeometry::Line> last = geometry.lines({range.end - 1, range.end - 1});
    if (first.empty() || last.empty())
        return std::nullopt;
    const double top = std::min((first.front().*box).top(), (last.back().*box).top());
    const double bottom = std::max((first.front().*box).bottom(), (last.back().*box).bottom());
    // Written as a negation so that a NaN edge is turned away along with an empty or inverted
    // extent.
    if (!(top < bottom))
        return std::nullopt;
    return std::pair{top, bottom};
}

} // namespace

std::optional<std::pair<double, double>> TextGeometry::verticalExtent(TextRange range) const
{
    return extentOf(*this, range, &Line::rect);
}

std::optional<std::pair<double, double>> TextGeometry::roomExtent(TextRange range) const
{
    return extentOf(*this, range, &Line::room);
}
