#include "SettingRanges.h"

#include <algorithm>
#include <array>
#include <utility>

namespace SettingRanges {

std::optional<SettingRange> of(QStringView key)
{
    static constexpr std::array<std::pair<const char16_t*, SettingRange>, 16> ranges{{
        {u"bodyFontSize", bodyFontSize},
        {u"monoFontSize", monoFontSize},
        {u"tableFontSize", tableFontSize},
        {u"triggerPadding", triggerPadding},
        {u"navigatorFilesPerWorkspace", navigatorFilesPerWorkspace},
        {u"zoomLevel", zoomLevel},
        {u"chromeBorderWidth", chromeBorderWidth},
        {u"noteHistoryInterval", noteHistoryInterval},
        {u"noteHistoryMaxConcurrentLoads", noteHistoryMaxConcurrentLoads},
        {u"noteHistoryExternalDebounce", noteHistoryExternalDebounce},
        {u"awningTabWidth", awningTabWidth},
        {u"awningInactiveOpacity", awningInactiveOpacity},
        {u"codeBlockMaxWidth", codeBlockMaxWidth},
        {u"codeBlockLineHeight", codeBlockLineHeight},
        {u"editorMargin", editorMargin},
        {u"imageResizeStep", imageResizeStep},
    }};
    const auto found = std::find_if(ranges.begin(), ranges.end(),
                                     [key](const auto& entry) { return key == QStringView(entry.first); });
    if (found == ranges.end())
        return std::nullopt;
    return found->second;
}

} // namespace SettingRanges
