// The awning's geometry: tabs under a point, heights by style, opacities.
#include "MirelNotes/Shade/AwningLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(AwningLayout, TheTabUnderAPointIsTruncatedAndClamped)
{
    struct Case {
        double x;
        double tabWidth;
        int count;
        std::optional<int> index;
    };
    // The index is x divided by the width, cut to a whole number and clamped: 79.99 / 40 gives 1,
    // 120 / 40 gives 3 and becomes 2. A width that is not positive and finite, an x that is not
    // finite, or a count of zero gives no index. The huge rows need the clamp before the
    // conversion to int, since C++ leaves converting an out-of-range double undefined; the last
    // row divides to about 1e10.
    const QList<Case> cases = {
        {0, 40, 3, 0},      {39.9, 40, 3, 0}, {40, 40, 3, 1},    {79.99, 40, 3, 1},  {80, 40, 3, 2},
        {95, 40, 3, 2},     {119.9, 40, 3, 2}, {120, 40, 3, 2},   {5000, 40, 3, 2},   {1e300, 40, 3, 2},
        {-0.5, 40, 3, 0},   {-41, 40, 3, 0},   {-1e300, 40, 3, 0}, {10, 0, 3, {}},     {10, -40, 3, {}},
        {10, inf, 3, {}},   {10, nan, 3, {}},  {nan, 40, 3, {}},  {inf, 40, 3, {}},   {10, 40, 0, {}},
        {1e-300, 1e-310, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AwningLayout::tabIndex(c.x, c.tabWidth, c.count), c.index) << "x " << c.x << " w " << c.tabWidth;
}

TEST(AwningLayout, GroupsAreTheFirstVisibleEntriesOfTheOrder)
{
    const QList<qint64> order = {0, 1, 2, 3, 4};
    // The count is raised to at least one, so a setting of 0 or -7 still leaves the first group,
    // and a count above the list's length takes the whole list.
    EXPECT_EQ(AwningLayout::groupCount(3), 3);
    EXPECT_EQ(AwningLayout::groupCount(0), 1);
    EXPECT_EQ(AwningLayout::groupCount(-7), 1);
    EXPECT_EQ(AwningLayout::visibleOrder(3, order), (QList<qint64>{0, 1, 2}));
    EXPECT_EQ(AwningLayout::visibleOrder(0, order), (QList<qint64>{0}));
    EXPECT_EQ(AwningLayout::visibleOrder(9, order), order);
    EXPECT_EQ(AwningLayout::groupAt(95, 40, 3, order), 2);
    EXPECT_EQ(AwningLayout::groupAt(119.9, 40, 3, order), 2);
    EXPECT_EQ(AwningLayout::groupAt(-3, 40, 3, order), 0);
    // Fewer entries than visible tabs: the tabs past the list select nothing.
    EXPECT_EQ(AwningLayout::groupAt(45, 40, 3, {0, 1}), 1);
    // The tab count stays 3 and is not cut to the two entries: 95 / 40 hits tab 2, which has no
    // entry, and the result is empty instead of the nearest group.
    EXPECT_EQ(AwningLayout::groupAt(95, 40, 3, {0, 1}), std::nullopt);
    EXPECT_EQ(AwningLayout::groupAt(5, 40, 3, {}), std::nullopt);
    EXPECT_EQ(AwningLayout::groupAt(5, 0, 3, order), std::nullopt);
}

TEST(AwningLayout, EachStyleHasItsHeightsBandAndShadow)
{
    // Full means expanded and compact means shrunk. No style has both a strip and a band, and the
    // style with a strip has no shadow on its row.
    struct Case {
        AwningStyle style;
        double rowFull, rowCompact;
        bool strip, band;
        double bandFull, bandCompact, rowShadow;
        bool hoverWhileCompact, dims;
    };
    const QList<Case> cases = {
        {AwningStyle::stripes, 18, 6, false, false, 0, 0, 0.35, true, false},
        {AwningStyle::stripesWithPullTab, 18, 6, true, false, 0, 0, 0, true, false},
        {AwningStyle::stripesWithPullTabAlt, 18, 6, false, true, 36, 1, 0.35, false, true},
        {AwningStyle::stripesWithPullTabAlt2, 9, 6, false, true, 18, 1, 0.35, false, true},
    };
    for (const Case& c : cases) {
        const AwningLayout::Metrics m = AwningLayout::metrics(c.style);
        // Names the style in a failure, as the fields are compared one by one.
        SCOPED_TRACE(rawValue(c.style));
        EXPECT_EQ(m.rowFull, c.rowFull);
        EXPECT_EQ(m.rowCompact, c.rowCompact);
        EXPECT_EQ(m.strip, c.strip);
        EXPECT_EQ(m.band, c.band);
        EXPECT_EQ(m.bandFull, c.bandFull);
        EXPECT_EQ(m.bandCompact, c.bandCompact);
        EXPECT_EQ(m.rowShadow, c.rowShadow);
        EXPECT_EQ(m.hoverWhileCompact, c.hoverWhileCompact);
        EXPECT_EQ(m.dimsInactive, c.dims);
    }
    EXPECT_EQ(AwningLayout::stripFullH, 18);
    EXPECT_EQ(AwningLayout::stripCompactH, 2);
}

TEST(AwningLayout, InactiveGroupsFadeOnlyWhileCompactInTheAlternativeStyles)
{
    const AwningLayout::Metrics alt = AwningLayout::metrics(AwningStyle::stripesWithPullTabAlt2);
    const AwningLayout::Metrics plain = AwningLayout::metrics(AwningStyle::stripes);
    // The flags are compact, then active. The setting takes effect when the style dims, the row is
    // compact and the tab is inactive; otherwise the opacity is 1.
    EXPECT_EQ(AwningLayout::tabOpacity(alt, true, false, 0.4), 0.4);
    EXPECT_EQ(AwningLayout::tabOpacity(alt, true, true, 0.4), 1);
    EXPECT_EQ(AwningLayout::tabOpacity(alt, false, false, 0.4), 1);
    EXPECT_EQ(AwningLayout::tabOpacity(plain, true, false, 0.4), 1);
    // The setting is clamped.
    EXPECT_EQ(AwningLayout::tabOpacity(alt, true, false, 3), 1);
    EXPECT_EQ(AwningLayout::tabOpacity(alt, true, false, -2), 0);
    // Comparisons with NaN are false, so checks against the two bounds alone would let it through;
    // it has to come out as 0.
    EXPECT_EQ(AwningLayout::inactiveOpacity(nan), 0);
    EXPECT_EQ(AwningLayout::inactiveOpacity(inf), 1);
    // Hover colours: always while hovered in the plain styles, only expanded in the others.
    EXPECT_TRUE(AwningLayout::showsHover(plain, true, true));
    EXPECT_FALSE(AwningLayout::showsHover(alt, true, true));
    EXPECT_TRUE(AwningLayout::showsHover(alt, true, false));
    EXPECT_FALSE(AwningLayout::showsHover(plain, false, false));
}

} // namespace
