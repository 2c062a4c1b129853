// The note store's trees following what the watchers report: only the
// folders that hold a changed path are listed again (TreeChanges), off the
// GUI thread, and taken into the vault's tree or the file trees' sections.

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

void NoteStore::rescanChanged(const QStringList& changedPaths)
{
    reloadCurrentFileIfChanged();
    const QString vault = QDir::cleanPath(m_vaultURL.toLocalFile());
    QStringList inVault;
    QHash<QString, QStringList> byTreeRoot;
    QStringList treeRoots;
    for (const FileTreeConfig& tree : currentFileTrees()) {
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
void NoteStore::readChanges(const QString& root, const QStringList& paths)
{
    if (isWalkingWhole(root))
        m_changedWhileWalking[root].append(paths);
    else
        m_treeChangeReader.read(root, paths);
}

bool NoteStore::isWalkingWhole(const QString& root) const
{
    return (m_wantedVaultWalk != 0 && root == QDir::cleanPath(m_vaultURL.toLocalFile()))
        || m_fileTreeRescanner.isWalking(root);
}

void NoteStore::tookWholeWalk(const QString& root)
{
    ++m_wholeWalks[root];
    if (isWalkingWhole(root))
        return;
    if (const QStringList waiting = m_changedWhileWalking.take(root); !waiting.isEmpty())
        m_treeChangeReader.read(root, waiting);
}

std::optional<TreeChangeReader::Source> NoteStore::treeSource(const QString& root) const
{
    const quint64 wholeWalks = m_wholeWalks.value(root);
    if (root == QDir::cleanPath(m_vaultURL.toLocalFile()))
        return TreeChangeReader::Source{m_tree, scanSettings(), wholeWalks};
    for (const TreeSection& section : m_treeSections) {
        if (QDir::cleanPath(section.config.rootPath) == root)
            return TreeChangeReader::Source{section.nodes, scanSettings(), wholeWalks};
    }
    return std::nullopt;
}

void NoteStore::treeChangesRead(const TreeChangeReader::Read& read)
{
    // A whole walk taken in since the read began was begun after it too (no
    // read begins while one is under way), so it holds these changes; the
    // read's listings may be older than the walk's.
    if (read.wholeWalks != m_wholeWalks.value(read.root))
        return;
    if (read.root == QDir::cleanPath(m_vaultURL.toLocalFile()))
        applyVaultChanges(read);
    else
        applySectionChanges(read);
}

void NoteStore::applyVaultChanges(const TreeChangeReader::Read& read)
{
    if (m_wantedVaultWalk != 0)
        return; // a whole walk begun since publishes the vault
    std::optional<QList<FileNode>> tree = read.changes ? read.changes->applyTo(m_tree, read.root) : std::nullopt;
    if (!tree) {
        m_wantedVaultWalk = m_vaultWalker.walk(read.root, scanSettings());
        return;
    }
    // The index before the tree: views that follow the tree read the index.
    followImageChanges(TreeChanges::imageChanges(m_tree, *tree, *read.changes, read.root), *tree);
    publishVaultTree(std::move(*tree), read.nanoseconds);
}

// A full walk keeps the first image of a name in listing order; here the one
// indexed stays while it exists, and one that went gives way to the first of
// its name in tree order.
void NoteStore::followImageChanges(const TreeChanges::ImageChanges& images, const QList<FileNode>& tree)
{
    for (const FileNode& image : images.removed) {
        const QString key = image.name.toLower();
        if (m_imageIndex.value(key) != image.url)
            continue;
        m_imageIndex.remove(key);
        if (const std::optional<QUrl> other = imageNamed(tree, key))
            m_imageIndex.insert(key, *other);
    }
    for (const FileNode& image : images.added) {
        const QString key = image.name.toLower();
        if (!m_imageIndex.contains(key))
            m_imageIndex.insert(key, image.url);
    }
}

void NoteStore::applySectionChanges(const TreeChangeReader::Read& read)
{
    QList<FileTreeConfig> trees = currentFileTrees();
    trees.removeIf([&read](const FileTreeConfig& tree) { return QDir::cleanPath(tree.rootPath) != read.root; });
    const auto section = std::find_if(m_treeSections.cbegin(), m_treeSections.cend(), [&read](const TreeSection& each) {
        return QDir::cleanPath(each.config.rootPath) == read.root;
    });
    if (trees.isEmpty() || section == m_treeSections.cend())
        return; // the tree went meanwhile
    QElapsedTimer timer;
    timer.start();
    std::optional<QList<FileNode>> nodes =
        read.changes ? read.changes->applyTo(section->nodes, read.root) : std::nullopt;
    if (!nodes) {
        m_fileTreeRescanner.rescan(trees, m_vaultURL.toLocalFile(), scanSettings());
        return;
    }
    const double seconds = double(read.nanoseconds + timer.nsecsElapsed()) / 1e9;
    // Every tree on the root, however its path is written, shows the change.
    QList<FreshTreeScan> scans;
    for (const FileTreeConfig& tree : std::as_const(trees))
        scans.append(FreshTreeScan{tree, *nodes, seconds});
    rebuildTreeSections(scans);
}
