/*
 * Checks how text typed into the sidebar's search field becomes a note search or a theme filter.
 * The first tests call the static rules of SidebarSearchRow directly: when a tab and a query count
 * as searching, how results turn into list items, and which root limits the search. The fixture
 * tests type into a shown view, where the keys go to AppState, the store searches in the
 * background and the view swaps its page for the results list. Because of that delay they wait
 * until the store is no longer searching before they read any result.
 */
#include "MirelNotes/Sidebar/SidebarSearchRow.h"

#include "MirelNotes/Sidebar/FileList.h"
#include "MirelNotes/Ui/BusySpinner.h"
#include "MirelNotes/Sidebar/SidebarRowList.h"
#include "MirelNotes/Sidebar/SidebarThemeList.h"
#include "SidebarViewFixture.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Only spaces and tabs are trimmed before the query is tested for emptiness: on the home tab " \t
// " is no search, but "\n" is one. On the themes tab even "abc" is no search, since that text
// filters themes.
TEST(SidebarSearchRowRulesTest, SearchingDependsOnTabAndQuery)
{
    struct Case {
        SidebarTab tab;
        const char* query;
        bool searching;
    };
    const Case cases[] = {
        {SidebarTab::home, "", false},        {SidebarTab::home, " \t ", false}, {SidebarTab::home, "abc", true},
        {SidebarTab::home, " abc ", true},    {SidebarTab::home, "\n", true},    {SidebarTab::hook, "abc", true},
        {SidebarTab::starred, "abc", true},   {SidebarTab::plugins, "abc", true}, {SidebarTab::themes, "abc", false},
        {SidebarTab::themes, "", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SidebarSearchRow::isSearching(test.tab, QString::fromUtf8(test.query)), test.searching)
            << SidebarTabs::rawValue(test.tab).toStdString() << " '" << test.query << "'";
}

TEST(SidebarSearchRowRulesTest, SearchItemsAreTheResultsAtTheTop)
{
    // The second result lies in a folder, yet it must come out at depth 0 like the first: results
    // form a flat list in the order given, not a tree.
    const QList<FileNode> results = {FileNode{QUrl::fromLocalFile(QStringLiteral("/v/b.md")), QStringLiteral("b"), false, {}, {}},
                                     FileNode{QUrl::fromLocalFile(QStringLiteral("/v/F/a.md")), QStringLiteral("a"), false, {}, {}}};
    const QList<TreeItem> items = SidebarSearchRow::searchItems(results);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].node.url, results[0].url);
    EXPECT_EQ(items[1].node.url, results[1].url);
    EXPECT_EQ(items[0].depth, 0);
    EXPECT_EQ(items[1].depth, 0);
}

class SidebarSearchTest : public SidebarViewTest {
protected:
    SidebarSearchTest()
        : SidebarViewTest(QStringLiteral("sidebar.search"))
    {
    }

    QLineEdit* field() const { return view->searchRow()->field(); }

    // Names come in row order, so a test that does not care about the order has to sort them
    // first.
    QStringList resultNames() const
    {
        QStringList names;
        for (const SidebarRow& row : view->resultsList()->rows())
            names.append(row.url().fileName());
        return names;
    }
};

TEST(SidebarSearchRowRulesTest, TheSearchIsScopedOnlyOnTheHookTab)
{
    const auto suite = QStringLiteral("sidebar.search.scope");
    AppPreferences prefs(MirelTest::settings(), suite);
    prefs.setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
    prefs.setFileTrees({NotesTest::fileTree(QStringLiteral("/vault/Root"))});
    // The root is set for group 1 only. The same tab can then be asked with a root, as group 1,
    // and without one, as group 0.
    prefs.setRootPath(QStringLiteral("/vault/Root"), 1);
    for (SidebarTab tab : SidebarTabs::allCases) {
        const std::optional<QString> scope = SidebarSearchRow::currentSearchRootPath(tab, prefs, 1);
        EXPECT_EQ(scope, tab == SidebarTab::hook ? std::optional(QStringLiteral("/vault/Root")) : std::nullopt);
    }
    EXPECT_FALSE(SidebarSearchRow::currentSearchRootPath(SidebarTab::hook, prefs, 0)); // no root: not limited
}

TEST_F(SidebarSearchTest, TypingSearchesOnceAfterThePauseAndShowsTheResults)
{
    // The spy is in place before the first key, so it would count a search for "N", "No" or "Not"
    // as well. One change after four keys shows that they were gathered into one search.
    QSignalSpy results(store.get(), &NoteStore::searchResultsChanged);
    QTest::keyClicks(field(), QStringLiteral("Note"));
    EXPECT_EQ(appState.sidebarSearchQuery(), QStringLiteral("Note"));
    // The store already reports a search while the pause runs, so the wait below cannot end before
    // the search has begun.
    EXPECT_TRUE(store->isSearching());
    EXPECT_TRUE(view->searchRow()->spinner()->isVisible());
    EXPECT_TRUE(view->searchRow()->clearButton()->isVisible());
    EXPECT_EQ(view->currentContent(), view->resultsList());

    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }));
    EXPECT_EQ(results.count(), 1);
    // The order of the results is not part of this test, so the names are sorted before they are
    // compared.
    QStringList names = resultNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.md"), QStringLiteral("b.md"), QStringLiteral("c.md")}));
    EXPECT_FALSE(view->searchRow()->spinner()->isVisible());
}

