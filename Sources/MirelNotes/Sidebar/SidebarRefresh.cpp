/*
 * Merges the change signals of the stores and the view state into one delayed `refresh`. Every
 * connected signal ends in `request`, which starts a single-shot timer of 0 ms, so listeners read
 * the state after the code that changed it has returned.
 */
#include "SidebarRefresh.h"

#include "SidebarState.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

SidebarRefresh::SidebarRefresh(NoteStore& store, AppState& appState, AppPreferences& prefs, SidebarState& state,
                               QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &SidebarRefresh::refresh);
    const auto request = [this] { this->request(); };
    connect(&store, &NoteStore::treeChanged, this, request);
    connect(&store, &NoteStore::treeSectionsChanged, this, request);
    connect(&store, &NoteStore::expandedFoldersChanged, this, request);
    connect(&store, &NoteStore::starredURLsChanged, this, request);
    connect(&store, &NoteStore::workspaceStarsChanged, this, request);
    connect(&store, &NoteStore::selectedURLChanged, this, request);
    connect(&store, &NoteStore::activeGroupChanged, this, request);
    connect(&appState, &AppState::selectedURLsChanged, this, request);
    connect(&appState, &AppState::expandedTreeIDsChanged, this, request);
    connect(&prefs, &AppPreferences::changed, this, request);
    connect(&state, &SidebarState::editingChanged, this, request);
    connect(&state, &SidebarState::dropTargetChanged, this, request);
}

void SidebarRefresh::request()
{
    // Three changes within one handler start the timer once and give one `refresh`. The timer is
    // already inactive when it fires, so a change made by a listener is not lost but asks for
    // another round.
    if (!m_timer.isActive())
        m_timer.start();
}
