// The note store's trees following what the watchers report.

#include "TreeChangeIntake.h"

#include "NoteStore.h"

#include "FileKind.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>

namespace {

bool isAtOrBelow(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// The first image of the name in tree order, standing in for one that went.
std::optional<QUrl> imageNamed(const QList<FileNode>& nodes, const QString& key)
{
    for (const FileNode& node : nodes) {
        if (node.isDirectory) {
            if (std::optional<QUrl> found = imageNamed(node.children, key))
                return found;
        } else if (node.name.toLower() == key && FileKinds::kindOf(node.name) == FileKind::image) {
            return node.url;
        }
    }
    return std::nullopt;
}

} // namespace

TreeChangeIntake::TreeChangeIntake(NoteStore& store)
    : m_store(store)
{
}

void TreeChangeIntake::rescanChanged(const QStringList& changedPaths)
{
    m_store.reloadCurrentFileIfChanged();
    const QString vault = QDir::cleanPath(m_store.m_vaultURL.toLocalFile());
    QStringList inVault;
    QHash<QString, QStringList> byTreeRoot;
    QStringList treeRoots;
    for (const FileTreeConfig& tree : m_store.currentFileTrees()) {
        const QString root = QDir::cleanPath(tree.rootPath);
        if (!isAtOrBelow(root, vault) && !treeRoots.contains(root))
            treeRoots.append(root);
    }
    for (const QString& changed : changedPaths) {
        const QString path = QDir::cleanPath(changed);
        if (isAtOrBelow(path, vault))
            inVault.append(path);
        for (const QString& root : std::as_const(treeRoots)) {
            if (isAtOrBelow(path, root))
                byTreeRoot[root].append(path);
        }
    }
    if (!inVault.isEmpty())
        readChanges(vault, inVault);
    for (auto it = byTreeRoot.cbegin(); it != byTreeRoot.cend(); ++it)
        readChanges(it.key(), it.value());
}

// A whole walk under way may have listed the folders before they changed, and
// landing after their read it would put the old listing back: the paths wait
// for it and are read against what it brings. Walking again instead would
// never land while changes come faster than a walk of a large tree takes.
void TreeChangeIntake::readChanges(const QString& root, const QStringList& paths)
{
    if (isWalkingWhole(root))
        m_changedWhileWalking[root].append(paths);
    else
        m_treeChangeReader.read(root, paths);
}

bool TreeChangeIntake::isWalkingWhole(const QString& root) const
{
    return m_store.m_walks.isWalkingWhole(root);
}

void TreeChangeIntake::tookWholeWalk(const QString& root)
{
    ++m_wholeWalks[root];
    if (isWalkingWhole(root))
        return;
    if (const QStringList waiting = m_changedWhileWalking.take(root); !waiting.isEmpty())
        m_treeChangeReader.read(root, waiting);
}

std::optional<TreeChangeReader::Source> TreeChangeIntake::treeSource(const QString& root) const
{
    const quint64 wholeWalks = m_wholeWalks.value(root);
    if (root == QDir::cleanPath(m_store.m_vaultURL.toLocalFile()))
        return TreeChangeReader::Source{m_store.m_tree, m_store.scanSettings(), wholeWalks};
    for (const TreeSection& section : m_store.m_treeSections) {
        if (QDir::cleanPath(section.config.rootPath) == root)
            return TreeChangeReader::Source{section.nodes, m_store.scanSettings(), wholeWalks};
    }
    return std::nullopt;
}

void TreeChangeIntake::treeChangesRead(const TreeChangeReader::Read& read)
{
    // A whole walk taken in since the read began was begun after it too (no
    // read begins while one is under way), so it holds these changes; the
    // read's listings may be older than the walk's.
    if (read.wholeWalks != m_wholeWalks.value(read.root))
        return;
    if (read.root == QDir::cleanPath(m_store.m_vaultURL.toLocalFile()))
        applyVaultChanges(read);
    else
        applySectionChanges(read);
}

void TreeChangeIntake::applyVaultChanges(const TreeChangeReader::Read& read)
{
    if (m_store.m_walks.isVaultWalkWanted())
        return; // a whole walk begun since publishes the vault
    std::optional<QList<FileNode>> tree =
        read.changes ? read.changes->applyTo(m_store.m_tree, read.root) : std::nullopt;
    if (!tree) {
        m_store.m_walks.walkVaultAgain(read.root);
        return;
    }
    // The index before the tree: views that follow the tree read the index.
    followImageChanges(TreeChanges::imageChanges(m_store.m_tree, *tree, *read.changes, read.root), *tree);
    m_store.m_walks.publishVaultTree(std::move(*tree), read.nanoseconds);
}

// A full walk keeps the first image of a name in listing order; here the one
// indexed stays while it exists, and one that went gives way to the first of
// its name in tree order.
void TreeChangeIntake::followImageChanges(const TreeChanges::ImageChanges& images, const QList<FileNode>& tree)
{
    for (const FileNode& image : images.removed) {
        const QString key = image.name.toLower();
        if (m_store.m_imageIndex.value(key) != image.url)
            continue;
        m_store.m_imageIndex.remove(key);
        if (const std::optional<QUrl> other = imageNamed(tree, key))
            m_store.m_imageIndex.insert(key, *other);
    }
    for (const FileNode& image : images.added) {
        const QString key = image.name.toLower();
        if (!m_store.m_imageIndex.contains(key))
            m_store.m_imageIndex.insert(key, image.url);
    }
}

void TreeChangeIntake::applySectionChanges(const TreeChangeReader::Read& read)
{
    QList<FileTreeConfig> trees = m_store.currentFileTrees();
    trees.removeIf([&read](const FileTreeConfig& tree) { return QDir::cleanPath(tree.rootPath) != read.root; });
    const QList<TreeSection>& sections = m_store.m_treeSections;
    const auto section = std::find_if(sections.cbegin(), sections.cend(), [&read](const TreeSection& each) {
        return QDir::cleanPath(each.config.rootPath) == read.root;
    });
    if (trees.isEmpty() || section == sections.cend())
        return; // the tree went meanwhile
    QElapsedTimer timer;
    timer.start();
    std::optional<QList<FileNode>> nodes =
        read.changes ? read.changes->applyTo(section->nodes, read.root) : std::nullopt;
    if (!nodes) {
        m_store.m_walks.rescanTrees(trees);
        return;
    }
    const double seconds = double(read.nanoseconds + timer.nsecsElapsed()) / 1e9;
    // Every tree on the root, however its path is written, shows the change.
    QList<FreshTreeScan> scans;
    for (const FileTreeConfig& tree : std::as_const(trees))
        scans.append(FreshTreeScan{tree, *nodes, seconds});
    m_store.rebuildTreeSections(scans);
}
