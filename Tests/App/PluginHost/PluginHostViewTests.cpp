/*
 * Drives PluginHostView over a real note store, database and plug-in store: which page it picks,
 * when it queries, what its toolbar shows, and how an open page follows new notes, scopes and
 * themes. SetUp() writes three task notes, which is where the counts 3 and 2 in the tests come
 * from. host() hands the view a copy of `builtins`, so a test has to set its page makers before it
 * calls host(). The closing tests look plug-ins up through InstalledPluginPages and open the first
 * workspace's home tab.
 */
#include "PluginHostTestWorld.h"

#include "MirelNotes/Editor/Conflict/ConflictDiffWindowController.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/PluginHost/BuiltinPageFactory.h"
#include "MirelNotes/PluginHost/DefaultResultView.h"
#include "MirelNotes/PluginHost/InstalledPluginPages.h"
#include "MirelNotes/PluginHost/PluginCollapsibleView.h"
#include "MirelNotes/PluginHost/PluginHostToolbar.h"
#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/PluginHost/PluginTableView.h"
#include "MirelNotes/Shade/ContentPaneHost.h"
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// A user plug-in over notes of type "task", listed by title.
PluginDefinition userTaskPlugin(const QUrl& source)
{
    PluginDefinition plugin;
    plugin.id = QStringLiteral("acme.tasks");
    // The markup is there to prove that the toolbar shows a name as plain text.
    plugin.name = QStringLiteral("Acme <i>Tasks</i>");
    plugin.icon = QStringLiteral("no.such.symbol");
    plugin.schema.type = QStringLiteral("task");
    plugin.schema.sort = {{QStringLiteral("title"), true}};
    plugin.sourceURL = source;
    return plugin;
}

class PluginHostViewTest : public PluginHostTestWorld {
protected:
    // Runs after the base constructor has made the database, which writeNote() needs: it indexes
    // each file as soon as it is written, so hosts find the notes without waiting.
    void SetUp() override
    {
        // Two notes lie in "work" and one in the vault's root, so an unscoped page counts 3 and
        // one narrowed to "work" counts 2. Gamma has no status, which keeps it out of board
        // columns.
        writeNote(QStringLiteral("work/a.md"), "---\ntype: task\nstatus: todo\n---\n\n# Alpha\n");
        writeNote(QStringLiteral("work/b.md"), "---\ntype: task\nstatus: done\n---\n\n# Beta\n");
        writeNote(QStringLiteral("c.md"), "---\ntype: task\n---\n\n# Gamma\n");
    }

    // The caller owns the view. With `shown` false the view is built but not displayed, for tests
    // that look at it before the first query or need to control when the page is made.
    std::unique_ptr<PluginHostView> host(const PluginDefinition& plugin, bool shown = true)
    {
        // The makers are copied here; changing `builtins` afterwards doesn't reach a host that
        // already exists. The context also holds references into the fixture, so the view must go
        // before the fixture's stores do.
        auto view = std::make_unique<PluginHostView>(plugin, pageContext(builtins), std::make_shared<PluginWriteBudget>());
        view->resize(760, 420);
        if (shown) {
            view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        }
        return view;
    }

    PluginDefinition userPlugin() const { return userTaskPlugin(vault.url(QStringLiteral("plugins/acme.md"))); }

    // The built-in pages' makers the next hosts get; none at first.
    BuiltinPageFactory builtins;
};

