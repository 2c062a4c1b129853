/*
 * Checks how ideal column widths are fitted to an available width, and that a table record hands
 * back what it was built from. The first test builds records from widths alone and runs a case
 * table through columnWidths; the second reads constructor arguments back from the fields and
 * compares two cache keys.
 */
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <gtest/gtest.h>

namespace {

TableInfo withWidths(std::vector<double> widths)
{
    // Counted before the call, because argument evaluation order is unspecified and the vector
    // could already be moved from.
    const qsizetype columns = qsizetype(widths.size());
    return TableInfo({}, {}, columns, std::move(widths), {});
}

TEST(TableInfo, ColumnWidthsFitScaleAndFloor)
{
    const struct {
        std::vector<double> ideal;
        double available;
        std::vector<double> expected;
    } cases[] = {
        {{100, 200, 300}, 700, {100, 200, 300}}, // they fit: unchanged
        {{100, 200, 300}, 600, {100, 200, 300}}, // exactly
        {{100, 200, 300}, 300, {50, 100, 150}},  // scaled in proportion
        {{100, 200, 300}, 60, {40, 40, 40}},     // the floor, wider than what is there
        {{40, 400}, 220, {40, 200}},             // the floor holds the narrow one
        {{100, 200}, -50, {40, 40}},
        {{100, 200}, std::numeric_limits<double>::quiet_NaN(), {100, 200}},
    };
    for (const auto& c : cases) {
        // Ideal widths 40 and 400 in 220 scale by 220 / 440 = 0.5: 20 is raised to the floor of 40
        // and 400 becomes 200, so the total of 240 exceeds 220.
        const std::vector<double> widths = withWidths(c.ideal).columnWidths(c.available);
        ASSERT_EQ(widths.size(), c.expected.size()) << c.available;
        for (size_t i = 0; i < widths.size(); ++i)
            EXPECT_DOUBLE_EQ(widths[i], c.expected[i]) << c.available << " column " << i;
    }
    EXPECT_TRUE(withWidths({}).columnWidths(300).empty());
}

TEST(TableInfo, KeepsWhatItWasMadeWithAndAnEmptyCache)
{
    const TableInfo info({QStringLiteral("a")}, {{QStringLiteral("1"), QStringLiteral("2")}}, 2, {40, 56},
                         {{0, 4}, {10, 16}});
    EXPECT_EQ(info.headers, QStringList{QStringLiteral("a")});
    EXPECT_EQ(info.bodyRows.front().size(), 2);
    EXPECT_EQ(info.columnCount, 2);
    EXPECT_EQ(info.rowRanges.back(), (TextRange{10, 16}));
    EXPECT_TRUE(info.cellStringCache.isEmpty());
    // Simply joining the digits would give 112 for both pairs.
    EXPECT_NE(TableInfo::cellKey(1, 12), TableInfo::cellKey(11, 2));
}

} // namespace
