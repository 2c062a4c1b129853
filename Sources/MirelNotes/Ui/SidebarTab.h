#pragma once

#include <QString>

#include <array>
#include <optional>

// The sidebar's tabs, in the order the sidebar lists them.
enum class SidebarTab { home, hook, starred, plugins, themes };

namespace SidebarTabs {

inline constexpr std::array<SidebarTab, 5> allCases{SidebarTab::home, SidebarTab::hook, SidebarTab::starred,
                                                    SidebarTab::plugins, SidebarTab::themes};

QString rawValue(SidebarTab tab);
// Exact, case-sensitive match of a raw value; nothing for any other text.
std::optional<SidebarTab> fromRawValue(const QString& raw);

} // namespace SidebarTabs
