#include "PreviewSources.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/NoteStore.h"

void NoteHistoryPreviewSource::cancelLowPriorityOp()
{
    m_store.cancelLowPriorityOp();
}

QList<NoteRevision> NoteHistoryPreviewSource::revisions(const QString& path, const QList<FileTreeConfig>& fileTrees)
{
    return m_store.revisions(path, fileTrees);
}

std::optional<QString> NoteHistoryPreviewSource::content(const QString& path, const QList<FileTreeConfig>& fileTrees,
                                                         const NoteRevision& revision)
{
    return m_store.content(path, fileTrees, revision);
}

void NoteHistoryPreviewSource::record(const QString& path, const QList<FileTreeConfig>& fileTrees, const QString& text)
{
    m_store.record(path, fileTrees, text, false);
}

NoteStorePreviewTracker::NoteStorePreviewTracker(NoteStore* store) : m_store(store) {}

void NoteStorePreviewTracker::cancelDiffScan()
{
    if (m_store)
        m_store->changeScans().cancelDiffScan();
}

void NoteStorePreviewTracker::notePreviewedURL(const QUrl& url)
{
    if (m_store)
        m_store->navigatorTracking().notePreviewedURL(url);
}

void NoteStorePreviewTracker::recordPreviewedContent(const QUrl& url, const QString& text)
{
    if (m_store)
        m_store->navigatorTracking().recordPreviewedContent(url, text);
}

void NoteStorePreviewTracker::setPreviewDiffCount(const QUrl& url, int count)
{
    if (m_store)
        m_store->setPreviewDiffCount(url, count);
}
