// The note store's file trees: the walks it forwards, the sections built from
// the trees' scans, the prefixes that send a path to its workspace, the nodes a
// workspace's folder hooks into the sidebar, and a row dragged to a new place.

#include "NoteStore.h"

#include "DirectoryScanner.h"

#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <QDir>
#include <QFileInfo>

void NoteStore::rescanFileTree(const QStringList& changedPaths)
{
    m_walks.rescanFileTree(changedPaths);
}

void NoteStore::rescanChanged(const QStringList& changedPaths)
{
    m_treeChangeIntake.rescanChanged(changedPaths);
}

bool NoteStore::isWalkingTrees() const
{
    return m_walks.isWalkingTrees();
}

void NoteStore::rescan()
{
    m_walks.rescan();
}

void NoteStore::refresh()
{
    m_walks.refresh();
}

void NoteStore::requestRescan()
{
    m_walks.requestRescan();
}

std::optional<FolderScanSettings> NoteStore::scanSettings() const
{
    if (!m_prefs)
        return std::nullopt;
    return m_prefs->folderScanSettings();
}

QList<FileNode> NoteStore::scanDirectory(const QUrl& folder) const
{
    return DirectoryScanner(scanSettings()).scan(folder);
}

void NoteStore::rebuildTreeSections(const std::optional<QList<FreshTreeScan>>& extra,
                                    const std::optional<QList<FileNode>>& vaultTree)
{
    const QList<FileTreeConfig> fileTrees = m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>();
    if (fileTrees.isEmpty()) {
        publish(m_treeSections, QList<TreeSection>(), &NoteStore::treeSectionsChanged);
        return;
    }
    // A tree whose first walk is under way shows no nodes until it lands.
    QList<FreshTreeScan> fresh = extra.value_or(QList<FreshTreeScan>());
    for (const FileTreeConfig& tree : fileTrees) {
        if (m_walks.unwalkedTreeRoots().contains(QDir::cleanPath(tree.rootPath)))
            fresh.append(FreshTreeScan{tree, {}, 0});
    }
    const QString vaultPath = QDir::cleanPath(m_vaultURL.toLocalFile());
    // A new section rooted at the vault takes the vault's scan made just now.
    const auto scan = [this, &vaultTree, &vaultPath](const QUrl& folder) {
        if (vaultTree && QDir::cleanPath(folder.toLocalFile()) == vaultPath)
            return *vaultTree;
        return scanDirectory(folder);
    };
    QList<TreeSection> sections = TreeSections::rebuild(fileTrees, m_treeSections, fresh, scan);
    // Before the sections go out: a view that follows them reads the recent
    // items at once, and must not get the cached list of the old tree.
    ++m_treeVersion;
    m_recentItems.forgetKeptList();
    publish(m_treeSections, std::move(sections), &NoteStore::treeSectionsChanged);
}

void NoteStore::rebuildGroupPrefixCache()
{
    if (!m_prefs) {
        m_groupPrefixCache.clear();
        return;
    }
    const AppPreferences& prefs = *m_prefs;
    m_groupPrefixCache = TreeSections::groupPrefixes([&prefs](int group) { return prefs.rootPath(group); }, groupCount);
    // Every path begins with the empty prefix, which comes last: a note no
    // workspace's folder holds goes to the vault's workspace, wherever a
    // reorder put it, and not to whichever workspace stands first.
    const qint64 vaultGroup =
        WorkspaceOperations::vaultWorkspace(prefs.workspaces(), prefs.fileTrees(), m_vaultURL.toLocalFile());
    if (vaultGroup < groupCount)
        m_groupPrefixCache.append({QString(), int(vaultGroup)});
}

std::optional<QList<FileNode>> NoteStore::hookNodes(int group) const
{
    const std::optional<QString> root = m_prefs ? m_prefs->rootPath(group) : std::nullopt;
    if (!root)
        return std::nullopt;
    // Its tree lists the folder when its first walk lands.
    if (m_walks.isInUnwalkedTree(fileUrl(*root)) && QFileInfo::exists(*root))
        return QList<FileNode>();
    return TreeSections::hookNodes(*root, m_treeSections,
                                   [this](const QUrl& folder) { return scanDirectory(folder); });
}

void NoteStore::reorderItem(const QUrl& item, const std::optional<QUrl>& target, const QUrl& folder)
{
    if (!m_prefs)
        return;
    QList<FileNode> candidates = m_tree;
    for (const TreeSection& section : std::as_const(m_treeSections))
        candidates.append(section.nodes);
    const QUrl folderUrl = fileUrl(folder.toLocalFile());
    const QString folderPath = folderUrl.toLocalFile();
    QStringList names = m_prefs->manualOrders().value(folderPath);
    if (names.isEmpty()) {
        for (const FileNode& entry : TreeSections::findChildren(folderUrl, candidates))
            names.append(entry.url.fileName());
    }
    const std::optional<QString> targetName = target ? std::optional(target->fileName()) : std::nullopt;
    m_prefs->setManualOrder(TreeSections::reorderedNames(names, item.fileName(), targetName), folderPath);
    rescan();
}
