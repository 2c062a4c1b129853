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

QString trimmedCell(QStringView piece)
{
    qsizetype start = 0;
    qsizetype end = piece.size();
    while (start < end && (piece[start] == u' ' || piece[start] == u'\t'))
        ++start;
    while (end > start && (piece[end - 1] == u' ' || piece[end - 1] == u'\t'))
        --end;
    return piece.sliced(start, end - start).toString();
}

bool isBlankPiece(QStringView piece)
{
    return std::all_of(piece.begin(), piece.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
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

QStringList cells(QStringView row)
{
    const QStringView trimmed = row.trimmed();
    QList<QStringView> pieces;
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == u'\\') {
            ++i;
        } else if (trimmed[i] == u'|') {
            pieces.append(trimmed.sliced(pieceStart, i - pieceStart));
            pieceStart = i + 1;
        }
    }
    pieces.append(trimmed.sliced(pieceStart));
    if (!pieces.isEmpty() && isBlankPiece(pieces.front()))
        pieces.removeFirst();
    if (!pieces.isEmpty() && isBlankPiece(pieces.back()))
        pieces.removeLast();
    QStringList result;
    result.reserve(pieces.size());
    for (QStringView piece : pieces)
        result.append(trimmedCell(piece));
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
