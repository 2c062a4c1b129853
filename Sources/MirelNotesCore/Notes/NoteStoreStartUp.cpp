// The rest of the note store's start-up, after its state and vault folder are
// set: the import of a former version's notes, the first scan, the welcome
// note of an empty vault, the restores, the first open note, and the settings
// the store follows from then on.

#include "NoteStoreStartUp.h"

#include "NoteStore.h"

#include "DirectoryScanner.h"
#include "FileKind.h"
#include "LegacyNoteImport.h"
#include "NoteOperations.h"
#include "SaveLeftovers.h"
#include "WelcomeNote.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QThreadPool>

NoteStoreStartUp::NoteStoreStartUp(NoteStore& store)
    : m_store(store)
{
}

void NoteStoreStartUp::continueStartUp()
{
    if (const std::optional<QString> legacyFolder = LegacyNoteImport::defaultLegacyFolder())
        m_store.migrateFromJSON(*legacyFolder);
    m_store.m_walks.walkOutsideTreesFirst();
    m_store.m_walks.walkVaultFirst();
    removeSaveLeftoversAtStart();
    m_store.m_stars.restoreStarred();
    // The navigator's tracking was restored when its object was made.
    m_store.tabs().restoreTabs();
    if (m_store.m_selectedURL)
        m_store.syncFromDisk(*m_store.m_selectedURL);
    subscribeToPreferences();
}

// What needs the vault's nodes: the welcome note of an empty vault, and
// without restored tabs the newest note opened.
void NoteStoreStartUp::finishStartUpAfterVaultWalk()
{
    writeWelcomeNoteIntoEmptyVault();
    if (m_store.m_openTabs.isEmpty())
        openNewestNote();
}

// A save killed half way leaves its staged file wherever a note is written:
// the vault (cleared by every walk of it, the first one included) and the
// file trees outside it, where sticky notes and tabs save too. Those are
// walked once, off this thread (a tree may be large); only staged files older
// than this process go.
void NoteStoreStartUp::removeSaveLeftoversAtStart() const
{
    const QString vault = QDir::cleanPath(m_store.m_vaultURL.toLocalFile());
    QStringList roots;
    const QList<FileTreeConfig> trees = m_store.m_prefs ? m_store.m_prefs->fileTrees() : QList<FileTreeConfig>();
    for (const FileTreeConfig& tree : trees) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (root.isEmpty() || !QDir::isAbsolutePath(root) || root == vault || PathGuard::isInside(vault, root)
            || roots.contains(root))
            continue;
        roots.append(root);
    }
    const QDateTime before = SaveLeftovers::processStart();
    QThreadPool::globalInstance()->start([roots, before] {
        for (const QString& root : roots)
            SaveLeftovers::removeStale(root, before);
    });
}

// Also a vault of empty folders: the user would otherwise start with nothing
// to open. A failed write leaves the vault as it is.
void NoteStoreStartUp::writeWelcomeNoteIntoEmptyVault()
{
    if (DirectoryScanner::holdsAFile(m_store.m_tree))
        return;
    const NoteOperations::Created note = NoteOperations::writeNote(m_store.m_vaultURL.toLocalFile(),
                                                                   WelcomeNote::baseName, WelcomeNote::text().toUtf8());
    if (note.error)
        m_store.postStartUpNotice(QStringLiteral("The welcome note could not be written: ") + *note.error);
    m_store.rescan();
}

// An image would open as unreadable text; only a strictly newer note replaces
// the best so far, so of equally new notes the first in tree order wins.
void NoteStoreStartUp::openNewestNote()
{
    QList<FileNode> notes = DirectoryScanner::allFiles(m_store.m_tree);
    notes.removeIf([](const FileNode& file) { return FileKinds::kindOf(file.url.fileName()) != FileKind::note; });
    if (const std::optional<QUrl> newest = DirectoryScanner::newestFile(notes))
        m_store.tabs().openTab(*newest);
}

// Each reacts only to later changes, on the GUI thread's event loop. Without
// preferences the history takes its fallbacks and nothing is followed.
void NoteStoreStartUp::subscribeToPreferences()
{
    AppPreferences* prefs = m_store.m_prefs;
    if (prefs) {
        QObject::connect(
            prefs, &AppPreferences::fileTreesChanged, &m_store, [this] { m_store.rebuildTreeSections(std::nullopt); },
            Qt::QueuedConnection);
        // At once: a queued reorder would let a tab operation in between save
        // one workspace's tabs under another's position.
        QObject::connect(prefs, &AppPreferences::tabGroupsReordered, &m_store, &NoteStore::followGroupReorder);
    }
    m_store.configureHistoryStore();
    if (!prefs)
        return;
    QObject::connect(prefs, &AppPreferences::noteHistoryEnabledChanged, &m_store,
                     [this](bool enabled) { m_store.m_historyStore.setEnabled(enabled); }, Qt::QueuedConnection);
    QObject::connect(prefs, &AppPreferences::noteHistoryIntervalChanged, &m_store,
                     [this](double seconds) { m_store.m_historyStore.setMinimumInterval(seconds); },
                     Qt::QueuedConnection);
}
