/*
 * Answers where text sits by reading the document's own layout: a block gives an origin, its
 * QTextLines give rectangles relative to that origin, and the two added together are document
 * coordinates. Range queries find their first block by character position and band queries by a
 * binary search over y; both then walk forward until a block starts past the end. A Line handed
 * out holds plain numbers, so xAt looks its QTextLine up again from the character range, and a
 * Line goes stale once the document is edited or laid out anew.
 */
#include "DocumentGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

DocumentGeometry::DocumentGeometry(const QTextDocument& document)
    : m_document(document)
{
}

qsizetype DocumentGeometry::length() const
{
    // The count includes the final paragraph separator, which is not part of the text: "abc"
    // counts 4 and has length 3, an empty document counts 1 and has length 0.
    return std::max(0, m_document.characterCount() - 1);
}

QRectF DocumentGeometry::blockRect(const QTextBlock& block) const
{
    return m_document.documentLayout()->blockBoundingRect(block);
}

// Qt puts a line of a paragraph with a minimum line height at the bottom of
// the room that height gives it, and a line of a fixed height on a baseline
// four fifths down a band exactly that tall; either way it reports only the
// glyphs' height. The room is that band, and never less than the glyphs;
// any other line's room is its own rectangle.
std::pair<double, double> DocumentGeometry::lineRoom(const QTextBlock& block, const QTextLine& line)
{
    const QTextBlockFormat format = block.blockFormat();
    const double glyphsTop = line.y();
    // The layout steps by the height rounded up to a whole pixel.
    const double glyphsBottom = line.y() + line.height();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::FixedHeight: {
        const double top = format.topMargin() + line.lineNumber() * format.lineHeight();
        return {std::min(glyphsTop, top), std::max(glyphsBottom, top + format.lineHeight())};
    }
    case QTextBlockFormat::MinimumHeight: {
        // The extra height lies above the glyphs, so a line's room starts where the line before it
        // ended. The first line has none before it and starts at the block's top margin.
        if (line.lineNumber() == 0)
            return {std::min(glyphsTop, format.topMargin()), glyphsBottom};
        const QTextLine previous = block.layout()->lineAt(line.lineNumber() - 1);
        return {std::min(glyphsTop, previous.y() + previous.height()), glyphsBottom};
    }
    default:
        return {line.rect().top(), line.rect().bottom()};
    }
}

TextGeometry::Line DocumentGeometry::lineOf(const QTextBlock& block, const QTextLine& line) const
{
    const QPointF origin = blockRect(block).topLeft();
    const auto [top, bottom] = lineRoom(block, line);
    Line result;
    result.rect = line.rect().translated(origin);
    result.room = QRectF(line.x(), top, line.width(), bottom - top).translated(origin);
    result.used = line.naturalTextRect().translated(origin);
    // Line offsets count from the block's start: a line at 20 with length 15 in a block at
    // position 100 covers [120, 135).
    result.range = {block.position() + line.textStart(), block.position() + line.textStart() + line.textLength()};
    result.ascent = line.ascent();
    return result;
}

void DocumentGeometry::appendLines(const QTextBlock& block, TextRange range, std::vector<Line>& out) const
{
    blockRect(block); // lays the block out when it is not yet
    const QTextLayout* layout = block.layout();
    if (!layout)
        return;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qsizetype start = block.position() + line.textStart();
        const qsizetype end = start + line.textLength();
        const bool last = i == layout->lineCount() - 1;
        // A line holds [start, end); the last one also its block's separator.
        const qsizetype reach = last ? end + 1 : end;
        // An empty range is a caret and belongs to one line of the block. With lines [0, 10) and
        // [10, 20), a caret at 10 goes to the second, and a caret at 20 still matches it because
        // its reach is 21.
        const bool meets = range.length() > 0 ? (start < range.end && range.start < reach)
                                              : (start <= range.start && range.start < reach);
        if (meets)
            out.push_back(lineOf(block, line));
    }
}

