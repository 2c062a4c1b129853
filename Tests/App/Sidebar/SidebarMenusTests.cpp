/*
 * Builds each of the sidebar's context menus, reads the items back as text, triggers them by title
 * and checks the store, preferences, app state and recording helpers they act on. A menu describes
 * the state at the moment it is built, so the tests ask for a new one after a change: a starred
 * note then offers "Unstar", and a group rooted in the folder offers its removal. Renames and new
 * folders show up in the fixture's editing, reveals in its revealer and the delete question in its
 * confirmer. The later tests check the group root items directly, without a menu, and then through
 * the folder menu.
 */
#include "MirelNotes/Sidebar/SidebarMenus.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Sidebar/SidebarSelection.h"
#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "SidebarViewFixture.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// "title [symbol]" per item, "-" per divider, "title >" per submenu.
QStringList shape(const QMenu& menu)
{
    QStringList items;
    for (QAction* item : menu.actions()) {
        // A submenu gets " >" in place of its symbol, so a symbol set on a submenu item does not
        // show up in the expected lists.
        if (item->isSeparator())
            items.append(QStringLiteral("-"));
        else if (item->menu())
            items.append(item->text() + QStringLiteral(" >"));
        else {
            // The symbol's name is read from a property of the action, because a QIcon cannot be
            // compared by name. An action without the property gives an empty string and is listed
            // by its bare title, as "New Note Here" is.
            const QString symbol = item->property("symbol").toString();
            items.append(symbol.isEmpty() ? item->text() : item->text() + QStringLiteral(" [") + symbol + u']');
        }
    }
    return items;
}

// Searches depth first and returns the first action whose text matches exactly, or null when there
// is none. A submenu's own title is compared before its contents, so asking for that title gives
// the action that opens it.
QAction* find(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions()) {
        if (item->text() == title)
            return item;
        if (item->menu()) {
            // Only a hit ends the search here; after a submenu without a match the loop goes on to
            // the items below it.
            if (QAction* inner = find(*item->menu(), title))
                return inner;
        }
    }
    return nullptr;
}

class SidebarMenusTest : public SidebarViewTest {
protected:
    SidebarMenusTest()
        : SidebarViewTest(QStringLiteral("sidebar.menus"))
    {
    }

    // The ASSERT leaves only this helper, so after a missing title the calling test still runs its
    // own checks; the message lists the whole menu to show what was offered. Binding a temporary
    // menu to the reference keeps it, and the action found in it, alive until the call has
    // returned.
    void trigger(const std::unique_ptr<QMenu>& menu, const QString& title)
    {
        QAction* item = find(*menu, title);
        ASSERT_TRUE(item) << title.toStdString() << " in " << shape(*menu).join(u'|').toStdString();
        item->trigger();
    }

    std::unique_ptr<QMenu> sidebarMenu() { return view->menus().sidebarMenu(view.get()); }
    std::unique_ptr<QMenu> folderMenu(const char* relative) { return view->menus().folderMenu(node(relative, true), view.get()); }
    std::unique_ptr<QMenu> fileMenu(const char* relative) { return view->menus().fileMenu(node(relative), view.get()); }
};

TEST_F(SidebarMenusTest, ItemsOrderAndSymbolsPerKindAndTab)
{
    // The expected list stands in its own parentheses because the macro would otherwise split it
    // at the commas inside the braces.
    EXPECT_EQ(shape(*sidebarMenu()),
              (QStringList{"New Note [doc.badge.plus]", "New Folder [folder.badge.plus]", "-",
                           "Collapse All Folders [arrow.down.right.and.arrow.up.left]", "-",
                           "Show in File Manager [folder]", "Create from Sample [doc.text]", "-",
                           "Delete All Notes [trash]"}));
    EXPECT_EQ(shape(*folderMenu("Folder")),
              (QStringList{"New Note Here", "New Subfolder", "-", "Rename [pencil]", "Show in File Manager",
                           "Refresh [arrow.clockwise]", "-", "Set as Group Root >"}));
    // One list serves both the tab the fixture starts on and the starred tab, so a difference
    // between the two would fail.
    const QStringList fileItems = {"Star [star.fill]", "-", "Rename [pencil]", "Show in File Manager [folder]", "-",
                                   "Delete [trash]"};
    EXPECT_EQ(shape(*fileMenu("a.md")), fileItems);
    appState.setSidebarTab(SidebarTab::starred);
    EXPECT_EQ(shape(*fileMenu("a.md")), fileItems);

    // On this tab a note has two separate stars. Toggling the general one turns its item into
    // "Unstar", while the group item still offers to add a star.
    appState.setSidebarTab(SidebarTab::hook);
    store->stars().toggleStar(url("a.md"));
    EXPECT_EQ(shape(*fileMenu("a.md")),
              (QStringList{"Unstar [star.slash]", "Star for This Group [star.fill]", "-", "Rename [pencil]",
                           "Show in File Manager [folder]", "-", "Delete [trash]"}));
}

