#pragma once

#include "MirelNotes/PluginHost/PluginSidebarSection.h"
#include "MirelNotes/Sidebar/SidebarTabButton.h"
#include "MirelNotes/Sidebar/SidebarView.h"
#include "MirelNotes/Ui/AppState.h"

#include "Support/Settle.h"
#include "Support/XvfbServer.h"

#include <QWidget>

namespace MirelTest {

// Moves the real pointer to `local` in `widget` and clicks there, as the user does.
inline bool clickWith(const XvfbServer& server, QWidget& widget, QPoint local)
{
    const QPoint at = widget.mapToGlobal(local);
    return server.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
           && server.xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Opens the sidebar's plug-ins tab in `window` with a click on its tab button;
// null when the button is missing, the click was not taken or the section is not
// shown after it.
inline PluginSidebarSection* openPluginsTab(const XvfbServer& server, QWidget& window, const AppState& state)
{
    auto* sidebar = window.findChild<SidebarView*>();
    if (!sidebar)
        return nullptr;
    for (SidebarTabButton* button : sidebar->tabButtons()) {
        if (button->tab() != SidebarTab::plugins)
            continue;
        if (!clickWith(server, *button, button->rect().center())
            || !waitUntil([&state] { return state.sidebarTab() == SidebarTab::plugins; }))
            return nullptr;
        settle();
    }
    auto* section = sidebar->findChild<PluginSidebarSection*>();
    return section && section->isVisible() ? section : nullptr;
}

} // namespace MirelTest
