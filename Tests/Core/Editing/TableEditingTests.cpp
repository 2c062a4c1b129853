#include "CaretNotation.h"
#include "TableExtents.h"

#include "MirelNotesCore/Editing/TableCommands.h"
#include "MirelNotesCore/Editing/TableFormatter.h"
#include "MirelNotesCore/Editing/TableText.h"

#include <gtest/gtest.h>

using namespace TableEditing;

namespace {

enum class Extent { tokenizer, wholeText };

TableExtentAt lookup(const QString& text, Extent extent)
{
    return extent == Extent::tokenizer ? TableExtents::fromTokenizer(text) : TableExtents::wholeText(text);
}

std::optional<TextRange> caretTable(const CaretNotation::Marked& marked, Extent extent = Extent::tokenizer)
{
    return tableFullRange(marked.text, marked.selection.position, lookup(marked.text, extent));
}

// The lookup, the caret's column and the cell split.

TEST(TableTextTest, TheCaretsTableIsTheExtentHoldingItsCharacterOrTheLastOne)
{
    const QString text = QStringLiteral("intro\n\n| a | b |\n|---|---|\n| c | d |");
    const TableExtentAt extents = TableExtents::fromTokenizer(text);
    EXPECT_FALSE(tableFullRange(text, 2, extents));
    EXPECT_EQ(tableFullRange(text, 7, extents), (TextRange{7, text.size()}));
    EXPECT_EQ(tableFullRange(text, text.size(), extents), (TextRange{7, text.size()})); // the end: last character
    EXPECT_TRUE(isInTable(text, text.size(), extents));
    EXPECT_FALSE(isInTable(QString(), 0, extents));
    // An answer that does not hold the character is no table.
    const TableExtentAt stale = [](qsizetype) { return std::optional<TextRange>(TextRange{0, 3}); };
    EXPECT_FALSE(tableFullRange(text, 10, stale));
    EXPECT_FALSE(tableFullRange(text, 10, TableExtentAt()));
}

TEST(TableTextTest, TheColumnCountsThePipesBeforeTheCaretOnItsLine)
{
    const std::pair<const char16_t*, qsizetype> rows[] = {
        {u"‸| a | b |", 0}, {u"| a‸ | b |", 0}, {u"|‸ a | b |", 0}, {u"| a | b‸ |", 1},
        {u"| a | b |‸", 2}, {u"| x | y | z |\n| a | b | c‸", 2}, {u"a ‸b", 0},
    };
    for (const auto& [notation, column] : rows) {
        const auto marked = CaretNotation::parse(QString::fromUtf16(notation));
        EXPECT_EQ(currentColumnIndex(marked.text, marked.selection.position), column) << QString::fromUtf16(notation).toStdString();
    }
}

TEST(TableTextTest, CellsAreTrimmedPiecesBetweenUnescapedPipes)
{
    EXPECT_EQ(cells(u"| a | b |"), (QStringList{"a", "b"}));
    EXPECT_EQ(cells(u"  a | b  "), (QStringList{"a", "b"}));
    EXPECT_EQ(cells(u"| a |  |"), (QStringList{"a", ""}));   // one blank piece dropped at each end only
    EXPECT_EQ(cells(u"|a\\|b|\tc\t|"), (QStringList{"a\\|b", "c"}));
    EXPECT_EQ(cells(u"|"), QStringList());
    EXPECT_EQ(cells(u"| `x|y` |"), (QStringList{"`x", "y`"}));
}

TEST(TableTextTest, SeparatorRowsHoldADash)
{
    EXPECT_TRUE(isSeparatorRow(u"|---|:-:|"));
    EXPECT_TRUE(isSeparatorRow(u"  --- | --- "));
    EXPECT_FALSE(isSeparatorRow(u"| : | : |"));
    EXPECT_FALSE(isSeparatorRow(u"| a | - |"));
    EXPECT_FALSE(isSeparatorRow(u""));
}

// Re-alignment.

enum class Pass { automatic, forced };

struct FormatRow {
    const char16_t* before;
    Pass pass;
    const char16_t* after; // "not handled": the text stays
    Extent extent = Extent::tokenizer;
};

class TableFormatTest : public testing::TestWithParam<FormatRow> {};

TEST_P(TableFormatTest, RewritesTheCaretsTableOnlyWhenItLosesNothing)
{
    const FormatRow& row = GetParam();
    const auto marked = CaretNotation::parse(QString::fromUtf16(row.before));
    const auto extent = caretTable(marked, row.extent);
    const qsizetype caret = marked.selection.position;
    const TableFormatResult result = row.pass == Pass::automatic
        ? formatTableAtCursorIfNeeded(marked.text, caret, extent, TableAutoFormat::always, std::nullopt)
        : forceFormatTable(marked.text, caret, extent);
    EXPECT_EQ(CaretNotation::afterStep(marked.text, result.step), QString::fromUtf16(row.after));
    if (result.step) {
        EXPECT_EQ(result.step->replacements.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, TableFormatTest, testing::Values(
    // Widths are the widest cell, at least 3; the separator keeps its colons.
    FormatRow{u"| Na‸me | Qty |\n|-|:-:|\n| apple | 3 |\n", Pass::automatic,
              u"| Na‸me  | Qty |\n| ----- | :-: |\n| apple | 3   |\n"},
    FormatRow{u"| a | b | c‸ |\n|:-|-:|:-:|\n| long cell | x | y |\n", Pass::automatic,
              u"| a         | b   | c‸   |\n| :-------- | --: | :-: |\n| long cell | x   | y   |\n"},
    FormatRow{u"| a‸ |\n|-|\n", Pass::automatic, u"| a‸   |\n| --- |\n"},          // one column
    // A short row gets empty, padded cells; the caret keeps its row and cell.
    FormatRow{u"| Name | Qty |\n|---|---|\n| x‸ |\n", Pass::automatic,
              u"| Name | Qty |\n| ---- | --- |\n| x‸    |     |\n"},
    FormatRow{u"| a | b |\n|-|-|\n| cc‸c | d |\n| e | f |\n", Pass::automatic,
              u"| a   | b   |\n| --- | --- |\n| cc‸c | d   |\n| e   | f   |\n"},
    FormatRow{u"| a |‸ b |\n|-|-|\n", Pass::automatic, u"| a   | ‸b   |\n| --- | --- |\n"},
    // Characters, not code units: CJK, a joined emoji, a combining accent.
    FormatRow{u"‸| 漢字 | 👩\u200D💻 |\n|---|---|\n| e\u0301 | x |", Pass::automatic,
              u"‸| 漢字  | 👩\u200D💻   |\n| --- | --- |\n| e\u0301   | x   |"},
    // Blank lines of the extent and indentation are not carried over.
    FormatRow{u"| a‸ | b |\n\n|-|-|\n| c | d |\n", Pass::automatic, u"| a‸   | b   |\n| --- | --- |\n| c   | d   |\n",
              Extent::wholeText},
    FormatRow{u"  | a | b |\n  |-|-|\n  | c‸ | d |\n", Pass::automatic,
              u"| a   | b   |\n| --- | --- |\n| c‸   | d   |\n", Extent::wholeText},
    // A caret at a row's end stays at its end, in a table that grows or shrinks:
    // text typed at the end of a note that ends with a table lands there.
    FormatRow{u"intro\n\n| a | b |\n|-|-|\n| long | x |‸", Pass::automatic,
              u"intro\n\n| a    | b   |\n| ---- | --- |\n| long | x   |‸"},
    FormatRow{u"| a |          b |\n|-|-|\n| c |          d |‸", Pass::automatic,
              u"| a   | b   |\n| --- | --- |\n| c   | d   |‸"},
    // A last row without its closing pipe: the caret after its text stands in
    // its last cell, so what is typed next joins that cell, not a new column.
    FormatRow{u"| aaa | b |\n|-|-|\n| ccccccc | d‸", Pass::automatic,
              u"| aaa     | b   |\n| ------- | --- |\n| ccccccc | d‸   |"},
    FormatRow{u"| aaa | b |\n|-|-|\n| ccccccc | d  ‸", Pass::automatic,
              u"| aaa     | b   |\n| ------- | --- |\n| ccccccc | d‸   |"},
    FormatRow{u"a | b\n-|-\nccccccc | d‸", Pass::automatic,
              u"| a       | b   |\n| ------- | --- |\n| ccccccc | d‸   |"},
    FormatRow{u"| aaa | b |\n|-|-|\n| ccccccc‸", Pass::automatic,
              u"| aaa     | b   |\n| ------- | --- |\n| ccccccc‸ |     |"}));

INSTANTIATE_TEST_SUITE_P(AlignedTables, TableFormatTest, testing::Values(
    FormatRow{u"| a  | b |\n|:---|--:|\n| c‸  | d |\n", Pass::automatic, u"not handled"},
    FormatRow{u"| a  | b |\n|:---|--:|\n| c‸  | d |\n", Pass::forced, u"not handled"},
    // Offsets count code points: an emoji is one, as in the row below it.
    FormatRow{u"|😀‸|x|\n|-|-|\n|a|b|\n", Pass::automatic, u"not handled"},
    FormatRow{u"a ‸paragraph", Pass::automatic, u"not handled"}));

INSTANTIATE_TEST_SUITE_P(CellsWithoutAColumn, TableFormatTest, testing::Values(
    FormatRow{u"| a‸ | b |\n|---|---|\n| c | d | e |\n", Pass::automatic, u"not handled"},
    FormatRow{u"| a‸ | b |\n|---|---|\n| c | d | e |\n", Pass::forced,
              u"| a‸   | b   |\n| --- | --- |\n| c   | d   | e |\n"},
    FormatRow{u"| a\\|b‸ | c |\n|-|-|\n", Pass::automatic, u"not handled"},
    FormatRow{u"| a\\|b‸ | c |\n|-|-|\n", Pass::forced, u"| a\\|b‸ | c   |\n| ---- | --- |\n"},
    FormatRow{u"| `a|b`‸ | c |\n|-|-|-|\n", Pass::automatic, u"not handled"},
    FormatRow{u"| `a|b`‸ | c |\n|-|-|-|\n", Pass::forced, u"| `a  | b`‸  | c   |\n| --- | --- | --- |\n"},
    // Backtick runs of different lengths make no code span: the pipe after them is a cell's edge.
    FormatRow{u"| ``a`‸ | b |\n|-|-|\n", Pass::automatic, u"| ``a`‸ | b   |\n| ---- | --- |\n"}));

QString wideTable(int columns)
{
    QString header = QStringLiteral("|");
    QString separator = QStringLiteral("|");
    for (int i = 0; i < columns; ++i) {
        header += u'c' + QString::number(i) + u'|';
        separator += QStringLiteral("-|");
    }
    return header + u'\n' + separator + u'\n';
}

TEST(TableFormatTest, MoreThanFiftyColumnsAreLaidOutOnlyWhenAskedAndNoCellIsLost)
{
    const QString text = wideTable(52);
    const auto extent = tableFullRange(text, 0, TableExtents::wholeText(text));
    EXPECT_FALSE(formatTableAtCursorIfNeeded(text, 0, extent, TableAutoFormat::always, std::nullopt).step);
    const auto forced = forceFormatTable(text, 0, extent);
    ASSERT_TRUE(forced.step);
    const QStringList lines = forced.step->applied(text).split(u'\n');
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("| c0  | c1  |")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("| c48 | c49 | c50 | c51 |"))); // columns 51 and 52 unpadded
    EXPECT_EQ(cells(lines[0]).size(), 52);
    EXPECT_EQ(cells(lines[1]).size(), 52); // the separator's extra cells too
    // Fifty columns are still laid out automatically.
    const QString fifty = wideTable(50);
    EXPECT_TRUE(formatTableAtCursorIfNeeded(fifty, 0, tableFullRange(fifty, 0, TableExtents::wholeText(fifty)),
                                            TableAutoFormat::always, std::nullopt).step);
}

// Five hundred rows without their outer pipes, of ragged widths: every cell
// is kept, in its row, and the caret at the note's end stays in the last cell.
TEST(TableFormatTest, FiveHundredRaggedRowsWithoutPipesKeepEveryCellAndTheCaretInItsCell)
{
    QString text = QStringLiteral("name | value\n-|-");
    for (int row = 0; row < 500; ++row)
        text += QStringLiteral("\nitem %1 | %2").arg(row).arg(QString(row % 7 + 1, u'x'));
    const qsizetype caret = text.size();
    const auto extent = tableFullRange(text, caret, TableExtents::wholeText(text));
    const TableFormatResult result =
        formatTableAtCursorIfNeeded(text, caret, extent, TableAutoFormat::always, std::nullopt);
    ASSERT_TRUE(result.step);
    const QString laidOut = result.step->applied(text);
    const QStringList rows = laidOut.split(u'\n');
    ASSERT_EQ(rows.size(), 502);
    for (int row = 0; row < 500; ++row) {
        EXPECT_EQ(cells(rows[row + 2]), (QStringList{QStringLiteral("item %1").arg(row), QString(row % 7 + 1, u'x')}))
            << row;
    }
    const qsizetype newCaret = result.step->selection.position;
    EXPECT_TRUE(laidOut.first(newCaret).endsWith(QStringLiteral("\n| item 499 | xxx")));
    const QString typed = laidOut.first(newCaret) + QStringLiteral("XYZ") + laidOut.sliced(newCaret);
    EXPECT_EQ(cells(typed.split(u'\n').last()), (QStringList{QStringLiteral("item 499"), QStringLiteral("xxxXYZ")}));
}

TEST(TableFormatTest, ATableIsExaminedOncePerEntryOfTheCaret)
{
    const QString text = QStringLiteral("intro\n\n| a | b |\n|-|-|\n\nafter\n");
    const TableExtentAt extents = TableExtents::fromTokenizer(text);
    const auto table = tableFullRange(text, 8, extents);
    ASSERT_TRUE(table);
    // Entering: examined and rewritten, its start remembered.
    const auto entered = formatTableAtCursorIfNeeded(text, 8, table, TableAutoFormat::always, std::nullopt);
    EXPECT_TRUE(entered.step);
    EXPECT_EQ(entered.lastFormattedTableLocation, std::optional<qsizetype>(7));
    // Still inside the table examined last: nothing, even though unaligned.
    const auto staying = formatTableAtCursorIfNeeded(text, 18, table, TableAutoFormat::always, 7);
    EXPECT_FALSE(staying.step);
    EXPECT_EQ(staying.lastFormattedTableLocation, std::optional<qsizetype>(7));
    // Leaving every table forgets it; another table's start is a new entry.
    const auto left = formatTableAtCursorIfNeeded(text, 2, std::nullopt, TableAutoFormat::always, 7);
    EXPECT_EQ(left, (TableFormatResult{std::nullopt, std::nullopt}));
    EXPECT_TRUE(formatTableAtCursorIfNeeded(text, 8, table, TableAutoFormat::always, 40).step);
    // Switched off: nothing changes, nothing is remembered.
    EXPECT_EQ(formatTableAtCursorIfNeeded(text, 8, table, TableAutoFormat::never, 3),
              (TableFormatResult{std::nullopt, 3}));
    // The forced pass resets the entry and remembers the table.
    const auto forced = forceFormatTable(text, 8, table);
    EXPECT_TRUE(forced.step);
    EXPECT_EQ(forced.lastFormattedTableLocation, std::optional<qsizetype>(7));
}

// Cell moves.

struct MoveRow {
    const char16_t* before;
    bool forward;
    const char16_t* after;
};

class TableCellMoveTest : public testing::TestWithParam<MoveRow> {};

TEST_P(TableCellMoveTest, MovesTheCaretOnly)
{
    const MoveRow& row = GetParam();
    const CaretNotation::Marked marked = CaretNotation::parse(QString::fromUtf16(row.before));
    const QString& text = marked.text;
    const qsizetype caret = marked.selection.position;
    const auto step = row.forward ? tableNextCell(text, caret) : tablePrevCell(text, caret, caretTable(marked));
    EXPECT_EQ(CaretNotation::afterStep(text, step), QString::fromUtf16(row.after));
    if (step) {
        EXPECT_TRUE(step->replacements.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Next, TableCellMoveTest, testing::Values(
    MoveRow{u"| ‸a | b |", true, u"| a | ‸b |"},
    MoveRow{u"| a | b‸ |\n|---|---|\n| c | d |", true, u"| a | b |\n|---|---|\n| ‸c | d |"}, // skips the separator
    MoveRow{u"| a | b |\n| c | d‸ |\nafter", true, u"| a | b |\n| c | d |\nafter‸"},
    MoveRow{u"| c | d‸ |\nafter\nmore", true, u"| c | d |\nafter‸\nmore"},
    MoveRow{u"| c | d‸ |", true, u"| c | d |‸"},
    MoveRow{u"| c | d‸ |\n", true, u"| c | d |\n‸"},
    MoveRow{u"| a‸ |   | b |", true, u"| a | ‸  | b |"},         // a cell of spaces is a stop
    MoveRow{u"| a | ‸  | b |", true, u"| a |   | ‸b |"},
    MoveRow{u"| a‸ || b |", true, u"| a |‸| b |"},
    MoveRow{u"| a | b‸ |\n|   | c |", true, u"| a | b |\n| ‸  | c |"},
    MoveRow{u"| a | b |\ntext‸ more", true, u"not handled"},
    MoveRow{u"| a | b |‸", true, u"not handled"}));

INSTANTIATE_TEST_SUITE_P(Previous, TableCellMoveTest, testing::Values(
    MoveRow{u"| a | b‸ |", false, u"| a | ‸b |"},
    MoveRow{u"| a | ‸b |", false, u"| ‸a | b |"},
    MoveRow{u"| ‸a | b |\n|---|---|", false, u"| ‸a | b |\n|---|---|"}, // the table's first cell: stays
    MoveRow{u"| a | b |\n|---|---|\n| ‸c | d |", false, u"| a | ‸b |\n|---|---|\n| c | d |"}, // over the separator
    MoveRow{u"| a | b |\n|---|---|\n| c | d |\n|‸ e | f |", false, u"| a | b |\n|---|---|\n| c | ‸d |\n| e | f |"},
    MoveRow{u"| a | b |\n|---|---|\n| c |   |\n‸| e | f |", false, u"| a | b |\n|---|---|\n| c | ‸  |\n| e | f |"},
    MoveRow{u"a | b\n-|-\nc | d\n  ‸e | f", false, u"a | b\n-|-\nc | ‸d\n  e | f"}, // no outer pipes
    MoveRow{u"| a \\| b |\n|---|\n| ‸c |", false, u"| ‸a \\| b |\n|---|\n| c |"}, // an escaped pipe
    MoveRow{u"intro\n\n| ‸a | b |\n|---|---|", false, u"intro\n\n| ‸a | b |\n|---|---|"},
    MoveRow{u"| a |\n| ‸b |", false, u"not handled"},             // no table: never the line above
    MoveRow{u"a | b |\n|  ‸c |", false, u"not handled"},
    MoveRow{u"| ab | c‸d |", false, u"| ab | ‸cd |"},
    MoveRow{u"‸", false, u"not handled"}));

// Row and column commands.

struct EditRow {
    const char16_t* before;
    std::optional<EditStep> (*command)(const QString&, qsizetype, std::optional<TextRange>);
    const char16_t* after;
};

std::optional<EditStep> addRow(const QString& t, qsizetype c, std::optional<TextRange>) { return tableAddRow(t, c); }
std::optional<EditStep> addRowAbove(const QString& t, qsizetype c, std::optional<TextRange>) { return tableAddRowAbove(t, c); }

class TableEditTest : public testing::TestWithParam<EditRow> {};

TEST_P(TableEditTest, ChangesTheTableInOneStep)
{
    const EditRow& row = GetParam();
    const auto marked = CaretNotation::parse(QString::fromUtf16(row.before));
    const auto step = row.command(marked.text, marked.selection.position, caretTable(marked));
    EXPECT_EQ(CaretNotation::afterStep(marked.text, step), QString::fromUtf16(row.after));
    if (!step)
        return;
    // One replacement per changed line, the last line first.
    for (size_t i = 1; i < step->replacements.size(); ++i)
        EXPECT_GT(step->replacements[i - 1].from, step->replacements[i].from);
}

INSTANTIATE_TEST_SUITE_P(Rows, TableEditTest, testing::Values(
    EditRow{u"| a‸ | b |\n|---|---|", addRow, u"| a | b |\n| ‸ |  |\n|---|---|"},
    EditRow{u"| a | b |\n|---|---|\n| c | d‸ |", addRow, u"| a | b |\n|---|---|\n| c | d |\n| ‸ |  |"},
    EditRow{u"a ‸| b", addRow, u"not handled"},
    EditRow{u"| a | b |\n|--‸-|---|\n| c | d |", addRow, u"| a | b |\n|---|---|\n| ‸ |  |\n| c | d |"},
    EditRow{u"| a‸ | b |\n|---|---|", addRowAbove, u"| ‸ |  |\n| a | b |\n|---|---|"},
    EditRow{u"| a | b |\n| c‸ | d |", addRowAbove, u"| a | b |\n| ‸ |  |\n| c | d |"},
    EditRow{u"| a | b |\n|-‸--|---|\n| c | d |\n| e | f |\n", tableDeleteRow, u"not handled"},
    EditRow{u"| a‸ | b |\n|---|---|\n| c | d |\n", tableDeleteRow, u"not handled"},
    EditRow{u"| a | b |\n|---|---|\n| c‸ | d |\n| e | f |\n", tableDeleteRow, u"| a | b |\n|---|---|\n‸| e | f |\n"},
    EditRow{u"| a | b |\n|---|---|\n| c‸ | d |", tableDeleteRow, u"| a | b |\n|---|---|\n‸"},
    EditRow{u"text‸\n\n| a | b |\n|---|---|\n", tableDeleteRow, u"not handled"}));

INSTANTIATE_TEST_SUITE_P(Columns, TableEditTest, testing::Values(
    EditRow{u"| a‸ | b |\n|---|---|\n| c | d |\n", tableAddColumnLeft, u"|   | a | b |\n|---|---|---|\n|   | c | d |\n"},
    EditRow{u"| a‸ | b |\n|---|---|\n| c | d |\n", tableAddColumnRight, u"| a    || b |\n|------||---|\n| c    || d |\n"},
    EditRow{u"| a | b‸ |\n|---|---|\n| c | d |\n", tableAddColumnLeft, u"| a |   | b |\n|---|---|---|\n| c |   | d |\n"},
    EditRow{u"| a | b‸ |\n|---|---|\n| c | d |\n", tableAddColumnRight, u"| a | b    ||\n|---|------||\n| c | d    ||\n"},
    EditRow{u"| a | b |\n|---|-‸--|\n| c | d |\n", tableDeleteColumn, u"| a |\n|---|\n| c |\n"},
    EditRow{u"| a | b‸ |\n|---|---|\n| c |\n", tableDeleteColumn, u"| a |\n|---|\n| c |\n"},   // a short row is left alone
    EditRow{u"| a‸ |\n|---|\n", tableDeleteColumn, u"|\n|\n"},
    EditRow{u"| a | b |\n|-‸--|---|\n| c | d |\n", tableAddColumnLeft, u"|   | a | b |\n|---|---|---|\n|   | c | d |\n"},
    EditRow{u"| a‸ | b |\n|---|---|\n| c | d |\n", tableDeleteColumn, u"| b |\n|---|\n| d |\n"},
    EditRow{u"| a | b |‸\n|---|---|\n", tableAddColumnRight, u"not handled"},
    EditRow{u"text‸\n\n| a | b |\n|---|---|\n", tableAddColumnLeft, u"not handled"}));

// Hostile input: long rows, long tables, every function inside the text.

TEST(TableEditingBadInputTest, RowsOfThousandsOfPipesAndLongTablesStayInsideTheText)
{
    const QString row = QStringLiteral("|").repeated(5000) + u'\n';
    const QString text = row + QStringLiteral("|-|\n") + QStringLiteral("| a | b |\n").repeated(20000);
    const auto extent = tableFullRange(text, 10, TableExtents::wholeText(text));
    const auto forced = forceFormatTable(text, 10, extent);
    ASSERT_TRUE(forced.step);
    EXPECT_EQ(cells(forced.step->applied(text).section(u'\n', 0, 0)).size(), cells(row).size());
    const auto column = tableAddColumnRight(text, 2500, extent);
    ASSERT_TRUE(column);
    EXPECT_EQ(column->replacements.size(), 1u); // only the first row has pipe 2500
    EXPECT_TRUE(tableNextCell(text, 2500));
    EXPECT_TRUE(tableAddRow(text, 2500));
}

} // namespace

// Where a typed character goes: outside the outer pipes of a row that has all
// the header's cells, into that row's nearest cell; anywhere else, the caret.

struct TypingRow {
    const char16_t* before;
    const char16_t* place; // "not handled": the caret
};

class TableTypingTest : public testing::TestWithParam<TypingRow> {};

TEST_P(TableTypingTest, ACharacterOutsideAFullRowsPipesGoesIntoItsNearestCell)
{
    const TypingRow& row = GetParam();
    const auto marked = CaretNotation::parse(QString::fromUtf16(row.before));
    const std::optional<qsizetype> place =
        typingPlaceInTable(marked.text, marked.selection.position, caretTable(marked));
    const QString expected = QString::fromUtf16(row.place);
    if (expected == QStringLiteral("not handled")) {
        EXPECT_FALSE(place) << *place;
        return;
    }
    const auto at = CaretNotation::parse(expected);
    ASSERT_EQ(at.text, marked.text);
    EXPECT_EQ(place, std::optional(at.selection.position));
}

INSTANTIATE_TEST_SUITE_P(Typing, TableTypingTest, testing::Values(
    // The last row a click below the table closed, at the note's end.
    TypingRow{u"| aaa     | b   |\n| ------- | --- |\n| ccccccc | d   |‸",
              u"| aaa     | b   |\n| ------- | --- |\n| ccccccc | d‸   |"},
    TypingRow{u"| a | b |\n|-|-|\n| c | d |  ‸", u"| a | b |\n|-|-|\n| c | d‸ |  "},  // blanks after the pipe
    TypingRow{u"| a | b |\n|-|-|\n| c | d |‸\n\nafter", u"| a | b |\n|-|-|\n| c | d‸ |\n\nafter"},
    TypingRow{u"| a | b |‸\n|-|-|\n| c | d |", u"| a | b‸ |\n|-|-|\n| c | d |"},  // the header
    TypingRow{u"| a | b |\n|-|-|\n| c | d | e |‸", u"| a | b |\n|-|-|\n| c | d | e‸ |"},  // more cells than the header
    TypingRow{u"a | b\n-|-\nc | d |‸", u"a | b\n-|-\nc | d‸ |"},           // no outer pipes on the header
    // An empty last cell: one space after its pipe, as Tab stops there.
    TypingRow{u"| a | b |\n|-|-|\n| c |   |‸", u"| a | b |\n|-|-|\n| c | ‸  |"},
    TypingRow{u"| a | b |\n|-|-|\n| c ||‸", u"| a | b |\n|-|-|\n| c |‸|"},
    // A row still short of the header's cells takes the next cell there.
    TypingRow{u"| a | b |\n|-|-|\n| c |‸", u"not handled"},
    TypingRow{u"| a | b |\n|-|-|\n| c | d‸", u"not handled"},                // no closing pipe
    TypingRow{u"| a | b |\n|-|-|\n| c | d‸ |", u"not handled"},              // inside the last cell
    TypingRow{u"| a | b |\n|-|-|\n| c | d \\|‸", u"not handled"},            // an escaped pipe closes nothing
    TypingRow{u"| a | b |\n|-|-|\n| c | d |‸ e", u"not handled"},            // text after the caret
    TypingRow{u"| a | b |\n|-|-|\n| c | d |\n‸", u"not handled"},            // the line after the table
    TypingRow{u"x |‸\n\n| a | b |\n|-|-|", u"not handled"},                  // outside any table
    // Before the opening pipe: the first cell, before its text.
    TypingRow{u"‸| a | b |\n|-|-|", u"| ‸a | b |\n|-|-|"},
    TypingRow{u"| a | b |\n|-|-|\n‸  | c | d |", u"| a | b |\n|-|-|\n  | ‸c | d |"},
    TypingRow{u"| a | b |\n|-|-|\n ‸|   | d |", u"| a | b |\n|-|-|\n | ‸  | d |"},
    TypingRow{u"| a | b |\n|-|-|\n‸| c |", u"not handled"},
    TypingRow{u"| a | b |\n|-|-|\n| ‸c | d |", u"not handled"},
    TypingRow{u"a | b\n-|-\n‸c | d", u"not handled"}));                       // already in the first cell
