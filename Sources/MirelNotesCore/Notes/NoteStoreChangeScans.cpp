/*
 * Starts the two scans with the store's tracked notes and writes what they report back into the
 * store through `publish`, together with the signal to send. The two results are folded in
 * differently: changed notes pass through `PreviewChangeScanner::publishedSet` with the scan's
 * scope, while line counts are laid over those already held. Both scanners keep callbacks that
 * capture this object.
 */
#include "NoteStoreChangeScans.h"

#include "NoteStore.h"

#include <utility>

NoteStoreChangeScans::NoteStoreChangeScans(NoteStore& store)
    : m_store(store)
    , m_previewChangeScanner(
          store.m_historyStore, store.m_prefs,
          [this](const QSet<QUrl>& changed, const QStringList& scope) { publishChanged(changed, scope); })
    , m_diffCountScanner(DiffCountScanner::Callbacks{
          [this](bool active) {
              m_store.publish(m_store.m_isDiffScanActive, active, &NoteStore::isDiffScanActiveChanged);
          },
          [this](const QHash<QUrl, int>& counts) { mergeDiffCounts(counts); }})
{
}

void NoteStoreChangeScans::scanPreviewChanges(const QStringList& changedPaths, std::function<void()> completion)
{
    m_previewChangeScanner.scan(changedPaths, m_store.m_previewedURLs, m_store.m_navigatorTracking.previewedHashes(),
                                std::move(completion));
}

void NoteStoreChangeScans::scanDiffCounts()
{
    m_diffCountScanner.scan(m_store.m_previewedURLs.values(), m_store.m_historyStore.backend(),
                            m_store.currentFileTrees());
}

void NoteStoreChangeScans::cancelDiffScan()
{
    m_diffCountScanner.cancel();
}

void NoteStoreChangeScans::publishChanged(const QSet<QUrl>& changed, const QStringList& scope)
{
    m_store.publish(m_store.m_changedPreviewURLs,
                    PreviewChangeScanner::publishedSet(m_store.m_changedPreviewURLs, changed, scope),
                    &NoteStore::changedPreviewURLsChanged);
}

void NoteStoreChangeScans::mergeDiffCounts(const QHash<QUrl, int>& counts)
{
    // Notes missing from this report keep their count, and a note in both takes the new one: {a:
    // 3, b: 1} with {b: 4} gives {a: 3, b: 4}.
    QHash<QUrl, int> merged = m_store.m_previewDiffCounts;
    merged.insert(counts);
    m_store.publish(m_store.m_previewDiffCounts, std::move(merged), &NoteStore::previewDiffCountsChanged);
}