TEST_F(PluginHostViewTest, TheToolbarOfAUserPluginOffersItsSourceAndTheCountOnceQueried)
{
    auto view = host(userPlugin(), false);
    PluginHostToolbar& toolbar = view->toolbar();
    // isVisibleTo() asks whether the label would show if the view did. isVisible() would be false
    // here in any case, as the view itself is still hidden.
    EXPECT_FALSE(toolbar.countLabel().isVisibleTo(view.get())) << "no count before the first query";
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_TRUE(toolbar.countLabel().isVisibleTo(view.get()));
    EXPECT_EQ(toolbar.countLabel().text(), QStringLiteral("3 items"));
    EXPECT_EQ(toolbar.nameLabel().text(), QStringLiteral("Acme <i>Tasks</i>"));
    // The raw text alone proves little, since a label in automatic mode returns the same string
    // while drawing it as italics.
    EXPECT_EQ(toolbar.nameLabel().textFormat(), Qt::PlainText);
    EXPECT_EQ(toolbar.scopeButton().text(), QStringLiteral("All"));
    EXPECT_EQ(toolbar.refreshButton().toolTip(), QStringLiteral("Refresh"));
    // Asserted because the next lines follow the pointer, and a plug-in without a source has no
    // such button.
    ASSERT_NE(toolbar.editButton(), nullptr);
    EXPECT_EQ(toolbar.editButton()->toolTip(), QStringLiteral("Edit Plugin Source"));
    EXPECT_EQ(toolbar.closeButton().toolTip(), QStringLiteral("Close Plugin"));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-host-user-list")));

    QTest::mouseClick(toolbar.editButton(), Qt::LeftButton);
    // No file was written at this address; the check is about which tab the store selects.
    EXPECT_EQ(store->selectedURL(), std::optional(vault.url(QStringLiteral("plugins/acme.md"))));
}

TEST_F(PluginHostViewTest, BuiltinsHaveNoSourceButtonAndUnknownIconsShowThePuzzle)
{
    auto view = host(BuiltinPlugins::tasks());
    EXPECT_EQ(view->toolbar().editButton(), nullptr);
    EXPECT_EQ(PluginHostToolbar::iconSymbol(QStringLiteral("no.such.symbol")), QStringLiteral("puzzlepiece"));
    // An icon name comes from the plug-in's file, so text shaped like a path must also end at the
    // fallback symbol.
    EXPECT_EQ(PluginHostToolbar::iconSymbol(QStringLiteral("../../etc/passwd")), QStringLiteral("puzzlepiece"));
    // A built-in whose icon were missing from the set would show the puzzle piece without any
    // error, so the icons are checked against the set itself.
    for (const PluginDefinition& builtin : BuiltinPlugins::all())
        EXPECT_TRUE(SymbolIcons::contains(builtin.icon)) << builtin.icon.toStdString();
    for (const char* symbol : {"puzzlepiece", "globe", "folder.badge.gearshape", "pencil.circle", "xmark.circle"})
        EXPECT_TRUE(SymbolIcons::contains(QString::fromUtf8(symbol))) << symbol;
}

TEST_F(PluginHostViewTest, RefreshAndCloseActOnTheModelAndTheTabs)
{
    auto view = host(userPlugin());
    const QUrl tab = TabAddress::pluginURL(QStringLiteral("acme.tasks"), QStringLiteral("Acme <i>Tasks</i>"));
    // Same id under another name, hence another tab address: closing must go by the whole address
    // and leave this tab open.
    const QUrl otherName = TabAddress::pluginURL(QStringLiteral("acme.tasks"), QStringLiteral("Renamed"));
    store->tabs().openTab(otherName);
    store->tabs().openTab(tab);
    writeNote(QStringLiteral("work/d.md"), "---\ntype: task\n---\n\n# Delta\n");
    QTest::mouseClick(&view->toolbar().refreshButton(), Qt::LeftButton);
    // Read straight after the click: a refresh by hand queries at once, unlike the delayed update
    // after a database change. Three notes plus Delta make 4.
    EXPECT_EQ(view->toolbar().countLabel().text(), QStringLiteral("4 items"));
    QTest::mouseClick(&view->toolbar().closeButton(), Qt::LeftButton);
    EXPECT_EQ(store->openTabs(), QList<QUrl>{otherName});
}

TEST_F(PluginHostViewTest, APageHiddenAndShownAgainStillFollowsTheDatabase)
{
    auto view = host(userPlugin());
    view->hide(); // the shade slid up
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    writeNote(QStringLiteral("work/d.md"), "---\ntype: task\n---\n\n# Delta\n");
    // writeNote() has already indexed Delta, so a count of 3 shows that the page gathers changes
    // for a while before it queries again.
    EXPECT_EQ(view->toolbar().countLabel().text(), QStringLiteral("3 items")) << "not before the quiet spell";
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->toolbar().countLabel().text() == QStringLiteral("4 items"); }, 3000))
        << view->toolbar().countLabel().text().toStdString();
    // The page is fetched after the new count has arrived, because a query may have replaced the
    // earlier page widget.
    auto* page = qobject_cast<DefaultResultView*>(view->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->list()->count(), 4);
}

