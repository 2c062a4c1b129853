/*
 * Checks how a table is styled in its two forms and how its cells are drawn. With the caret
 * elsewhere a table becomes a grid: its source turns clear and a shared TableInfo holds cells, row
 * ranges and ideal widths. With the caret inside, or in a long note, it stays source text in the
 * code font. Most tests go through StylerFixture's render and read the store; others call
 * TableStyler directly with lines or cells built by hand. The tests of repeated renders keep one
 * renderer and compare TableInfo pointers and cache counters.
 */
#include "StylerFixture.h"

#include "MirelNotesCore/Rendering/TableInfo.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/TableRowCells.h"
#include "MirelNotes/Renderer/TableRowWidths.h"
#include "MirelNotes/Renderer/TableStyler.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"

#include <QFontMetricsF>

namespace {

// Takes the font by value, so the caller's font keeps its weight.
FontSpec bold(FontSpec font)
{
    font.weight = FontSpec::boldWeight;
    return font;
}

// The width a column needs for one cell: the advance of its text plus 16, so an advance of 30
// gives 46. The tests build their expected widths from this, apart from the styler's own sums.
double measured(const QString& cell, const FontSpec& font)
{
    return QFontMetricsF(QtStyleConversion::toQFont(font)).horizontalAdvance(cell) + 16;
}

class TableStylerTest : public StylerFixture {
protected:
    // Null where no grid covers the offset. The pointer itself matters: two equal results mean
    // that the same TableInfo is in the store, not merely one of equal content.
    std::shared_ptr<const TableInfo> tableInfo(qsizetype at) const
    {
        const auto* info = target->styleStore.value<std::shared_ptr<const TableInfo>>(at, AttributeKey::tableRendered);
        return info ? *info : nullptr;
    }
    // The column count stored on a table in source form, or null.
    const int* columns(qsizetype at) const { return target->styleStore.value<int>(at, AttributeKey::table); }
};

// The rows are uneven on purpose: two header cells, then three, then one. The widest row sets the
// column count to 3, and the third column has no header.
const QString gridNote = QStringLiteral("x\n\n| a | b |\n|---|---|\n| 1 | 2 | 3 |\n| wide cell text |\n\ny");

TEST_F(TableStylerTest, GridFormAwayFromTheCaret)
{
    render(gridNote, 0);
    const qsizetype start = gridNote.indexOf(u'|');
    // One past the line break of the last row. The table starts at 3 and is 53 units long, so end
    // is 56, the break of the empty line, which must not turn clear.
    const qsizetype end = gridNote.indexOf(QStringLiteral("\n\ny")) + 1;
    const std::shared_ptr<const TableInfo> info = tableInfo(start);
    ASSERT_TRUE(info);
    // The first and last offsets share one object, so the attribute covers the whole table as one
    // grid.
    EXPECT_EQ(tableInfo(end - 1), info);
    EXPECT_FALSE(tableInfo(start - 1));
    EXPECT_EQ(info->headers, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_EQ(info->bodyRows.size(), 2);
    EXPECT_EQ(info->bodyRows[0], (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(info->bodyRows[1], QStringList{QStringLiteral("wide cell text")});
    EXPECT_EQ(info->columnCount, 3);
    ASSERT_EQ(info->rowRanges.size(), 3u);
    // Counted from the table's start.
    EXPECT_EQ(info->rowRanges, (std::vector<TextRange>{{0, 10}, {20, 34}, {34, 53}}));
    // Styling leaves this cache empty.
    EXPECT_TRUE(info->cellStringCache.isEmpty());

    // Every row and the separator line turn clear, keeping their fonts.
    for (qsizetype at = start; at < end; ++at) {
        // Clear but not hidden: the characters keep their full size, so the lines keep the height
        // in which the grid is drawn.
        EXPECT_TRUE(isClear(at)) << at;
        EXPECT_FALSE(target->styleStore.isHidden(at)) << at;
    }
    EXPECT_FALSE(isClear(end));
}

// A cell's text is drawn 3 in from its row line's top and bottom: each row
// line (not the separator) is at least the cell font's height plus 6, in the
// bold font for the header, and no shorter than the body font needs.
TEST_F(TableStylerTest, GridRowsAreTallEnoughForTheirCellText)
{
    struct Case {
        double tableSize;
        double bodySize;
    };
    // The second case makes the table font the taller one and the third the body font, so each in
    // turn sets the row height.
    for (const Case c : {Case{13, 14}, Case{22, 14}, Case{12, 30}}) {
        prefs->setTableFontSize(c.tableSize);
        prefs->setBodyFontSize(c.bodySize);
        render(gridNote, 0);
        const qsizetype start = gridNote.indexOf(u'|');
        const std::shared_ptr<const TableInfo> info = tableInfo(start);
        ASSERT_TRUE(info);
        const FontSpec table = palette().tableFont();
        // Makes sure that the changed preference has reached the palette before heights are
        // derived from it.
        ASSERT_EQ(table.pixelSize, prefs->effectiveTableFontSize());
        const double body = QFontMetricsF(QtStyleConversion::toQFont(palette().baseFont())).height();
        for (size_t row = 0; row < info->rowRanges.size(); ++row) {
            const FontSpec cellFont = row == 0 ? bold(table) : table;
            const double cellText = QFontMetricsF(QtStyleConversion::toQFont(cellFont)).height();
            // Row ranges count from the table's start, so the start is added to get an offset in
            // the note.
            const std::optional<ParagraphStyle> style =
                target->styleStore.paragraphStyleAt(start + info->rowRanges[row].start);
            ASSERT_TRUE(style) << row;
            EXPECT_GE(style->minimumLineHeight, cellText + 6) << c.tableSize << " row " << row;
            EXPECT_GE(style->minimumLineHeight, body + 6) << c.bodySize << " row " << row;
            // Leaves less than one unit for rounding up: if the taller font needs 20, the row must
            // be at least 26 and below 27.
            EXPECT_LT(style->minimumLineHeight, std::max(cellText, body) + 7) << "no more than it needs";
            EXPECT_EQ(style->maximumLineHeight, 0) << "a taller line is not cut";
        }
        const qsizetype separator = gridNote.indexOf(QStringLiteral("|---"));
        EXPECT_EQ(target->styleStore.paragraphStyleAt(separator).value_or(ParagraphStyle{}).minimumLineHeight, 0)
            << "the separator keeps its line";
    }
}

// Column 0 gets its width from the long cell in the last row, column 1 from the floor of 40, the
// bold "b" or the "2", whichever is widest.
TEST_F(TableStylerTest, IdealWidthsInThePinnedTableFont)
{
    render(gridNote, 0);
    const std::shared_ptr<const TableInfo> info = tableInfo(gridNote.indexOf(u'|'));
    ASSERT_TRUE(info);
    const FontSpec table = palette().tableFont();
    // The widths below are measured in this family, so the test stops here if another one is in
    // use.
    ASSERT_EQ(table.family, QStringLiteral("DejaVu Sans Mono"));
    const double wide = measured(QStringLiteral("wide cell text"), table);
    const double column1 = std::max({40.0, measured(QStringLiteral("b"), bold(table)), measured(QStringLiteral("2"), table)});
    ASSERT_EQ(info->idealColumnWidths.size(), 3u);
    EXPECT_DOUBLE_EQ(info->idealColumnWidths[0], wide);
    EXPECT_DOUBLE_EQ(info->idealColumnWidths[1], column1);
    EXPECT_DOUBLE_EQ(info->idealColumnWidths[2], 40); // "3" alone is narrower than the floor
    EXPECT_GT(wide, 40);
    // The bold header font measures wider than the plain one.
    const TableCells::Lines header{{QStringLiteral("Mwa Mwa Mwa")}, {}, 1, {{0, 1}}, {}, true};
    const TableCells::Lines body{{QString()}, {{QStringLiteral("Mwa Mwa Mwa")}}, 1, {{0, 1}, {1, 2}}, {}, true};
    const FontSpec proportional{QStringLiteral("DejaVu Sans"), 14};
    EXPECT_DOUBLE_EQ(TableStyler::idealColumnWidths(header, proportional)[0],
                     measured(QStringLiteral("Mwa Mwa Mwa"), bold(proportional)));
    EXPECT_GT(TableStyler::idealColumnWidths(header, proportional)[0],
              TableStyler::idealColumnWidths(body, proportional)[0]);
}

// Cells that repeat (down a column, across columns, a header's text in the
// body) are measured once: each column still gets the widest of its own
// cells, the header in bold and the body in the plain font.
TEST_F(TableStylerTest, IdealWidthsOfRepeatedCellsMatchEachCellMeasured)
{
    // In a proportional font the cells differ in width even at equal length, so a width taken from
    // the wrong cell would show.
    const FontSpec font{QStringLiteral("DejaVu Sans"), 14};
    const QStringList headers{QStringLiteral("Mwa Mwa"), QStringLiteral("i"), QStringLiteral("iii")};
    const QList<QStringList> body{
        {QStringLiteral("i"), QStringLiteral("Mwa Mwa"), QStringLiteral("iii")},
        {QStringLiteral("i"), QStringLiteral("Mwa Mwa"), QStringLiteral("WWWWWWWWW")},
        {QStringLiteral("Mwa Mwa"), QString(), QStringLiteral("iii")},
    };
    const TableCells::Lines lines{headers, body, 3, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, {}, true};
    // Starts at the floor of 40 and takes the maximum cell by cell, with no reuse of earlier
    // measurements.
    std::vector<double> expected(3, 40);
    for (qsizetype column = 0; column < 3; ++column) {
        expected[size_t(column)] = std::max(expected[size_t(column)], measured(headers[column], bold(font)));
        for (const QStringList& row : body)
            expected[size_t(column)] = std::max(expected[size_t(column)], measured(row[column], font));
    }
    EXPECT_EQ(TableStyler::idealColumnWidths(lines, font), expected);
    // The same text is also in the body of column 0, so a width kept for the plain font and reused
    // for the header would be too small.
    EXPECT_GT(expected[0], measured(QStringLiteral("Mwa Mwa"), font)) << "the header's bold width holds column 0";
}

TEST_F(TableStylerTest, SourceFormWithTheCaretInside)
{
    const QString text = QStringLiteral("x\n\n| a | b |\n|:--|--:|\n| 1 | 2 |\n\ny");
    const qsizetype header = text.indexOf(u'|');
    const qsizetype separator = text.indexOf(QStringLiteral("|:--"));
    const qsizetype body = text.indexOf(QStringLiteral("| 1"));
    // The caret goes before the "1" in the body row; the header must still take the source form,
    // as the table changes as a whole.
    render(text, body + 2);
    const RenderPalette colors = palette();
    EXPECT_FALSE(tableInfo(header));
    ASSERT_TRUE(columns(header));
    EXPECT_EQ(*columns(header), 2);
    EXPECT_EQ(*font(header + 2), bold(colors.codeFont()));   // "a"
    EXPECT_TRUE(hasColor(header + 2, colors.cHead()));
    EXPECT_EQ(*font(body + 2), colors.codeFont());            // "1"
    EXPECT_TRUE(hasColor(body + 2, colors.themeColors().foreground));
    // The separator has 9 characters, colons and dashes alike dimmed.
    for (qsizetype at = separator; at < separator + 9; ++at) {
        EXPECT_TRUE(hasColor(at, colors.cDim())) << at;
        EXPECT_EQ(*font(at), colors.codeFont()) << at;
    }
    // Both rows have their pipes at 0, 4 and 8 from the line's start.
    for (const qsizetype pipe : {header, header + 4, header + 8, body, body + 4, body + 8})
        EXPECT_TRUE(hasColor(pipe, colors.cDim())) << pipe;
    // The whole style is compared, so a row may differ from the base paragraph by its spacing of 1
    // and by nothing else.
    ParagraphStyle rows;
    rows.lineHeightMultiple = 1.35;
    rows.paragraphSpacing = 1;
    EXPECT_EQ(paragraph(header), rows);
    EXPECT_EQ(paragraph(body), rows);
    EXPECT_EQ(paragraph(0), baseParagraph());
}

// Pipes are found by their own UTF-16 offsets, so a character outside the
// basic plane before one does not shift the dimming onto its neighbour.
TEST_F(TableStylerTest, PipesAfterNonBmpCharacters)
{
    // The emoji takes offsets 2 and 3, which puts the second pipe at 5. Counted in whole
    // characters it would be 4, and the space before it would be dimmed instead.
    const QString text = QStringLiteral("| \U0001F600 | \U00020000b |\n|---|---|\n| \U0001F600\U0001F600| c |\n");
    render(text, 1);
    const RenderPalette colors = palette();
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'|') {
            EXPECT_TRUE(hasColor(at, colors.cDim())) << at;
        } else if (!text[at].isSpace() && at < text.indexOf(u'\n')) {
            // Both halves of a surrogate pair are tested here too, since neither is a space.
            EXPECT_TRUE(hasColor(at, colors.cHead())) << at;
        }
    }
    // Two emojis take four units and no space follows them, so the pipe directly touches the
    // second half of a pair. That half must keep the body colour.
    const qsizetype afterEmojis = text.indexOf(QStringLiteral("\U0001F600\U0001F600|")) + 4;
    ASSERT_EQ(text[afterEmojis], u'|');
    EXPECT_TRUE(hasColor(afterEmojis, colors.cDim()));
    EXPECT_TRUE(hasColor(afterEmojis - 1, colors.themeColors().foreground));
}

// The caret's line decides about markers within a table in source form: the caret is on the
// header, so the asterisks in the body row hide. Bold text takes the palette's bold font, not the
// bold code font of a header.
TEST_F(TableStylerTest, InlineSpansInSourceCells)
{
    const QString text = QStringLiteral("| h | i |\n|---|---|\n| **x** | `c` |\n");
    render(text, 1); // the caret on the header line
    const qsizetype boldStart = text.indexOf(QStringLiteral("**x"));
    EXPECT_TRUE(isHidden(boldStart));
    EXPECT_TRUE(isHidden(boldStart + 1));
    EXPECT_EQ(*font(boldStart + 2), palette().boldFont());
    EXPECT_TRUE(isHidden(boldStart + 3));
    // Searching from the bold cell finds the c between the backticks in the same row.
    const qsizetype code = text.indexOf(u'c', boldStart);
    EXPECT_TRUE(hasColor(code, palette().cInlineCode()));
}

// The caret is at 0, outside the table, so the number of lines decides the form. With 2990 line
// breaks before the table it is a grid, with 3000 it is source, and it stays so at 6500.
TEST_F(TableStylerTest, LongNotesKeepEveryTableInSourceForm)
{
    const QString table = QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n");
    for (const auto& [lines, grid] : {std::pair{2990, true}, std::pair{3000, false}, std::pair{6500, false}}) {
        const QString text = QString(lines, u'\n') + table;
        render(text, 0);
        const qsizetype start = text.indexOf(u'|');
        EXPECT_EQ(bool(tableInfo(start)), grid) << lines;
        if (!grid) {
            EXPECT_EQ(*font(start + 2), bold(palette().codeFont())) << lines;
        }
    }
}

TEST_F(TableStylerTest, ATableWithoutRowsIsLeftUnstyled)
{
    // Two separator lines with no header or body, so there is nothing to make a grid of.
    const QString text = QStringLiteral("|---|\n\n|:-:|");
    StyleStore store(text, TextAttributes().set(AttributeKey::foreground, PaletteColor::white(0.5, 1)));
    const RenderPalette colors = palette();
    const RenderPass pass{store, text, text.size(), 0, {0, 0}, RenderTier::full, 1.0, 600, colors};
    // Takes away the dirty ranges the store may hold from its creation, so that the last check
    // sees what the styler marks.
    store.takeDirtyRanges();
    TableStyler::applyTableRendered({0, text.size()}, pass);
    EXPECT_EQ(store.runCount(), 1);
    EXPECT_FALSE(store.hasDirtyRanges());
}

// A keystroke elsewhere in the note leaves the grid as it was measured; an
// edit of the table or the caret moving in and out styles it anew.
TEST_F(TableStylerTest, TheGridIsMeasuredOncePerGridStyling)
{
    QString text = QStringLiteral("intro\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nclosing words\n");
    render(text, 0);
    const qsizetype start = text.indexOf(u'|');
    const std::shared_ptr<const TableInfo> first = tableInfo(start);
    ASSERT_TRUE(first);
    // The offsets are worked out once, before the first insertion. The text then grows by one per
    // turn, so the later ones fall slightly left of the place they were found at, still behind the
    // table.
    for (const qsizetype at : {qsizetype(0), text.indexOf(QStringLiteral("words")), text.size()}) {
        text.insert(at, u'z');
        target->textValue = text;
        target->caretValue = at + 1;
        renderer->render(*target);
        // The kept grid means something only in an incremental pass, so another kind of pass ends
        // the test.
        ASSERT_EQ(renderer->lastPassKind(), WYSIWYGRenderer::PassKind::incremental);
        EXPECT_EQ(tableInfo(text.indexOf(u'|')), first) << "after typing at " << at;
    }
    // Stays valid below, as the edit comes after the table's first pipe.
    const qsizetype moved = text.indexOf(u'|');

    target->caretValue = moved + 2; // into the table: source form
    renderer->render(*target);
    EXPECT_FALSE(tableInfo(moved));
    // The edit and the caret's move are seen by the renderer in one pass, which must build a new
    // TableInfo from the changed text.
    text.replace(moved + 2, 1, QStringLiteral("alpha"));
    target->textValue = text;
    target->caretValue = 0; // and out again, edited
    renderer->render(*target);
    const std::shared_ptr<const TableInfo> edited = tableInfo(moved);
    ASSERT_TRUE(edited);
    EXPECT_NE(edited, first);
    EXPECT_EQ(edited->headers.front(), QStringLiteral("alpha"));
}

// The renderer keeps each row's cells and their widths: styling the grid
// again after an edit in one row reads and measures that row again and no
// other, and the cells and widths are those a fresh renderer finds.
TEST_F(TableStylerTest, AnEditInOneRowMeasuresOnlyThatRowAgain)
{
    const QString text = QStringLiteral("x\n\n| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n| 5 | 6 |\n\ny");
    render(text, 0);
    ASSERT_TRUE(tableInfo(text.indexOf(u'|')));
    // Four rows for a table of five lines: the separator is neither read for cells nor measured.
    EXPECT_EQ(renderer->tableRowWidths().misses(), 4) << "the header and the three rows";
    EXPECT_EQ(renderer->tableRowCells().misses(), 4) << "the header and the three rows";

    QString edited = text;
    edited.replace(QStringLiteral("| 3 | 4 |"), QStringLiteral("| 3 | a much wider cell |"));
    target->textValue = edited;
    // The same renderer and target as before, with the caret still at 0, so the caches from the
    // first pass are in use.
    renderer->render(*target);
    const std::shared_ptr<const TableInfo> kept = tableInfo(edited.indexOf(u'|'));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bodyRows[1].last(), QStringLiteral("a much wider cell"));
    EXPECT_EQ(renderer->tableRowWidths().misses(), 5) << "only the edited row is measured again";
    EXPECT_GE(renderer->tableRowWidths().hits(), 3);
    EXPECT_EQ(renderer->tableRowCells().misses(), 5) << "only the edited row is read again";
    EXPECT_GE(renderer->tableRowCells().hits(), 3);

    // Replaces both the target and the renderer, so the caches start empty. The shared pointer in
    // kept holds the earlier TableInfo alive for the comparison.
    render(edited, 0);
    const std::shared_ptr<const TableInfo> fresh = tableInfo(edited.indexOf(u'|'));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(kept->idealColumnWidths, fresh->idealColumnWidths);
    EXPECT_EQ(kept->headers, fresh->headers);
    EXPECT_EQ(kept->bodyRows, fresh->bodyRows);
    // Shows that the edited cell really changed the width of its column.
    EXPECT_GT(kept->idealColumnWidths[1], measured(QStringLiteral("b"), bold(palette().tableFont())));
}

// The header has 2000 cells and the rows have two, so the column count comes from the header. The
// caret stands in "end", behind the table, which lets the grid form apply; 2001 ranges are the
// header and 2000 rows.
TEST_F(TableStylerTest, ThousandsOfRowsAndColumnsStyleWithoutFailing)
{
    QString text = QStringLiteral("|");
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral(" h%1 |").arg(i);
    text += u'\n' + QStringLiteral("|---").repeated(2000) + QStringLiteral("|\n");
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("| %1 | x |\n").arg(i);
    render(text + QStringLiteral("\nend"), text.size() + 2);
    const std::shared_ptr<const TableInfo> info = tableInfo(0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->columnCount, 2000);
    EXPECT_EQ(info->rowRanges.size(), 2001u);
    EXPECT_EQ(info->columnWidths(800).size(), 2000u);
}

// What a grid cell draws: the text after the markers are gone, and the
// style expected at chosen characters of it.
enum class Look { plain, bold, italic, boldItalic, code, strike, highlight, checked, unchecked };

// The offsets in looks count in shown, not in cell: for "a **b** c" the bold letter is at 2, where
// the source has an asterisk.
struct CellCase {
    const char16_t* cell;
    const char16_t* shown;
    std::vector<std::pair<qsizetype, Look>> looks;
};

class StyledCellTest : public RendererFixture, public testing::WithParamInterface<CellCase> {
protected:
    // Compares one character of a drawn cell with the palette. Bold and italic are the palette's
    // own fonts, so marked text leaves the cell font behind.
    bool looks(const StyleStore& string, qsizetype at, Look look, const RenderPalette& colors) const
    {
        const TextAttributes& attrs = string.attributes(at);
        const FontSpec* font = attrs.get<FontSpec>(AttributeKey::font);
        const PaletteColor* fg = attrs.get<PaletteColor>(AttributeKey::foreground);
        const PaletteColor* bg = attrs.get<PaletteColor>(AttributeKey::background);
        const int* strike = attrs.get<int>(AttributeKey::strikethroughStyle);
        const ThemePalette& theme = colors.themeColors();
        PaletteColor highlight = theme.highlight;
        // Highlight and strike take their theme colours with the opacity replaced, 0.3 and 1, so
        // comparing with the plain theme values would fail.
        highlight.a = 0.3;
        PaletteColor struck = theme.strike;
        struck.a = 1;
        const FontSpec code{RenderPalette::systemFixedFamily(), colors.baseFont().pixelSize - 1};
        switch (look) {
        case Look::plain:
            return *font == cellFont && *fg == cellColor && !bg && !strike;
        case Look::bold:
            return *font == colors.boldFont();
        case Look::italic:
            return *font == colors.italicFont();
        case Look::boldItalic:
            return *font == colors.boldItalicFont();
        case Look::code:
            return *font == code && *fg == colors.cInlineCode() && bg && *bg == colors.cInlineCodeBg();
        case Look::strike:
            return strike && *strike == 1 && *fg == struck;
        case Look::highlight:
            return bg && *bg == highlight;
        case Look::checked:
            return string.text()[at] == QChar(0x2611) && *fg == colors.cInlineCode();
        case Look::unchecked:
            return string.text()[at] == QChar(0x2610) && *fg == colors.themeColors().dim;
        }
        return false;
    }

