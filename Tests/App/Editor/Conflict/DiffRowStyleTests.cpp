/*
 * Asks DiffRowStyle::forKind for the added, removed and unchanged styles, light first and then
 * dark, and checks mostly how their colours relate, so shades can change while the relations hold.
 * A last check compares the two themes with each other.
 */
#include "MirelNotes/Editor/Conflict/DiffRowStyle.h"

#include <gtest/gtest.h>

namespace {

TEST(DiffRowStyle, EachKindHasItsPrefixAndColours)
{
    for (const bool dark : {false, true}) {
        const DiffRowStyle added = DiffRowStyle::forKind(DiffLine::Kind::added, dark);
        const DiffRowStyle removed = DiffRowStyle::forKind(DiffLine::Kind::removed, dark);
        const DiffRowStyle unchanged = DiffRowStyle::forKind(DiffLine::Kind::unchanged, dark);
        EXPECT_EQ(added.prefix, QStringLiteral("+ "));
        EXPECT_EQ(removed.prefix, QStringLiteral("- "));
        // Two spaces, as long as the other prefixes.
        EXPECT_EQ(unchanged.prefix, QStringLiteral("  "));
        // Green and red rows: the prefix in the full colour, the row at 12 %.
        EXPECT_GT(added.prefixColor.greenF(), added.prefixColor.redF());
        EXPECT_GT(removed.prefixColor.redF(), removed.prefixColor.greenF());
        for (const DiffRowStyle& changed : {added, removed}) {
            EXPECT_EQ(changed.prefixColor.alphaF(), 1.0f);
            // The tolerance leaves room for alpha rounded to 8 bits: 31 / 255 is about 0.1216.
            EXPECT_NEAR(changed.background.alphaF(), 0.12, 0.005);
            // rgb() ignores alpha, so this compares the hue alone.
            EXPECT_EQ(changed.background.rgb(), changed.prefixColor.rgb());
        }
        EXPECT_EQ(unchanged.background.alpha(), 0);
        // An unchanged line is dimmer than a changed one.
        EXPECT_LT(unchanged.textColor.alphaF(), added.textColor.alphaF());
        EXPECT_EQ(added.textColor, removed.textColor);
    }
    EXPECT_NE(DiffRowStyle::forKind(DiffLine::Kind::added, true).textColor,
              DiffRowStyle::forKind(DiffLine::Kind::added, false).textColor);
}

} // namespace
