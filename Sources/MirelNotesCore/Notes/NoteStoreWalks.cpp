#include "NoteStoreWalks.h"

#include "NoteStore.h"
#include "SaveLeftovers.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/HeapTrim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

NoteStoreWalks::NoteStoreWalks(NoteStore& store)
    : m_store(store)
{
    m_rescanTimer.setSingleShot(true);
    m_rescanTimer.setInterval(0);
    QObject::connect(&m_rescanTimer, &QTimer::timeout, &m_store, [this] { runPendingRescan(); });
}

// ---- Background rescans of the file trees

void NoteStoreWalks::rescanFileTree(const QStringList& changedPaths)
{
    rescanTrees(FileTreeRescanner::affectedTrees(m_store.currentFileTrees(), changedPaths));
}

void NoteStoreWalks::rescanTrees(const QList<FileTreeConfig>& trees)
{
    m_fileTreeRescanner.rescan(trees, m_store.m_vaultURL.toLocalFile(), m_store.scanSettings());
}

void NoteStoreWalks::applyFileTreeRescan(const FileTreeRescanner::Result& result)
{
    if (result.vaultTree) {
        // Before the tree: views that follow it read the index when it changes.
        if (result.vaultImages)
            m_store.m_imageIndex = *result.vaultImages;
        m_store.publish(m_store.m_tree, *result.vaultTree, &NoteStore::treeChanged);
    }
    for (const FreshTreeScan& scan : result.scans)
        m_unwalkedTreeRoots.remove(QDir::cleanPath(scan.config.rootPath));
    m_store.replaceSearchResults(NoteSearch::existingOnly(m_store.m_searchResults));
    m_store.rebuildTreeSections(result.scans);
    if (result.vaultTree)
        m_store.m_treeChangeIntake.tookWholeWalk(QDir::cleanPath(m_store.m_vaultURL.toLocalFile()));
    for (const FreshTreeScan& scan : result.scans)
        m_store.m_treeChangeIntake.tookWholeWalk(QDir::cleanPath(scan.config.rootPath));
}

// ---- What is still walking

bool NoteStoreWalks::isWalkingTrees() const
{
    return !m_unwalkedTreeRoots.isEmpty();
}

bool NoteStoreWalks::isInUnwalkedTree(const QUrl& url) const
{
    const QString path = url.toLocalFile();
    return std::ranges::any_of(m_unwalkedTreeRoots, [&path](const QString& root) {
        return path.startsWith(root.endsWith(u'/') ? root : root + u'/');
    });
}

const QSet<QString>& NoteStoreWalks::unwalkedTreeRoots() const
{
    return m_unwalkedTreeRoots;
}

bool NoteStoreWalks::isWalkingWhole(const QString& root) const
{
    return (isVaultWalkWanted() && root == QDir::cleanPath(m_store.m_vaultURL.toLocalFile()))
        || m_fileTreeRescanner.isWalking(root);
}

bool NoteStoreWalks::isVaultWalkWanted() const
{
    return m_wantedVaultWalk != 0;
}

// ---- The first walks

// Over tens of thousands of notes the walk of the vault held the first window
// for most of a second: it goes to the pool like the trees outside. Until it
// lands the vault's section and those of the trees inside it are empty and
// their starred notes are not taken for missing; a walk asked for meanwhile
// (a rescan, a refresh, a change seen by the watcher) overtakes it.
void NoteStoreWalks::walkVaultFirst()
{
    const QString vault = QDir::cleanPath(m_store.m_vaultURL.toLocalFile());
    m_unwalkedTreeRoots.insert(vault);
    for (const FileTreeConfig& tree : m_store.currentFileTrees()) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (root.startsWith(vault + u'/'))
            m_unwalkedTreeRoots.insert(root);
    }
    m_awaitsFirstVaultWalk = true;
    m_wantedVaultWalk = m_vaultWalker.walk(vault, m_store.scanSettings());
    m_store.rebuildTreeSections(std::nullopt);
}

// The trees outside the vault are walked on the thread pool: a tree of a
// million files would hold the first window for seconds. Each tree's section
// stays empty until its walk lands; a tree inside the vault takes its nodes
// from the vault's walk.
void NoteStoreWalks::walkOutsideTreesFirst()
{
    const QString vault = QDir::cleanPath(m_store.m_vaultURL.toLocalFile());
    for (const FileTreeConfig& tree : m_store.currentFileTrees()) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (root == vault || root.startsWith(vault + u'/') || m_unwalkedTreeRoots.contains(root))
            continue;
        m_unwalkedTreeRoots.insert(root);
        walkTreesAt(root);
    }
}

void NoteStoreWalks::walkTreesAt(const QString& root)
{
    QList<FileTreeConfig> trees = m_store.currentFileTrees();
    trees.removeIf([&root](const FileTreeConfig& tree) { return QDir::cleanPath(tree.rootPath) != root; });
    rescanTrees(trees);
}

// ---- Walks of the vault

void NoteStoreWalks::requestRescan()
{
    m_rescanPending = true;
    m_rescanTimer.start();
}

// The watcher asks for this when it lost events: the whole vault is walked
// again, which over a hundred thousand files would hold the window for
// seconds, so it goes to the pool as a Refresh's walk does. Changes seen in the
// vault meanwhile wait for it to land.
void NoteStoreWalks::runPendingRescan()
{
    if (!m_rescanPending)
        return;
    m_store.reloadCurrentFileIfChanged();
    walkVaultInBackground();
}

void NoteStoreWalks::walkVaultInBackground()
{
    m_rescanPending = false;
    m_wantedVaultWalk = m_vaultWalker.walk(m_store.m_vaultURL.toLocalFile(), m_store.scanSettings());
}

