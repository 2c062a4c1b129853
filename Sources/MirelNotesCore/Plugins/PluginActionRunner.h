#pragma once

#include "PluginDefinition.h"

#include "MirelNotesCore/Database/Expression.h"
#include "MirelNotesCore/Database/MarkdownQuery.h"
#include "MirelNotesCore/Database/MarkdownWriteResult.h"

#include <QString>

#include <optional>

class MarkdownDB;
class TabOpener;

// Runs the actions a plug-in page fires: sets a front-matter field, creates a
// note from a template or moves a note to the trash, all through the Markdown
// database. Keeps no state; what it changes reaches the page through the
// database's change announcement.
//
// Templates come from plug-in files and run on a click, so a created note's
// folder and name are checked before anything is written or opened: the
// folder must lie inside the scope's base folder and the name be a plain,
// visible ".md" name. An existing file is opened, never written.
class PluginActionRunner {
public:
    PluginActionRunner(PluginDefinition plugin, MarkdownDB& db, TabOpener& tabs, ExpressionClock clock = {});

    // Runs the first action named `name`. `scopeFolder` is where new notes go
    // (none: the database's primary root); `lastResult` the page's last
    // published result. The write's result, or none when nothing was written
    // (no such action, something missing, a note opened instead). A result
    // other than done changed nothing.
    std::optional<MarkdownWriteResult> handleAction(const QString& name, const std::optional<MarkdownDocument>& document,
                                                    const std::optional<QString>& scopeFolder,
                                                    const std::optional<QueryResult>& lastResult);

    // "title", then the document's front matter over it.
    static FrontMatter buildDocContext(const MarkdownDocument& document);
    // "count", "plugin_name", "plugin_id", "today" and "timestamp", the last
    // two from one reading of the clock.
    FrontMatter buildContext(const QueryResult& result) const;

    void setClock(ExpressionClock clock) { m_clock = std::move(clock); }

    // The default name of a created note: the schema's type (or the plug-in's
    // id), "-", eight upper-case hex digits and ".md".
    QString defaultFileName() const;

private:
    std::optional<MarkdownWriteResult> updateField(const PluginAction& action,
                                                   const std::optional<MarkdownDocument>& document);
    std::optional<MarkdownWriteResult> deleteFile(const std::optional<MarkdownDocument>& document);
    std::optional<MarkdownWriteResult> createFile(const ActionTemplate& actionTemplate,
                                                  const std::optional<QString>& scopeFolder,
                                                  const std::optional<QueryResult>& lastResult);
    FrontMatter createdFrontMatter(const ActionTemplate& actionTemplate, const FrontMatter& context) const;
    // A path refused for a created note: logged, and the result says why.
    static MarkdownWriteResult refuseTarget(const QString& reason);

    PluginDefinition m_plugin;
    MarkdownDB& m_db;
    TabOpener& m_tabs;
    ExpressionClock m_clock;
};
