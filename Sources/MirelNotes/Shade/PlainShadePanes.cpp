#include "PlainShadePanes.h"

#include "PluginPages.h"

#include "MirelNotes/Editor/EditorPane.h"
#include "MirelNotes/Sidebar/SidebarView.h"

PlainShadePanes::PlainShadePanes(NoteStore& store, AppState& appState, AppPreferences& prefs,
                                 PluginPages* pluginPages)
    : m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_pluginPages(pluginPages)
{
}

std::unique_ptr<QWidget> PlainShadePanes::makeSidebar()
{
    auto sidebar = std::make_unique<SidebarView>(m_store, m_appState, m_prefs);
    if (m_pluginPages) {
        if (std::unique_ptr<QWidget> section = m_pluginPages->makeSidebarSection())
            sidebar->setPluginSection(section.release());
    }
    return sidebar;
}

std::unique_ptr<QWidget> PlainShadePanes::makeEditorPane()
{
    return std::make_unique<EditorPane>(m_store, m_appState, m_prefs);
}
