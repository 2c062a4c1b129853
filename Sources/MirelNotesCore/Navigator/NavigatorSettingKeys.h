#pragma once

#include "MirelNotesCore/Navigator/NavigatorEnums.h"

#include <QString>

// The navigator's settings in the standard user defaults (not the preferences
// suite): each key with the value it reads as while absent. The navigator, its
// preview panes and the preferences' vault tab all spell the keys from here.
namespace NavigatorSettingKeys {

template <typename Value>
struct Setting {
    QString key;
    Value fallback;
};

// The preview to the right of the results (true) or below them.
inline const Setting<bool> layoutHorizontal{QStringLiteral("navigatorLayoutHorizontal"), true};
// Read once, when the navigator's content is built.
inline const Setting<bool> showStatusBar{QStringLiteral("navigatorShowStatusBar"), false};
// Jump to the first change when new change marks arrive.
inline const Setting<bool> diffAutoScroll{QStringLiteral("navigatorDiffAutoScroll"), true};
inline const Setting<bool> sidebarVisible{QStringLiteral("navigatorSidebarVisible"), false};
// Stored by the tab's raw value.
inline const Setting<NavigatorSidebarTab> sidebarTab{QStringLiteral("navigatorSidebarTab"),
                                                     NavigatorSidebarTab::history};
inline const Setting<double> sidebarWidth{QStringLiteral("navigatorSidebarWidth"), 300};
// The width of the results beside the preview; a stored width is kept to
// 150 … 800.
inline const Setting<double> splitWidth{QStringLiteral("navigatorSplitWidth"), 560};
// Written by the preferences only; nothing in the navigator reads it.
inline const Setting<bool> previewRawMode{QStringLiteral("navigatorPreviewRawMode"), false};
// The roots whose auto-tracking has begun: a note found there later is new.
inline const QString autoTrackingRoots = QStringLiteral("navigatorAutoTrackingRoots");
// The panel's frame per window mode: this, then the mode's raw value.
inline const QString windowFramePrefix = QStringLiteral("navigatorWindowFrame.");
// A frame a window autosave would keep; the navigator writes none, the
// preferences show and clear it.
inline const QString autosavedFrame = QStringLiteral("NSWindow Frame MirelNotesNavigator");

} // namespace NavigatorSettingKeys
