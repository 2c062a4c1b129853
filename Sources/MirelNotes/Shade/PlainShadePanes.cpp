#include "PlainShadePanes.h"

#include "PluginPages.h"

#include "MirelNotes/Editor/EditorPane.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/Sidebar/SidebarView.h"

PlainShadePanes::PlainShadePanes(const ShadeContentArguments& arguments)
    : m_arguments(arguments)
{
}

std::unique_ptr<QWidget> PlainShadePanes::makeSidebar()
{
    auto sidebar = std::make_unique<SidebarView>(m_arguments.noteStore, m_arguments.appState, m_arguments.prefs,
                                                 m_arguments.desktop.revealer);
    if (m_arguments.pluginPages) {
        if (std::unique_ptr<QWidget> section = m_arguments.pluginPages->makeSidebarSection())
            sidebar->setPluginSection(section.release());
    }
    return sidebar;
}

std::unique_ptr<QWidget> PlainShadePanes::makeEditorPane()
{
    auto pane = std::make_unique<EditorPane>(m_arguments.noteStore, m_arguments.appState, m_arguments.images,
                                             m_arguments.prefs, m_arguments.conflictWindow);
    m_editorPane = pane.get();
    return pane;
}

void PlainShadePanes::setEditorBottomClearance(int pixels)
{
    if (m_editorPane)
        m_editorPane->setBottomClearance(pixels);
}
