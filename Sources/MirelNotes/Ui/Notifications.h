#pragma once

#include <QLatin1String>

// The application-wide notification names. The string value is each
// notification's identity; parameters travel in the user info (see
// NotificationUserInfo.h for the keys and their readers).
namespace Notifications {

inline constexpr QLatin1String shadeWindowShouldClose("dev.kmarlo.tidewrack.shouldClose");
inline constexpr QLatin1String shadeResizeDragging("dev.kmarlo.tidewrack.resizeDragging");
inline constexpr QLatin1String shadeResizeEnded("dev.kmarlo.tidewrack.resizeEnded");
inline constexpr QLatin1String toggleWindowMode("dev.kmarlo.tidewrack.toggleWindowMode");
inline constexpr QLatin1String shadeWindowShouldToggle("dev.kmarlo.tidewrack.shouldToggle");
inline constexpr QLatin1String shadeEdgeResizeEnded("dev.kmarlo.tidewrack.edgeResizeEnded");
inline constexpr QLatin1String globalHotkeyChanged("dev.kmarlo.tidewrack.globalHotkeyChanged");
inline constexpr QLatin1String stickyNoteHotkeyChanged("dev.kmarlo.tidewrack.stickyNoteHotkeyChanged");
inline constexpr QLatin1String sidebarResizeDragging("dev.kmarlo.tidewrack.sidebarResizeDragging");
inline constexpr QLatin1String sidebarResizeEnded("dev.kmarlo.tidewrack.sidebarResizeEnded");
inline constexpr QLatin1String switchToNextTab("dev.kmarlo.tidewrack.switchToNextTab");
inline constexpr QLatin1String switchToPreviousTab("dev.kmarlo.tidewrack.switchToPreviousTab");
inline constexpr QLatin1String switchToTabByIndex("dev.kmarlo.tidewrack.switchToTabByIndex");
inline constexpr QLatin1String toolbarDragging("dev.kmarlo.tidewrack.toolbarDragging");
inline constexpr QLatin1String toolbarDragEnded("dev.kmarlo.tidewrack.toolbarDragEnded");
inline constexpr QLatin1String pullTabHorizDragging("dev.kmarlo.tidewrack.pullTabHorizDragging");
inline constexpr QLatin1String pullTabHorizDragEnded("dev.kmarlo.tidewrack.pullTabHorizDragEnded");
inline constexpr QLatin1String showPreferences("dev.kmarlo.tidewrack.showPreferences");
inline constexpr QLatin1String newNote("dev.kmarlo.tidewrack.newNote");
inline constexpr QLatin1String newFolder("dev.kmarlo.tidewrack.newFolder");
inline constexpr QLatin1String renameNote("dev.kmarlo.tidewrack.renameNote");
inline constexpr QLatin1String resizeShade("dev.kmarlo.tidewrack.resizeShade");
inline constexpr QLatin1String findNext("dev.kmarlo.tidewrack.findNext");
inline constexpr QLatin1String findPrevious("dev.kmarlo.tidewrack.findPrevious");
inline constexpr QLatin1String replaceOne("dev.kmarlo.tidewrack.replaceOne");
inline constexpr QLatin1String replaceAll("dev.kmarlo.tidewrack.replaceAll");
inline constexpr QLatin1String findQueryChanged("dev.kmarlo.tidewrack.findQueryChanged");
inline constexpr QLatin1String focusFindField("dev.kmarlo.tidewrack.focusFindField");
inline constexpr QLatin1String focusReplaceField("dev.kmarlo.tidewrack.focusReplaceField");
inline constexpr QLatin1String switchToTabGroup("dev.kmarlo.tidewrack.switchToTabGroup");
inline constexpr QLatin1String insertImageAtCursor("dev.kmarlo.tidewrack.insertImageAtCursor");
inline constexpr QLatin1String tearOffNote("dev.kmarlo.tidewrack.tearOffNote");
inline constexpr QLatin1String tearOffCurrentNote("dev.kmarlo.tidewrack.tearOffCurrentNote");
inline constexpr QLatin1String restoreStickyNote("dev.kmarlo.tidewrack.restoreStickyNote");
inline constexpr QLatin1String rawModeToggled("dev.kmarlo.tidewrack.rawModeToggled");
inline constexpr QLatin1String pulsePullTab("dev.kmarlo.tidewrack.pulsePullTab");
inline constexpr QLatin1String closeActiveTab("dev.kmarlo.tidewrack.closeActiveTab");
inline constexpr QLatin1String focusHomePage("dev.kmarlo.tidewrack.focusHomePage");
inline constexpr QLatin1String showNavigator("dev.kmarlo.tidewrack.showNavigator");
inline constexpr QLatin1String showLog("dev.kmarlo.tidewrack.showLog");
inline constexpr QLatin1String navigatorHotkeyChanged("dev.kmarlo.tidewrack.navigatorHotkeyChanged");
inline constexpr QLatin1String navigatorWindowModeChanged("dev.kmarlo.tidewrack.navigatorWindowModeChanged");
inline constexpr QLatin1String rendererDidRender("dev.kmarlo.tidewrack.rendererDidRender");
inline constexpr QLatin1String navigatorWillDispose("dev.kmarlo.tidewrack.navigatorWillDispose");

} // namespace Notifications