void NoteStoreWalks::walkVaultAgain(const QString& root)
{
    m_wantedVaultWalk = m_vaultWalker.walk(root, m_store.scanSettings());
}

// One walk of the vault gives its tree, its image index and, while the vault's
// own section is new (at start-up), that section's nodes. A walk under way in
// the background is overtaken: its older tree is dropped when it lands.
void NoteStoreWalks::stop()
{
    m_vaultWalker.stop();
    m_fileTreeRescanner.stop();
    m_store.m_treeChangeIntake.stop();
}

void NoteStoreWalks::rescan()
{
    m_rescanPending = false;
    m_wantedVaultWalk = 0;
    QElapsedTimer timer;
    timer.start();
    m_store.reloadCurrentFileIfChanged();
    // Read apart from the call: as one of its arguments the time could be
    // taken before the walk.
    // The walk also clears the leftovers of killed saves.
    std::optional<DirectoryScanner::FolderScan> vault =
        DirectoryScanner(m_store.scanSettings()).scanWithImages(m_store.m_vaultURL, SaveLeftovers::remover());
    publishVaultWalk(std::move(vault), timer.nsecsElapsed());
}

void NoteStoreWalks::vaultWalked(VaultWalker::Walk& walk)
{
    if (walk.number != m_wantedVaultWalk)
        return;
    m_wantedVaultWalk = 0;
    publishVaultWalk(std::move(walk.vault), walk.nanoseconds);
}

void NoteStoreWalks::publishVaultWalk(std::optional<DirectoryScanner::FolderScan> vault, qint64 nanoseconds)
{
    // The index before the tree: views that follow the tree read the index
    // when it changes. A vault that cannot be read keeps the index it had.
    if (vault)
        m_store.m_imageIndex = std::move(vault->images);
    publishVaultTree(vault ? std::move(vault->nodes) : QList<FileNode>(), nanoseconds);
    m_store.m_treeChangeIntake.tookWholeWalk(QDir::cleanPath(m_store.m_vaultURL.toLocalFile()));
    // The tree replaced (or the new one, when equal) is as large as the vault's
    // tree: once freed, its pages go back. The views that follow the tree keep
    // the old one until they take the new one at the next turn of the loop.
    QTimer::singleShot(0, &m_store, [] { HeapTrim::giveBackFreePagesInBackground(); });
}

void NoteStoreWalks::publishVaultTree(QList<FileNode> nodes, qint64 nanoseconds)
{
    QElapsedTimer timer;
    timer.start();
    m_store.publish(m_store.m_tree, std::move(nodes), &NoteStore::treeChanged);
    m_store.replaceSearchResults(NoteSearch::existingOnly(m_store.m_searchResults));
    m_store.m_recentItems.forgetKeptList();
    m_store.rebuildTreeSections(sectionsOfTheVaultWalk(), m_store.m_tree);
    nanoseconds += timer.nsecsElapsed();
    AppLogger::log(
        QStringLiteral("rescan: %1ms — %2").arg(nanoseconds / 1'000'000).arg(m_store.m_vaultURL.fileName()),
        QStringLiteral("fileIO"), LogEntry::Level::info, std::nullopt, double(nanoseconds) / 1e9);
    if (std::exchange(m_awaitsFirstVaultWalk, false))
        m_store.m_startUp.finishStartUpAfterVaultWalk();
}

// A section rooted at the vault, or at a folder the walk of the vault just
// went through, takes its nodes from that walk: a list that shows what is no
// longer on disk would be wrong, and the walk costs nothing more. A tree inside
// the vault that the walk did not reach (a hidden folder) is rescanned in the
// background (at start it stays empty until then); trees outside the vault
// follow their own watchers.
QList<FreshTreeScan> NoteStoreWalks::sectionsOfTheVaultWalk()
{
    const QString vault = QDir::cleanPath(m_store.m_vaultURL.toLocalFile());
    const QList<FileNode>& tree = m_store.m_tree;
    QList<FreshTreeScan> scans;
    QList<FileTreeConfig> unreached;
    for (const FileTreeConfig& config : m_store.currentFileTrees()) {
        const QString root = QDir::cleanPath(config.rootPath);
        if (root == vault) {
            scans.append(FreshTreeScan{config, tree, 0});
            m_unwalkedTreeRoots.remove(root);
        } else if (root.startsWith(vault + u'/')) {
            if (const std::optional<QList<FileNode>> nodes = TreeSections::findSubtreeChildren(fileUrl(root), tree)) {
                scans.append(FreshTreeScan{config, *nodes, 0});
                m_unwalkedTreeRoots.remove(root);
            } else {
                unreached.append(config);
            }
        }
    }
    m_unwalkedTreeRoots.remove(vault);
    if (!unreached.isEmpty())
        m_fileTreeRescanner.rescan(unreached, vault, m_store.scanSettings());
    return scans;
}

// The walk of the vault runs on the thread pool: over tens of thousands of
// notes it would hold the window (the navigator asks for it each time it opens).
void NoteStoreWalks::refresh()
{
    m_store.reloadCurrentFileIfChanged();
    walkVaultInBackground();
    const QString vault = QDir::cleanPath(m_store.m_vaultURL.toLocalFile());
    QList<FileTreeConfig> outside = m_store.currentFileTrees();
    outside.removeIf([&vault](const FileTreeConfig& tree) {
        const QString root = QDir::cleanPath(tree.rootPath);
        return root == vault || root.startsWith(vault + u'/');
    });
    if (!outside.isEmpty())
        m_fileTreeRescanner.rescan(outside, vault, m_store.scanSettings());
}
