#pragma once

#include "PluginActionRunner.h"
#include "PluginDefinition.h"
#include "PluginScope.h"

#include "MirelNotesCore/Database/MarkdownQuery.h"

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

class AppPreferences;
class MarkdownDB;
class TabOpener;

// What a plug-in page shows and does, without drawing: its scope, its query
// over the database, the last published result and the actions. The page
// re-queries 200 ms after the last of a burst of the database's change
// announcements, and publishes a result only when its documents, their order
// or their dates changed (or when forced).
//
// The model follows the database for its whole life: a page hidden while the
// shade slides up and shown again must still follow it. A page that reads the
// database itself (a built-in page) shows no result of the model's: its
// model keeps the scope alone and queries only when asked to.
class PluginHostModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDebounce{200};
    using ActiveGroup = std::function<qint64()>;

    PluginHostModel(PluginDefinition plugin, MarkdownDB& db, const AppPreferences& prefs, ActiveGroup activeGroup,
                    TabOpener& tabs, QObject* parent = nullptr);

    const PluginDefinition& plugin() const { return m_plugin; }
    const PluginScope& scope() const { return m_scope; }
    // Runs an unforced query when the scope changes; the current one again does nothing.
    void setScope(const PluginScope& scope);
    const std::optional<QueryResult>& queryResult() const { return m_queryResult; }
    // Whether the result was read while the vault's first index was still
    // being built: its emptiness says nothing about the vault.
    bool resultWhileIndexing() const { return m_resultWhileIndexing; }
    size_t lastResultHash() const { return m_lastResultHash; }
    bool didLoad() const { return m_didLoad; }

    // Whether the page shows the model's result (the default). When it does
    // not, appearing and a new scope run no query and the database's changes
    // are not followed: over tens of thousands of notes a query holds the
    // window for a tenth of a second or more, for a result nobody reads.
    void setQueried(bool queried) { m_queried = queried; }

    // The first appearance: picks the scope, queries and starts following the
    // database; later calls do nothing.
    void appear();
    void executeQuery(bool force);

    // The active workspace's root folder, when it has one.
    std::optional<QString> activeRoot() const;
    // The folder of the scope: none for `global`, the path for `custom`, the
    // active root (or none) for `workspace`. New notes go there (none: the
    // database's primary root); the built-in pages look only there.
    std::optional<QString> scopeFolder() const;

    // Runs an action with the page's scope and last result.
    std::optional<MarkdownWriteResult> handleAction(const QString& name,
                                                    const std::optional<MarkdownDocument>& document);
    // The page's template context over the shown (or the empty) result.
    FrontMatter buildContext() const;

    // State the page's views keep across re-queries (selected tabs,
    // expansions, sort orders), keyed by a node's position path.
    QVariantMap& viewState() { return m_viewState; }

    void setDebounceInterval(std::chrono::milliseconds interval) { m_debounce.setInterval(interval); }
    void setClock(ExpressionClock clock);

    // The query narrowed to the scope: the folder replaces the plug-in's own source.
    static MarkdownQuery narrowed(MarkdownQuery query, const PluginScope& scope,
                                  const std::optional<QString>& activeRoot);
    // Each document's URL and modification date, in order.
    static size_t resultHash(const QueryResult& result);

signals:
    void scopeChanged();
    void queryResultChanged();

private:
    void follow();

    PluginDefinition m_plugin;
    MarkdownDB& m_db;
    const AppPreferences& m_prefs;
    ActiveGroup m_activeGroup;
    PluginActionRunner m_runner;
    PluginScope m_scope = PluginScope::workspace();
    std::optional<QueryResult> m_queryResult;
    size_t m_lastResultHash = 0;
    bool m_resultWhileIndexing = false; // read before the first index was published
    bool m_didLoad = false;
    bool m_queried = true;
    QTimer m_debounce;
    QVariantMap m_viewState;
};
