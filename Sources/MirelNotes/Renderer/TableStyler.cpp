/*
 * Writes a table's styling into the pass's store, in one of two ways. The source path sets the
 * paragraph style over the whole table, then the separator lines, then each row, whose inline
 * spans go back through SpanDispatcher. The grid path reads the table's lines, widens the columns
 * row by row, clears the text and raises the row lines, and only then moves the cell texts into
 * the TableInfo it attaches. styledCellString works apart from a pass, on a store of its own that
 * holds one cell.
 */
#include "MirelNotes/Renderer/TableStyler.h"

#include "MirelNotesCore/Rendering/TableInfo.h"
#include "MirelNotes/Renderer/InlineMarks.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/SpanDispatcher.h"
#include "MirelNotes/Renderer/TableRowCells.h"
#include "MirelNotes/Renderer/TableRowWidths.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace TableStyler {

namespace {

using namespace SpanKinds;

// The cell patterns, applied in this order: the longer markers first, so
// "***" is not read as "**" around "*".
struct CellPatterns {
    QRegularExpression boldItalic{QStringLiteral("\\*\\*\\*(.+?)\\*\\*\\*")};
    QRegularExpression bold{QStringLiteral("\\*\\*(.+?)\\*\\*")};
    // The lookarounds accept only a star with no star beside it: "*a*" matches, while "**a**" does
    // not.
    QRegularExpression italic{QStringLiteral("(?<!\\*)\\*(?!\\*)(.+?)(?<!\\*)\\*(?!\\*)")};
    QRegularExpression code{QStringLiteral("`(.+?)`")};
    QRegularExpression strike{QStringLiteral("~~(.+?)~~")};
    QRegularExpression highlight{QStringLiteral("==(.+?)==")};
};

const CellPatterns& cellPatterns()
{
    // Built on the first call and shared by every later one, so the patterns are compiled once and
    // not once per cell.
    static const CellPatterns patterns = [] {
        CellPatterns compiled;
        for (const QRegularExpression* regex : {&compiled.boldItalic, &compiled.bold, &compiled.italic, &compiled.code,
                                                &compiled.strike, &compiled.highlight}) {
            // Constant patterns: one that does not compile is a programming error.
            if (!regex->isValid())
                qFatal("A table cell pattern does not compile: %s", qPrintable(regex->errorString()));
            // Does the costly preparation of the pattern here rather than during a later match.
            regex->optimize();
        }
        return compiled;
    }();
    return patterns;
}

FontSpec bolder(FontSpec font)
{
    font.weight = FontSpec::boldWeight;
    return font;
}

// Replaces the colour's own alpha; it does not scale it.
PaletteColor withAlpha(PaletteColor color, double alpha)
{
    color.a = alpha;
    return color;
}

// Measures each distinct text once: the cells of a large table repeat (the
// same numbers, words and empty cells), and shaping a cell costs far more
// than looking its width up. The font's metrics are made on the first cell
// measured: a table whose rows are all kept measures none.
class CellWidths {
public:
    explicit CellWidths(const FontSpec& font)
        : m_font(font)
    {
    }

