#include "MirelNotesCore/Navigator/NavigatorSettingKeys.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The names a user's stored settings were written under: a renamed key would
// drop them silently, for the navigator and the preferences at once.
TEST(NavigatorSettingKeys, KeepTheNamesSettingsAreStoredUnder)
{
    namespace Keys = NavigatorSettingKeys;
    const std::vector<std::pair<QString, const char*>> rows{
        {Keys::layoutHorizontal.key, "navigatorLayoutHorizontal"},
        {Keys::showStatusBar.key, "navigatorShowStatusBar"},
        {Keys::diffAutoScroll.key, "navigatorDiffAutoScroll"},
        {Keys::sidebarVisible.key, "navigatorSidebarVisible"},
        {Keys::sidebarTab.key, "navigatorSidebarTab"},
        {Keys::sidebarWidth.key, "navigatorSidebarWidth"},
        {Keys::splitWidth.key, "navigatorSplitWidth"},
        {Keys::previewRawMode.key, "navigatorPreviewRawMode"},
        {Keys::autoTrackingRoots, "navigatorAutoTrackingRoots"},
        {Keys::windowFramePrefix, "navigatorWindowFrame."},
        {Keys::autosavedFrame, "NSWindow Frame MirelNotesNavigator"},
    };
    for (const auto& [key, stored] : rows)
        EXPECT_EQ(key, QLatin1String(stored));
}

} // namespace