TEST_F(PluginHostViewTest, TheScopeMenuListsScopesInOrderAndNarrowsThePage)
{
    auto view = host(userPlugin());
    PluginHostToolbar& toolbar = view->toolbar();
    // The menu is filled by a direct call, so the test needs no open popup.
    toolbar.fillScopeMenu();
    QStringList entries;
    for (QAction* action : toolbar.scopeMenu().actions())
        entries.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    // "work" comes from the one file tree the fixture sets in the preferences.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("All Files"), QStringLiteral("--"), QStringLiteral("work")}));
    toolbar.scopeMenu().actions().last()->trigger();
    EXPECT_EQ(view->model().scope(), PluginScope::custom(vault.path(QStringLiteral("work"))));
    EXPECT_EQ(toolbar.scopeButton().text(), QStringLiteral("work"));
    // Alpha and Beta lie under "work"; Gamma in the root drops out. Count and page are read
    // without waiting, so a change of scope has to query at once.
    EXPECT_EQ(toolbar.countLabel().text(), QStringLiteral("2 items"));
    auto* page = qobject_cast<DefaultResultView*>(view->page());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->list(), nullptr);
    EXPECT_EQ(page->list()->count(), 2);
    EXPECT_TRUE(page->isVisibleTo(view.get()));
    MirelTest::settle();
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-host-custom-scope")));
}

TEST_F(PluginHostViewTest, PagesAreChosenByIdThenLayoutThenTheDefaultView)
{
    PluginDefinition withLayout = userPlugin();
    withLayout.layout = ComponentNode(Component::Divider{});
    PluginDefinition tasksWithLayout = BuiltinPlugins::tasks();
    // Has both a known id and a layout, which shows that the id wins. The user plug-in with and
    // without a layout then shows the other two steps of the choice.
    tasksWithLayout.layout = ComponentNode(Component::Divider{});
    using Kind = PluginHostView::PageKind;
    // pageKind() needs only the definition, so the whole table is checked without building a host.
    const std::pair<PluginDefinition, Kind> rows[] = {
        {tasksWithLayout, Kind::tasks},
        {BuiltinPlugins::kanban(), Kind::cardBoard},
        {BuiltinPlugins::boardFile(), Kind::boardFiles},
        {BuiltinPlugins::recent(), Kind::recent},
        {BuiltinPlugins::dailyNotes(), Kind::layout},
        {withLayout, Kind::layout},
        {userPlugin(), Kind::defaultView},
    };
    for (const auto& [plugin, kind] : rows)
        EXPECT_EQ(PluginHostView::pageKind(plugin), kind) << plugin.id.toStdString();
}

