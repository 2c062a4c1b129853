/*
 * Checks the figures that DiffListSummary draws from a list of diff rows: how many changes lie
 * above and below the rows on screen, which row to jump to, and the short texts of rows and pills.
 * Diffs are written as strings with one character for each row, so a position in the string is the
 * row index that the functions return.
 */
#include "MirelNotes/HistoryPanels/DiffListSummary.h"

#include <gtest/gtest.h>

namespace {

using Kind = DiffEntry::Kind;

// '+' is added, '-' removed and '~' a separator; every other character, such as '.', is context.
// Only the kind is set, because the counts and targets are expected to depend on nothing else.
std::vector<DiffEntry> summaryRowsOf(const QString& kinds)
{
    std::vector<DiffEntry> rows;
    for (QChar k : kinds) {
        DiffEntry entry;
        entry.kind = k == QLatin1Char('+') ? Kind::added
                     : k == QLatin1Char('-') ? Kind::removed
                     : k == QLatin1Char('~') ? Kind::separator
                                             : Kind::context;
        rows.push_back(entry);
    }
    return rows;
}

// The visible rows are given as first and last index, both included. No value means that it isn't
// known what is on screen.
struct SummaryCase {
    const char* rows;
    std::optional<VisibleDiffRows> visible;
    qint64 above;
    qint64 below;
    std::optional<qsizetype> lastAbove;
    std::optional<qsizetype> firstBelow;
};

// In the first case rows 4 and 5 are visible. The changes at 0 and 1 lie above, so the count is 2
// and the nearest is 1; the one at 7 lies below. A last index past the end is allowed: 9 to 20
// over ten rows still finds three changes above. When the first index is past the end too, as with
// 5 to 6 over three rows, nothing is counted at all.
TEST(DiffListSummary, CountsAndTargetsFollowTheRowsOnScreen)
{
    //                        0123456789
    const SummaryCase cases[] = {
        {"+-..~..+..", VisibleDiffRows{4, 5}, 2, 1, 1, 7},
        {"+-..~..+..", VisibleDiffRows{0, 9}, 0, 0, std::nullopt, std::nullopt},
        {"+-..~..+..", std::nullopt, 0, 0, std::nullopt, std::nullopt},
        {"..+.+...-.", VisibleDiffRows{6, 7}, 2, 1, 4, 8},
        {"..+.+...-.", VisibleDiffRows{9, 20}, 3, 0, 8, std::nullopt},
        {"....", VisibleDiffRows{1, 2}, 0, 0, std::nullopt, std::nullopt},
        {"", VisibleDiffRows{0, 0}, 0, 0, std::nullopt, std::nullopt},
        {"+.+", VisibleDiffRows{5, 6}, 0, 0, std::nullopt, std::nullopt},
    };
    for (const SummaryCase& c : cases) {
        const std::vector<DiffEntry> rows = summaryRowsOf(QString::fromLatin1(c.rows));
        EXPECT_EQ(DiffListSummary::aboveCount(rows, c.visible), c.above) << c.rows;
        EXPECT_EQ(DiffListSummary::belowCount(rows, c.visible), c.below) << c.rows;
        EXPECT_EQ(DiffListSummary::lastChangeAbove(rows, c.visible), c.lastAbove) << c.rows;
        EXPECT_EQ(DiffListSummary::firstChangeBelow(rows, c.visible), c.firstBelow) << c.rows;
    }
}

// Row 2 is a separator and is passed over, so the answer is 4, the removed row. A list without
// changes gives no index.
TEST(DiffListSummary, FirstChangeSkipsContextAndSeparators)
{
    EXPECT_EQ(DiffListSummary::firstChange(summaryRowsOf(QStringLiteral("..~.-+"))), 4);
    EXPECT_EQ(DiffListSummary::firstChange(summaryRowsOf(QStringLiteral("..~.."))), std::nullopt);
}

TEST(DiffListSummary, RowTexts)
{
    EXPECT_EQ(DiffListSummary::separatorText(1), QStringLiteral("\u00B7\u00B7\u00B7 1 unchanged line \u00B7\u00B7\u00B7"));
    EXPECT_EQ(DiffListSummary::separatorText(12),
              QStringLiteral("\u00B7\u00B7\u00B7 12 unchanged lines \u00B7\u00B7\u00B7"));
    EXPECT_EQ(DiffListSummary::lineNumberText(42), QStringLiteral("42"));
    EXPECT_EQ(DiffListSummary::lineNumberText(std::nullopt), QString());
    // Markers are three characters wide for each kind, so context rows line up with changed ones.
    EXPECT_EQ(DiffListSummary::markerText(Kind::context), QStringLiteral("   "));
    EXPECT_EQ(DiffListSummary::markerText(Kind::added), QStringLiteral(" + "));
    EXPECT_EQ(DiffListSummary::markerText(Kind::removed), QStringLiteral(" - "));
    EXPECT_EQ(DiffListSummary::pillText(3, true), QStringLiteral("3 above"));
    EXPECT_EQ(DiffListSummary::pillText(1, false), QStringLiteral("1 below"));
}

} // namespace
