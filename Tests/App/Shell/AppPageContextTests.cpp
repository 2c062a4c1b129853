/*
 * Checks that AppPageContext::make wires plugin pages to the application's own objects. The
 * fixture sets up real services over a temporary vault; the first test compares addresses to show
 * that the context refers to those services and stores, and the second calls the context's page
 * makers and checks the class of each widget they return.
 */
#include "MirelNotes/Shell/AppPageContext.h"

#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileBrowser.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanPluginView.h"
#include "MirelNotes/BuiltinPages/Recent/RecentView.h"
#include "MirelNotes/BuiltinPages/Tasks/TasksPluginView.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The services over a temporary vault, as the application builds them.
class AppPageContextTest : public ::testing::Test {
protected:
    // The file tree is set before the services are built from prefs, and the walks are waited for
    // so that the tests start with the vault already read.
    AppPageContextTest()
    {
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        services = std::make_unique<AppServices>(MirelTest::settings(), appState, prefs);
        MirelTest::waitForTreeWalks(services->noteStore());
    }

    QTemporaryDir vault;
    AppState appState;
    ImageLoader imageLoader;
    AppPreferences prefs{MirelTest::settings(),
                         QStringLiteral("page.context.tests.") + QUuid::createUuid().toString(QUuid::Id128)};
    LazyPluginWebProfile webProfile;
    // Declared last, so destroyed first, while the state, preferences and vault it was built on
    // are still alive.
    std::unique_ptr<AppServices> services;
};

TEST_F(AppPageContextTest, ItRefersToTheServicesStoresTheApplicationsStateAndTheWebProfile)
{
    const PluginPageContext context = AppPageContext::make(*services, appState, imageLoader, prefs, webProfile);
    EXPECT_EQ(&context.db, &services->markdownDB());
    EXPECT_EQ(&context.pluginStore, &services->pluginStore());
    EXPECT_EQ(&context.noteStore, &services->noteStore());
    EXPECT_EQ(&context.appState, &appState);
    EXPECT_EQ(&context.prefs, &prefs);
    EXPECT_EQ(&context.webProfile, &webProfile);
    // Handing the profile over must not create it: isMade() has to stay false after make().
    EXPECT_FALSE(webProfile.isMade()) << "the web engine starts with the first web page, not here";
}

TEST_F(AppPageContextTest, EveryBuiltinPageIsMadeByItsOwnView)
{
    const PluginPageContext context = AppPageContext::make(*services, appState, imageLoader, prefs, webProfile);
    const BuiltinPageFactory& pages = context.builtinPages;
    MarkdownDB& db = context.db;
    const BuiltinPageFactory::ScopePath wholeVault;
    // make returns null when the factory has no maker for the page. Calling an empty std::function
    // would throw, whereas null lets the loop name the page that lacks one.
    struct Row {
        const char* page;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<bool(QWidget&)> isItsView;
    };
    // The lambdas capture by reference, so context, db and wholeVault must outlive the rows, as
    // they do in this scope.
    const QList<Row> rows{
        {"recent", [&] { return pages.recentPage ? pages.recentPage() : nullptr; },
         [](QWidget& page) { return qobject_cast<RecentView*>(&page) != nullptr; }},
        {"tasks", [&] { return pages.tasksPage ? pages.tasksPage(db, wholeVault, Theme::light) : nullptr; },
         [](QWidget& page) { return qobject_cast<TasksPluginView*>(&page) != nullptr; }},
        {"card board",
         [&] {
             return pages.cardBoardPage ? pages.cardBoardPage(db, context.pluginStore, BuiltinPlugins::kanban(), wholeVault,
                                                              Theme::light, BuiltinPageFactory::standardCardBoard())
                                        : nullptr;
         },
         [](QWidget& page) { return qobject_cast<KanbanPluginView*>(&page) != nullptr; }},
        {"board files", [&] { return pages.boardFilesPage ? pages.boardFilesPage(db, wholeVault, Theme::light) : nullptr; },
         [](QWidget& page) { return qobject_cast<BoardFileBrowser*>(&page) != nullptr; }},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<QWidget> page = row.make();
        // Fatal, since the next check dereferences the page. A page of the wrong class is only
        // recorded, and the remaining rows still run.
        ASSERT_NE(page, nullptr) << row.page << " has no maker: the host would show its default view";
        EXPECT_TRUE(row.isItsView(*page)) << row.page;
    }
}

} // namespace