TEST_F(SidebarMenusTest, TheSidebarMenusActions)
{
    // With no tab open there is no selected note, so New Folder has to fall back to the vault
    // itself, as does the first reveal further down.
    store->tabs().closeAllTabs();
    ASSERT_FALSE(store->selectedURL());
    trigger(sidebarMenu(), QStringLiteral("New Folder"));
    EXPECT_EQ(editing.pendingParents, QList<QUrl>{store->vaultURL()});

    // A folder is expanded first; otherwise the empty set below would prove nothing.
    store->setExpandedFolders({url("Folder")});
    trigger(sidebarMenu(), QStringLiteral("Collapse All Folders"));
    EXPECT_TRUE(store->expandedFolders().isEmpty());

    trigger(sidebarMenu(), QStringLiteral("Show in File Manager")); // nothing selected: the vault
    store->tabs().openTab(url("b.md"));
    trigger(sidebarMenu(), QStringLiteral("Show in File Manager"));
    // Both reveals are kept in the order they were made. The vault is requested as a folder and
    // the open note as an item, so the target kind matters as well as the URL.
    ASSERT_EQ(revealer.requests.size(), 2);
    EXPECT_EQ(revealer.requests[0], FileRevealer::request(store->vaultURL(), FileRevealer::Target::folder));
    EXPECT_EQ(revealer.requests[1], FileRevealer::request(url("b.md"), FileRevealer::Target::item));

    // Two notes are highlighted beforehand to show that the sample replaces the highlighted set
    // and does not join it.
    appState.setSelectedURLs({url("a.md"), url("b.md")});
    trigger(sidebarMenu(), QStringLiteral("Create from Sample"));
    const QUrl sample = url("Mirel Notes.md");
    EXPECT_TRUE(QFileInfo::exists(sample.toLocalFile()));
    EXPECT_EQ(store->selectedURL(), sample);
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{sample});

    trigger(sidebarMenu(), QStringLiteral("Delete All Notes"));
    ASSERT_EQ(confirmer.questions.size(), 1); // nothing goes without the answer
    EXPECT_EQ(confirmer.questions[0].title, QStringLiteral("Delete All Notes?"));
    // Choosing the item has only put the question to the confirmer, so the sample is still on
    // disk.
    EXPECT_TRUE(QFileInfo::exists(sample.toLocalFile()));

    trigger(sidebarMenu(), QStringLiteral("New Note"));
    // The highlighted set moves to the new note here, unlike "New Note Here" in a folder's menu,
    // which leaves it as it was.
    EXPECT_EQ(appState.selectedURLs(), SidebarSelection::urlSet(store->selectedURL()));
    ASSERT_TRUE(store->selectedURL());
    EXPECT_EQ(QFileInfo(store->selectedURL()->toLocalFile()).path(), vault.root());
}

