// The note store's search, previews, recent notes and the navigator's
// tracking: each forwards to the helper that owns the concern and publishes
// what it reports.

#include "NoteStore.h"

#include "RecentNotes.h"


void NoteStore::search(const QString& query, const std::optional<QString>& rootPath)
{
    m_noteSearch.search(query, rootPath, m_vaultURL.toLocalFile(), m_treeSections);
}

// Absent results leave the shown list alone, so a search can report just that it is running; an
// empty list is a result and clears the old hits. The list goes out before the flag, so whoever
// hears that searching ended finds the new hits in place.
void NoteStore::publishSearch(const std::optional<QList<FileNode>>& results, bool searching)
{
    if (results)
        publish(m_searchResults, *results, &NoteStore::searchResultsChanged);
    publish(m_isSearching, searching, &NoteStore::isSearchingChanged);
}

// Changes the hits without touching the searching flag, unlike `publishSearch`.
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

NavigatorTracking& NoteStore::navigatorTracking()
{
    return m_navigatorTracking;
}

void NoteStore::flushNavigatorTracking()
{
    m_navigatorTracking.storage().flush();
}

// Sends the signal for a set that was already changed in place. Nothing is compared here and the
// signal carries the field's present value, so the field must be updated first.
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

// Without preferences the list is empty, so callers need not test `m_prefs` themselves.
QList<FileTreeConfig> NoteStore::currentFileTrees() const
{
    return m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>();
}

NoteStoreChangeScans& NoteStore::changeScans()
{
    return m_changeScans;
}
