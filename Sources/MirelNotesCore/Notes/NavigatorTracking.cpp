/*
 * Keeps the sets of tracked notes in step with what is shown, added or found changed. The methods
 * edit the store's sets in place through references, announce the sets concerned and pass what
 * must last to the storage. Tracked files and hashes are written there after a delay, the
 * auto-tracked set at once; changed marks and diff counts are not stored. The hashes are held
 * here, not in the store's sets.
 */
#include "NavigatorTracking.h"

#include "MirelNotesCore/Platform/ContentHash.h"

#include <algorithm>

NavigatorTracking::NavigatorTracking(TrackedSets sets, UserDefaults& defaults, Announce announce, QString folder,
                                     std::chrono::milliseconds writeDelay)
    : m_sets(sets)
    , m_announce(std::move(announce))
    , m_storage(defaults, std::move(folder), writeDelay)
{
    // The restored sets are assigned without an announcement; the changed set and the diff counts
    // stay as the store passed them.
    m_sets.previewed = m_storage.restoreURLs();
    m_hashes = m_storage.restoreHashes();
    m_sets.autoTracked = m_storage.restoreAutoTracked();
}

const QHash<QUrl, QString>& NavigatorTracking::previewedHashes() const
{
    return m_hashes;
}

NavigatorTrackingStorage& NavigatorTracking::storage()
{
    return m_storage;
}

// Order is by path, not by age: of 5002 URLs, the two with the smallest paths go.
QSet<QUrl> NavigatorTracking::trimmed(const QSet<QUrl>& urls)
{
    if (urls.size() <= maxTracked)
        return urls;
    QList<QUrl> sorted(urls.cbegin(), urls.cend());
    std::stable_sort(sorted.begin(), sorted.end(), [](const QUrl& a, const QUrl& b) { return a.path() < b.path(); });
    return QSet<QUrl>(sorted.cend() - maxTracked, sorted.cend());
}

void NavigatorTracking::insertTracked(const QUrl& url)
{
    m_sets.previewed.insert(url);
    // Trimmed before the announcement and the write, so both see the final set.
    m_sets.previewed = trimmed(m_sets.previewed);
    m_announce(TrackedSet::previewed);
    m_storage.scheduleURLsWrite(m_sets.previewed);
}

void NavigatorTracking::notePreviewedURL(const QUrl& url)
{
    if (!m_sets.previewed.contains(url))
        insertTracked(url);
}

// Announces even when the URL was not in the set, but writes only after a real removal, since this
// write is not delayed.
void NavigatorTracking::removeAutoTracked(const QUrl& url)
{
    const bool wasThere = m_sets.autoTracked.remove(url);
    m_announce(TrackedSet::autoTracked);
    if (wasThere)
        m_storage.writeAutoTracked(m_sets.autoTracked);
}

void NavigatorTracking::recordPreviewedContent(const QUrl& url, const QString& content)
{
    m_hashes.insert(url, ContentHash::sha256(content));
    m_storage.scheduleHashesWrite(m_hashes);
    removeAutoTracked(url);
    m_sets.changed.remove(url);
    m_announce(TrackedSet::changed);
    notePreviewedURL(url);
}

void NavigatorTracking::untrackURL(const QUrl& url)
{
    m_sets.previewed.remove(url);
    m_announce(TrackedSet::previewed);
    m_hashes.remove(url);
    m_sets.changed.remove(url);
    m_announce(TrackedSet::changed);
    m_sets.diffCounts.remove(url);
    m_announce(TrackedSet::diffCounts);
    removeAutoTracked(url);
    m_storage.scheduleURLsWrite(m_sets.previewed);
    m_storage.scheduleHashesWrite(m_hashes);
}

// URLs already tracked are filtered out first, so they do not get a changed mark, and a batch
// without new ones neither announces nor writes. The sets absorb a URL listed twice, and each set
// is announced once for the whole batch.
void NavigatorTracking::batchAutoTrackURLs(const QList<QUrl>& urls)
{
    QList<QUrl> collected;
    std::copy_if(urls.cbegin(), urls.cend(), std::back_inserter(collected),
                 [this](const QUrl& url) { return !m_sets.previewed.contains(url); });
    if (collected.isEmpty())
        return;
    for (const QUrl& url : std::as_const(collected)) {
        m_sets.previewed.insert(url);
        m_sets.changed.insert(url);
    }
    m_announce(TrackedSet::previewed);
    m_announce(TrackedSet::changed);
    m_storage.scheduleURLsWrite(m_sets.previewed);
}

void NavigatorTracking::autoTrackNewURL(const QUrl& url)
{
    // A tracked file returns here, so it is not marked as new a second time.
    if (m_sets.previewed.contains(url))
        return;
    m_sets.previewed.insert(url);
    m_sets.autoTracked.insert(url);
    m_sets.changed.insert(url);
    m_announce(TrackedSet::previewed);
    m_announce(TrackedSet::autoTracked);
    m_announce(TrackedSet::changed);
    m_storage.scheduleURLsWrite(m_sets.previewed);
    m_storage.writeAutoTracked(m_sets.autoTracked);
}

// The changed set has no stored form, so no write is scheduled.
void NavigatorTracking::markPreviewChanged(const QUrl& url)
{
    m_sets.changed.insert(url);
    m_announce(TrackedSet::changed);
}
