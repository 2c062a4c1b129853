/*
 * Works the buttons of the bottom bar inside a full sidebar view and checks what each click leaves
 * behind. A click goes through the bar to the store, the preferences or the app state, and the bar
 * then updates its symbols and tooltips from them. The tests look at both ends: the visible button
 * and the stored value or the files on disk.
 */
#include "MirelNotes/Sidebar/SidebarBottomBar.h"

#include "MirelNotes/Sidebar/SidebarBarButton.h"
#include "MirelNotes/Sidebar/SidebarSortMenuLabel.h"
#include "MirelNotes/Sidebar/SidebarTexts.h"
#include "SidebarViewFixture.h"
#include "Support/TestEnvironment.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class SidebarBottomBarTest : public SidebarViewTest {
protected:
    SidebarBottomBarTest()
        : SidebarViewTest(QStringLiteral("sidebar.bottombar"))
    {
    }

    SidebarBottomBar& bar() const { return *view->bottomBar(); }

    QStringList notesOnDisk() const
    {
        // The listing does not go into subfolders, so notes such as Folder/c.md are not counted.
        return QDir(vault.root()).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    }
};

TEST_F(SidebarBottomBarTest, NewNoteIsWrittenOpenedEditableAndSelectedAlone)
{
    // Starts read-only and with two notes selected, so that the checks below prove the click
    // changed both.
    appState.setReadOnly(true);
    appState.setSelectedURLs({url("a.md"), url("b.md")});
    const QStringList before = notesOnDisk();
    EXPECT_EQ(bar().newNoteButton()->toolTip(), SidebarTexts::newNoteHelp());

    QTest::mouseClick(bar().newNoteButton(), Qt::LeftButton);

    const QStringList after = notesOnDisk();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The URL is optional and is dereferenced below, so the test stops here if there is none.
    ASSERT_TRUE(store->selectedURL());
    EXPECT_TRUE(QFileInfo::exists(store->selectedURL()->toLocalFile()));
    EXPECT_TRUE(store->openTabs().contains(*store->selectedURL()));
    EXPECT_FALSE(appState.readOnly());
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{*store->selectedURL()});
}

TEST_F(SidebarBottomBarTest, FlagsFlipTheirSymbolAndHelpAndAreStored)
{
    // Both flags are set first, so the test does not depend on their defaults. The tooltip names
    // what a click will do, so it reads "Hide" while the flag is on.
    store->setShowPreviews(true);
    store->setShowDates(true);
    EXPECT_EQ(bar().previewsButton()->symbol(), QStringLiteral("eye"));
    EXPECT_EQ(bar().previewsButton()->toolTip(), QStringLiteral("Hide Previews"));
    EXPECT_EQ(bar().datesButton()->symbol(), QStringLiteral("clock"));
    EXPECT_EQ(bar().datesButton()->toolTip(), QStringLiteral("Hide Dates"));

    QTest::mouseClick(bar().previewsButton(), Qt::LeftButton);
    QTest::mouseClick(bar().datesButton(), Qt::LeftButton);

    EXPECT_FALSE(store->showPreviews());
    EXPECT_FALSE(store->showDates());
    EXPECT_EQ(bar().previewsButton()->symbol(), QStringLiteral("eye.slash"));
    EXPECT_EQ(bar().previewsButton()->toolTip(), QStringLiteral("Show Previews"));
    EXPECT_EQ(bar().datesButton()->symbol(), QStringLiteral("clock.fill"));
    EXPECT_EQ(bar().datesButton()->toolTip(), QStringLiteral("Show Dates"));
    // Read from the defaults directly, since the getters of the store alone would not show that
    // the flags were saved.
    EXPECT_EQ(defaults->object(QStringLiteral("showPreviews")), QVariant(false));
    EXPECT_EQ(defaults->object(QStringLiteral("showDates")), QVariant(false));
}

TEST_F(SidebarBottomBarTest, ChoosingASortModeStoresItAndRescansOnce)
{
    // Starts from another mode, so that choosing Manual is a real change.
    prefs->setFileSortMode(FileSortMode::nameAsc);
    QMenu* menu = bar().sortMenu();
    QStringList names;
    for (QAction* item : menu->actions())
        names.append(item->text());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Name A\u2192Z"), QStringLiteral("Name Z\u2192A"),
                                  QStringLiteral("Date Modified"), QStringLiteral("Manual")}));
    EXPECT_EQ(menu->actions()[0]->property("symbol").toString(), QStringLiteral("checkmark"));
    EXPECT_EQ(bar().sortButton()->toolTip(), QStringLiteral("Sort order: Name A\u2192Z"));

    // The spy is made after the setup, so it counts only the signals caused by the trigger. Action
    // 3 is Manual, as the list of names above shows.
    QSignalSpy rescans(store.get(), &NoteStore::treeChanged);
    menu->actions()[3]->trigger();

    EXPECT_EQ(prefs->fileSortMode(), FileSortMode::manual);
    // A separate preferences object reads the mode back, so it must have reached the settings and
    // not just the object used by the view.
    EXPECT_EQ(AppPreferences(MirelTest::settings(), QStringLiteral("sidebar.bottombar.prefs")).fileSortMode(), FileSortMode::manual);
    EXPECT_EQ(rescans.count(), 1);
    EXPECT_EQ(bar().sortButton()->toolTip(), QStringLiteral("Sort order: Manual"));
    EXPECT_EQ(menu->actions()[3]->property("symbol").toString(), QStringLiteral("checkmark"));
    // The mark has to leave the old entry as well, or two modes would look chosen.
    EXPECT_TRUE(menu->actions()[0]->property("symbol").toString().isEmpty());
}

TEST_F(SidebarBottomBarTest, TheDeleteHelpCountsTheTargets)
{
    store->tabs().openTab(url("a.md"));
    EXPECT_EQ(bar().deleteButton()->toolTip(), QStringLiteral("Delete selected (Alt+click to skip confirmation)"));
    // The count appears only from two targets on. Going back to one selected note brings back the
    // first wording, so the tooltip follows each change of the selection.
    appState.setSelectedURLs({url("a.md"), url("b.md"), url("Folder/c.md")});
    EXPECT_EQ(bar().deleteButton()->toolTip(), QStringLiteral("Delete 3 items"));
    appState.setSelectedURLs({url("b.md")});
    EXPECT_EQ(bar().deleteButton()->toolTip(), QStringLiteral("Delete selected (Alt+click to skip confirmation)"));
}

} // namespace
