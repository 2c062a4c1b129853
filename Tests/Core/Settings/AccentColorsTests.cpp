/*
 * Checks the table of accent colours and the path from a workspace position to an entry in it. A
 * position, or the active one when none is given, selects a workspace whose colour index then
 * selects the pair; without a workspace record the position itself is the index. Hover picks the
 * second colour of the pair, and developer mode bypasses the lookup.
 */
#include "MirelNotesCore/Settings/AccentColors.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using AccentColors::accentColor;
using AccentColors::tabGroupColors;

QList<WorkspaceConfig> workspacesWithColors(const QList<qint64>& colorIndices)
{
    QList<WorkspaceConfig> workspaces;
    for (qint64 colorIndex : colorIndices) {
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
        workspace.colorIndex = colorIndex;
        workspaces.append(workspace);
    }
    return workspaces;
}

} // namespace

TEST(AccentColors, TableHasTwentyOpaquePairs)
{
    // Must stop the test on failure, since entries up to 19 are read below.
    ASSERT_EQ(tabGroupColors().size(), 20u);
    for (const AccentColorPair& pair : tabGroupColors()) {
        EXPECT_EQ(pair.normal.a, 1);
        EXPECT_EQ(pair.hover.a, 1);
    }
    EXPECT_EQ(tabGroupColors()[0].normal, PaletteColor::rgba(0.62, 0.62, 0.65, 1));
    EXPECT_EQ(tabGroupColors()[7].hover, PaletteColor::rgba(1.00, 0.86, 0.28, 1));
    EXPECT_EQ(tabGroupColors()[19].normal, PaletteColor::rgba(0.24, 0.86, 0.66, 1));
}

TEST(AccentColors, IndexGoesThroughTheWorkspaceColourAndIsClamped)
{
    // The colour indices differ from their positions, so mixing up the two shows; -3 and 37 lie
    // outside the table's 0 to 19.
    const QList<WorkspaceConfig> five = workspacesWithColors({4, 9, -3, 37, 2});
    // Two to the 40th has 32 zero low bits: cut to 32 bits it would become position 0 and give
    // entry 4 instead of 19.
    const qint64 huge = qint64(1) << 40;
    struct Case {
        std::optional<qint64> index;
        bool hover;
        qint64 active;
        const QList<WorkspaceConfig>* workspaces;
        qsizetype entry;
    };
    const QList<WorkspaceConfig> none;
    const std::vector<Case> cases{
        {0, false, 0, &five, 4},        // the workspace's own colour index
        {2, true, 0, &five, 0},         // a negative colour index counts as 0
        {3, false, 0, &five, 19},       // a colour index past the table is clamped
        {25, false, 0, &five, 19},      // no record: the position itself, clamped
        {7, false, 0, &five, 7},        // no record: the position itself
        {std::nullopt, false, 1, &five, 9}, // the active workspace
        {-5, false, 0, &five, 4},       // a negative position counts as 0
        {huge, true, 0, &five, 19},
        {std::numeric_limits<qint64>::min(), false, 0, &five, 4},
        {std::nullopt, false, -2, &none, 0},
        {4, false, 0, &none, 4},
    };
    for (const Case& c : cases) {
        // For position 2 with hover, the colour index -3 counts as 0, so the hover colour of entry
        // 0 is expected.
        const AccentColorPair& pair = tabGroupColors()[static_cast<size_t>(c.entry)];
        EXPECT_EQ(accentColor(c.index, c.hover, c.active, *c.workspaces, false), c.hover ? pair.hover : pair.normal)
            << c.index.value_or(-999) << " active " << c.active;
    }
}

// Position 99 has no workspace among the five, yet gives the same reds as 0 and 3; hover still
// chooses between two shades.
TEST(AccentColors, DeveloperModeIsAlwaysRed)
{
    const QList<WorkspaceConfig> five = workspacesWithColors({4, 9, -3, 37, 2});
    for (qint64 index : {qint64(0), qint64(3), qint64(99)}) {
        EXPECT_EQ(accentColor(index, false, 0, five, true), PaletteColor::rgba(1.0, 0.25, 0.22, 1));
        EXPECT_EQ(accentColor(index, true, 0, five, true), PaletteColor::rgba(1.0, 0.4, 0.35, 1));
    }
}