    // Text without markers must come back in exactly this font and colour, which Look::plain
    // checks.
    const FontSpec cellFont{QStringLiteral("DejaVu Sans Mono"), 13};
    const PaletteColor cellColor = PaletteColor::rgba(0.9, 0.8, 0.7, 1);
};

// Calls the cell styler directly, without a note or renderer. The text is asserted first, because
// the offsets mean nothing if it differs.
TEST_P(StyledCellTest, PatternsInOrder)
{
    const CellCase& c = GetParam();
    const RenderPalette colors(*prefs, std::nullopt);
    const StyleStore string = TableStyler::styledCellString(QString::fromUtf16(c.cell), cellFont, cellColor, colors);
    ASSERT_EQ(string.text(), QString::fromUtf16(c.shown));
    for (const auto& [at, look] : c.looks)
        EXPECT_TRUE(looks(string, at, look, colors)) << string.text().toStdString() << " at " << at << " look "
                                                     << int(look);
}

// Markers vanish and boxes shrink from three characters to one, so in "[x] done" the d moves from
// 4 to 2. In "**a *b* c**" the inner letter ends up italic and not bold italic. An unclosed marker
// and "[-]" stay as written.
INSTANTIATE_TEST_SUITE_P(Cells, StyledCellTest, testing::Values(
    CellCase{u"plain", u"plain", {{0, Look::plain}, {4, Look::plain}}},
    CellCase{u"a **b** c", u"a b c", {{0, Look::plain}, {2, Look::bold}, {4, Look::plain}}},
    CellCase{u"*i*", u"i", {{0, Look::italic}}},
    CellCase{u"***bi***", u"bi", {{0, Look::boldItalic}, {1, Look::boldItalic}}},
    CellCase{u"`c`", u"c", {{0, Look::code}}},
    CellCase{u"~~s~~", u"s", {{0, Look::strike}}},
    CellCase{u"==h==", u"h", {{0, Look::highlight}}},
    CellCase{u"*a* **b**", u"a b", {{0, Look::italic}, {2, Look::bold}}},   // single and double apart
    CellCase{u"**a *b* c**", u"a b c", {{0, Look::bold}, {2, Look::italic}, {4, Look::bold}}},
    CellCase{u"`**x**`", u"x", {{0, Look::code}}},                          // bold before code
    CellCase{u"==~~x~~==", u"x", {{0, Look::strike}, {0, Look::highlight}}}, // nesting keeps both
    CellCase{u"**unclosed", u"**unclosed", {{0, Look::plain}}},
    CellCase{u"[x] done", u"☑ done", {{0, Look::checked}, {2, Look::plain}}},
    CellCase{u"[X] done", u"☑ done", {{0, Look::checked}}},
    CellCase{u"[ ] todo", u"☐ todo", {{0, Look::unchecked}}},
    CellCase{u"[-] maybe", u"[-] maybe", {{0, Look::plain}}},
    CellCase{u"**[x]** a", u"☑ a", {{0, Look::checked}}},
    CellCase{u"😀 *e*", u"😀 e", {{0, Look::plain}, {3, Look::italic}}},
    CellCase{u"", u"", {}}));

// A plain test on a parameterized fixture, so GetParam must not be used here. The code font
// follows the body size, set to 17, and not the 13 of the cell font passed in.
TEST_F(StyledCellTest, TheCodeFontIsOnePointBelowTheBody)
{
    prefs->setBodyFontSize(17);
    const StyleStore string = TableStyler::styledCellString(QStringLiteral("`c`"), cellFont, cellColor,
                                                            RenderPalette(*prefs, std::nullopt));
    const FontSpec* code = string.value<FontSpec>(0, AttributeKey::font);
    ASSERT_TRUE(code);
    EXPECT_DOUBLE_EQ(code->pixelSize, RenderPalette(*prefs, std::nullopt).baseFont().pixelSize - 1);
    EXPECT_EQ(code->weight, FontSpec::normalWeight);
    EXPECT_EQ(code->family, RenderPalette::systemFixedFamily());
}

} // namespace
