/*
 * Checks which file trees a workspace may choose from: those bound to no workspace, plus its own.
 * The helpers build trees and workspaces that differ only in root and binding, and results are
 * compared as root paths in list order.
 */
#include "MirelNotes/Preferences/WorkspaceFolderChoices.h"

#include <gtest/gtest.h>

namespace {

FileTreeConfig folderTree(const char* root)
{
    return FileTreeConfig::make(QUuid::createUuid(), QString::fromUtf8(root), std::nullopt, false, true, 0);
}

WorkspaceConfig boundWorkspace(const std::optional<QUuid>& id)
{
    // Every workspace gets the same default, so only its position in the list tells it apart.
    WorkspaceConfig workspace = WorkspaceConfig::makeDefault(0);
    workspace.fileTreeID = id;
    return workspace;
}

QStringList treeRoots(const QList<FileTreeConfig>& trees)
{
    QStringList list;
    for (const FileTreeConfig& t : trees)
        list.append(t.rootPath);
    return list;
}

TEST(WorkspaceFolderChoices, TreesBoundToOtherWorkspacesAreLeftOut)
{
    const QList<FileTreeConfig> trees{folderTree("/a"), folderTree("/b"), folderTree("/c")};
    // The last workspace's fresh id matches none of the trees, so it neither hides a tree from the
    // others nor adds one to its own choices.
    const QList<WorkspaceConfig> workspaces{boundWorkspace(trees[1].id), boundWorkspace(std::nullopt), boundWorkspace(trees[2].id),
                                            boundWorkspace(QUuid::createUuid())};
    const struct {
        qsizetype position;
        QStringList roots;
    } cases[] = {
        {0, {"/a", "/b"}}, // its own tree stays in its list
        {1, {"/a"}},
        {2, {"/a", "/c"}},
        {3, {"/a"}},       // bound to a tree that no longer exists
        {9, {"/a"}},       // no workspace there: every bound tree is another's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(treeRoots(WorkspaceFolderChoices::available(workspaces, trees, c.position)), c.roots);
    }
}

} // namespace
