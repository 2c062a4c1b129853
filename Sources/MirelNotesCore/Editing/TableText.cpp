#include "TableText.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <algorithm>

namespace TableEditing {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isCellPadding(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isBlankPiece(QStringView piece)
{
    return std::all_of(piece.begin(), piece.end(), isCellPadding);
}

} // namespace

std::optional<TextRange> tableFullRange(const QString& text, qsizetype caret, const TableExtentAt& extentAt)
{
    if (text.isEmpty() || !extentAt)
        return std::nullopt;
    const qsizetype position = std::clamp<qsizetype>(caret, 0, text.size() - 1);
    const std::optional<TextRange> extent = extentAt(position);
    if (!extent || extent->start < 0 || extent->end > text.size() || extent->start > position
        || extent->end <= position)
        return std::nullopt;
    return extent;
}

bool isInTable(const QString& text, qsizetype caret, const TableExtentAt& extentAt)
{
    return tableFullRange(text, caret, extentAt).has_value();
}

qsizetype currentColumnIndex(QStringView text, qsizetype caret)
{
    qsizetype pipes = 0;
    for (qsizetype i = std::min(caret, text.size()) - 1; i >= 0 && !isLineBreak(text[i]); --i) {
        if (text[i] == u'|')
            ++pipes;
    }
    return std::max<qsizetype>(pipes - 1, 0);
}

TableLine lineAt(QStringView text, qsizetype position)
{
    const ParagraphRange paragraph = paragraphRangeAt(text, position);
    return {paragraph.start, paragraph.contentEnd, paragraph.end};
}

std::vector<TableLine> linesIn(QStringView text, TextRange extent)
{
    std::vector<TableLine> lines;
    const qsizetype end = std::min(extent.end, text.size());
    for (qsizetype pos = std::max<qsizetype>(extent.start, 0); pos < end;) {
        const ParagraphRange paragraph = paragraphRangeAt(text, pos);
        const qsizetype lineEnd = std::max(std::min(paragraph.end, end), pos + 1);
        lines.push_back({pos, std::clamp(paragraph.contentEnd, pos, lineEnd), lineEnd});
        pos = lineEnd;
    }
    return lines;
}

std::vector<TextRange> unescapedPipePieces(QStringView line)
{
    std::vector<TextRange> pieces;
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\') {
            ++i;
        } else if (line[i] == u'|') {
            pieces.push_back({pieceStart, i});
            pieceStart = i + 1;
        }
    }
    pieces.push_back({pieceStart, std::max(pieceStart, line.size())});
    return pieces;
}

std::vector<TextRange> cellRanges(QStringView row)
{
    const QStringView trimmed = row.trimmed();
    const qsizetype offset = trimmed.isEmpty() ? 0 : qsizetype(trimmed.data() - row.data());
    std::vector<TextRange> pieces = unescapedPipePieces(trimmed);
    for (TextRange& piece : pieces)
        piece = {piece.start + offset, piece.end + offset};
    const auto blank = [&](const TextRange& piece) { return isBlankPiece(row.sliced(piece.start, piece.length())); };
    if (!pieces.empty() && blank(pieces.front()))
        pieces.erase(pieces.begin());
    if (!pieces.empty() && blank(pieces.back()))
        pieces.pop_back();
    for (TextRange& piece : pieces) {
        while (piece.start < piece.end && isCellPadding(row[piece.start]))
            ++piece.start;
        while (piece.end > piece.start && isCellPadding(row[piece.end - 1]))
            --piece.end;
    }
    return pieces;
}

QStringList cells(QStringView row)
{
    QStringList result;
    for (const TextRange& range : cellRanges(row))
        result.append(row.sliced(range.start, range.length()).toString());
    return result;
}

bool isSeparatorRow(QStringView line)
{
    const TextClusters clusters(line.toString());
    return MarkdownTokenizer::isSeparatorRow({0, clusters.size()}, clusters);
}

qsizetype pipeCount(QStringView line)
{
    return line.count(u'|');
}

} // namespace TableEditing
