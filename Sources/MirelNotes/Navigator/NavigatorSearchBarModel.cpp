/*
 * Works out, without any widget, how the search bar's buttons look and what a click on the log
 * button does to the sidebar. Both functions depend only on their arguments.
 */
#include "NavigatorSearchBarModel.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

namespace NavigatorSearchBarModel {

namespace {

constexpr qint64 themePickerKeyCode = 17; // T

// The chord the theme picker's binding has by default, in this desktop's words.
QString themePickerHelp()
{
    return QStringLiteral("Theme Picker (%1)")
        .arg(shortcutDisplayString(themePickerKeyCode, KeyBinding::option | KeyBinding::command));
}

} // namespace

QList<ButtonLook> buttons(const Inputs& in)
{
    // The log tab can be selected while the sidebar is hidden, so both conditions count. With the
    // sidebar open on the history tab, the sidebar button is lit and the log button is not.
    const bool logShown = in.sidebarVisible && in.sidebarTab == NavigatorSidebarTab::log;
    return {
        {Button::contentSearch, QStringLiteral("doc.text.magnifyingglass"),
         in.searchInContent ? QStringLiteral("Content search on — click to search filenames only")
                            : QStringLiteral("Content search off — click to also search file contents"),
         in.searchInContent},
        {Button::layout,
         in.layoutIsHorizontal ? QStringLiteral("rectangle.split.1x2") : QStringLiteral("rectangle.split.2x1"),
         in.layoutIsHorizontal ? QStringLiteral("Stack preview below results")
                               : QStringLiteral("Show preview to the right"),
         false},
        {Button::statusBar, QStringLiteral("info.circle"),
         in.showStatusBar ? QStringLiteral("Hide status bar") : QStringLiteral("Show status bar"), in.showStatusBar},
        {Button::themePicker, QStringLiteral("paintpalette"), themePickerHelp(), in.themePickerShown},
        {Button::log, QStringLiteral("terminal"), logShown ? QStringLiteral("Hide log") : QStringLiteral("Show log"),
         logShown},
        {Button::sidebar, QStringLiteral("sidebar.right"),
         in.sidebarVisible ? QStringLiteral("Hide sidebar") : QStringLiteral("Show sidebar (History / Outline / Log)"),
         in.sidebarVisible},
    };
}

// From a hidden sidebar, or one on another tab, a single click leads to the log. Hiding keeps the
// tab: (true, log) gives {false, log}, so the sidebar button, which changes only the visibility,
// brings the log back.
SidebarChoice afterLogClick(bool sidebarVisible, NavigatorSidebarTab tab)
{
    if (sidebarVisible && tab == NavigatorSidebarTab::log)
        return {false, tab};
    return {true, NavigatorSidebarTab::log};
}

} // namespace NavigatorSearchBarModel
