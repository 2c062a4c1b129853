#include "InstalledPluginPages.h"

#include "PluginHostView.h"
#include "PluginSidebarSection.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

InstalledPluginPages::InstalledPluginPages(PluginPageContext context)
    : m_context(std::move(context))
{
}

bool InstalledPluginPages::isInstalled(const QString& id) const
{
    return find(id) != nullptr;
}

QString InstalledPluginPages::iconName(const QString& id) const
{
    const PluginDefinition* plugin = find(id);
    return plugin ? plugin->icon : QString();
}

std::unique_ptr<QWidget> InstalledPluginPages::makePage(const QString& id, const QUrl&)
{
    const PluginDefinition* plugin = find(id);
    if (!plugin)
        return nullptr;
    std::shared_ptr<PluginWriteBudget>& budget = m_writeBudgets[plugin->id];
    if (!budget)
        budget = std::make_shared<PluginWriteBudget>();
    return std::make_unique<PluginHostView>(*plugin, m_context, budget);
}

std::unique_ptr<QWidget> InstalledPluginPages::makeSidebarSection()
{
    // The section outlives neither store knowingly: it asks through guarded
    // pointers, so a store gone (the controller's end) reads as none.
    const QPointer<PluginStore> plugins(&m_context.pluginStore);
    const QPointer<NoteStore> notes(&m_context.noteStore);
    return std::make_unique<PluginSidebarSection>([plugins, notes] { return PluginAccess{plugins.data(), notes.data()}; },
                                                  m_context.prefs);
}

const PluginDefinition* InstalledPluginPages::find(const QString& id) const
{
    const std::vector<PluginDefinition>& plugins = m_context.pluginStore.plugins();
    QStringList ids;
    ids.reserve(qsizetype(plugins.size()));
    for (const PluginDefinition& plugin : plugins)
        ids.append(plugin.id);
    const qsizetype index = PluginPages::firstMatch(ids, id);
    return index < 0 ? nullptr : &plugins[size_t(index)];
}