TEST_F(PluginHostViewTest, TheContextsMakersDrawTheBuiltinPagesAndTheRendererTheLayouts)
{
    // Without a maker the default view stands in.
    EXPECT_NE(qobject_cast<DefaultResultView*>(host(BuiltinPlugins::kanban())->page()), nullptr);

    QStringList calls;
    // The makers note their calls in `calls`, which lets the test check how often and in what
    // order pages are built, not just what stands there at the end.
    builtins.tasksPage = [&](MarkdownDB& database, const BuiltinPageFactory::ScopePath& folder, Theme) {
        EXPECT_EQ(&database, db.get());
        // A missing folder means that no scope is set.
        calls.append(QStringLiteral("tasks:") + folder.value_or(QStringLiteral("<all>")));
        return std::make_unique<QLabel>(QStringLiteral("tasks page"));
    };
    builtins.cardBoardPage = [&](MarkdownDB&, PluginStore&, const PluginDefinition& plugin,
                                 const BuiltinPageFactory::ScopePath&, Theme, const BuiltinPageFactory::CardBoard& board) {
        calls.append(plugin.id + u':' + board.columns.join(u','));
        EXPECT_EQ(board.columnColors.value(QStringLiteral("doing")), SemanticToken::warning);
        return std::make_unique<QLabel>(QStringLiteral("board page"));
    };
    auto tasks = host(BuiltinPlugins::tasks());
    // The scope reaches a built-in page through its maker, so a change of scope calls the maker
    // again with the new folder.
    tasks->model().setScope(PluginScope::custom(vault.path(QStringLiteral("work"))));
    // This host dies at the end of the statement; the entry its maker left in `calls` is what
    // counts.
    host(BuiltinPlugins::kanban());
    // Three entries and no more: the tasks page for all files, the tasks page for "work", then the
    // board with its columns. A page built twice on showing would add an entry and fail.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("tasks:<all>"), QStringLiteral("tasks:") + vault.path(QStringLiteral("work")),
                                  QStringLiteral("builtin.kanban:backlog,todo,doing,done")}));
    EXPECT_EQ(qobject_cast<QLabel*>(tasks->page())->text(), QStringLiteral("tasks page"));

    using namespace Component;
    PluginDefinition withLayout = userPlugin();
    withLayout.layout = ComponentNode(VStack{{ComponentNode(Text{QStringLiteral("{{count}} notes"), std::nullopt}),
                                             ComponentNode(Collapsible{QStringLiteral("More"), ComponentNode(Divider{})})}});
    auto layout = host(withLayout);
    // Gathers hidden labels too, so it tells what the page contains and not what can be seen.
    const auto texts = [](const PluginHostView& view) {
        QStringList shown;
        for (const QLabel* label : view.page()->findChildren<QLabel*>())
            shown.append(label->text());
        return shown;
    };
    EXPECT_TRUE(texts(*layout).contains(QStringLiteral("3 notes"))) << texts(*layout).join(u'|').toStdString();
    // Looks the widget up anew at each call, since a refresh draws the page again and a kept
    // pointer could dangle.
    const auto collapsible = [](const PluginHostView& view) { return view.page()->findChild<PluginCollapsibleView*>(); };
    ASSERT_NE(collapsible(*layout), nullptr);
    QTest::mouseClick(&collapsible(*layout)->disclosure(), Qt::LeftButton);
    writeNote(QStringLiteral("work/d.md"), "---\ntype: task\n---\n\n# Delta\n");
    QTest::mouseClick(&layout->toolbar().refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(texts(*layout).contains(QStringLiteral("4 notes"))) << "the page is drawn again from the new result";
    ASSERT_NE(collapsible(*layout), nullptr);
    // The section was opened on the earlier page, so its state must be kept outside the widgets
    // that are drawn again.
    EXPECT_TRUE(collapsible(*layout)->isExpanded()) << "the state outlives the re-query";
    // A second host of the same plug-in, made while the first is still open, shows that this state
    // belongs to one host and isn't shared through the plug-in's id.
    auto fresh = host(withLayout);
    ASSERT_NE(collapsible(*fresh), nullptr);
    EXPECT_FALSE(collapsible(*fresh)->isExpanded()) << "a new page starts empty";
}

// Before the vault's first index is published a list or a board has read
// nothing: a spinner stands in its place, never "No items"; the notes come
// with the index, and a vault with none of the plug-in's notes then says so.
TEST_F(PluginHostViewTest, WhileTheFirstIndexIsBuiltListsAndBoardsWaitInsteadOfSayingNoItems)
{
    using namespace Component;
    const QStringList statuses{QStringLiteral("todo"), QStringLiteral("done")};
    const struct {
        const char* name;
        ComponentNode layout;
        // The object name of the widget that stands in while the index is built.
        QString waiting;
    } views[]{
        {"list", ComponentNode(List{}), QStringLiteral("pluginListIndexing")},
        {"board", ComponentNode(Board{{statuses, QStringLiteral("status"), std::nullopt, std::nullopt}}),
         QStringLiteral("pluginBoardIndexing")},
    };
    const auto noItems = [](const PluginHostView& view) {
        QStringList said;
        for (const QLabel* label : view.page()->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("No items"))
                said.append(label->text());
        return said.size();
    };
    // Gamma is left out on purpose. It appears in a list but, having no status, in neither board
    // column, so counting just Alpha and Beta gives 2 for both views.
    const auto titles = [](const PluginHostView& view) {
        QStringList shown;
        for (const QLabel* label : view.page()->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("Alpha")) || label->text().contains(QStringLiteral("Beta")))
                shown.append(label->text());
        return shown;
    };
    for (const auto& row : views) {
        for (const QString& type : {QStringLiteral("task"), QStringLiteral("nothing-of-this-type")}) {
            SCOPED_TRACE(std::string(row.name) + " over type " + type.toStdString());
            // Replaces the database, so it has to come before host() takes a reference to the new
            // one. The view from the round before is already destroyed, so none is left holding
            // the old one.
            indexAfresh();
            PluginDefinition plugin = userPlugin();
            plugin.schema.type = type;
            plugin.layout = row.layout;
            auto view = host(plugin, false);
            view->show(); // builds the page at once, before the index can land
            ASSERT_NE(view->page(), nullptr);
            // Goes through view->page() at each call, because the page that was waiting may be
            // replaced when the index lands.
            const auto waiting = [&] { return view->page()->findChild<QWidget*>(row.waiting); };
            ASSERT_NE(waiting(), nullptr) << "a spinner while the index is built";
            EXPECT_EQ(noItems(*view), 0);
            EXPECT_TRUE(titles(*view).isEmpty());
            // The wait also runs the event loop, which lets the result of the background index
            // reach the page.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting(); }, 20000)) << "the page lists once the index lands";
            if (type == QStringLiteral("task")) {
                EXPECT_EQ(titles(*view).size(), 2) << "Alpha and Beta among the notes listed";
            } else {
                EXPECT_EQ(noItems(*view), row.name == std::string("list") ? 1 : 2) << "now it knows there are none";
            }
        }
    }
}

