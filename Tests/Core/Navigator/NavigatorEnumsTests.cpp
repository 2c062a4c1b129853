/*
 * Fixes the strings and the order of the navigator's enums. Each table is compared with the case
 * list by position, then taken through both conversions, so reordering, renaming or adding a case
 * shows up here.
 */
#include "MirelNotesCore/Navigator/NavigatorEnums.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigatorEnums, RawValuesRoundTripExactly)
{
    const std::vector<std::pair<PreviewMode, const char*>> modes{
        {PreviewMode::preview, "preview"}, {PreviewMode::raw, "raw"}, {PreviewMode::diff, "diff"}};
    // Must hold before the loop, which indexes the case list by the table's positions.
    ASSERT_EQ(previewModeCases().size(), modes.size());
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(previewModeCases()[i], modes[i].first);
        EXPECT_EQ(rawValue(modes[i].first), QLatin1String(modes[i].second));
        EXPECT_EQ(previewModeFromRawValue(QString::fromLatin1(modes[i].second)), modes[i].first);
    }
    const std::vector<std::pair<NavigatorSidebarTab, const char*>> tabs{
        {NavigatorSidebarTab::history, "history"}, {NavigatorSidebarTab::outline, "outline"}, {NavigatorSidebarTab::log, "log"}};
    ASSERT_EQ(navigatorSidebarTabCases().size(), tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(navigatorSidebarTabCases()[i], tabs[i].first);
        EXPECT_EQ(rawValue(tabs[i].first), QLatin1String(tabs[i].second));
        EXPECT_EQ(navigatorSidebarTabFromRawValue(QString::fromLatin1(tabs[i].second)), tabs[i].first);
    }
    // Matching is exact: other capitals, a leading space, a longer word and the empty string give
    // no value rather than a default.
    for (const char* other : {"Preview", "DIFF", "", " raw", "History", "logs"}) {
        EXPECT_EQ(previewModeFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
        EXPECT_EQ(navigatorSidebarTabFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
    }
    // Copied into a vector so that order and contents are compared in one step.
    EXPECT_EQ(std::vector<DiffMarkKind>(diffMarkKindCases().begin(), diffMarkKindCases().end()),
              (std::vector<DiffMarkKind>{DiffMarkKind::added, DiffMarkKind::changed, DiffMarkKind::deleted}));
}

} // namespace
