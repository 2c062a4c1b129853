#pragma once

#include "SidebarNavigation.h"

class AppPreferences;
class AppState;
class FileTreeActions;
class NoteStore;
class RowDropHandler;
class SidebarEditing;
class SidebarMenus;
class SidebarRefresh;
class SidebarState;

// What every file list of the sidebar works with, owned by the sidebar and
// shared by its tabs: the stores, the sidebar's view state, its menus, the
// click rules, the inline rename and whoever takes drops on rows.
struct FileListContext {
    NoteStore& store;
    AppState& appState;
    AppPreferences& prefs;
    SidebarState& state;
    const SidebarMenus& menus;
    FileTreeActions& treeActions;
    SidebarRefresh& refresh;
    SidebarNavigation navigation;
    SidebarEditing* editing = nullptr;
    RowDropHandler* dropHandler = nullptr;
};
