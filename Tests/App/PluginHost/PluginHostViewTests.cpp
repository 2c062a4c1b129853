#include "PluginHostTestWorld.h"

#include "MirelNotes/PluginHost/BuiltinPageFactory.h"
#include "MirelNotes/PluginHost/DefaultResultView.h"
#include "MirelNotes/PluginHost/InstalledPluginPages.h"
#include "MirelNotes/PluginHost/LayoutViewFactory.h"
#include "MirelNotes/PluginHost/PluginHostToolbar.h"
#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/Shade/ContentPaneHost.h"
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"

#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// A user plug-in over notes of type "task", listed by title.
PluginDefinition userTaskPlugin(const QUrl& source)
{
    PluginDefinition plugin;
    plugin.id = QStringLiteral("acme.tasks");
    plugin.name = QStringLiteral("Acme <i>Tasks</i>");
    plugin.icon = QStringLiteral("no.such.symbol");
    plugin.schema.type = QStringLiteral("task");
    plugin.schema.sort = {{QStringLiteral("title"), true}};
    plugin.sourceURL = source;
    return plugin;
}

class PluginHostViewTest : public PluginHostTestWorld {
protected:
    void SetUp() override
    {
        writeNote(QStringLiteral("work/a.md"), "---\ntype: task\nstatus: todo\n---\n\n# Alpha\n");
        writeNote(QStringLiteral("work/b.md"), "---\ntype: task\nstatus: done\n---\n\n# Beta\n");
        writeNote(QStringLiteral("c.md"), "---\ntype: task\n---\n\n# Gamma\n");
    }

    void TearDown() override
    {
        BuiltinPageFactory::installed() = {};
        LayoutViewFactory::installed() = {};
    }

    std::unique_ptr<PluginHostView> host(const PluginDefinition& plugin, bool shown = true)
    {
        auto view = std::make_unique<PluginHostView>(plugin, *db, *pluginStore, *store, appState, *prefs);
        view->resize(760, 420);
        if (shown) {
            view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        }
        return view;
    }

    PluginDefinition userPlugin() const { return userTaskPlugin(vault.url(QStringLiteral("plugins/acme.md"))); }
};

TEST_F(PluginHostViewTest, TheToolbarOfAUserPluginOffersItsSourceAndTheCountOnceQueried)
{
    auto view = host(userPlugin(), false);
    PluginHostToolbar& toolbar = view->toolbar();
    EXPECT_FALSE(toolbar.countLabel().isVisibleTo(view.get())) << "no count before the first query";
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_TRUE(toolbar.countLabel().isVisibleTo(view.get()));
    EXPECT_EQ(toolbar.countLabel().text(), QStringLiteral("3 items"));
    EXPECT_EQ(toolbar.nameLabel().text(), QStringLiteral("Acme <i>Tasks</i>"));
    EXPECT_EQ(toolbar.nameLabel().textFormat(), Qt::PlainText);
    EXPECT_EQ(toolbar.scopeButton().text(), QStringLiteral("All"));
    EXPECT_EQ(toolbar.refreshButton().toolTip(), QStringLiteral("Refresh"));
    ASSERT_NE(toolbar.editButton(), nullptr);
    EXPECT_EQ(toolbar.editButton()->toolTip(), QStringLiteral("Edit Plugin Source"));
    EXPECT_EQ(toolbar.closeButton().toolTip(), QStringLiteral("Close Plugin"));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-host-user-list")));

    QTest::mouseClick(toolbar.editButton(), Qt::LeftButton);
    EXPECT_EQ(store->selectedURL(), std::optional(vault.url(QStringLiteral("plugins/acme.md"))));
}

TEST_F(PluginHostViewTest, BuiltinsHaveNoSourceButtonAndUnknownIconsShowThePuzzle)
{
    auto view = host(BuiltinPlugins::tasks());
    EXPECT_EQ(view->toolbar().editButton(), nullptr);
    EXPECT_EQ(PluginHostToolbar::iconSymbol(QStringLiteral("no.such.symbol")), QStringLiteral("puzzlepiece"));
    EXPECT_EQ(PluginHostToolbar::iconSymbol(QStringLiteral("../../etc/passwd")), QStringLiteral("puzzlepiece"));
    for (const PluginDefinition& builtin : BuiltinPlugins::all())
        EXPECT_TRUE(SymbolIcons::contains(builtin.icon)) << builtin.icon.toStdString();
    for (const char* symbol : {"puzzlepiece", "globe", "folder.badge.gearshape", "pencil.circle", "xmark.circle"})
        EXPECT_TRUE(SymbolIcons::contains(QString::fromUtf8(symbol))) << symbol;
}

