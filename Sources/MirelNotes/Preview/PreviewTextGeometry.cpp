#include "MirelNotes/Preview/PreviewTextGeometry.h"

#include "MirelNotes/Preview/ParagraphLayouts.h"

#include <QTextLine>

#include <algorithm>

PreviewTextGeometry::PreviewTextGeometry(ParagraphLayouts& layouts, QPointF inset)
    : m_layouts(layouts)
    , m_inset(inset)
{
}

qsizetype PreviewTextGeometry::length() const
{
    return m_layouts.text().size();
}

TextGeometry::Line PreviewTextGeometry::lineOf(qsizetype paragraph, int lineNumber) const
{
    const QTextLine line = m_layouts.layout(paragraph).lineAt(lineNumber);
    const QPointF origin(m_inset.x(), m_inset.y() + m_layouts.heights().top(paragraph));
    const QRectF box = m_layouts.lineRect(paragraph, line);
    const qsizetype start = m_layouts.range(paragraph).start + line.textStart();
    Line result;
    result.rect = QRectF(origin.x() + line.x(), origin.y() + box.y(), line.width(), box.height());
    result.room = result.rect; // lines are placed in their whole room here
    result.used = line.naturalTextRect().translated(origin);
    result.range = {start, start + line.textLength()};
    result.ascent = line.ascent();
    return result;
}

// A line holds [start, end); the last one also its paragraph's line feed.
void PreviewTextGeometry::appendLines(qsizetype paragraph, TextRange range, std::vector<Line>& out) const
{
    const QTextLayout& layout = m_layouts.layout(paragraph);
    const qsizetype base = m_layouts.range(paragraph).start;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qsizetype start = base + line.textStart();
        const qsizetype end = start + line.textLength();
        const qsizetype reach = i == layout.lineCount() - 1 ? end + 1 : end;
        const bool meets = range.length() > 0 ? (start < range.end && range.start < reach)
                                              : (start <= range.start && range.start < reach);
        if (meets)
            out.push_back(lineOf(paragraph, i));
    }
}

std::vector<TextGeometry::Line> PreviewTextGeometry::lines(TextRange range) const
{
    std::vector<Line> out;
    const qsizetype total = length();
    if (range.start < 0 || range.start > total || m_layouts.count() == 0)
        return out;
    const qsizetype last = range.length() > 0 ? std::min(range.end, total) - 1 : range.start;
    for (qsizetype i = m_layouts.indexAt(range.start); i < m_layouts.count() && m_layouts.range(i).start <= last; ++i)
        appendLines(i, range, out);
    return out;
}

double PreviewTextGeometry::xAt(qsizetype position, const Line& line) const
{
    const qsizetype paragraph = m_layouts.indexAt(line.range.start);
    const qsizetype base = m_layouts.range(paragraph).start;
    const QTextLine textLine = m_layouts.layout(paragraph).lineForTextPosition(int(line.range.start - base));
    if (!textLine.isValid())
        return line.rect.left();
    const qsizetype clamped = std::clamp(position, line.range.start, line.range.end);
    return m_inset.x() + textLine.cursorToX(int(clamped - base));
}

// The empty paragraph after a final line feed is no paragraph of the text.
std::vector<TextGeometry::Paragraph> PreviewTextGeometry::paragraphs(double top, double bottom) const
{
    std::vector<Paragraph> out;
    if (m_layouts.text().isEmpty() || !(top < bottom))
        return out;
    const HeightIndex& heights = m_layouts.heights();
    const qsizetype total = length();
    for (qsizetype i = std::max<qsizetype>(heights.indexAt(top - m_inset.y()), 0); i < m_layouts.count(); ++i) {
        const double paragraphTop = m_inset.y() + heights.top(i);
        if (paragraphTop >= bottom)
            break;
        const TextRange range = m_layouts.range(i);
        if (paragraphTop + heights.height(i) <= top || (range.isEmpty() && i == m_layouts.count() - 1 && i > 0))
            continue;
        Paragraph paragraph;
        paragraph.number = i + 1;
        paragraph.range = {range.start, std::min(range.end + 1, total)};
        paragraph.firstLine = lineOf(i, 0);
        out.push_back(paragraph);
    }
    return out;
}
