#include "PluginDescription.h"

#include "MirelNotesCore/Plugins/PluginDefinition.h"

QString pluginDescription(const PluginDefinition& plugin)
{
    if (plugin.id == QLatin1String("builtin.daily-notes"))
        return QStringLiteral("One file per day, timeline view with weekly/monthly grouping");
    if (plugin.id == QLatin1String("builtin.kanban"))
        return QStringLiteral("Kanban board with drag-and-drop columns");
    if (plugin.id == QLatin1String("builtin.tasks"))
        return QStringLiteral("Aggregates checkbox tasks across all files");
    // The schemas of these two declare no fields, so the rule below would
    // describe them by their inner workings; they say what the page does.
    if (plugin.id == QLatin1String("builtin.obsidian-kanban"))
        return QStringLiteral("Kanban boards kept in one Markdown file each, with a source view");
    if (plugin.id == QLatin1String("builtin.recent"))
        return QStringLiteral("Recently modified files of every workspace, with a preview");
    const QString scope = plugin.schema.type.isEmpty() ? QStringLiteral("all files")
                                                       : QStringLiteral("type: ") + plugin.schema.type;
    // " fields" for every count, one included, as the text has always read.
    return scope + QStringLiteral(", ") + QString::number(plugin.schema.fields.size()) + QStringLiteral(" fields");
}