    double of(const QString& cell)
    {
        const auto known = m_widths.constFind(cell);
        if (known != m_widths.cend())
            return *known;
        if (!m_metrics)
            m_metrics.emplace(QtStyleConversion::toQFont(m_font));
        // insert returns an iterator to the new entry, so the width just stored is also the
        // result.
        return *m_widths.insert(cell, m_metrics->horizontalAdvance(cell));
    }

private:
    FontSpec m_font;
    std::optional<QFontMetricsF> m_metrics;
    QHash<QString, double> m_widths;
};

// Widens the columns to one row's cells, in the row's font.
void widenToRow(const QStringList& cells, qsizetype columns, CellWidths& measure, TableRowWidths& kept,
                const FontSpec& font, std::vector<double>& widths)
{
    // Two levels of reuse: a row kept from an earlier pass skips measuring altogether, and a row
    // that is new still measures only the texts this CellWidths has not met. The reference lasts
    // until the next call on kept, so it is used up before the next row is asked for.
    const std::vector<double>& cellWidths =
        kept.cellWidths(font, cells, [&measure](const QString& cell) { return measure.of(cell); });
    // Cells past the column count are ignored, and a short row leaves the remaining columns as
    // they were. With a column at its minimum of 40, a cell 20 wide asks for 36 and changes
    // nothing; one 50 wide makes the column 66.
    for (size_t j = 0; j < std::min(cellWidths.size(), size_t(columns)); ++j)
        widths[j] = std::max(widths[j], cellWidths[j] + 16);
}

void clearRanges(const std::vector<TextRange>& ranges, const RenderPass& pass)
{
    for (const TextRange& range : ranges) {
        // Empty ranges and ranges that reach outside the text are skipped, not clipped.
        if (range.start >= 0 && range.length() >= 1 && range.end <= pass.len)
            pass.add(range, pass.colored(RenderPalette::clearColor()));
    }
}

// Every "|" of the row in the dim colour, at its own offset. A row of
// thousands of columns is written in one pass over the store.
void dimPipes(TextRange row, const RenderPass& pass)
{
    // Offsets found in this view count from the row's start, so row.start is added back: "|a|" in
    // a row at 10 gives {10, 11} and {12, 13}. The search looks at characters alone, so a "|"
    // within a cell's text is dimmed too.
    const QStringView text = QStringView(pass.text).mid(row.start, row.length());
    std::vector<TextRange> pipes;
    for (qsizetype at = text.indexOf(u'|'); at >= 0; at = text.indexOf(u'|', at + 1))
        pipes.push_back({row.start + at, row.start + at + 1});
    pass.addToEach(pipes, pass.dimmed());
}

void applyRow(const Span& row, const RenderPass& pass)
{
    const std::optional<TextRange> r = pass.guarded(row);
    if (!r)
        return;
    // A child of another kind gives null here and is styled as a body row.
    const TableRow* kind = std::get_if<TableRow>(&row.kind);
    if (kind && kind->isHeader)
        pass.add(*r, pass.colored(pass.palette.cHead()).set(AttributeKey::font, bolder(pass.palette.codeFont())));
    else
        pass.add(*r, TextAttributes().set(AttributeKey::font, pass.palette.codeFont()));
    dimPipes(*r, pass);
    // The inline spans come last, so that they are applied over the row's font and the dimmed
    // pipes.
    for (const Span& cell : row.children) {
        for (const Span& inlineSpan : cell.children)
            SpanDispatcher::apply(inlineSpan, pass);
    }
}

} // namespace

void applyTableFocused(const Span& table, const RenderPass& pass)
{
    const std::optional<TextRange> r = pass.guarded(table);
    if (!r)
        return;
    ParagraphStyle style;
    style.lineHeightMultiple = 1.35;
    style.paragraphSpacing = 1;
    pass.add(*r, TextAttributes().set(AttributeKey::paragraphStyle, style));
    // Built once, outside the loop, since it is the same for each separator line.
    const TextAttributes separator = pass.dimmed().set(AttributeKey::font, pass.palette.codeFont());
    for (const TextRange& line : TableCells::separatorRanges(pass.text, *r))
        pass.add(line, separator);
    for (const Span& row : table.children)
        applyRow(row, pass);
}

std::vector<double> idealColumnWidths(const TableCells::Lines& lines, const FontSpec& tableFont,
                                      TableRowWidths* kept)
{
    // Starting from the minimum means widenToRow only ever has to raise a width, and a column
    // whose cells are all empty still gets one.
    std::vector<double> widths(size_t(lines.columnCount), TableInfo::minimumColumnWidth);
    // Stands in when the caller keeps no widths; it then saves work only between equal rows of
    // this one table.
    TableRowWidths thisTableOnly;
    TableRowWidths& rows = kept ? *kept : thisTableOnly;
    // The bold font is part of the key under which the header's widths are kept, so a body row
    // with the same texts has its own entry. The two CellWidths are separate for the same reason:
    // a text's width depends on the font.
    const FontSpec headerFont = bolder(tableFont);
    CellWidths bold(headerFont);
    CellWidths plain(tableFont);
    widenToRow(lines.headers, lines.columnCount, bold, rows, headerFont, widths);
    for (const QStringList& row : lines.bodyRows)
        widenToRow(row, lines.columnCount, plain, rows, tableFont, widths);
    return widths;
}

double gridRowHeight(const FontSpec& cellFont, const RenderPalette& palette)
{
    const double table = QFontMetricsF(QtStyleConversion::toQFont(cellFont)).height();
    const double body = QFontMetricsF(QtStyleConversion::toQFont(palette.baseFont())).height();
    // Rounded up before the insets are added: heights of 17.2 and 19.5 give 20 + 6 = 26.
    return std::ceil(std::max(table, body)) + 2 * cellVerticalInset;
}

