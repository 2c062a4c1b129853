// The rest of the note store's start-up, after its state and vault folder are
// set: the import of a former version's notes, the first scan, the welcome
// note of an empty vault, the restores, the first open note, and the settings
// the store follows from then on.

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

void NoteStore::continueStartUp()
{
    if (const std::optional<QString> legacyFolder = LegacyNoteImport::defaultLegacyFolder())
        migrateFromJSON(*legacyFolder);
    walkOutsideTreesAtStart();
    walkVaultAtStart();
    removeSaveLeftoversAtStart();
    restoreStarred();
    // The navigator's tracking was restored when its object was made.
    restoreTabs();
    if (m_selectedURL)
        syncFromDisk(*m_selectedURL);
    subscribeToPreferences();
}

// Over tens of thousands of notes the walk of the vault held the first window
// for most of a second: it goes to the pool like the trees outside. Until it
// lands the vault's section and those of the trees inside it are empty and
// their starred notes are not taken for missing; a walk asked for meanwhile
// (a rescan, a refresh, a change seen by the watcher) overtakes it.
void NoteStore::walkVaultAtStart()
{
    const QString vault = QDir::cleanPath(m_vaultURL.toLocalFile());
    m_unwalkedTreeRoots.insert(vault);
    for (const FileTreeConfig& tree : currentFileTrees()) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (root.startsWith(vault + u'/'))
            m_unwalkedTreeRoots.insert(root);
    }
    m_awaitsFirstVaultWalk = true;
    m_wantedVaultWalk = m_vaultWalker.walk(vault, scanSettings());
    rebuildTreeSections(std::nullopt);
}

// What needs the vault's nodes: the welcome note of an empty vault, and
// without restored tabs the newest note opened.
void NoteStore::finishStartUpAfterVaultWalk()
{
    writeWelcomeNoteIntoEmptyVault();
    if (m_openTabs.isEmpty())
        openNewestNote();
}

// A save killed half way leaves its staged file wherever a note is written:
// the vault (cleared by every walk of it, the first one included) and the
// file trees outside it, where sticky notes and tabs save too. Those are
// walked once, off this thread (a tree may be large); only staged files older
// than this process go.
void NoteStore::removeSaveLeftoversAtStart() const
{
    const QString vault = QDir::cleanPath(m_vaultURL.toLocalFile());
    QStringList roots;
    const QList<FileTreeConfig> trees = m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>();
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

// The trees outside the vault are walked on the thread pool: a tree of a
// million files would hold the first window for seconds. Each tree's section
// stays empty until its walk lands; a tree inside the vault takes its nodes
// from the vault's walk.
void NoteStore::walkOutsideTreesAtStart()
{
    const QString vault = QDir::cleanPath(m_vaultURL.toLocalFile());
    for (const FileTreeConfig& tree : currentFileTrees()) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (root == vault || root.startsWith(vault + u'/') || m_unwalkedTreeRoots.contains(root))
            continue;
        m_unwalkedTreeRoots.insert(root);
        walkTreesAt(root);
    }
}

void NoteStore::walkTreesAt(const QString& root)
{
    QList<FileTreeConfig> trees = currentFileTrees();
    trees.removeIf([&root](const FileTreeConfig& tree) { return QDir::cleanPath(tree.rootPath) != root; });
    m_fileTreeRescanner.rescan(trees, m_vaultURL.toLocalFile(), scanSettings());
}

// Also a vault of empty folders: the user would otherwise start with nothing
// to open. A failed write leaves the vault as it is.
void NoteStore::writeWelcomeNoteIntoEmptyVault()
{
    if (DirectoryScanner::holdsAFile(m_tree))
        return;
    const NoteOperations::Created note =
        NoteOperations::writeNote(m_vaultURL.toLocalFile(), WelcomeNote::baseName, WelcomeNote::text().toUtf8());
    if (note.error)
        postStartUpNotice(QStringLiteral("The welcome note could not be written: ") + *note.error);
    rescan();
}

// An image would open as unreadable text; only a strictly newer note replaces
// the best so far, so of equally new notes the first in tree order wins.
void NoteStore::openNewestNote()
{
    QList<FileNode> notes = DirectoryScanner::allFiles(m_tree);
    notes.removeIf([](const FileNode& file) { return FileKinds::kindOf(file.url.fileName()) != FileKind::note; });
    if (const std::optional<QUrl> newest = DirectoryScanner::newestFile(notes))
        openTab(*newest);
}

// Each reacts only to later changes, on the GUI thread's event loop. Without
// preferences the history takes its fallbacks and nothing is followed.
void NoteStore::subscribeToPreferences()
{
    AppPreferences* prefs = m_prefs;
    if (prefs) {
        connect(prefs, &AppPreferences::fileTreesChanged, this, [this] { rebuildTreeSections(std::nullopt); },
                Qt::QueuedConnection);
        // At once: a queued reorder would let a tab operation in between save
        // one workspace's tabs under another's position.
        connect(prefs, &AppPreferences::tabGroupsReordered, this, &NoteStore::followGroupReorder);
    }
    configureHistoryStore();
    if (!prefs)
        return;
    connect(prefs, &AppPreferences::noteHistoryEnabledChanged, this,
            [this](bool enabled) { m_historyStore.setEnabled(enabled); }, Qt::QueuedConnection);
    connect(prefs, &AppPreferences::noteHistoryIntervalChanged, this,
            [this](double seconds) { m_historyStore.setMinimumInterval(seconds); }, Qt::QueuedConnection);
}
