/*
 * Checks the arithmetic behind jumping between diff marks: stepping through them by index, turning
 * a line number into a text offset, and sorting marks into those above and below the visible
 * lines. Everything is called as a plain function on literal values, so no view is needed.
 */
#include "MirelNotesCore/Navigator/DiffNavigation.h"

#include <gtest/gtest.h>

namespace {

using M = GutterMark;

const GutterMarks example{{3, M::added()}, {10, M::deleted({QStringLiteral("a"), QStringLiteral("b")})},
                          {30, M::changed()}, {50, M::added()}};

// With no current index, forward starts at the first mark and backward at the last. A lone mark
// leads back to itself, and a count of zero gives no index.
TEST(DiffNavigation, JumpsWrapAtBothEnds)
{
    struct Row {
        qsizetype count;
        std::optional<qint64> current;
        bool forward;
        std::optional<qint64> expected;
    };
    const std::vector<Row> rows{
        {3, std::nullopt, true, 0}, {3, 0, true, 1}, {3, 2, true, 0}, {3, std::nullopt, false, 2},
        {3, 0, false, 2},           {3, 1, false, 0}, {0, std::nullopt, true, std::nullopt}, {1, 0, true, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DiffNavigation::nextIndex(row.count, row.current, row.forward), row.expected);
}

TEST(DiffNavigation, LineStartOffsets)
{
    const QString text = QStringLiteral("ab\ncd\n\nef");
    const std::vector<std::pair<qint64, qsizetype>> rows{{1, 0}, {2, 3}, {3, 6}, {4, 7}, {5, 7}, {99, 7}, {0, 0}};
    for (const auto& [line, offset] : rows)
        EXPECT_EQ(DiffNavigation::lineStartOffset(text, line), offset) << line;
    // The final newline opens an empty second line, which starts at offset 2, the end of the text.
    EXPECT_EQ(DiffNavigation::lineStartOffset(QStringLiteral("x\n"), 5), 2);
}

TEST(DiffNavigation, CountsKindsAndNearestAroundTheVisibleLines)
{
    const VisibleLines visible{20, 40};
    EXPECT_EQ(DiffNavigation::countAbove(example, visible), 2);
    EXPECT_EQ(DiffNavigation::countBelow(example, visible), 1);
    EXPECT_EQ(DiffNavigation::kinds(example, visible, true), (QList<DiffMarkKind>{DiffMarkKind::added, DiffMarkKind::deleted}));
    EXPECT_EQ(DiffNavigation::kinds(example, visible, false), (QList<DiffMarkKind>{DiffMarkKind::added}));
    EXPECT_EQ(DiffNavigation::nearestAbove(example, visible), 10);
    EXPECT_EQ(DiffNavigation::nearestBelow(example, visible), 50);

    // A range of 0 to 0 stands for lines not reported yet, so no mark counts as below it, although
    // every line number is larger.
    const VisibleLines unreported{0, 0};
    EXPECT_EQ(DiffNavigation::countAbove(example, unreported), 0);
    EXPECT_EQ(DiffNavigation::countBelow(example, unreported), 0);
    EXPECT_TRUE(DiffNavigation::kinds(example, unreported, true).isEmpty());
    EXPECT_TRUE(DiffNavigation::kinds(example, unreported, false).isEmpty());
    EXPECT_EQ(DiffNavigation::nearestAbove(example, VisibleLines{3, 60}), std::nullopt);
    EXPECT_EQ(DiffNavigation::nearestBelow(example, VisibleLines{3, 60}), std::nullopt);
}

} // namespace