namespace {

// The row lines keep the body font of the clear source text, whose line can
// be shorter than a cell's text and its insets; the cells would be clipped.
// Styled cell spans (bold, italic, code) take the body font, so a row is as
// tall as the taller of the two fonts.
void heightenRows(const TableCells::Lines& lines, const RenderPass& pass)
{
    for (size_t i = 0; i < lines.rowRanges.size(); ++i) {
        const TextRange& row = lines.rowRanges[i];
        // A skipped row keeps its line height, and i still counts it, so the bold font stays with
        // row 0.
        if (row.start < 0 || row.length() < 1 || row.end > pass.len)
            continue;
        // Row 0 is taken as the header, whose bold font may have a different height from the plain
        // one.
        const FontSpec font = i == 0 ? bolder(pass.palette.tableFont()) : pass.palette.tableFont();
        ParagraphStyle style;
        style.minimumLineHeight = gridRowHeight(font, pass.palette);
        pass.add(row, TextAttributes().set(AttributeKey::paragraphStyle, style));
    }
}

} // namespace

void applyTableRendered(TextRange r, const RenderPass& pass)
{
    // With a row cache in the pass, lines that have not changed are not parsed again; both
    // branches give the same kind of result.
    TableCells::Lines lines =
        pass.tableRowCells
            ? TableCells::readLines(pass.text, r, [&pass](QStringView line) { return pass.tableRowCells->cells(line); })
            : TableCells::readLines(pass.text, r);
    if (lines.isEmpty())
        return;
    // Has to run while lines still owns its cell texts, which are moved out below.
    std::vector<double> ideal = idealColumnWidths(lines, pass.palette.tableFont(), pass.tableRowWidths);
    clearRanges(lines.rowRanges, pass);
    clearRanges(lines.separatorRanges, pass);
    heightenRows(lines, pass);
    // From here on the row ranges count from the table's start: in a table at 100, {112, 124}
    // becomes {12, 24}. Clearing and heightening need offsets into the whole text, so they must
    // come before this.
    for (TextRange& row : lines.rowRanges)
        row = {row.start - r.start, row.end - r.start};
    // Takes the cells, widths and ranges over by move; lines must not be read for them afterwards.
    auto info = std::make_shared<const TableInfo>(std::move(lines.headers), std::move(lines.bodyRows),
                                                  lines.columnCount, std::move(ideal), std::move(lines.rowRanges));
    pass.add(r, TextAttributes().set(AttributeKey::tableRendered, std::shared_ptr<const TableInfo>(info)));
}

// Bold and italic parts take the palette's body fonts and not the font passed in, so one cell can
// mix the two; gridRowHeight allows for that by taking the taller.
StyleStore styledCellString(const QString& text, const FontSpec& font, const PaletteColor& color,
                            const RenderPalette& palette)
{
    StyleStore string(text, TextAttributes().set(AttributeKey::font, font).set(AttributeKey::foreground, color));
    const CellPatterns& patterns = cellPatterns();
    const ThemePalette& theme = palette.themeColors();
    // One pixel smaller than the body font, whatever size the cell's own font has.
    const FontSpec code{RenderPalette::systemFixedFamily(), palette.baseFont().pixelSize - 1};
    using InlineMarks::applyInlinePattern;
    applyInlinePattern(string, patterns.boldItalic, TextAttributes().set(AttributeKey::font, palette.boldItalicFont()));
    applyInlinePattern(string, patterns.bold, TextAttributes().set(AttributeKey::font, palette.boldFont()));
    applyInlinePattern(string, patterns.italic, TextAttributes().set(AttributeKey::font, palette.italicFont()));
    applyInlinePattern(string, patterns.code,
                       TextAttributes()
                           .set(AttributeKey::font, code)
                           .set(AttributeKey::foreground, palette.cInlineCode())
                           .set(AttributeKey::background, palette.cInlineCodeBg()));
    applyInlinePattern(string, patterns.strike,
                       TextAttributes()
                           .set(AttributeKey::strikethroughStyle, 1)
                           .set(AttributeKey::foreground, withAlpha(theme.strike, 1)));
    applyInlinePattern(string, patterns.highlight,
                       TextAttributes().set(AttributeKey::background, withAlpha(theme.highlight, 0.3)));
    InlineMarks::replaceCheckboxes(string, palette);
    return string;
}

} // namespace TableStyler
