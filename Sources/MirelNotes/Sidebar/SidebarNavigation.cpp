#include "SidebarNavigation.h"

#include "FileListRules.h"
#include "SidebarMenus.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QFileInfo>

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
    if (outcome.open && !exists(*outcome.open)) {
        reportMissing(*outcome.open);
        return;
    }
    if (outcome.open)
        m_store.tabs().openTab(*outcome.open);
    m_appState.setSelectedURLs(outcome.selectedURLs);
}

bool SidebarNavigation::exists(const QUrl& note)
{
    return !note.isLocalFile() || QFileInfo::exists(note.toLocalFile());
}

// A row can outlive its note until the next rescan (another program deleted
// or renamed it). Opening it would show an empty tab whose first edit writes
// a new file at the old place: the store's file notice says why nothing opens
// instead, and the rescan takes the row away.
void SidebarNavigation::reportMissing(const QUrl& note)
{
    const QString message = QStringLiteral("Could not open %1: the note no longer exists").arg(note.toLocalFile());
    AppLogger::log(message, QStringLiteral("fileIO"), LogEntry::Level::warning);
    m_store.setFileErrorNotice(message);
    m_store.rescan();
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
