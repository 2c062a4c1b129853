/*
 * Finds a plug-in's action by name and carries it out against the Markdown database. handleAction
 * picks the branch and hands over what the page supplied: an update evaluates its expression
 * against the document, a deletion needs only the document's id, and a creation renders a
 * template. createFile does its path checks first, then writes through the database and opens the
 * note in a tab. The clock given to the constructor is passed on to each expression and template.
 */
#include "PluginActionRunner.h"

#include "TabOpener.h"

#include "MirelNotesCore/Database/DatePattern.h"
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Database/TemplateEngine.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace {

const QString pluginLogCategory = QStringLiteral("plugins");

} // namespace

// The definition is kept as the runner's own copy, but the database and the tab opener are held by
// reference and must outlive the runner.
PluginActionRunner::PluginActionRunner(PluginDefinition plugin, MarkdownDB& db, TabOpener& tabs, ExpressionClock clock)
    : m_plugin(std::move(plugin))
    , m_db(db)
    , m_tabs(tabs)
    , m_clock(std::move(clock))
{
}

std::optional<MarkdownWriteResult> PluginActionRunner::handleAction(const QString& name,
                                                                    const std::optional<MarkdownDocument>& document,
                                                                    const std::optional<QString>& scopeFolder,
                                                                    const std::optional<QueryResult>& lastResult)
{
    const auto found = std::find_if(m_plugin.actions.begin(), m_plugin.actions.end(),
                                    [&name](const PluginAction& action) { return action.name == name; });
    if (found == m_plugin.actions.end())
        return std::nullopt;
    switch (found->type) {
    case ActionType::updateField:
        return updateField(*found, document);
    case ActionType::deleteFile:
        return deleteFile(document);
    case ActionType::createFile:
        // Without a template there is nothing to build a note from, so the action ends with none,
        // as an unknown name does.
        if (!found->template_)
            return std::nullopt;
        return createFile(*found->template_, scopeFolder, lastResult);
    case ActionType::runExpression:
        return std::nullopt;
    }
    return std::nullopt;
}

FrontMatter PluginActionRunner::buildDocContext(const MarkdownDocument& document)
{
    FrontMatter context;
    context.insert(QStringLiteral("title"), FrontMatterValue::fromString(document.title));
    for (const FrontMatter::Entry& entry : document.frontMatter)
        context.insert(entry.key, entry.value);
    return context;
}

FrontMatter PluginActionRunner::buildContext(const QueryResult& result) const
{
    // An empty clock falls back to the system's local time. Reading it once keeps "today" and
    // "timestamp" on the same day when the call falls around midnight.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    FrontMatter context;
    context.insert(QStringLiteral("count"), FrontMatterValue::fromInt(result.totalCount));
    context.insert(QStringLiteral("plugin_name"), FrontMatterValue::fromString(m_plugin.name));
    context.insert(QStringLiteral("plugin_id"), FrontMatterValue::fromString(m_plugin.id));
    context.insert(QStringLiteral("today"), FrontMatterValue::fromDate(now));
    context.insert(QStringLiteral("timestamp"), FrontMatterValue::fromString(DatePattern::format(now, u"HHmmss")));
    return context;
}

QString PluginActionRunner::defaultFileName() const
{
    const QString stem = m_plugin.schema.type.isEmpty() ? m_plugin.id : m_plugin.schema.type;
    // The first eight characters of a UUID come before its first hyphen, so they are hex digits
    // only. A schema type of "task" gives a name such as "task-3F2A91BC.md".
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    return stem + QLatin1Char('-') + unique + QStringLiteral(".md");
}

std::optional<MarkdownWriteResult> PluginActionRunner::updateField(const PluginAction& action,
                                                                   const std::optional<MarkdownDocument>& document)
{
    // The field, the expression and the document are all required; if one is missing, nothing is
    // evaluated or written.
    if (!action.field || !action.expression || !document)
        return std::nullopt;
    // The expression sees the document's title and front matter, not the "count" or "plugin_name"
    // that templates get.
    const FrontMatterValue value =
        TemplateEngine::evaluateExpression(*action.expression, buildDocContext(*document), m_clock);
    return m_db.updateField(document->id, *action.field, value);
}

