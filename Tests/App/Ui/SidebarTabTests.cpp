/*
 * Checks that sidebar tabs convert to fixed strings and back, and that parsing accepts only those
 * exact strings.
 */
#include "MirelNotes/Ui/SidebarTab.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(SidebarTab, RawValuesRoundTripInDeclarationOrder)
{
    const QStringList raw{QStringLiteral("home"), QStringLiteral("hook"), QStringLiteral("starred"),
                          QStringLiteral("plugins"), QStringLiteral("themes")};
    // Stops on a size mismatch, as the loop indexes both lists with the same i.
    ASSERT_EQ(SidebarTabs::allCases.size(), size_t(raw.size()));
    for (size_t i = 0; i < SidebarTabs::allCases.size(); ++i) {
        EXPECT_EQ(SidebarTabs::rawValue(SidebarTabs::allCases[i]), raw[qsizetype(i)]);
        EXPECT_EQ(SidebarTabs::fromRawValue(raw[qsizetype(i)]), SidebarTabs::allCases[i]);
    }
}

TEST(SidebarTab, OtherTextFails)
{
    // Wrong case, empty text and stray whitespace must all fail; nothing is trimmed or folded.
    for (const QString& text : {QStringLiteral("Plugins"), QString(), QStringLiteral(" home"), QStringLiteral("HOOK"),
                                QStringLiteral("themes\n")})
        EXPECT_EQ(SidebarTabs::fromRawValue(text), std::nullopt) << text.toStdString();
}

} // namespace