TEST_F(SidebarMenusTest, TheFolderMenusActions)
{
    // Read-only mode and another highlighted note are set up so that both effects can be seen:
    // creating the note switches read-only off, and the highlighted set stays on a.md.
    appState.setReadOnly(true);
    appState.setSelectedURLs({url("a.md")});
    trigger(folderMenu("Folder"), QStringLiteral("New Note Here"));
    EXPECT_FALSE(appState.readOnly());
    EXPECT_TRUE(store->expandedFolders().contains(url("Folder")));
    ASSERT_TRUE(store->selectedURL());
    EXPECT_EQ(QFileInfo(store->selectedURL()->toLocalFile()).path(), vault.path(QStringLiteral("Folder")));
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("a.md")});

    // "New Note Here" has already expanded the folder, so the set is emptied to make the next
    // check depend on "New Subfolder" alone.
    store->setExpandedFolders({});
    trigger(folderMenu("Folder"), QStringLiteral("New Subfolder"));
    EXPECT_TRUE(store->expandedFolders().contains(url("Folder")));
    EXPECT_EQ(editing.pendingParents, QList<QUrl>{url("Folder")});

    trigger(folderMenu("Folder"), QStringLiteral("Rename"));
    EXPECT_EQ(editing.edited, QList<QUrl>{url("Folder")});

    trigger(folderMenu("Folder"), QStringLiteral("Show in File Manager"));
    ASSERT_EQ(revealer.requests.size(), 1);
    EXPECT_EQ(revealer.requests[0], FileRevealer::request(url("Folder"), FileRevealer::Target::folder));

    // The walk runs off the window's thread: the tree changes when it is back.
    QSignalSpy rescans(store.get(), &NoteStore::treeChanged);
    trigger(folderMenu("Folder"), QStringLiteral("Refresh"));
    // The signal may have arrived before the wait begins, and wait() counts only later ones.
    // Without the first test an early signal would end in a ten second timeout and a failure.
    EXPECT_TRUE(rescans.count() == 1 || rescans.wait(10000)) << "the refreshed tree is announced";
    EXPECT_EQ(rescans.count(), 1);
}

TEST_F(SidebarMenusTest, TheNoteMenusActions)
{
    trigger(fileMenu("a.md"), QStringLiteral("Star"));
    EXPECT_TRUE(store->stars().isStarred(url("a.md")));
    // The note's menu is built anew, so it now holds "Unstar"; a menu kept from before would still
    // have the old title.
    trigger(fileMenu("a.md"), QStringLiteral("Unstar"));
    EXPECT_FALSE(store->stars().isStarred(url("a.md")));

    // The group star acts on the group active when the menu was built.
    prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
    appState.setSidebarTab(SidebarTab::hook);
    const std::unique_ptr<QMenu> menu = fileMenu("a.md");
    // The switch comes after the menu is built but before the click. A handler that looked up the
    // active group when clicked would star group 1, and the checks below would fail.
    store->tabs().switchToGroup(1);
    trigger(menu, QStringLiteral("Star for This Group"));
    EXPECT_TRUE(store->stars().isStarred(url("a.md"), 0));
    EXPECT_FALSE(store->stars().isStarred(url("a.md"), 1));
    // Without a group the question is about the general star, which the group star leaves unset.
    EXPECT_FALSE(store->stars().isStarred(url("a.md")));

    trigger(fileMenu("b.md"), QStringLiteral("Rename"));
    EXPECT_EQ(editing.edited, QList<QUrl>{url("b.md")});
    trigger(fileMenu("b.md"), QStringLiteral("Show in File Manager"));
    ASSERT_EQ(revealer.requests.size(), 1);
    EXPECT_EQ(revealer.requests[0], FileRevealer::request(url("b.md"), FileRevealer::Target::item));
}

