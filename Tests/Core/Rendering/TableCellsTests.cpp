/*
 * Checks how TableCells reads Markdown table lines: splitting a line into cells, recognising
 * separator lines, and reading a whole range into headers, body rows and their text ranges. The
 * two parameterized suites feed single lines to parseCells and isSeparatorLine. The remaining
 * tests run readLines over full texts, compare separatorRanges with it, and cover empty tables,
 * ranges that do not fit the text, and large input.
 */
#include "MirelNotesCore/Rendering/TableCells.h"

#include <gtest/gtest.h>

namespace {

struct CellsRow {
    const char16_t* line;
    // An empty list means the line has no cells at all, which differs from a list holding one
    // empty string, a single empty cell.
    std::vector<const char16_t*> cells;
};

class ParseCellsTest : public testing::TestWithParam<CellsRow> {};

TEST_P(ParseCellsTest, SplitsAtEveryUnescapedPipe)
{
    const CellsRow& row = GetParam();
    QStringList expected;
    for (const char16_t* cell : row.cells)
        expected.append(QString::fromUtf16(cell));
    EXPECT_EQ(TableCells::parseCells(QString::fromUtf16(row.line)), expected);
}

// Cells are trimmed, and an empty piece is dropped only at the two ends of the line. "a | b |"
// splits into "a", "b" and "", and loses the last; "|||" splits into four empty pieces and keeps
// the inner two.
INSTANTIATE_TEST_SUITE_P(Lines, ParseCellsTest, testing::Values(
    CellsRow{u"| a | b |", {u"a", u"b"}},
    CellsRow{u"a | b", {u"a", u"b"}},                        // without outer pipes
    CellsRow{u"| a | b", {u"a", u"b"}},
    CellsRow{u"a | b |", {u"a", u"b"}},
    CellsRow{u"| a || b |", {u"a", u"", u"b"}},              // an empty cell inside
    CellsRow{u"| a |  | b |", {u"a", u"", u"b"}},
    CellsRow{u"|", {}},
    CellsRow{u"", {}},
    CellsRow{u"||", {u""}},                                  // first and last dropped, one remains
    CellsRow{u"|||", {u"", u""}},
    CellsRow{u"  |  ", {}},
    CellsRow{u"a", {u"a"}},
    CellsRow{u"|\ta\t|\u00a0b\u3000|", {u"a", u"b"}},        // tabs and Unicode spaces
    CellsRow{u"| a\u2028 | b |", {u"a\u2028", u"b"}},        // a line separator is not trimmed
    CellsRow{u"| a\\| b |", {u"a| b"}},                       // an escaped pipe is the cell's text
    CellsRow{u"| a1 \\| q1 | b1 |", {u"a1 | q1", u"b1"}},
    CellsRow{u"| a\\\\| b |", {u"a\\\\", u"b"}},                // an escaped backslash escapes no pipe
    CellsRow{u"| \\*a\\* | b\\ |", {u"\\*a\\*", u"b\\"}},      // other escapes are the styling's
    CellsRow{u"| \U0001F600 | x |", {u"\U0001F600", u"x"}},
    CellsRow{u"| **b** | `c` |", {u"**b**", u"`c`"}}));

struct SeparatorRow {
    const char16_t* line;
    bool separator;
};

class SeparatorLineTest : public testing::TestWithParam<SeparatorRow> {};

TEST_P(SeparatorLineTest, DashesColonsPipesAndSpaces)
{
    EXPECT_EQ(TableCells::isSeparatorLine(QString::fromUtf16(GetParam().line)), GetParam().separator)
        << QString::fromUtf16(GetParam().line).toStdString();
}

// After trimming, a line needs at least one dash and may hold only dashes, colons, pipes and plain
// spaces. Cells are not checked one by one, so a lone "-" without any pipe passes.
INSTANTIATE_TEST_SUITE_P(Lines, SeparatorLineTest, testing::Values(
    SeparatorRow{u"|---|---|", true},
    SeparatorRow{u"| :-- | --: | :-: |", true},
    SeparatorRow{u":-:", true},
    SeparatorRow{u"-", true},
    SeparatorRow{u"  |---|  \t", true},                      // trimmed around
    SeparatorRow{u"|---|\f", true},                          // any white space at the ends
    SeparatorRow{u":", false},                               // no "-"
    SeparatorRow{u"|:|", false},
    SeparatorRow{u"", false},
    SeparatorRow{u"   ", false},
    SeparatorRow{u"|-\t-|", false},                          // a tab inside is not allowed
    SeparatorRow{u"|-a-|", false},
    SeparatorRow{u"|=-|", false},
    SeparatorRow{u"-\u0301", false}));                       // a dash with a mark is another character

TEST(TableCells, ReadsHeaderRowsSeparatorsAndBlankLines)
{
    const QString text = QStringLiteral("before\n| a | b |\n|---|---|\n\n| 1 | 2 | 3 |\n| 4 |\nafter\n");
    // The range starts at the first pipe, offset 7, and ends where "after" starts, offset 48, so
    // the lines around the table stay out of the reading.
    const qsizetype start = text.indexOf(u'|');
    const qsizetype end = text.indexOf(QStringLiteral("after"));
    const TableCells::Lines lines = TableCells::readLines(text, {start, end});
    EXPECT_EQ(lines.headers, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_EQ(lines.bodyRows.size(), 2);
    EXPECT_EQ(lines.bodyRows[0], (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(lines.bodyRows[1], QStringList{QStringLiteral("4")});
    // The count comes from the widest row, here the first body row with 3 cells, and not from the
    // header with 2. Short rows are not padded: the last keeps its single cell.
    EXPECT_EQ(lines.columnCount, 3);
    const qsizetype row2 = text.indexOf(QStringLiteral("| 1"));
    const qsizetype row3 = text.indexOf(QStringLiteral("| 4"));
    // Each range includes the line's newline: the header "| a | b |" is 9 characters long and
    // covers 10. The blank line appears in neither list of ranges.
    EXPECT_EQ(lines.rowRanges, (std::vector<TextRange>{{start, start + 10}, {row2, row2 + 14}, {row3, row3 + 6}}));
    EXPECT_EQ(lines.separatorRanges, (std::vector<TextRange>{{start + 10, start + 20}}));
    EXPECT_FALSE(lines.isEmpty());
}

// Reading the separators alone finds the lines reading the whole table does.
TEST(TableCells, SeparatorsAloneMatchTheWholeReading)
{
    // The ranges are awkward on purpose: 40 cuts the last row of a 43 character text, {-3, 100}
    // overshoots on both sides, and {3, 1} is reversed. Both readings must treat them alike.
    const struct {
        QString text;
        TextRange range;
    } cases[] = {
        {QStringLiteral("| a | b |\n|---|---|\n\n| 1 | 2 |\n|:-:|\n| 3 |\n"), {0, 40}},
        {QStringLiteral("before\n| a |\n|---|\n"), {7, 19}},
        {QStringLiteral("|---|\n|---|\n"), {-3, 100}},
        {QStringLiteral("| a |\n| b |\n"), {0, 12}},
        {QStringLiteral("|a|"), {3, 1}},
    };
    for (const auto& c : cases) {
        const std::vector<TextRange> expected = TableCells::readLines(c.text, c.range).separatorRanges;
        EXPECT_EQ(TableCells::separatorRanges(c.text, c.range), expected) << c.text.toStdString();
    }
    // Guards against two empty lists passing as equal. The first text has separators at [10,20)
    // and [31,37), the second of them between body rows.
    EXPECT_EQ(TableCells::separatorRanges(cases[0].text, cases[0].range).size(), 2u);
}

TEST(TableCells, LinesWithoutCellsOrRowsAreEmpty)
{
    // The first text has only separators, the second only rows without cells, and the third only
    // blank lines. All count as empty, since a table needs at least one column.
    for (const QString& text : {QStringLiteral("|---|\n|:-:|\n"), QStringLiteral("|\n|\n"), QStringLiteral("\n\n")}) {
        const TableCells::Lines lines = TableCells::readLines(text, {0, text.size()});
        EXPECT_TRUE(lines.isEmpty()) << text.toStdString();
        EXPECT_EQ(lines.columnCount, 0);
    }
    // A row of one lone pipe is a row with no cells: rows but no columns.
    const QString lonePipe = QStringLiteral("|\n");
    EXPECT_EQ(TableCells::readLines(lonePipe, {0, 2}).rowRanges.size(), 1u);
}

TEST(TableCells, ARangeBeyondTheTextIsClipped)
{
    const QString text = QStringLiteral("|a|");
    const TableCells::Lines lines = TableCells::readLines(text, {-5, 100});
    EXPECT_EQ(lines.headers, QStringList{QStringLiteral("a")});
    EXPECT_EQ(lines.rowRanges, (std::vector<TextRange>{{0, 3}}));
    // A reversed range reads as an empty table.
    EXPECT_TRUE(TableCells::readLines(text, {3, 1}).isEmpty());
}

// Thousands of columns and rows are read in one linear walk.
TEST(TableCells, ThousandsOfRowsAndColumns)
{
    QString wide = QStringLiteral("|");
    for (int i = 0; i < 5000; ++i)
        wide += QStringLiteral(" c%1 |").arg(i);
    // The separator has one column against 5000 in the header. It is still taken as a separator,
    // because the column counts are not compared.
    QString text = wide + u'\n' + QStringLiteral("|---|\n");
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("| r%1 | x |\n").arg(i);
    const TableCells::Lines lines = TableCells::readLines(text, {0, text.size()});
    // The body rows have two cells each, so the width comes from the header alone.
    EXPECT_EQ(lines.columnCount, 5000);
    EXPECT_EQ(lines.bodyRows.size(), 3000);
    // The final row is checked by its content, which shows that the rows stay in order up to the
    // end.
    EXPECT_EQ(lines.bodyRows.back().front(), QStringLiteral("r2999"));
}

} // namespace
