// The note store's search, previews, recent notes and the navigator's
// tracking: each forwards to the helper that owns the concern and publishes
// what it reports.

#include "NoteStore.h"

#include "RecentNotes.h"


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
    return m_recentItems.recentItems(scope);
}

void NoteStore::requestRecentItems(std::optional<int> scope, QObject* context,
                                   std::function<void(const QList<RecentItem>&)> ready)
{
    m_recentItems.requestRecentItems(scope, context, std::move(ready));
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
