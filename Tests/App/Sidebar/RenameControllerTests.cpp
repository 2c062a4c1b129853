/*
 * Drives renaming and folder creation from the first keystroke to the result on disk. The
 * controller writes the edit into SidebarState, the tests change the typed name there as a text
 * field would, and commitRename or clearEditing ends it. A commit goes through the store, so tabs,
 * stars and expanded folders have to follow the new URL. A rescan also matters: it ends an edit
 * whose item has vanished.
 */
#include "MirelNotes/Sidebar/RenameController.h"

#include "MirelNotes/Sidebar/SidebarState.h"
#include "MirelNotes/Ui/TreeItem.h"
#include "SidebarTestFixture.h"

#include <gtest/gtest.h>

namespace {

class RenameControllerTest : public SidebarStoreTest {
protected:
    RenameControllerTest()
        : SidebarStoreTest(QStringLiteral("sidebar.rename"))
    {
    }

    // The shown name is passed apart from the path because a note is edited without its extension:
    // "a" for a.md.
    FileNode named(const char* relative, const char* name, bool isDirectory = false) const
    {
        return FileNode{url(relative), QString::fromUtf8(name), isDirectory, {}, {}};
    }

    SidebarState state;
    // Declared after state, so it is destroyed before the state it refers to.
    std::unique_ptr<RenameController> controller;

    void SetUp() override
    {
        SidebarStoreTest::SetUp();
        controller = std::make_unique<RenameController>(*store, state);
    }
};

TEST_F(RenameControllerTest, NextAvailableFolderNameCountsPastWhatExists)
{
    EXPECT_EQ(RenameController::nextAvailableFolderName(url("Folder")), QStringLiteral("New Folder"));
    vault.folder(QStringLiteral("Folder/New Folder"));
    // Numbering starts at 2, and a plain file blocks a name as a folder does: "New Folder" and
    // "New Folder 2" are taken, which leaves 3.
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/New Folder 2")), "a file takes the name too");
    EXPECT_EQ(RenameController::nextAvailableFolderName(url("Folder")), QStringLiteral("New Folder 3"));
}

TEST_F(RenameControllerTest, RenamingANoteMovesItOnDiskWithItsTabAndStar)
{
    store->tabs().openTab(url("a.md"));
    store->stars().toggleStar(url("a.md"));
    controller->startEditing(named("a.md", "a"));
    EXPECT_EQ(state.editingURL(), url("a.md"));
    EXPECT_EQ(state.editingName(), QStringLiteral("a"));
    EXPECT_TRUE(controller->isEditingNameValid()); // unchanged

    state.setEditingName(QStringLiteral("b"));
    EXPECT_FALSE(controller->isEditingNameValid()); // "b.md" is there
    // The outer spaces are dropped and the extension is kept, so " Trip " ends up as Trip.md.
    state.setEditingName(QStringLiteral(" Trip "));
    EXPECT_TRUE(controller->isEditingNameValid());
    controller->commitRename();

    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Trip.md"))));
    EXPECT_EQ(store->selectedURL(), url("Trip.md"));
    EXPECT_TRUE(store->stars().isStarred(url("Trip.md")));
    EXPECT_FALSE(state.editingURL());
    EXPECT_TRUE(state.editingName().isEmpty());
}

TEST_F(RenameControllerTest, AnInvalidNameEndsTheEditAndChangesNothing)
{
    // A leading dot, a path separator, a blank name and the name of the existing b.md. Each commit
    // ends the edit, so every round has to start a new one.
    for (const char* typed : {".a", "x/y", "  ", "b"}) {
        controller->startEditing(named("a.md", "a"));
        state.setEditingName(QString::fromUtf8(typed));
        controller->commitRename();
        EXPECT_FALSE(state.editingURL()) << typed;
        EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("a.md")))) << typed;
    }
}

TEST_F(RenameControllerTest, RenamingAFolder)
{
    store->setExpandedFolders({url("Folder")});
    controller->startEditing(named("Folder", "Folder", true));
    EXPECT_TRUE(state.editingIsDirectory());
    state.setEditingName(QStringLiteral("Projects"));
    controller->commitRename();
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Projects/c.md"))));
    // The expanded set holds URLs, so the entry for the folder has to be carried over to its new
    // URL or the folder would appear closed after the rename.
    EXPECT_TRUE(store->expandedFolders().contains(url("Projects")));
}

TEST_F(RenameControllerTest, ANewSubfolderIsProposedOpenedAndCreatedThroughTheStore)
{
    vault.folder(QStringLiteral("Folder/New Folder"));
    store->rescan();
    // Closes all folders first, so that finding Folder expanded below proves that starting the
    // edit opened it.
    store->setExpandedFolders({});
    controller->startPendingFolder(url("Folder"));
    // A folder still to be created has no URL of its own. The sentinel stands in for it, and the
    // parent is kept separately to tell where it will go.
    EXPECT_EQ(state.editingURL(), pendingFolderSentinel());
    EXPECT_EQ(state.pendingFolderParent(), url("Folder"));
    EXPECT_EQ(state.editingName(), QStringLiteral("New Folder 2"));
    EXPECT_TRUE(state.editingIsDirectory());
    EXPECT_TRUE(store->expandedFolders().contains(url("Folder")));
    EXPECT_TRUE(controller->isEditingNameValid());

    controller->commitRename();
    EXPECT_TRUE(QFileInfo(vault.path(QStringLiteral("Folder/New Folder 2"))).isDir());
    EXPECT_TRUE(store->expandedFolders().contains(url("Folder/New Folder 2")));
    EXPECT_FALSE(state.editingURL());
    EXPECT_FALSE(state.pendingFolderParent());
}

TEST_F(RenameControllerTest, ANewFolderAtTheTopLeavesTheOpenFoldersAndEscapeCreatesNothing)
{
    const QSet<QUrl> expanded = store->expandedFolders();
    // The vault itself is the parent here, so there is no folder to open and the expanded set must
    // stay as it was.
    controller->startPendingFolder(store->vaultURL());
    EXPECT_EQ(store->expandedFolders(), expanded);
    state.setEditingName(QStringLiteral("Ideas"));
    controller->clearEditing();
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Ideas"))));
    EXPECT_FALSE(state.editingURL());
}

TEST_F(RenameControllerTest, AnEditOfAnItemRemovedElsewhereEnds)
{
    controller->startEditing(named("b.md", "b"));
    // A rescan alone must not end the edit; only the loss of the item may.
    store->rescan();
    EXPECT_EQ(state.editingURL(), url("b.md")); // still there: the edit stays
    ASSERT_TRUE(QFile::remove(vault.path(QStringLiteral("b.md"))));
    store->rescan();
    EXPECT_FALSE(state.editingURL());

    controller->startPendingFolder(url("Folder"));
    // The sentinel is no real item, so for a pending folder it is the loss of the parent that ends
    // the edit. The last check makes sure the parent is not created again along the way.
    ASSERT_TRUE(QDir(vault.path(QStringLiteral("Folder"))).removeRecursively());
    store->rescan();
    EXPECT_FALSE(state.editingURL());
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder"))));
}

} // namespace
