#include "PluginHostModel.h"

#include "PluginStore.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHashFunctions>

PluginHostModel::PluginHostModel(PluginDefinition plugin, MarkdownDB& db, const AppPreferences& prefs,
                                 ActiveGroup activeGroup, TabOpener& tabs, QObject* parent)
    : QObject(parent)
    , m_plugin(std::move(plugin))
    , m_db(db)
    , m_prefs(prefs)
    , m_activeGroup(std::move(activeGroup))
    , m_runner(m_plugin, db, tabs)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(defaultDebounce);
    connect(&m_debounce, &QTimer::timeout, this, [this] { executeQuery(false); });
}

void PluginHostModel::setScope(const PluginScope& scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit scopeChanged();
    if (m_queried)
        executeQuery(false);
}

void PluginHostModel::appear()
{
    if (m_didLoad)
        return;
    const PluginScope first = activeRoot() ? PluginScope::workspace() : PluginScope::global();
    if (first != m_scope) {
        m_scope = first;
        emit scopeChanged();
    }
    if (m_queried) {
        executeQuery(false);
        follow();
    }
    m_didLoad = true;
}

// The page's own writes, and every change the database takes in otherwise:
// another program's edit, the end of the first index, a re-index after the
// roots changed.
void PluginHostModel::follow()
{
    connect(&m_db, &MarkdownDB::documentChanged, &m_debounce, qOverload<>(&QTimer::start));
    connect(&m_db, &MarkdownDB::documentsChanged, &m_debounce, qOverload<>(&QTimer::start));
}

void PluginHostModel::executeQuery(bool force)
{
    QueryResult result = m_db.execute(narrowed(PluginStore::buildQuery(m_plugin), m_scope, activeRoot()));
    const size_t hash = resultHash(result);
    // The first result always publishes: an empty one hashes like no result.
    // So does the first read from a published index, even when it finds what
    // the building index had (nothing): a page waiting for it then lists.
    if (!force && m_queryResult && hash == m_lastResultHash && !m_resultWhileIndexing)
        return;
    m_lastResultHash = hash;
    m_resultWhileIndexing = m_db.isIndexing();
    m_queryResult = std::move(result);
    emit queryResultChanged();
}

std::optional<QString> PluginHostModel::activeRoot() const
{
    return m_prefs.rootPath(m_activeGroup());
}

std::optional<QString> PluginHostModel::scopeFolder() const
{
    switch (m_scope.kind) {
    case PluginScope::Kind::custom:
        return m_scope.path;
    case PluginScope::Kind::workspace:
        return activeRoot();
    case PluginScope::Kind::global:
        break;
    }
    return std::nullopt;
}

std::optional<MarkdownWriteResult> PluginHostModel::handleAction(const QString& name,
                                                                 const std::optional<MarkdownDocument>& document)
{
    return m_runner.handleAction(name, document, scopeFolder(), m_queryResult);
}

FrontMatter PluginHostModel::buildContext() const
{
    return m_runner.buildContext(m_queryResult.value_or(QueryResult{}));
}

void PluginHostModel::setClock(ExpressionClock clock)
{
    m_runner.setClock(std::move(clock));
}

MarkdownQuery PluginHostModel::narrowed(MarkdownQuery query, const PluginScope& scope,
                                        const std::optional<QString>& activeRoot)
{
    switch (scope.kind) {
    case PluginScope::Kind::custom:
        query.absoluteSource = scope.path;
        break;
    case PluginScope::Kind::workspace:
        if (activeRoot)
            query.absoluteSource = *activeRoot;
        break;
    case PluginScope::Kind::global:
        break;
    }
    return query;
}

// The modification time goes in as its date and time of day as stored: the
// instant of a local time asks the time zone, a look-up on disk, for every
// document of the result.
size_t PluginHostModel::resultHash(const QueryResult& result)
{
    size_t hash = 0;
    for (const MarkdownDocument& document : result.documents)
        hash = qHashMulti(hash, document.id, document.modifiedAt.date().toJulianDay(),
                          document.modifiedAt.time().msecsSinceStartOfDay());
    return hash;
}
