/*
 * Turns sidebar tabs into text and back. Reading compares against rawValue() for the tabs in
 * allCases, so the names are written once and a new tab must be added to both.
 */
#include "SidebarTab.h"

namespace SidebarTabs {

QString rawValue(SidebarTab tab)
{
    switch (tab) {
    case SidebarTab::home:
        return QStringLiteral("home");
    case SidebarTab::hook:
        return QStringLiteral("hook");
    case SidebarTab::starred:
        return QStringLiteral("starred");
    case SidebarTab::plugins:
        return QStringLiteral("plugins");
    case SidebarTab::themes:
        return QStringLiteral("themes");
    }
    return {};
}

std::optional<SidebarTab> fromRawValue(const QString& raw)
{
    for (const SidebarTab tab : allCases) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

} // namespace SidebarTabs
