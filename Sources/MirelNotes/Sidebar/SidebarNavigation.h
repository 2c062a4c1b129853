#pragma once

#include <QUrl>

class AppState;
class NoteStore;
class SidebarMenus;

// What a click on a row of the sidebar's lists does: the click rule of note
// rows (open, grow or shrink the selection, or reveal), and opening and
// closing folders. Only the selection, the open folders and the open tab change.
class SidebarNavigation {
public:
    SidebarNavigation(NoteStore& store, AppState& appState, const SidebarMenus& menus);

    // Alt reveals the note in the file manager and closes the shade (posted
    // once); Shift grows or shrinks the selection; a plain click opens the
    // note and selects it alone; a note no longer on disk opens nothing and
    // is reported.
    void handleFileClick(const QUrl& url, Qt::KeyboardModifiers modifiers);
    // Opening rescans, so the folder's contents are fresh; closing does not.
    void toggleFolder(const QUrl& folder);

private:
    static bool exists(const QUrl& note);
    void reportMissing(const QUrl& note);

    NoteStore& m_store;
    AppState& m_appState;
    const SidebarMenus& m_menus;
};
