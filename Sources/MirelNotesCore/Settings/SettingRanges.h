#pragma once

#include <QStringView>

#include <optional>

// The values a numeric setting may take: the range its control offers. A value
// read from the settings file outside it is replaced by the nearest bound
// (and the replacement logged), since only the value's kind is checked when it
// is read and a font size of 1e308 or a border of 1e9 hides what it styles.
struct SettingRange {
    double minimum = 0;
    double maximum = 0;
};

namespace SettingRanges {

inline constexpr SettingRange bodyFontSize{10, 32};
inline constexpr SettingRange monoFontSize{8, 24};
inline constexpr SettingRange tableFontSize{8, 24};
inline constexpr SettingRange triggerPadding{0, 64};
inline constexpr SettingRange navigatorFilesPerWorkspace{100, 10000};
// Points added to every font size: the zoom commands step within it.
inline constexpr SettingRange zoomLevel{-8, 20};
inline constexpr SettingRange chromeBorderWidth{0, 12};
// Seconds; -1 commits by hand only, 0 at every save.
inline constexpr SettingRange noteHistoryInterval{-1, 900};
inline constexpr SettingRange noteHistoryMaxConcurrentLoads{1, 16};
inline constexpr SettingRange noteHistoryExternalDebounce{5, 300};
inline constexpr SettingRange awningTabWidth{12, 60};
inline constexpr SettingRange awningInactiveOpacity{0, 1};
inline constexpr SettingRange codeBlockMaxWidth{0, 240};
inline constexpr SettingRange codeBlockLineHeight{0.9, 2};
inline constexpr SettingRange editorMargin{8, 80};
inline constexpr SettingRange imageResizeStep{8, 128};

// The range of the setting stored under `key`; none for a setting that is no
// number or has no bounded control.
std::optional<SettingRange> of(QStringView key);

} // namespace SettingRanges
