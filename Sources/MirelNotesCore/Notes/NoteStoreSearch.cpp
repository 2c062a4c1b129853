// The note store's search, previews, recent notes and the navigator's
// tracking: each forwards to the helper that owns the concern and publishes
// what it reports.

#include "NoteStore.h"

#include "RecentNotes.h"

#include <algorithm>

void NoteStore::search(const QString& query, const std::optional<QString>& rootPath)
{
    m_noteSearch.search(query, rootPath, m_vaultURL.toLocalFile(), m_treeSections);
}

void NoteStore::publishSearch(const std::optional<QList<FileNode>>& results, bool searching)
{
    if (results)
        publish(m_searchResults, *results, &NoteStore::searchResultsChanged);
    publish(m_isSearching, searching, &NoteStore::isSearchingChanged);
}

void NoteStore::replaceSearchResults(QList<FileNode> results)
{
    if (results != m_searchResults)
        publish(m_searchResults, std::move(results), &NoteStore::searchResultsChanged);
}

QString NoteStore::preview(const QUrl& note)
{
    return m_notePreviews.preview(note);
}

QList<NoteStore::RecentItem> NoteStore::recentItems(std::optional<int> scope)
{
    if (m_recentItemsCache && m_recentItemsCache->version == m_treeVersion && m_recentItemsCache->group == scope)
        return m_recentItemsCache->items;
    const RecentListBuilder::Inputs inputs = recentListInputs(scope);
    QList<RecentItem> items =
        RecentNotes::build({inputs.vaultTree, inputs.sections, inputs.groupPrefixes}, scope, inputs.cap);
    m_recentItemsCache = RecentItemsCache{m_treeVersion, scope, items};
    return items;
}

void NoteStore::requestRecentItems(std::optional<int> scope, QObject* context,
                                   std::function<void(const QList<RecentItem>&)> ready)
{
    if (m_recentItemsCache && m_recentItemsCache->version == m_treeVersion && m_recentItemsCache->group == scope) {
        ready(m_recentItemsCache->items);
        return;
    }
    if (RecentNotes::fileCount({m_tree, m_treeSections, std::nullopt}, RecentNotes::builtInPlaceBelow)
        < RecentNotes::builtInPlaceBelow) {
        ready(recentItems(scope));
        return;
    }
    m_recentItemsRequests.append({scope, context, std::move(ready)});
    buildRecentItems(scope);
}

RecentListBuilder::Inputs NoteStore::recentListInputs(std::optional<int> scope) const
{
    const qint64 cap = m_prefs ? m_prefs->navigatorFilesPerWorkspace() : 1000;
    RecentListBuilder::Inputs inputs{m_tree, m_treeSections, std::nullopt, scope, cap, m_treeVersion};
    if (m_prefs)
        inputs.groupPrefixes = m_groupPrefixCache;
    return inputs;
}

void NoteStore::buildRecentItems(std::optional<int> scope)
{
    const int key = scope.value_or(-1);
    if (m_recentBuildsUnderWay.value(key, -1) == m_treeVersion)
        return;
    m_recentBuildsUnderWay.insert(key, m_treeVersion);
    m_recentListBuilder.build(recentListInputs(scope));
}

void NoteStore::recentItemsBuilt(const RecentListBuilder::Inputs& inputs, const QList<RecentItem>& items)
{
    const int key = inputs.scope.value_or(-1);
    if (m_recentBuildsUnderWay.value(key, -1) == inputs.version)
        m_recentBuildsUnderWay.remove(key);
    const auto waits = [&inputs](const RecentItemsRequest& request) { return request.scope == inputs.scope; };
    if (inputs.version != m_treeVersion) {
        if (std::any_of(m_recentItemsRequests.cbegin(), m_recentItemsRequests.cend(), waits))
            buildRecentItems(inputs.scope);
        return;
    }
    m_recentItemsCache = RecentItemsCache{m_treeVersion, inputs.scope, items};
    QList<RecentItemsRequest> answered;
    for (qsizetype at = m_recentItemsRequests.size() - 1; at >= 0; --at) {
        if (waits(m_recentItemsRequests.at(at)))
            answered.prepend(m_recentItemsRequests.takeAt(at));
    }
    for (const RecentItemsRequest& request : std::as_const(answered)) {
        if (request.context)
            request.ready(items);
    }
}

QString NoteStore::relativePath(const QUrl& url) const
{
    return RecentNotes::relativePath(m_vaultURL, url);
}

const QHash<QUrl, QString>& NoteStore::previewedHashes() const
{
    return m_navigatorTracking.previewedHashes();
}

void NoteStore::notePreviewedURL(const QUrl& url)
{
    m_navigatorTracking.notePreviewedURL(url);
}

void NoteStore::trackURL(const QUrl& url)
{
    m_navigatorTracking.notePreviewedURL(url);
}

void NoteStore::recordPreviewedContent(const QUrl& url, const QString& content)
{
    m_navigatorTracking.recordPreviewedContent(url, content);
}

void NoteStore::untrackURL(const QUrl& url)
{
    m_navigatorTracking.untrackURL(url);
}

void NoteStore::batchAutoTrackURLs(const QList<QUrl>& urls)
{
    m_navigatorTracking.batchAutoTrackURLs(urls);
}

void NoteStore::autoTrackNewURL(const QUrl& url)
{
    m_navigatorTracking.autoTrackNewURL(url);
}

void NoteStore::markPreviewChanged(const QUrl& url)
{
    m_navigatorTracking.markPreviewChanged(url);
}

void NoteStore::flushNavigatorTracking()
{
    m_navigatorTracking.storage().flush();
}

void NoteStore::announceTracking(TrackedSet set)
{
    switch (set) {
    case TrackedSet::previewed:
        emit previewedURLsChanged(m_previewedURLs);
        break;
    case TrackedSet::changed:
        emit changedPreviewURLsChanged(m_changedPreviewURLs);
        break;
    case TrackedSet::autoTracked:
        emit autoTrackedURLsChanged(m_autoTrackedURLs);
        break;
    case TrackedSet::diffCounts:
        emit previewDiffCountsChanged(m_previewDiffCounts);
        break;
    }
}

QList<FileTreeConfig> NoteStore::currentFileTrees() const
{
    return m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>();
}

void NoteStore::scanPreviewChanges(const QStringList& changedPaths, std::function<void()> completion)
{
    m_previewChangeScanner.scan(changedPaths, m_previewedURLs, m_navigatorTracking.previewedHashes(),
                                std::move(completion));
}

void NoteStore::scanDiffCounts()
{
    m_diffCountScanner.scan(m_previewedURLs.values(), m_historyStore.backend(), currentFileTrees());
}

void NoteStore::cancelDiffScan()
{
    m_diffCountScanner.cancel();
}
