// The note store's recent-notes list, kept per version of the trees and
// built on the thread pool when the trees are large.

#include "RecentItemsSource.h"

#include "NoteStore.h"

#include <algorithm>

RecentItemsSource::RecentItemsSource(NoteStore& store)
    : m_store(store)
{
}

QList<RecentItem> RecentItemsSource::recentItems(std::optional<int> scope)
{
    // One list is kept, for a single scope and tree version; asking for another scope replaces it.
    if (m_recentItemsCache && m_recentItemsCache->version == m_store.m_treeVersion
        && m_recentItemsCache->group == scope)
        return m_recentItemsCache->items;
    const RecentListBuilder::Inputs inputs = recentListInputs(scope);
    QList<RecentItem> items =
        RecentNotes::build({inputs.vaultTree, inputs.sections, inputs.groupPrefixes}, scope, inputs.cap);
    m_recentItemsCache = RecentItemsCache{m_store.m_treeVersion, scope, items};
    return items;
}

void RecentItemsSource::requestRecentItems(std::optional<int> scope, QObject* context,
                                           std::function<void(const QList<RecentItem>&)> ready)
{
    if (m_recentItemsCache && m_recentItemsCache->version == m_store.m_treeVersion
        && m_recentItemsCache->group == scope) {
        // Here and for small trees `ready` runs before this method returns, so callers must be
        // prepared for both an immediate and a later answer.
        ready(m_recentItemsCache->items);
        return;
    }
    if (RecentNotes::fileCount({m_store.m_tree, m_store.m_treeSections, std::nullopt}, RecentNotes::builtInPlaceBelow)
        < RecentNotes::builtInPlaceBelow) {
        ready(recentItems(scope));
        return;
    }
    // Queued before the build is asked for: buildRecentItems may return early because a build for
    // this version is under way, and that one then answers this request too.
    m_recentItemsRequests.append({scope, context, std::move(ready)});
    buildRecentItems(scope);
}

RecentListBuilder::Inputs RecentItemsSource::recentListInputs(std::optional<int> scope) const
{
    const qint64 cap = m_store.m_prefs ? m_store.m_prefs->navigatorFilesPerWorkspace() : 1000;
    RecentListBuilder::Inputs inputs{
        m_store.m_tree, m_store.m_treeSections, std::nullopt, scope, cap, m_store.m_treeVersion};
    if (m_store.m_prefs)
        inputs.groupPrefixes = m_store.m_groupPrefixCache;
    return inputs;
}

void RecentItemsSource::buildRecentItems(std::optional<int> scope)
{
    const int key = scope.value_or(-1);
    if (m_recentBuildsUnderWay.value(key, -1) == m_store.m_treeVersion)
        return;
    m_recentBuildsUnderWay.insert(key, m_store.m_treeVersion);
    m_recentListBuilder.build(recentListInputs(scope));
}

void RecentItemsSource::recentItemsBuilt(const RecentListBuilder::Inputs& inputs, const QList<RecentItem>& items)
{
    const int key = inputs.scope.value_or(-1);
    // A build for version 7 may land after one for version 8 has started; the entry for 8 must
    // stay, or the same list would be built twice.
    if (m_recentBuildsUnderWay.value(key, -1) == inputs.version)
        m_recentBuildsUnderWay.remove(key);
    const auto waits = [&inputs](const RecentItemsRequest& request) { return request.scope == inputs.scope; };
    // An outdated list is not handed out; it is built again only if a request for this scope still
    // waits.
    if (inputs.version != m_store.m_treeVersion) {
        if (std::any_of(m_recentItemsRequests.cbegin(), m_recentItemsRequests.cend(), waits))
            buildRecentItems(inputs.scope);
        return;
    }
    m_recentItemsCache = RecentItemsCache{m_store.m_treeVersion, inputs.scope, items};
    QList<RecentItemsRequest> answered;
    // Going backwards keeps the indexes still to be visited valid after takeAt(), and prepending
    // restores the order in which the requests came.
    for (qsizetype at = m_recentItemsRequests.size() - 1; at >= 0; --at) {
        if (waits(m_recentItemsRequests.at(at)))
            answered.prepend(m_recentItemsRequests.takeAt(at));
    }
    // The answered requests have already left the member list, so a callback may make a new
    // request without disturbing this loop.
    for (const RecentItemsRequest& request : std::as_const(answered)) {
        if (request.context)
            request.ready(items);
    }
}

void RecentItemsSource::forgetKeptList()
{
    // Waiting requests and builds under way are left alone.
    m_recentItemsCache.reset();
}