std::optional<MarkdownWriteResult> PluginActionRunner::deleteFile(const std::optional<MarkdownDocument>& document)
{
    if (!document)
        return std::nullopt;
    return m_db.deleteNote(document->id);
}

std::optional<MarkdownWriteResult> PluginActionRunner::createFile(const ActionTemplate& actionTemplate,
                                                                  const std::optional<QString>& scopeFolder,
                                                                  const std::optional<QueryResult>& lastResult)
{
    // File name, front matter and body are rendered from this one context, so "timestamp" is the
    // same in all three. Without a last result, a default QueryResult stands in.
    const FrontMatter context = buildContext(lastResult.value_or(QueryResult{}));
    const QString fileName = actionTemplate.filename
                                 ? TemplateEngine::render(*actionTemplate.filename, context, m_clock)
                                 : defaultFileName();
    // This base is the limit for both the folder check and the later link checks, so a scope
    // folder narrows where the action may write.
    const QString base = QDir::cleanPath(scopeFolder.value_or(m_db.primaryRoot().toLocalFile()));
    const std::optional<QString> folder = PathGuard::resolveFolder(base, actionTemplate.folder.value_or(QString()));
    if (!folder)
        return refuseTarget(QStringLiteral("the folder \"%1\" lies outside %2")
                                .arg(actionTemplate.folder.value_or(QString()), base));
    // The name is checked after rendering, since a value filled into the template could bring in a
    // slash or change the ending.
    if (!PathGuard::isNoteFileName(fileName))
        return refuseTarget(QStringLiteral("\"%1\" is no plain, visible file name ending in .md").arg(fileName));
    const QString target = *folder + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(target)) {
        // The folder and name have passed, but an existing entry may itself be a link, so the full
        // path is checked before it is opened.
        if (!PathGuard::isInside(base, target))
            return refuseTarget(QStringLiteral("%1 leads outside %2").arg(target, base));
        m_tabs.openTab(QUrl::fromLocalFile(target));
        return std::nullopt;
    }
    const QString body = TemplateEngine::render(actionTemplate.body, context, m_clock);
    MarkdownWriteResult result =
        m_db.create(QUrl::fromLocalFile(*folder), fileName, createdFrontMatter(actionTemplate, context), body);
    // Only a finished write opens the new note. A failure with no file at the target falls
    // through, and its result goes back to the caller.
    if (result.isDone()) {
        m_tabs.openTab(result.url);
    } else if (QFileInfo::exists(target) && PathGuard::isInside(base, target)) {
        // Another program made the file between the check and the write: the
        // database never replaces one, so the user gets that note instead.
        m_tabs.openTab(QUrl::fromLocalFile(target));
        return std::nullopt;
    }
    return result;
}

// Builds the front matter in order of strength: the template's entries, then the schema's type
// over them, then schema defaults for the keys still absent.
FrontMatter PluginActionRunner::createdFrontMatter(const ActionTemplate& actionTemplate,
                                                   const FrontMatter& context) const
{
    FrontMatter frontMatter;
    for (const FrontMatter::Entry& entry : actionTemplate.frontMatter) {
        // Only texts with a "{{" are rendered, and the outcome is parsed again as a front-matter
        // value, so it need not stay a string. Other entries keep the type they have.
        const std::optional<QString> text = entry.value.stringValue();
        if (text && text->contains(QStringLiteral("{{")))
            frontMatter.insert(entry.key,
                               FrontMatterParser::parseValue(TemplateEngine::render(*text, context, m_clock)));
        else
            frontMatter.insert(entry.key, entry.value);
    }
    const PluginSchema& schema = m_plugin.schema;
    if (!schema.type.isEmpty())
        frontMatter.insert(QStringLiteral("type"), FrontMatterValue::fromString(schema.type));
    for (const FieldDef& field : schema.fields) {
        // A default only fills a gap; a key the template has set is left as it is.
        if (!frontMatter.contains(field.name) && field.defaultValue)
            frontMatter.insert(field.name, *field.defaultValue);
    }
    return frontMatter;
}

// The same reason goes to the log and into the result, so the caller can show what the log says.
MarkdownWriteResult PluginActionRunner::refuseTarget(const QString& reason)
{
    AppLogger::log(QStringLiteral("A plug-in action was refused: %1").arg(reason), pluginLogCategory,
                   LogEntry::Level::warning);
    return MarkdownWriteResult::refused(reason);
}