TEST_F(SidebarSearchTest, OnTheHookTabTheSearchKeepsToTheGroupsRoot)
{
    // All three notes contain the word "Note", and the whole vault is a file tree too. Only the
    // root set for the active group can keep a.md and b.md out of the results.
    prefs->setFileTrees({NotesTest::fileTree(vault.root()), NotesTest::fileTree(vault.path(QStringLiteral("Folder")))});
    prefs->setRootPath(vault.path(QStringLiteral("Folder")), store->activeGroup());
    appState.setSidebarTab(SidebarTab::hook);
    QTest::keyClicks(field(), QStringLiteral("Note"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }));
    EXPECT_EQ(resultNames(), QStringList{QStringLiteral("c.md")});
}

TEST_F(SidebarSearchTest, ABlankQueryKeepsThePageAndClearingResets)
{
    // Kept to compare by pointer: the same page must stay through the blank query and come back
    // after the clear button.
    QWidget* home = view->currentContent();
    QTest::keyClicks(field(), QStringLiteral("  \t"));
    EXPECT_EQ(view->currentContent(), home);
    EXPECT_FALSE(store->isSearching());
    EXPECT_TRUE(view->searchRow()->clearButton()->isVisible()); // the untrimmed text is not empty

    // Removes the blanks, so that the next query is "Note" alone and not "Note" behind two spaces
    // and a tab.
    field()->clear();
    QTest::keyClicks(field(), QStringLiteral("Note"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }));
    ASSERT_FALSE(store->searchResults().isEmpty());
    view->searchRow()->clearButton()->click();
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(appState.sidebarSearchQuery().isEmpty());
    EXPECT_TRUE(store->searchResults().isEmpty());
    EXPECT_EQ(view->currentContent(), home);
    EXPECT_FALSE(view->searchRow()->clearButton()->isVisible());
}

TEST_F(SidebarSearchTest, TheThemeFieldOnlyFiltersThemes)
{
    QTest::keyClicks(field(), QStringLiteral("Note"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }));
    // Both spies start after the first search has ended, so they see only what the tab changes and
    // the theme query cause.
    QSignalSpy results(store.get(), &NoteStore::searchResultsChanged);
    QSignalSpy searching(store.get(), &NoteStore::isSearchingChanged);

    appState.setSidebarTab(SidebarTab::themes);
    EXPECT_EQ(view->searchRow()->symbol(), QStringLiteral("paintpalette"));
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("Filter themes"));
    // The one field shows a different query on each kind of tab. The theme query is still empty
    // here, while "Note" stays in the state for the note tabs.
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(qobject_cast<SidebarThemeList*>(view->currentContent()));
    QTest::keyClicks(field(), QStringLiteral("dark"));
    EXPECT_EQ(appState.themeSearchQuery(), QStringLiteral("dark"));
    EXPECT_EQ(appState.sidebarSearchQuery(), QStringLiteral("Note"));
    EXPECT_TRUE(qobject_cast<SidebarThemeList*>(view->currentContent()));
    view->searchRow()->clearButton()->click();
    EXPECT_TRUE(appState.themeSearchQuery().isEmpty());

    // Back on a note tab the earlier results show again, without a new search.
    for (SidebarTab tab : {SidebarTab::starred, SidebarTab::home, SidebarTab::hook})
        appState.setSidebarTab(tab);
    EXPECT_EQ(field()->text(), QStringLiteral("Note"));
    EXPECT_EQ(view->searchRow()->symbol(), QStringLiteral("magnifyingglass"));
    EXPECT_EQ(view->currentContent(), view->resultsList());
    // Every call of the store's search announces its state at once: none came.
    EXPECT_EQ(results.count(), 0);
    EXPECT_EQ(searching.count(), 0);
}

TEST_F(SidebarSearchTest, QueriesOfAnyContentGoToTheStoreUntouched)
{
    // Path parts, quotes, shell syntax and a format mark, then 300 more characters. The leading
    // space counts too: the state must hold the query untrimmed.
    const QString odd = QStringLiteral(" ../\"';$(rm -rf) %s ") + QString(300, u'x');
    QTest::keyClicks(field(), odd);
    // Text no key of the test keyboard types: as an input method delivers it.
    QKeyEvent composed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00E9\u0301\U0001F600"));
    QApplication::sendEvent(field(), &composed);
    EXPECT_EQ(appState.sidebarSearchQuery(), odd + QStringLiteral("\u00E9\u0301\U0001F600"));
    // The limit is 20 seconds in place of the 5 that qWaitFor uses by default. No note contains
    // this text, so the finished search must leave no results.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }, 20000));
    EXPECT_TRUE(store->searchResults().isEmpty());
}

} // namespace
