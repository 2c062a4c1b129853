#include "MirelNotes/Preview/PreviewGeometry.h"

#include "MirelNotes/Preview/ParagraphLayouts.h"

#include <QTextLine>

#include <algorithm>

PreviewGeometry::PreviewGeometry(ParagraphLayouts& layouts, QPointF inset)
    : m_layouts(layouts)
    , m_inset(inset)
{
}

std::optional<std::pair<qsizetype, qsizetype>> PreviewGeometry::paragraphsIn(double top, double bottom) const
{
    const HeightIndex& heights = m_layouts.heights();
    if (heights.count() == 0)
        return std::nullopt;
    const qsizetype first = heights.indexAt(top - m_inset.y());
    const qsizetype last = heights.indexAt(std::max(bottom, top) - m_inset.y());
    return std::pair{first, std::max(first, last)};
}

std::optional<TextRange> PreviewGeometry::characterRange(double top, double bottom) const
{
    const auto paragraphs = paragraphsIn(top, bottom);
    if (!paragraphs)
        return std::nullopt;
    const qsizetype end = paragraphs->second + 1 < m_layouts.count() ? m_layouts.range(paragraphs->second + 1).start
                                                                     : m_layouts.text().size();
    return TextRange{m_layouts.range(paragraphs->first).start, end};
}

QRectF PreviewGeometry::paragraphRect(qsizetype index) const
{
    const HeightIndex& heights = m_layouts.heights();
    return QRectF(m_inset.x(), m_inset.y() + heights.top(index), m_layouts.columnWidth(), heights.height(index));
}

bool PreviewGeometry::fits(TextRange range) const
{
    return range.start >= 0 && range.start <= range.end && range.end <= m_layouts.text().size()
        && m_layouts.count() > 0;
}

std::optional<QRectF> PreviewGeometry::boundingRect(TextRange range) const
{
    if (!fits(range))
        return std::nullopt;
    const qsizetype first = m_layouts.indexAt(range.start);
    const qsizetype last = m_layouts.indexAt(std::max(range.end - 1, range.start));
    return paragraphRect(first).united(paragraphRect(last));
}

std::optional<QRectF> PreviewGeometry::segmentRect(TextRange range) const
{
    if (!fits(range))
        return std::nullopt;
    std::vector<QRectF> segments;
    addSegments(m_layouts.indexAt(range.start), range, segments, true);
    if (segments.empty())
        return std::nullopt;
    return segments.front();
}

std::vector<QRectF> PreviewGeometry::segmentRects(TextRange range) const
{
    std::vector<QRectF> segments;
    if (!fits(range))
        return segments;
    const qsizetype last = m_layouts.indexAt(std::max(range.end - 1, range.start));
    for (qsizetype index = m_layouts.indexAt(range.start); index <= last; ++index)
        addSegments(index, range, segments, false);
    return segments;
}

// Each line of the paragraph that the range meets gives the span between the
// cursor positions of the range's ends, clipped to the line.
void PreviewGeometry::addSegments(qsizetype paragraph, TextRange range, std::vector<QRectF>& out,
                                  bool firstOnly) const
{
    const QTextLayout& layout = m_layouts.layout(paragraph);
    const TextRange text = m_layouts.range(paragraph);
    const int from = int(std::clamp(range.start - text.start, qsizetype(0), text.length()));
    const int to = int(std::clamp(range.end - text.start, qsizetype(0), text.length()));
    const QPointF origin(m_inset.x(), m_inset.y() + m_layouts.heights().top(paragraph));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        const bool empty = from == to;
        const bool meets = empty ? lineStart <= from && from <= lineEnd : from < lineEnd && to > lineStart;
        if (!meets)
            continue;
        const double left = line.cursorToX(std::max(from, lineStart));
        const double right = line.cursorToX(std::min(to, lineEnd));
        const QRectF box = m_layouts.lineRect(paragraph, line);
        out.push_back(QRectF(origin.x() + std::min(left, right), origin.y() + box.y(), std::abs(right - left),
                             box.height()));
        if (firstOnly || empty)
            return;
    }
}

std::vector<PreviewGeometry::LineBox> PreviewGeometry::lineBoxes(qsizetype paragraph) const
{
    std::vector<LineBox> out;
    if (paragraph < 0 || paragraph >= m_layouts.count())
        return out;
    const QTextLayout& layout = m_layouts.layout(paragraph);
    const TextRange text = m_layouts.range(paragraph);
    const double top = m_inset.y() + m_layouts.heights().top(paragraph);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF box = m_layouts.lineRect(paragraph, line);
        const qsizetype start = text.start + line.textStart();
        out.push_back({QRectF(m_inset.x(), top + box.y(), m_layouts.columnWidth(), box.height()),
                       {start, std::min(text.end, start + line.textLength())}});
    }
    if (out.empty())
        out.push_back({paragraphRect(paragraph), text});
    return out;
}

qsizetype PreviewGeometry::positionAt(QPointF point) const
{
    const HeightIndex& heights = m_layouts.heights();
    if (heights.count() == 0)
        return 0;
    const double y = point.y() - m_inset.y();
    if (y >= heights.total())
        return m_layouts.text().size();
    const qsizetype index = heights.indexAt(y);
    const QTextLayout& layout = m_layouts.layout(index);
    const double localY = y - heights.top(index);
    QTextLine hit = layout.lineAt(0);
    for (int i = 1; i < layout.lineCount() && layout.lineAt(i).y() <= localY; ++i)
        hit = layout.lineAt(i);
    if (!hit.isValid())
        return m_layouts.range(index).start;
    return m_layouts.range(index).start + hit.xToCursor(point.x() - m_inset.x());
}
