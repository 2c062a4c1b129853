#include "PlainShadePanes.h"

#include "MirelNotes/Editor/EditorPane.h"
#include "MirelNotes/Sidebar/SidebarView.h"

PlainShadePanes::PlainShadePanes(NoteStore& store, AppState& appState, AppPreferences& prefs)
    : m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
{
}

std::unique_ptr<QWidget> PlainShadePanes::makeSidebar()
{
    return std::make_unique<SidebarView>(m_store, m_appState, m_prefs);
}

std::unique_ptr<QWidget> PlainShadePanes::makeEditorPane()
{
    return std::make_unique<EditorPane>(m_store, m_appState, m_prefs);
}