// A built-in page reads the database itself: its host runs no query of its
// own (over a large vault one holds the window for nothing). Without the
// page's maker the default view stands in and shows the host's result.
TEST_F(PluginHostViewTest, TheHostQueriesOnlyForAPageThatShowsItsResult)
{
    // Only the recent page gets a maker, so kanban, also a built-in, falls back to the default
    // view and needs the host's query.
    builtins.recentPage = [] { return std::make_unique<QLabel>(QStringLiteral("recent notes")); };
    const struct {
        PluginDefinition plugin;
        bool queried;
    } rows[] = {
        {BuiltinPlugins::recent(), false},
        {BuiltinPlugins::kanban(), true}, // no maker given
        {userPlugin(), true},
    };
    for (const auto& row : rows) {
        auto view = host(row.plugin);
        EXPECT_EQ(view->model().queryResult().has_value(), row.queried) << row.plugin.id.toStdString();
        // Ties the two facts together: the default view stands there exactly in the rows where the
        // host has a result to show.
        EXPECT_EQ(qobject_cast<DefaultResultView*>(view->page()) != nullptr, row.queried) << row.plugin.id.toStdString();
    }
}

TEST_F(PluginHostViewTest, TheToolbarStandsOnlyAbovePagesWithoutATitleRowAndCountsOnlyTheHostsResult)
{
    const char* const ownRow = BuiltinPageFactory::ownTitleRowProperty;
    // The host owns the page, so the test keeps a pointer that turns null should the page be
    // deleted.
    QPointer<QWidget> boardsPage;
    builtins.recentPage = [ownRow] {
        auto page = std::make_unique<QLabel>(QStringLiteral("recent notes, with their own toolbar"));
        // Set before the page is handed over, so the host finds it when it first decides about its
        // toolbar.
        page->setProperty(ownRow, true);
        return page;
    };
    builtins.boardFilesPage = [&](MarkdownDB&, const BuiltinPageFactory::ScopePath&, Theme) {
        auto page = std::make_unique<QLabel>(QStringLiteral("board list"));
        boardsPage = page.get();
        return page;
    };
    builtins.tasksPage = [](MarkdownDB&, const BuiltinPageFactory::ScopePath&, Theme) {
        return std::make_unique<QLabel>(QStringLiteral("tasks"));
    };
    const auto shows = [](const PluginHostView& view, const QWidget& part) { return part.isVisibleTo(&view); };

    auto recent = host(BuiltinPlugins::recent());
    EXPECT_FALSE(shows(*recent, recent->toolbar()));

    auto boards = host(BuiltinPlugins::boardFile());
    ASSERT_FALSE(boardsPage.isNull());
    EXPECT_TRUE(shows(*boards, boards->toolbar())) << "the list has no title row of its own";
    EXPECT_FALSE(shows(*boards, boards->toolbar().countLabel())) << "the browser reads its notes itself";
    // The property changes on a page that is already shown, and the toolbar is checked in the next
    // line with no waiting. The host therefore has to notice the change itself, while
    // setProperty() runs.
    boardsPage->setProperty(ownRow, true); // a board opened with its top bar
    EXPECT_FALSE(shows(*boards, boards->toolbar()));
    // Set to false rather than removed, so it is the property's value that counts and not that it
    // exists.
    boardsPage->setProperty(ownRow, false); // back to the list
    EXPECT_TRUE(shows(*boards, boards->toolbar()));

    auto tasks = host(BuiltinPlugins::tasks());
    EXPECT_TRUE(shows(*tasks, tasks->toolbar()));
    EXPECT_FALSE(shows(*tasks, tasks->toolbar().countLabel()));

    auto user = host(userPlugin());
    EXPECT_TRUE(shows(*user, user->toolbar()));
    EXPECT_TRUE(shows(*user, user->toolbar().countLabel()));
    EXPECT_EQ(user->toolbar().countLabel().text(), QStringLiteral("3 items"));

    auto daily = host(BuiltinPlugins::dailyNotes());
    EXPECT_FALSE(shows(*daily, daily->toolbar())) << "Daily Notes heads its page with its name and buttons";
    using namespace Component;
    const ComponentNode words = Text{QStringLiteral("words"), std::nullopt};
    const ComponentNode titleRow = HStack{{Heading{QStringLiteral("Reading"), 2}, Spacer{}}};
    // The rows mark the limits of the rule: the toolbar gives way when the layout is a row with a
    // heading, or a column whose first child is one. A bare heading or a heading row further down
    // leaves it standing.
    const struct {
        const char* name;
        ComponentNode layout;
        bool toolbar;
    } layouts[] = {
        {"a column opening with a heading row", VStack{{titleRow, words}}, false},
        {"a heading row alone", titleRow, false},
        {"a column of words", VStack{{words}}, true},
        {"a heading on its own, no row", VStack{{Heading{QStringLiteral("Reading"), 2}, words}}, true},
        {"a heading row below other content", VStack{{words, titleRow}}, true},
    };
    for (const auto& row : layouts) {
        PluginDefinition plugin = userPlugin();
        plugin.layout = row.layout;
        auto view = host(plugin);
        EXPECT_EQ(shows(*view, view->toolbar()), row.toolbar) << row.name;
    }
}