TEST_F(PluginHostViewTest, RefreshAndCloseActOnTheModelAndTheTabs)
{
    auto view = host(userPlugin());
    const QUrl tab = NoteStore::pluginURL(QStringLiteral("acme.tasks"), QStringLiteral("Acme <i>Tasks</i>"));
    const QUrl otherName = NoteStore::pluginURL(QStringLiteral("acme.tasks"), QStringLiteral("Renamed"));
    store->openTab(otherName);
    store->openTab(tab);
    writeNote(QStringLiteral("work/d.md"), "---\ntype: task\n---\n\n# Delta\n");
    QTest::mouseClick(&view->toolbar().refreshButton(), Qt::LeftButton);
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
    EXPECT_EQ(view->toolbar().countLabel().text(), QStringLiteral("3 items")) << "not before the quiet spell";
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->toolbar().countLabel().text() == QStringLiteral("4 items"); }, 3000))
        << view->toolbar().countLabel().text().toStdString();
    auto* page = qobject_cast<DefaultResultView*>(view->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->list()->count(), 4);
}

TEST_F(PluginHostViewTest, TheScopeMenuListsScopesInOrderAndNarrowsThePage)
{
    auto view = host(userPlugin());
    PluginHostToolbar& toolbar = view->toolbar();
    toolbar.fillScopeMenu();
    QStringList entries;
    for (QAction* action : toolbar.scopeMenu().actions())
        entries.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    EXPECT_EQ(entries, (QStringList{QStringLiteral("All Files"), QStringLiteral("--"), QStringLiteral("work")}));
    toolbar.scopeMenu().actions().last()->trigger();
    EXPECT_EQ(view->model().scope(), PluginScope::custom(vault.path(QStringLiteral("work"))));
    EXPECT_EQ(toolbar.scopeButton().text(), QStringLiteral("work"));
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
    tasksWithLayout.layout = ComponentNode(Component::Divider{});
    using Kind = PluginHostView::PageKind;
    const std::pair<PluginDefinition, Kind> rows[] = {
        {tasksWithLayout, Kind::tasks},
        {BuiltinPlugins::kanban(), Kind::cardBoard},
        {BuiltinPlugins::obsidianKanban(), Kind::boardFiles},
        {BuiltinPlugins::recent(), Kind::recent},
        {BuiltinPlugins::dailyNotes(), Kind::layout},
        {withLayout, Kind::layout},
        {userPlugin(), Kind::defaultView},
    };
    for (const auto& [plugin, kind] : rows)
        EXPECT_EQ(PluginHostView::pageKind(plugin), kind) << plugin.id.toStdString();
}

TEST_F(PluginHostViewTest, InstalledFactoriesMakeTheBuiltinAndLayoutPages)
{
    // Not installed: the default view stands in.
    EXPECT_NE(qobject_cast<DefaultResultView*>(host(BuiltinPlugins::kanban())->page()), nullptr);

    QStringList calls;
    BuiltinPageFactory& builtins = BuiltinPageFactory::installed();
    builtins.tasksPage = [&](MarkdownDB& database, const BuiltinPageFactory::ScopePath& folder, Theme) {
        EXPECT_EQ(&database, db.get());
        calls.append(QStringLiteral("tasks:") + folder.value_or(QStringLiteral("<all>")));
        return std::make_unique<QLabel>(QStringLiteral("tasks page"));
    };
    builtins.cardBoardPage = [&](MarkdownDB&, PluginStore&, const PluginDefinition& plugin,
                                 const BuiltinPageFactory::ScopePath&, Theme, const BuiltinPageFactory::CardBoard& board) {
        calls.append(plugin.id + u':' + board.columns.join(u','));
        EXPECT_EQ(board.columnColors.value(QStringLiteral("doing")), SemanticToken::warning);
        return std::make_unique<QLabel>(QStringLiteral("board page"));
    };
    LayoutViewFactory::installed().make = [&](const LayoutPageArguments& arguments) {
        calls.append(QStringLiteral("layout:") + QString::number(arguments.documents.size()) + u':' +
                     arguments.context.value(QStringLiteral("count")).value_or(FrontMatterValue()).asString());
        arguments.viewState.insert(QStringLiteral("0"), arguments.viewState.value(QStringLiteral("0")).toInt() + 1);
        return std::make_unique<QLabel>(QStringLiteral("layout page"));
    };
    auto tasks = host(BuiltinPlugins::tasks());
    tasks->model().setScope(PluginScope::custom(vault.path(QStringLiteral("work"))));
    host(BuiltinPlugins::kanban());
    PluginDefinition withLayout = userPlugin();
    withLayout.layout = ComponentNode(Component::Divider{});
    auto layout = host(withLayout);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("tasks:<all>"), QStringLiteral("tasks:") + vault.path(QStringLiteral("work")),
                                  QStringLiteral("builtin.kanban:backlog,todo,doing,done"), QStringLiteral("layout:3:3")}));
    EXPECT_EQ(qobject_cast<QLabel*>(tasks->page())->text(), QStringLiteral("tasks page"));
    QTest::mouseClick(&layout->toolbar().refreshButton(), Qt::LeftButton);
    EXPECT_EQ(layout->model().viewState().value(QStringLiteral("0")), 2) << "the state outlives the re-query";
    EXPECT_EQ(host(withLayout)->model().viewState().value(QStringLiteral("0")), 1) << "a new page starts empty";
}

