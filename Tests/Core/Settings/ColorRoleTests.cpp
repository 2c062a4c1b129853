/*
 * Checks that the two colour roles keep their raw strings, that each string reads back as its
 * role, and that other letter case, a trailing blank or empty text gives nullopt.
 */
#include "MirelNotesCore/Settings/ColorRole.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorRole, RawValuesRoundTrip)
{
    EXPECT_EQ(rawValue(ColorRole::foreground), QStringLiteral("foreground"));
    EXPECT_EQ(rawValue(ColorRole::background), QStringLiteral("background"));
    EXPECT_EQ(colorRoleFromRawValue(u"foreground"), ColorRole::foreground);
    EXPECT_EQ(colorRoleFromRawValue(u"background"), ColorRole::background);
}

TEST(ColorRole, OnlyExactRawValuesMakeARole)
{
    for (const char* text : {"Foreground", "BACKGROUND", "text", "", "background "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(colorRoleFromRawValue(QString::fromUtf8(text)), std::nullopt);
    }
}

} // namespace