TEST_F(PluginHostViewTest, OpenPagesTakeTheNewThemesColoursAtOnce)
{
    QList<Theme> tasksThemes;
    builtins.tasksPage = [&](MarkdownDB&, const BuiltinPageFactory::ScopePath&, Theme theme) {
        tasksThemes.append(theme);
        return std::make_unique<QLabel>(QStringLiteral("tasks"));
    };
    PluginDefinition withLayout = userPlugin();
    withLayout.layout = ComponentNode(Component::Text{QStringLiteral("themed words"), std::nullopt});
    auto layout = host(withLayout);
    auto tasks = host(BuiltinPlugins::tasks());
    const Theme first = prefs->theme();
    // Derived from the current theme, so that setTheme() below makes a real change whichever theme
    // the preferences start with.
    const Theme second = first == Theme::dark ? Theme::light : Theme::dark;
    // Searches the page at each call, since a new theme may rebuild it. If the label is missing
    // the result is an invalid colour, which equals no palette colour, so the check fails instead
    // of passing by accident.
    const auto wordsColour = [&] {
        for (QLabel* label : layout->page()->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("themed words"))
                return label->palette().color(QPalette::WindowText);
        return QColor();
    };
    EXPECT_EQ(wordsColour(), PluginPalette::color(first, SemanticToken::foreground));

    prefs->setTheme(second);
    EXPECT_EQ(wordsColour(), PluginPalette::color(second, SemanticToken::foreground));
    // One call per theme: the maker takes the theme as an argument, so the page is made again to
    // change its colours.
    EXPECT_EQ(tasksThemes, (QList<Theme>{first, second}));
    // Flipped rather than set to a fixed value, so that the setting surely changes. A host that
    // rebuilt on any change of preferences would add a third theme to the list.
    prefs->setEscToClose(!prefs->escToClose()); // another setting: the pages stay as they are
    EXPECT_EQ(tasksThemes, (QList<Theme>{first, second}));
}