TEST_F(PluginHostViewTest, AFailedActionTellsTheUserAndChangesNothing)
{
    PluginDefinition plugin = userPlugin();
    PluginAction create;
    create.name = QStringLiteral("new");
    create.type = ActionType::createFile;
    create.template_ = ActionTemplate{QStringLiteral("../escape.md"), {}, {}, QString()};
    plugin.actions = {create};
    auto view = host(plugin);
    view->handleAction(QStringLiteral("new"), std::nullopt);
    EXPECT_TRUE(appState.showToast());
    EXPECT_EQ(appState.toastKind(), ToastKind::warning);
    EXPECT_TRUE(appState.toastMessage().startsWith(QStringLiteral("The action \"new\" changed nothing")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(vault.root()).path() + QStringLiteral("/escape.md")));
}

TEST_F(PluginHostViewTest, InstalledPagesFindEveryPluginOfTheRealStore)
{
    QDir().mkpath(vault.path(QStringLiteral("plugins")));
    QFile file(vault.path(QStringLiteral("plugins/acme.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("---\nplugin: acme.cafe\u0301\nname: Caf\xc3\xa9\nicon: star\n---\n");
    file.close();
    pluginStore->scan();
    pluginStore->setEnabled(BuiltinPlugins::tasks(), false);
    InstalledPluginPages pages(*pluginStore, *db, *store, appState, *prefs);
    EXPECT_TRUE(pages.isInstalled(QStringLiteral("builtin.tasks"))) << "disabled plug-ins are found too";
    EXPECT_TRUE(pages.isInstalled(QStringLiteral("acme.caf\u00e9"))) << "ids compare in NFC";
    EXPECT_EQ(pages.iconName(QStringLiteral("acme.caf\u00e9")), QStringLiteral("star"));
    EXPECT_EQ(pages.iconName(QStringLiteral("builtin.daily-notes")), QStringLiteral("book.fill"));
    EXPECT_FALSE(pages.isInstalled(QStringLiteral("nobody.here")));
    EXPECT_EQ(pages.iconName(QStringLiteral("nobody.here")), QString());
    EXPECT_EQ(pages.makePage(QStringLiteral("nobody.here"), QUrl()), nullptr);
    std::unique_ptr<QWidget> page = pages.makePage(QStringLiteral("builtin.recent"), QUrl());
    auto* hostView = qobject_cast<PluginHostView*>(page.get());
    ASSERT_NE(hostView, nullptr);
    EXPECT_EQ(hostView->model().plugin().id, QStringLiteral("builtin.recent"));
}

class PluginHomeTabTest : public PluginHostTestWorld {
protected:
    PluginHomeTabTest()
        : PluginHostTestWorld(0)
    {
    }
};

TEST_F(PluginHomeTabTest, TheFirstWorkspacesHomeTabShowsTheRecentNotesHost)
{
    InstalledPluginPages pages(*pluginStore, *db, *store, appState, *prefs);
    ShadeContentArguments arguments{*store, appState, *prefs, store->historyStore(), [] {}, &pages};
    std::unique_ptr<QWidget> content = ContentView::make(arguments);
    auto& view = static_cast<ContentView&>(*content);
    const std::optional<QUrl> home = prefs->homePage(0);
    ASSERT_TRUE(home);
    store->openTab(*home);
    content->resize(900, 520);
    content->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(content.get()));
    EXPECT_FALSE(view.contentPane().showsEditor());
    auto* hostView = qobject_cast<PluginHostView*>(view.contentPane().currentWidget());
    ASSERT_NE(hostView, nullptr);
    EXPECT_EQ(hostView->model().plugin().id, QStringLiteral("builtin.recent"));
    EXPECT_TRUE(hostView->model().didLoad());
    content->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-host-home-tab")));
}

} // namespace
