/*
 * Compares groupColor() with the normal colours in the preferences' table, including indices
 * outside it.
 */
#include "MirelNotes/Ui/GroupColor.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <gtest/gtest.h>

namespace {

QColor expected(size_t index)
{
    const PaletteColor& color = AppPreferences::tabGroupColors().at(index).normal;
    return QColor::fromRgbF(float(color.r), float(color.g), float(color.b), 1.0f);
}

TEST(GroupColor, IsTheNormalEntryClampedIntoTheTableAndOpaque)
{
    const struct {
        qint64 index;
        // Negative indices take entry 0 and those past the end take entry 19, so 20 and 1,000,000
        // give the same colour.
        size_t entry;
    } cases[] = {{-7, 0}, {0, 0}, {1, 1}, {7, 7}, {19, 19}, {20, 19}, {1'000'000, 19}};
    for (const auto& c : cases) {
        const QColor color = groupColor(c.index);
        EXPECT_EQ(color, expected(c.entry)) << c.index;
        EXPECT_EQ(color.alphaF(), 1.0f) << c.index;
    }
    EXPECT_NE(groupColor(1), groupColor(2));
}

} // namespace