TEST_F(PluginHostViewTest, APluginTableTakesTheRoomBelowWhateverHoldsIt)
{
    // Together with the three notes from SetUp() this gives the table 33 rows.
    for (int index = 0; index < 30; ++index)
        writeNote(QStringLiteral("work/t%1.md").arg(index), "---\ntype: task\n---\n\n# Task\n");
    using namespace Component;
    // Makes a new node at each call, so the three layouts don't share one. The single column is
    // flexible in width.
    const auto table = [] {
        return ComponentNode(Table{TableConfig{{{QStringLiteral("title"), std::nullopt,
                                                 TableConfig::TableColumnWidth::flex(), std::nullopt}},
                                               std::nullopt}});
    };
    const auto heading = [] { return ComponentNode(Heading{QStringLiteral("Tasks"), 2}); };
    const std::pair<const char*, ComponentNode> layouts[] = {
        {"a stack", VStack{{heading(), table()}}},
        {"a tab", VStack{{heading(), Tabs{{TabEntry{QStringLiteral("All"), table()}}}}}},
        {"a card", VStack{{heading(), Card{{table()}}}}},
    };
    for (const auto& [name, layout] : layouts) {
        PluginDefinition plugin = userPlugin();
        plugin.layout = layout;
        auto view = host(plugin);
        view->resize(760, 640);
        // The resize and the nested layouts have to take effect before a position is measured.
        MirelTest::settle();
        auto* shown = view->page()->findChild<PluginTableView*>();
        ASSERT_NE(shown, nullptr) << name;
        // The table may sit several widgets deep, so its lower edge is mapped into the view's
        // coordinates before it is compared with the view's height.
        const int bottom = shown->mapTo(view.get(), QPoint(0, shown->height())).y();
        // In a view 640 high the table has to reach below 600; the 40 pixels leave room for the
        // margins of whatever holds it.
        EXPECT_GT(bottom, view->height() - 40) << name << ": the table ends at " << bottom;
    }
}

TEST_F(PluginHostViewTest, TheScopeButtonEndsInAChevron)
{
    auto view = host(userPlugin());
    QToolButton& scope = view->toolbar().scopeButton();
    auto* chevron = scope.findChild<QLabel*>(QStringLiteral("scopeChevron"));
    ASSERT_NE(chevron, nullptr);
    EXPECT_TRUE(chevron->isVisibleTo(view.get()));
    const QRect box = chevron->geometry();
    EXPECT_EQ(box.size(), QSize(8, 8));
    // QRect::right() is the last column inside the rectangle, hence the extra 1. In a button 80
    // wide the chevron covers columns 64 to 71, leaving 8 free.
    EXPECT_EQ(box.right(), scope.width() - 8 - 1) << "inside the button's padding";
    EXPECT_GE(box.left(), scope.fontMetrics().horizontalAdvance(scope.text()) + 8 + 10) << "after the icon and text";
    // Drawn: some of its pixels stand out from the button's fill.
    const QImage image = scope.grab().toImage();
    image.save(MirelTest::screenshotPath(QStringLiteral("plugin-host-scope-button")));
    // Sampled near the left edge at half height, clear of the chevron, and used as the colour to
    // compare with. Widget coordinates serve as image pixels here, which holds at a device pixel
    // ratio of 1.
    const QColor fill = image.pixelColor(2, scope.height() / 2);
    int drawn = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The comparison binds looser than the sums, so each pixel adds 1 or 0. Over a fill of
            // 40, 40, 40 a pixel of 55, 55, 55 differs by 45 and counts; one of 45, 45, 45 differs
            // by 15 and doesn't.
            drawn += std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green())
                         + std::abs(pixel.blue() - fill.blue()) > 30;
        }
    // The box holds 64 pixels, so a few clear ones are enough and smoothed edges do no harm.
    EXPECT_GE(drawn, 6) << "a stroke of two arms";
}

TEST_F(PluginHostViewTest, AFailedActionTellsTheUserAndChangesNothing)
{
    PluginDefinition plugin = userPlugin();
    PluginAction create;
    create.name = QStringLiteral("new");
    create.type = ActionType::createFile;
    // Taken from the vault's root, this path leads to escape.md beside the vault, the place the
    // last check looks at.
    create.template_ = ActionTemplate{QStringLiteral("../escape.md"), {}, {}, QString()};
    plugin.actions = {create};
    auto view = host(plugin);
    // Called directly, with no button in the layout and no note to act on.
    view->handleAction(QStringLiteral("new"), std::nullopt);
    EXPECT_TRUE(appState.showToast());
    EXPECT_EQ(appState.toastKind(), ToastKind::warning);
    EXPECT_TRUE(appState.toastMessage().startsWith(QStringLiteral("The action \"new\" changed nothing")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(vault.root()).path() + QStringLiteral("/escape.md")));
}

