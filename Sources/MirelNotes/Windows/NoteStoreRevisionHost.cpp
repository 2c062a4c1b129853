/*
 * Adapts one NoteStore to the interfaces the revision-history model works through. Snapshot calls
 * go to the store's revision store, with root() adding the vault folder to each, and calls about
 * the open note go to the store itself. Only a reference is kept, so the store must outlive the
 * adapter.
 */
#include "NoteStoreRevisionHost.h"

#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteStore.h"

NoteStoreRevisionHost::NoteStoreRevisionHost(NoteStore& store)
    : m_store(store)
{
}

// Asked anew for each call and not cached, so a changed vault URL takes effect with the next
// snapshot call.
QString NoteStoreRevisionHost::root() const
{
    return m_store.vaultURL().toLocalFile();
}

QList<Snapshot> NoteStoreRevisionHost::snapshots(const QString& notePath) const
{
    return m_store.revisionStore().snapshots(notePath, root());
}

std::optional<QString> NoteStoreRevisionHost::content(const Snapshot& snapshot, const QString& notePath) const
{
    return m_store.revisionStore().content(snapshot, notePath, root());
}

QList<DiffLine> NoteStoreRevisionHost::diffFromPrevious(const Snapshot& snapshot, const QList<Snapshot>& all,
                                                        const QString& notePath) const
{
    return m_store.revisionStore().diffFromPrevious(snapshot, all, notePath, root());
}

void NoteStoreRevisionHost::captureSnapshot(const QString& notePath, const QString& text, const QString& trigger)
{
    m_store.revisionStore().captureSnapshot(notePath, text, root(), trigger);
}

std::optional<RevisionStoreError> NoteStoreRevisionHost::restore(const Snapshot& snapshot, const QString& notePath)
{
    return m_store.revisionStore().restore(snapshot, notePath, root());
}

std::optional<QUrl> NoteStoreRevisionHost::selectedURL() const
{
    return m_store.selectedURL();
}

QString NoteStoreRevisionHost::editingContent() const
{
    return m_store.editingContent();
}

bool NoteStoreRevisionHost::isReadOnly() const
{
    return m_store.isReadOnly();
}

FlushResult NoteStoreRevisionHost::flushSave()
{
    return m_store.flushSave();
}

void NoteStoreRevisionHost::reloadActiveDocument()
{
    m_store.reloadActiveDocument();
}

// Bypasses the store and reads the file, so unsaved editor text is not in the result. An empty
// note gives an empty string; nullopt means the read gave no note.
std::optional<QString> NoteStoreRevisionHost::fileText(const QUrl& note) const
{
    const NoteFileReadResult read = NoteFileCodec::read(note.toLocalFile());
    if (!read.note)
        return std::nullopt;
    return read.note->text;
}