std::vector<TextGeometry::Line> DocumentGeometry::lines(TextRange range) const
{
    std::vector<Line> out;
    const qsizetype total = length();
    // A start equal to the length is let through, as that is the caret at the end of the text.
    if (range.start < 0 || range.start > total)
        return out;
    // The last position wanted, inclusive: [5, 9) gives 8, so a block starting at 9 is not
    // visited. A caret gives its own position.
    const qsizetype last = range.length() > 0 ? std::min(range.end, total) - 1 : range.start;
    for (QTextBlock block = m_document.findBlock(int(range.start)); block.isValid() && block.position() <= last;
         block = block.next())
        appendLines(block, range, out);
    return out;
}

double DocumentGeometry::xAt(qsizetype position, const Line& line) const
{
    const QTextBlock block = m_document.findBlock(int(line.range.start));
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout)
        return line.rect.left();
    const QTextLine textLine = layout->lineForTextPosition(int(line.range.start - block.position()));
    if (!textLine.isValid())
        return line.rect.left();
    // A position outside the line lands on the line's nearer end instead of being looked up on
    // another line.
    const qsizetype clamped = std::clamp(position, line.range.start, line.range.end);
    // cursorToX takes an offset in the block and answers in the block's coordinates, so the
    // block's left edge is added.
    return textLine.cursorToX(int(clamped - block.position())) + blockRect(block).left();
}

QTextBlock DocumentGeometry::firstBlockBelow(double y) const
{
    // Blocks before low end at or above y. With bottoms 20, 40 and 60 and y at 40, the middle
    // block is passed over and the third returned. When no block reaches below y the last one
    // comes back, so the caller has to check its bottom.
    int low = 0;
    int high = m_document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (blockRect(m_document.findBlockByNumber(middle)).bottom() <= y)
            low = middle + 1;
        else
            high = middle;
    }
    return m_document.findBlockByNumber(low);
}

bool DocumentGeometry::isTrailingEmptyBlock(const QTextBlock& block) const
{
    // A length of 1 is the separator alone. A document's sole block has no predecessor and does
    // not count as trailing.
    return block.length() == 1 && !block.next().isValid() && block.previous().isValid();
}

void DocumentGeometry::forEachParagraphIn(double top, double bottom,
                                          const std::function<void(const QTextBlock&)>& visit) const
{
    // Written as a negation so that a NaN edge is turned away too.
    if (m_document.isEmpty() || !(top < bottom))
        return;
    for (QTextBlock block = firstBlockBelow(top); block.isValid(); block = block.next()) {
        const QRectF rect = blockRect(block);
        if (rect.top() >= bottom)
            break;
        if (rect.bottom() > top && !isTrailingEmptyBlock(block) && block.layout() && block.layout()->lineCount() > 0)
            visit(block);
    }
}

std::vector<TextGeometry::Paragraph> DocumentGeometry::paragraphs(double top, double bottom) const
{
    std::vector<Paragraph> out;
    const qsizetype total = length();
    forEachParagraphIn(top, bottom, [&](const QTextBlock& block) {
        Paragraph paragraph;
        paragraph.number = block.blockNumber() + 1;
        // A block's length includes its separator, which the last block must not report: for "ab"
        // and "cd" the length is 5 and the ranges are [0, 3) and [3, 5).
        paragraph.range = {block.position(), std::min<qsizetype>(block.position() + block.length(), total)};
        paragraph.firstLine = lineOf(block, block.layout()->lineAt(0));
        out.push_back(paragraph);
    });
    return out;
}

std::optional<TextRange> DocumentGeometry::charactersIn(double top, double bottom) const
{
    std::optional<TextRange> range;
    const qsizetype total = length();
    forEachParagraphIn(top, bottom, [&](const QTextBlock& block) {
        const qsizetype end = std::min<qsizetype>(block.position() + block.length(), total);
        // Keeps the first visited paragraph's start and moves the end on with each further one;
        // with no visit the result stays empty.
        range = TextRange{range ? range->start : block.position(), end};
    });
    return range;
}