TEST_F(SidebarMenusTest, GroupRootItemsListTheVisibleGroupsWithTheirColours)
{
    prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1), WorkspaceConfig::makeDefault(2)});
    prefs->setTabGroupVisibleCount(2);
    const QString folder = vault.path(QStringLiteral("Folder"));
    prefs->setFileTrees({NotesTest::fileTree(vault.root()), NotesTest::fileTree(folder)});
    // Groups are numbered from zero here and from one in the labels, so group 1 is the one shown
    // as "Group 2".
    prefs->setRootPath(folder, 1);

    const QList<SidebarMenus::GroupRootItem> items = SidebarMenus::groupRootItems(*prefs, folder);
    ASSERT_EQ(items.size(), 2); // the hidden third group is not offered
    EXPECT_EQ(items[0].group, 0);
    EXPECT_FALSE(items[0].isRoot);
    EXPECT_EQ(items[0].label, QStringLiteral("Group 1"));
    EXPECT_EQ(items[0].symbol, QStringLiteral("circle.fill"));
    EXPECT_EQ(items[0].color, groupColor(0));
    EXPECT_EQ(items[1].group, 1);
    EXPECT_TRUE(items[1].isRoot);
    EXPECT_EQ(items[1].label, QStringLiteral("Remove from Group 2"));
    EXPECT_EQ(items[1].symbol, QStringLiteral("minus.circle"));
    EXPECT_EQ(items[1].color, groupColor(1));
    // Guards the two colour checks above: if both groups had the same colour, swapped colours
    // would pass unnoticed.
    EXPECT_NE(items[0].color, items[1].color);
    // A note inside the folder does not count as the root of group 1, so a path must be the root
    // itself and not merely lie below it.
    EXPECT_FALSE(SidebarMenus::groupRootItems(*prefs, vault.path(QStringLiteral("Folder/c.md")))[1].isRoot);

    const std::unique_ptr<QMenu> menu = folderMenu("Folder");
    // The item sits in the "Set as Group Root" submenu, which find() also searches.
    QAction* remove = find(*menu, QStringLiteral("Remove from Group 2"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->property("symbol").toString(), QStringLiteral("minus.circle"));
    EXPECT_FALSE(remove->icon().isNull());
    remove->trigger();
    // Choosing the removal leaves group 1 with no root path at all.
    EXPECT_FALSE(prefs->rootPath(1));
}

TEST_F(SidebarMenusTest, GroupRootItemsKeepEachWorkspacesColourAfterAReorder)
{
    prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1), WorkspaceConfig::makeDefault(2)});
    // The order lists workspaces by position: workspace 2 comes first, then 0, then 1.
    prefs->setTabGroupOrder({2, 0, 1});
    const QList<SidebarMenus::GroupRootItem> items =
        SidebarMenus::groupRootItems(*prefs, vault.path(QStringLiteral("Folder")));
    ASSERT_EQ(items.size(), 3);
    // A colour belongs to the workspace and not to its position, so the first item takes
    // groupColor(2) and not groupColor(0).
    const QList<qint64> colourIndices{2, 0, 1};
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].color, groupColor(colourIndices.at(i))) << i;
}

// A folder inside an existing tree gets its own tree, so the group has a root.
TEST_F(SidebarMenusTest, SettingAGroupRootInsideATreeGivesTheGroupARoot)
{
    // Counting first keeps the test independent of how many trees the fixture sets up.
    const int treesBefore = int(prefs->fileTrees().size());
    trigger(folderMenu("Folder"), QStringLiteral("Group 1"));
    EXPECT_EQ(prefs->rootPath(0), vault.path(QStringLiteral("Folder")));
    ASSERT_EQ(prefs->fileTrees().size(), treesBefore + 1);
    // The new tree is expected at the end of the list. Its id is needed to check that it was also
    // expanded in the sidebar.
    const FileTreeConfig added = prefs->fileTrees().last();
    EXPECT_EQ(added.rootPath, vault.path(QStringLiteral("Folder")));
    EXPECT_TRUE(appState.expandedTreeIDs().contains(added.id));
    // Asking again shows that the stored root is recognised: the same group now offers its
    // removal.
    EXPECT_EQ(SidebarMenus::groupRootItems(*prefs, vault.path(QStringLiteral("Folder")))[0].label,
              QStringLiteral("Remove from Group 1"));

    // Once rooted there, choosing it again adds nothing.
    prefs->setRootPath(std::nullopt, 0);
    // "Group 1" can be found again only because the root was just cleared; while it was set, the
    // item read "Remove from Group 1". The tree added the first time is still there and is used
    // again, so the count stays at treesBefore + 1.
    trigger(folderMenu("Folder"), QStringLiteral("Group 1"));
    EXPECT_EQ(prefs->fileTrees().size(), treesBefore + 1);
}

} // namespace
