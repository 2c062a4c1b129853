#include "SidebarNavigation.h"

#include "FileListRules.h"
#include "SidebarMenus.h"

#include "MirelNotes/Shell/AppState.h"
#include "MirelNotes/Shell/NotificationCenter.h"
#include "MirelNotes/Shell/Notifications.h"
#include "MirelNotesCore/Notes/NoteStore.h"

SidebarNavigation::SidebarNavigation(NoteStore& store, AppState& appState, const SidebarMenus& menus)
    : m_store(store)
    , m_appState(appState)
    , m_menus(menus)
{
}

void SidebarNavigation::handleFileClick(const QUrl& url, Qt::KeyboardModifiers modifiers)
{
    const FileListRules::ClickOutcome outcome =
        FileListRules::handleFileClick(modifiers, m_appState.selectedURLs(), m_store.selectedURL(), url);
    if (outcome.reveal) {
        m_menus.revealInFinder(url);
        NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldClose);
        return;
    }
    if (outcome.open)
        m_store.openTab(*outcome.open);
    m_appState.setSelectedURLs(outcome.selectedURLs);
}

void SidebarNavigation::toggleFolder(const QUrl& folder)
{
    QSet<QUrl> expanded = m_store.expandedFolders();
    if (expanded.remove(folder)) {
        m_store.setExpandedFolders(expanded);
        return;
    }
    expanded.insert(folder);
    m_store.setExpandedFolders(expanded);
    m_store.rescan();
}
