/*
 * Drives the home tab inside the sidebar view: file trees go in through the preferences, the
 * folder chooser or the add button, and the vault list, the tree sections and the button are read
 * back. The store turns the configured trees into sections at a later turn of the event loop,
 * while the open state sits in appState under the id of each tree. A test therefore changes its
 * input, waits until the store reports the expected number of sections, and calls settle() before
 * it looks at widgets.
 */
#include "MirelNotes/Sidebar/HomeTab.h"

#include "MirelNotes/Sidebar/HomeTreeSection.h"
#include "SidebarListsFixture.h"
#include "Support/TestEnvironment.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class HomeTabTest : public SidebarListsTest {
protected:
    HomeTabTest()
        : SidebarListsTest(QStringLiteral("sidebar.hometab"))
    {
    }

    HomeTab& tab() const { return *view->homeTab(); }

    // Keeps the order of the sections and any repeated path, so that two sections on the same
    // folder show up as two entries.
    QStringList sectionRoots() const
    {
        QStringList roots;
        for (HomeTreeSection* section : tab().sections())
            roots.append(section->config().rootPath);
        return roots;
    }
};

TEST_F(HomeTabTest, WithoutFileTreesTheVaultIsListedWithoutAnAddButton)
{
    prefs->setFileTrees({});
    // The store follows the preferences with a delay. Without the wait the tab could still show
    // the section of the tree that the fixture starts with.
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().isEmpty(); }));
    settle();
    EXPECT_TRUE(tab().vaultList()->isVisible());
    EXPECT_FALSE(tab().addButton()->isVisible());
    EXPECT_TRUE(tab().sections().isEmpty());
    QList<QUrl> urls;
    for (const SidebarRow& row : tab().vaultList()->rows())
        urls.append(row.url());
    // Only the top-level nodes are gathered: no folder is open, so the rows must match them one to
    // one.
    QList<QUrl> tree;
    for (const FileNode& node : store->tree())
        tree.append(node.url);
    EXPECT_EQ(urls, tree) << "the store's nodes in the store's order";
    EXPECT_EQ(urls.size(), 3);
    EXPECT_EQ(tab().vaultList()->rows().front().item.depth, 0);
}

TEST_F(HomeTabTest, EachTreeIsASectionClosedUntilOpenedThenTheAddButton)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().size() == 1; }));
    settle();
    EXPECT_FALSE(tab().vaultList()->isVisible());
    EXPECT_TRUE(tab().addButton()->isVisible());
    EXPECT_EQ(tab().addButton()->text(), QStringLiteral("Add File Tree"));
    ASSERT_EQ(tab().sections().size(), 1);
    HomeTreeSection* section = tab().sections().front();
    // The list is looked up by the id of the tree, because a root path can belong to more than one
    // section.
    FileList* list = tab().sectionList(section->config().id);
    EXPECT_FALSE(section->isExpanded());
    EXPECT_FALSE(list->isVisible());

    // Only a release is sent, so the header has to act on the release. appState must change at
    // once, the widgets only after settle().
    QTest::mouseRelease(section, Qt::LeftButton, {}, section->disclosureRect().center());
    EXPECT_TRUE(appState.expandedTreeIDs().contains(section->config().id));
    settle();
    EXPECT_TRUE(section->isExpanded());
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->rowFor(url("a.md")));
    EXPECT_EQ(list->height(), list->contentHeight()) << "the list is as tall as its rows";

    QTest::mouseRelease(section, Qt::LeftButton, {}, section->disclosureRect().center());
    EXPECT_FALSE(appState.expandedTreeIDs().contains(section->config().id));
}

TEST_F(HomeTabTest, AddingTheSameFolderTwiceGivesTwoOpenSections)
{
    const QString notes = vault.path(QStringLiteral("Folder"));
    // One answer for each click below, where nullopt is a cancelled chooser. Three choosers open
    // but two trees are added to the starting one, which makes 1 + 2 = 3.
    chooser.answers = {notes, notes, std::nullopt};
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().size() == 1; }));
    settle();
    QTest::mouseClick(tab().addButton(), Qt::LeftButton);
    QTest::mouseClick(tab().addButton(), Qt::LeftButton);
    QTest::mouseClick(tab().addButton(), Qt::LeftButton); // cancelled
    EXPECT_EQ(chooser.acceptLabels, QStringList(3, QStringLiteral("Add")));
    ASSERT_EQ(prefs->fileTrees().size(), 3);
    // Equal roots still get different ids, which keeps the open state and the list of each section
    // apart.
    EXPECT_NE(prefs->fileTrees()[1].id, prefs->fileTrees()[2].id);
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().size() == 3; }));
    settle();
    EXPECT_EQ(sectionRoots(), (QStringList{vault.root(), notes, notes}));
    // mid(1) skips the tree of the vault, which was there before and was not opened by being
    // added.
    for (const FileTreeConfig& tree : prefs->fileTrees().mid(1)) {
        EXPECT_TRUE(appState.expandedTreeIDs().contains(tree.id));
        EXPECT_TRUE(tab().sectionList(tree.id)->rowFor(url("Folder/c.md")));
    }
}

TEST_F(HomeTabTest, AFolderGoneBeforeItIsUsedAddsNothing)
{
    chooser.answers = {vault.path(QStringLiteral("gone"))};
    // Called directly instead of through the button. The count of 1 below is the tree that the
    // fixture starts with.
    tab().addFileTree();
    EXPECT_EQ(prefs->fileTrees().size(), 1);
}

TEST_F(HomeTabTest, RemovingATreeAsksFirst)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().size() == 1; }));
    settle();
    HomeTreeSection* section = tab().sections().front();
    QTest::mouseRelease(section, Qt::LeftButton, {}, section->removeRect().center());
    // The confirmer holds the question until answer() is called, which lets the test look at the
    // state in between.
    ASSERT_EQ(confirmer.questions.size(), 1);
    EXPECT_EQ(prefs->fileTrees().size(), 1) << "nothing goes before the answer";
    confirmer.answer(true);
    EXPECT_TRUE(prefs->fileTrees().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().isEmpty(); }));
    settle();
    // The section pointer from above may be dead by now, so the checks go through tab() again.
    EXPECT_TRUE(tab().sections().isEmpty());
    EXPECT_TRUE(tab().vaultList()->isVisible());
}

TEST_F(HomeTabTest, OffscreenScreenshotWithTwoSectionsOneOpen)
{
    // Written straight to the preferences, the trees bypass addFileTree(), which would have opened
    // their sections.
    prefs->setFileTrees({NotesTest::fileTree(vault.root()), NotesTest::fileTree(vault.path(QStringLiteral("Folder")))});
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().size() == 2; }));
    // Two separate states are set here: this one opens the section of the vault, the next one a
    // folder inside it.
    appState.setExpandedTreeIDs({store->treeSections().front().config.id});
    store->setExpandedFolders({url("Folder")});
    settle();
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("HomeTab-two-sections-offscreen"))));
}

} // namespace
