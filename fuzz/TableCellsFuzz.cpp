// Reads every line of the input as a table row, a separator candidate and an
// image embed's target, and checks what each reader promises: cells hold no
// "|" but an escaped one and no outer spaces, a separator holds a "-" and
// nothing but separator characters, and an embed's width is a finite number
// above zero. The table reader then walks the whole input as one table. Input
// that begins with FF FE is read as UTF-16 (unpaired surrogates too).
#include "MirelNotesCore/Rendering/ImageEmbedTarget.h"
#include "MirelNotesCore/Rendering/TableCells.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, QStringView line)
{
    std::fprintf(stderr, "%s\nline: %s\n", what, qPrintable(line.left(200).toString()));
    std::abort();
}

QString decode(const std::uint8_t* data, std::size_t size)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return QString(reinterpret_cast<const QChar*>(data + 2), qsizetype((size - 2) / 2));
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void checkCells(QStringView line)
{
    const QStringList cells = TableCells::parseCells(line);
    if (cells.size() > line.count(u'|') + 1)
        fail("more cells than the pipes allow", line);
    // A cell shows a pipe only where the line escaped one ("\\|").
    qsizetype shownPipes = 0;
    for (const QString& cell : cells) {
        shownPipes += cell.count(u'|');
        if (trimmedSpacesAndTabs(cell).size() != cell.size())
            fail("a cell keeps outer spaces", line);
    }
    if (shownPipes > line.count(QStringLiteral("\\|")))
        fail("a cell holds a pipe the line did not escape", line);
}

void checkSeparator(QStringView line)
{
    if (!TableCells::isSeparatorLine(line))
        return;
    if (!line.contains(u'-'))
        fail("a separator without a dash", line);
    for (const QChar c : line.trimmed()) {
        if (c != u'|' && c != u'-' && c != u':' && c != u' ')
            fail("a separator with another character", line);
    }
}

void checkEmbed(QStringView line)
{
    const ImageEmbedTarget target = ImageEmbedTarget::parse(line);
    if (target.width && (!std::isfinite(*target.width) || *target.width <= 0))
        fail("a width that cannot be drawn", line);
    if (trimmedSpacesAndTabs(target.name).size() != target.name.size())
        fail("a name keeps outer spaces", line);
    if (target.name.size() > line.size())
        fail("a name longer than its target", line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = decode(data, size);
    for (QStringView line : QStringView(text).split(u'\n')) {
        checkCells(line);
        checkSeparator(line);
        checkEmbed(line);
    }
    const TableCells::Lines lines = TableCells::readLines(text, {0, text.size()});
    if (lines.rowRanges.size() != size_t(lines.bodyRows.size()) + (lines.hasHeader ? 1 : 0))
        fail("rows and their ranges differ", text);
    for (const TextRange& range : lines.rowRanges) {
        if (range.start < 0 || range.end > text.size() || range.isEmpty())
            fail("a row outside the text", text);
    }
    return 0;
}
