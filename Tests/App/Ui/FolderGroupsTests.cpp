/*
 * Asks assignedGroups() which tab groups have a given folder as their root, with preferences
 * filled by the fixture. Each test assigns roots to groups through root(), may then hide some
 * groups, and compares the returned indices. The result depends on the stored roots, the visible
 * count and each workspace's own visibility.
 */
#include "MirelNotes/Ui/FolderGroups.h"

#include "MirelNotes/Ui/TreeItem.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/EmptiedSuite.h"
#include "Support/TestEnvironment.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each tree gets a fresh id, while the slug is the same for all, so the trees differ by id and
// root path.
FileTreeConfig tree(const QString& rootPath)
{
    FileTreeConfig config;
    config.id = QUuid::createUuid();
    config.rootPath = rootPath;
    config.slug = QStringLiteral("slug");
    return config;
}

// Five workspaces; trees rooted at "/v/Café" (composed), "/v/work" and "/v/other".
class FolderGroupsTest : public ::testing::Test {
protected:
    // The suite is emptied before the preferences are built on it, so settings stored by one test
    // do not reach the next. The trees are stored before any test assigns one of them as a root.
    void SetUp() override
    {
        MirelTest::emptiedSuite(suite);
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite);
        trees = {tree(QStringLiteral("/v/Caf\u00E9")), tree(QStringLiteral("/v/work")), tree(QStringLiteral("/v/other"))};
        prefs->setFileTrees(trees);
        QList<WorkspaceConfig> workspaces;
        for (int i = 0; i < 5; ++i)
            workspaces.append(WorkspaceConfig::makeDefault(i));
        prefs->setWorkspaces(workspaces);
    }

    // Takes an index into trees, 0 to 2, and stores that tree's path as the root of the group.
    void root(qint64 group, int treeIndex) { prefs->setRootPath(trees.at(treeIndex).rootPath, group); }

    const QString suite = QStringLiteral("sidebar.foldergroups");
    std::unique_ptr<AppPreferences> prefs;
    QList<FileTreeConfig> trees;
};

TEST_F(FolderGroupsTest, TheVisibleGroupsRootedAtTheFolderInDisplayOrder)
{
    // Group 3 is assigned before group 0, so the expected {0, 3} cannot come from the order of
    // assignment.
    root(3, 1);
    root(0, 1);
    root(1, 2);
    EXPECT_EQ(assignedGroups(*prefs, QStringLiteral("/v/work")), (QList<qint64>{0, 3}));
    EXPECT_EQ(assignedGroups(*prefs, QStringLiteral("/v/other")), (QList<qint64>{1}));
    // Only the root itself counts: neither a folder below it nor its parent matches.
    EXPECT_TRUE(assignedGroups(*prefs, QStringLiteral("/v/work/sub")).isEmpty());
    EXPECT_TRUE(assignedGroups(*prefs, QStringLiteral("/v")).isEmpty());
}

TEST_F(FolderGroupsTest, HiddenGroupsShowNoDot)
{
    root(0, 1);
    root(2, 1);
    root(4, 1);
    // A count of 3 leaves groups 0, 1 and 2 visible, so group 4 drops out although its root still
    // matches.
    prefs->setTabGroupVisibleCount(3);
    EXPECT_EQ(assignedGroups(*prefs, QStringLiteral("/v/work")), (QList<qint64>{0, 2})) << "beyond the visible count";

    QList<WorkspaceConfig> workspaces = prefs->workspaces();
    workspaces[0].isVisible = false; // hidden on its own, inside the count
    prefs->setWorkspaces(workspaces);
    EXPECT_EQ(assignedGroups(*prefs, QStringLiteral("/v/work")), (QList<qint64>{2}));
}

TEST_F(FolderGroupsTest, ComposedAndDecomposedPathsAreTheSameFolder)
{
    root(1, 0);
    // Here the last letter is a plain e followed by the combining accent U+0301, while the stored
    // root has the single character U+00E9. Comparing the strings unit by unit would miss the
    // match.
    EXPECT_EQ(assignedGroups(*prefs, QStringLiteral("/v/Cafe\u0301")), (QList<qint64>{1}));
    EXPECT_EQ(assignedGroups(*prefs, QStringLiteral("/v/Caf\u00E9")), (QList<qint64>{1}));
    EXPECT_TRUE(assignedGroups(*prefs, QStringLiteral("/v/cafe")).isEmpty()) << "case still counts";
}

TEST_F(FolderGroupsTest, ThePendingFolderRowHasNoGroups)
{
    FileTreeConfig pending = tree(pendingFolderSentinel().path());
    prefs->setFileTrees({pending});
    prefs->setRootPath(pending.rootPath, 0);
    // The root must really be stored, or the empty result below would prove nothing about the
    // pending folder.
    ASSERT_EQ(prefs->rootPath(0), pending.rootPath);
    EXPECT_TRUE(assignedGroups(*prefs, pendingFolderSentinel().path()).isEmpty());
}

} // namespace
