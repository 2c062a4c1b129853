/*
 * Passes the store's vault folder, defaults and history store to the importers of older notes and
 * snapshots; `configureHistoryStore` starts the snapshot one only after the history store has its
 * back end.
 */
#include "NoteStore.h"

#include "LegacyNoteImport.h"

#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

void NoteStore::migrateFromJSON(const QString& legacyDir)
{
    LegacyNoteImport::migrate(legacyDir, m_vaultURL.toLocalFile());
}

void NoteStore::migrateSnapshotSystemIfNeeded(const QList<FileTreeConfig>& fileTrees)
{
    m_legacySnapshotImport.start({m_defaults, m_standardDefaults,
                                  LegacySnapshotImport::snapshotsFolder(AppPaths::applicationDataFolder()), fileTrees,
                                  m_historyStore});
}