TEST_F(PluginHostViewTest, InstalledPagesFindEveryPluginOfTheRealStore)
{
    QDir().mkpath(vault.path(QStringLiteral("plugins")));
    // Written by hand because writeNote() would also index the file as a note.
    QFile file(vault.path(QStringLiteral("plugins/acme.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The id spells its last letter as e plus a combining accent, while the lookups below use the
    // single character U+00E9. They match only if both are brought to one form first.
    file.write("---\nplugin: acme.cafe\u0301\nname: Caf\xc3\xa9\nicon: star\n---\n");
    file.close();
    pluginStore->scan();
    // Disabled after the scan and before the lookups, so that the first check meets a plug-in that
    // is switched off.
    pluginStore->setEnabled(BuiltinPlugins::tasks(), false);
    InstalledPluginPages pages(pageContext());
    EXPECT_TRUE(pages.isInstalled(QStringLiteral("builtin.tasks"))) << "disabled plug-ins are found too";
    EXPECT_TRUE(pages.isInstalled(QStringLiteral("acme.caf\u00e9"))) << "ids compare in NFC";
    EXPECT_EQ(pages.iconName(QStringLiteral("acme.caf\u00e9")), QStringLiteral("star"));
    EXPECT_EQ(pages.iconName(QStringLiteral("builtin.daily-notes")), QStringLiteral("book.fill"));
    EXPECT_FALSE(pages.isInstalled(QStringLiteral("nobody.here")));
    EXPECT_EQ(pages.iconName(QStringLiteral("nobody.here")), QString());
    // For an unknown id the caller gets null and not an empty page, so it has to check.
    EXPECT_EQ(pages.makePage(QStringLiteral("nobody.here"), QUrl()), nullptr);
    std::unique_ptr<QWidget> page = pages.makePage(QStringLiteral("builtin.recent"), QUrl());
    auto* hostView = qobject_cast<PluginHostView*>(page.get());
    ASSERT_NE(hostView, nullptr);
    EXPECT_EQ(hostView->model().plugin().id, QStringLiteral("builtin.recent"));
}

class PluginHomeTabTest : public PluginHostTestWorld {
protected:
    // The base sets up two workspaces and puts the note store on number 0 here, instead of its
    // default 1.
    PluginHomeTabTest()
        : PluginHostTestWorld(0)
    {
    }
};

TEST_F(PluginHomeTabTest, TheFirstWorkspacesHomeTabShowsTheRecentNotesHost)
{
    DesktopServices desktop;
    InstalledPluginPages pages(pageContext());
    ConflictDiffWindowController conflictWindow;
    // The arguments refer to the locals above and to the fixture. `content` is declared after them
    // and so is destroyed first, and that order must stay.
    ShadeContentArguments arguments{*store, appState, imageLoader, *prefs, store->historyStore(), desktop, conflictWindow, [] {},
                                    &pages};
    std::unique_ptr<QWidget> content = ContentView::make(arguments);
    // make() returns a plain QWidget, so the cast is what gives access to the content pane.
    auto& view = static_cast<ContentView&>(*content);
    const std::optional<QUrl> home = prefs->homePage(0);
    // Asserted first, since the address is taken out of the optional in the next line.
    ASSERT_TRUE(home);
    store->tabs().openTab(*home);
    content->resize(900, 520);
    content->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(content.get()));
    EXPECT_FALSE(view.contentPane().showsEditor());
    // Fetched once the window is exposed, and cast with a check, so any other widget in the pane
    // ends the test at the assert below.
    auto* hostView = qobject_cast<PluginHostView*>(view.contentPane().currentWidget());
    ASSERT_NE(hostView, nullptr);
    EXPECT_EQ(hostView->model().plugin().id, QStringLiteral("builtin.recent"));
    // The context was made without page makers, so the default view stands in for the recent notes
    // and the host has to load a result itself.
    EXPECT_TRUE(hostView->model().didLoad());
    content->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-host-home-tab")));
}

} // namespace
