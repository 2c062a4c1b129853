/*
 * Checks the cache that splits table lines into cells: its answers equal those of
 * TableCells::parseCells, and its counters show when a line was read or found. Lines are known by
 * their text, and the capacity is counted in characters, with the least recently used line dropped
 * first.
 */
#include "MirelNotes/Renderer/TableRowCells.h"

#include "MirelNotesCore/Rendering/TableCells.h"

#include <gtest/gtest.h>

namespace {

// Each line read through the cache gives the cells the table reader gives,
// the first time and from the cache.
TEST(TableRowCells, GivesTheCellsTheTableReaderGives)
{
    const QStringList lines{QStringLiteral("| a | b |"),
                            QStringLiteral("a||b"),
                            QStringLiteral("|"),
                            QStringLiteral("| ragged | row | with | more |"),
                            QStringLiteral("| escaped \\| pipe | `code | span` |"),
                            QStringLiteral("|\t tabs\t| \u00a0spaces\u3000 |"),
                            QStringLiteral("| :--- | ---: |"),
                            QStringLiteral("| \U0001F600 | é |")};
    TableRowCells rows;
    for (int round = 0; round < 2; ++round) {
        for (const QString& line : lines)
            EXPECT_EQ(rows.cells(line), TableCells::parseCells(line)) << qPrintable(line) << " round " << round;
    }
    // The eight lines differ, so the first round misses eight times and the second finds all
    // eight.
    EXPECT_EQ(rows.misses(), lines.size());
    EXPECT_EQ(rows.hits(), lines.size());
}

// A line that changes by one character is read again; the others stay.
TEST(TableRowCells, AnEditedLineIsReadAgain)
{
    // The three texts are "| 1 | 2 | 3 |", the same with 27, and that with a fourth cell: three
    // misses. The slice at the end equals the second text from another buffer and is the one hit.
    TableRowCells rows;
    QString line = QStringLiteral("| 1 | 2 | 3 |");
    EXPECT_EQ(rows.cells(line), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    line.insert(line.indexOf(u'2') + 1, u'7');
    EXPECT_EQ(rows.cells(line), (QStringList{QStringLiteral("1"), QStringLiteral("27"), QStringLiteral("3")}));
    line.replace(QStringLiteral("| 3 |"), QStringLiteral("| 3 | 4 |"));
    EXPECT_EQ(rows.cells(line).size(), 4);
    EXPECT_EQ(rows.misses(), 3);
    EXPECT_EQ(rows.hits(), 0);
    EXPECT_EQ(rows.cells(QStringView(u"xx| 1 | 27 | 3 |").sliced(2)),
              (QStringList{QStringLiteral("1"), QStringLiteral("27"), QStringLiteral("3")}))
        << "a line is known by its text, wherever it stands";
    EXPECT_EQ(rows.hits(), 1);
}

TEST(TableRowCells, KeepsTheRecentLinesUpToItsCharacters)
{
    const QString first = QStringLiteral("|a|b|");
    const QString second = QStringLiteral("|c|d|");
    const QString third = QStringLiteral("|e|f|");
    // Room for ten characters, two lines of five. The third line therefore pushes out second,
    // which was used before first.
    TableRowCells rows(2 * first.size());
    rows.cells(first);
    rows.cells(second);
    rows.cells(first); // first is now the most recent
    rows.cells(third);
    EXPECT_EQ(rows.rows(), 2);
    EXPECT_EQ(rows.characters(), 2 * first.size());
    const qsizetype misses = rows.misses();
    rows.cells(first);
    EXPECT_EQ(rows.misses(), misses) << "the most recent lines stay";
    rows.cells(second);
    EXPECT_EQ(rows.misses(), misses + 1) << "the least recent went";

    // 41 characters against a capacity of ten: the line stays and all others go.
    const QString wide = QStringLiteral("|w").repeated(20) + u'|';
    EXPECT_EQ(rows.cells(wide).size(), 20) << "a line past the capacity is kept alone";
    EXPECT_EQ(rows.rows(), 1);
    EXPECT_EQ(rows.characters(), wide.size());
}

} // namespace
