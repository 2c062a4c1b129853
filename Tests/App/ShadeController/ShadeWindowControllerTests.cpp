/*
 * Drives a ShadeWindowController through start-up, slides, setting changes, screen changes and
 * quitting, and checks its frames, shared state and stores against worked values. A case prepares
 * settings, files and view callbacks before make(), because building the controller already reads
 * them. It then steers the shade by direct calls, posted notifications or Qt signals emitted by
 * hand. Many reactions come on a later turn of the event loop, so the checks on them follow
 * settle(), waitUntil() or qWaitFor(). A slide of an hour holds a state still until stop() ends
 * it, while a short one ends by itself.
 */
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shade/PluginPages.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "App/Shade/ShadeTestDoubles.h"
#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbServer.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/VaultWatcher.h"
#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Plugins/PluginStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

using namespace std::chrono_literals;

namespace {

// The usable area starts 25 below the top of the screen, which is why the frames expected on this
// screen have y = 25.
const ScreenArea mainScreen{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)};
// It lies to the right of the main screen and its usable area is the whole screen, so frames on it
// start at y = 0.
const ScreenArea secondScreen{QRectF(1440, 0, 1280, 800), QRectF(1440, 0, 1280, 800)};

// Counts the entries whose message contains the fragment, over everything the shared log holds. A
// case that wants an exact number clears the log before the step that should write the line.
int loggedCount(const QString& fragment)
{
    QCoreApplication::processEvents(); // the logger appends on the next turn
    int count = 0;
    for (const LogEntry& entry : LogStore::shared().entries())
        count += entry.message.contains(fragment) ? 1 : 0;
    return count;
}

using MirelTest::settle;

// Another program's note.
void writeNote(const QString& path, const QByteArray& text)
{
    // The file is closed, and its buffer written out, when this local goes out of scope, so the
    // text is on disk once the helper returns.
    QFile file(path);
    // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A controller over a temporary vault, with recording views, its own screens
// and a slide whose length each case picks.
class ShadeControllerTest : public ::testing::Test, protected ShadeRig<QTemporaryDir> {
protected:
    // Prepares the settings and one note before a case runs, so that make() finds both. A case may
    // still change either of them first.
    ShadeControllerTest()
    {
        // Has to come first: the next statement already uses prefs.
        makePrefs(QStringLiteral("shade.tests."));
        // Group 0 opens on its home page; group 1 opens the newest note.
        prefs->setActiveTabGroup(1);
        QFile note(vault.filePath(QStringLiteral("note.md")));
        // EXPECT and not ASSERT, because an ASSERT returns from the function and a constructor
        // does not allow that form.
        EXPECT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("# A note\n");
    }

    // Closes the shade here and not in a base class: the hooks reach layout, views and the
    // counters through this, and those members are gone by the time a base destructor runs.
    ~ShadeControllerTest() override { closeShade(); }

    // Builds the controller from the fixture's current members. The lambdas read layout and the
    // counters at each call, so a case can change the layout later, while realContent and
    // adjustPages have to be set before this call.
    ShadeWindowController& make(std::chrono::milliseconds slide = 1ms)
    {
        ShadeHooks hooks;
        hooks.quit = [this] { ++quits; };
        hooks.lastHotkeyPressTime = [this] {
            // Counting the calls of this hook is how the cases see that the shade asked for the
            // keyboard. The time itself plays no part, hence the constant 0.
            ++activations;
            return quint32(0);
        };
        ShadeOptions options = quietOptions(slide);
        options.screens = [this] { return layout; };
        ShadeViewFactories factories = views.factories();
        // Swaps the content alone: the other factories keep recording, so the pull tabs can still
        // be inspected.
        if (realContent)
            factories.content = ShadeViewFactories::standardContent;
        return makeShade(options, hooks, factories, adjustPages);
    }

    // Waits for a running slide to end by itself.
    bool slideEnds() { return waitUntil([this] { return !controller->isAnimating(); }); }

    // A case that assigns a new layout must also emit a screen signal, since the assignment alone
    // tells the controller nothing.
    ScreenLayout layout{{mainScreen}, 0};
    RecordingFactories views;
    int quits = 0;
    int activations = 0;
    bool realContent = false; // the application's own content instead of counting views
    // Changes the page context the assembly would hand the controller.
    std::function<void(PluginPageContext&)> adjustPages;
};

// Follows a page maker from the context given to the controller through to the widget shown. The
// content arguments expose the plug-in pages, which are then asked for the Recent Notes page by
// its identifier.
TEST_F(ShadeControllerTest, ItsPluginPagesAreMadeWithThePageContextItIsHanded)
{
    PluginPages* pages = nullptr;
    views.onContent = [&](const ShadeContentArguments& arguments) { pages = arguments.pluginPages; };
    int handedPagesMade = 0;
    // Replaces one maker in the context and leaves the rest as the rig set it up. The count and
    // the object name together prove that this maker ran and that its widget was used.
    adjustPages = [&](PluginPageContext& context) {
        context.builtinPages.recentPage = [&] {
            ++handedPagesMade;
            auto page = std::make_unique<QWidget>();
            page->setObjectName(QStringLiteral("handedRecentPage"));
            return page;
        };
    };
    make();
    ASSERT_NE(pages, nullptr);
    std::unique_ptr<QWidget> host = pages->makePage(QStringLiteral("builtin.recent"), QUrl());
    ASSERT_NE(host, nullptr);
    // Shown before the count is read, so the check holds whether the page is made with its host or
    // when the host first appears.
    host->show();
    EXPECT_EQ(handedPagesMade, 1);
    EXPECT_NE(host->findChild<QWidget*>(QStringLiteral("handedRecentPage")), nullptr)
        << "the Recent Notes page is the one the handed maker made";
}

// The top-level window with that title, when one is shown.
bool showsWindowTitled(const QString& title)
{
    // topLevelWidgets() returns hidden windows too, so the title alone is not enough and
    // visibility is checked as well.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [&](const QWidget* window) { return window->windowTitle() == title && window->isVisible(); });
}

// Records the order of construction from inside the callbacks: theme, pull tab, content. The
// content callback runs while the constructor is still busy, so what it sees is the half-built
// state, with the tab up and the vault already watched.
TEST_F(ShadeControllerTest, TheInitialiserShowsThePullTabBeforeItBuildsTheContent)
{
    QStringList steps;
    // Connected before make(), as the change it records happens during construction.
    QObject::connect(&appState, &AppState::isDarkThemeChanged, &appState, [&] { steps << QStringLiteral("dark theme"); });
    prefs->setTheme(Theme::light); // the state starts dark: the initialiser changes it
    views.onContent = [&](const ShadeContentArguments& arguments) {
        steps << QStringLiteral("content");
        EXPECT_TRUE(showsWindowTitled(QStringLiteral("Mirel Notes Pull Tab")))
            << "the pull tab, the first window, shows before the slow content is built";
        EXPECT_EQ(&arguments.noteStore, &services->noteStore());
        EXPECT_EQ(&arguments.historyStore, &arguments.noteStore.historyStore());
        EXPECT_EQ(&arguments.appState, &appState);
        EXPECT_EQ(&arguments.prefs, prefs.get());
        EXPECT_TRUE(services->vaultWatcher().isWatching());
        // Called from within the build to show that the quit hook is already in place by then. It
        // ends in the fixture's hook, which raises quits to 1.
        arguments.quit();
        // The observers come after the content: a toggle now reaches nobody.
        NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldToggle);
    };
    views.onPullTab = [&](const PullTabArguments&) { steps << QStringLiteral("pull tab"); };
    ShadeWindowController& shade = make();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("dark theme"), QStringLiteral("pull tab"), QStringLiteral("content")}));
    EXPECT_EQ(quits, 1) << "the content's quit reaches the delegate's hook";
    EXPECT_FALSE(appState.isDarkTheme());
    // Also the proof that the toggle posted during the build was not acted on: had it been, the
    // shade would now be open or sliding.
    EXPECT_FALSE(shade.isOpen());
    EXPECT_FALSE(shade.isAnimating());
    EXPECT_FALSE(shade.window().isVisible());
    EXPECT_TRUE(shade.pullTab().window().isVisible());
    // A closed shade keeps its place and width with height 0. Its right edge stays 80 inside the
    // screen: 1440 - 900 - 80 = 460.
    EXPECT_EQ(shade.shadeFrame(), QRect(460, 25, 900, 0));
    // The tab is 48 wide and centred on the shade: 460 + 450 - 24 = 886.
    EXPECT_EQ(shade.pullTabFrame(), QRect(886, 25, 48, 18));
    EXPECT_EQ(services->noteStore().vaultURL(), QUrl::fromLocalFile(vault.path()));
    // The controller goes before the services, because it was built over them and works with their
    // stores.
    controller.reset();
    services.reset();
}

// Checks which folders the database takes as roots and in what order. The file trees give the
// order, and a workspace root that names a tree's folder again must not add a second entry.
TEST_F(ShadeControllerTest, TheMarkdownDatabaseIndexesTheTreesInOrderAndTheGroupRootsOnce)
{
    QTemporaryDir second;
    ASSERT_NO_FATAL_FAILURE(writeNote(second.filePath(QStringLiteral("other.md")), "# Other\n"));
    const FileTreeConfig secondTree = FileTreeConfig::make(QUuid::createUuid(), second.path(), std::nullopt, false, true);
    QList<FileTreeConfig> trees = prefs->fileTrees();
    // Put in front of the vault's tree, so that the expected order differs from the order in which
    // the folders were made.
    trees.prepend(secondTree);
    prefs->setFileTrees(trees);
    prefs->setRootPath(second.path(), AppPreferences::tabGroupCount - 1); // the last group counts too
    prefs->setRootPath(vault.path(), 0);
    // Makes sure that the last group kept its root. Without it the check for duplicates below
    // could pass with nothing to fold.
    ASSERT_EQ(prefs->rootPath(AppPreferences::tabGroupCount - 1), second.path());

    // The session's start returns before the first index is published: it is
    // built off the GUI thread, and published only by a later turn of the
    // event loop. Looked at before anything turns it: the shade waits for the
    // store's first walks, and the index may land meanwhile.
    const MarkdownDB& db = openSession().markdownDB();
    EXPECT_TRUE(db.isIndexing());
    EXPECT_TRUE(db.documents().isEmpty());
    // An exact comparison of lists: both the order and a repeated folder would show. The trees and
    // the group roots name these two folders twice over, yet two entries remain.
    EXPECT_EQ(db.roots(), (QList<QUrl>{fileUrl(second.path()), fileUrl(vault.path())}));
    EXPECT_EQ(db.primaryRoot(), fileUrl(second.path()));
    const QUrl otherNote = fileUrl(second.filePath(QStringLiteral("other.md")));
    const QUrl vaultNote = fileUrl(vault.filePath(QStringLiteral("note.md")));
    // Waits for both notes and for the end of indexing, because one folder's notes could be listed
    // before the other's.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !db.isIndexing() && db.documents().contains(otherNote) && db.documents().contains(vaultNote); },
        20000));
    EXPECT_EQ(db.documents().value(fileUrl(second.filePath(QStringLiteral("other.md")))).title, QStringLiteral("Other"));
    EXPECT_EQ(db.documents().value(fileUrl(vault.filePath(QStringLiteral("note.md")))).title, QStringLiteral("A note"));
}

// A new user's first start: the default vault becomes the first file tree and
// the first workspace's root, so the store, the settings and the database
// name one folder; the database indexes the welcome note and writes land there.
TEST_F(ShadeControllerTest, AFreshSettingsStoreTakesTheDefaultVaultAsItsFirstTreeEverywhere)
{
    // A random suite name gives settings with nothing stored. They replace the fixture's before
    // make(), so the controller starts from them.
    prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                             QStringLiteral("shade.fresh.") + QUuid::createUuid().toString(QUuid::Id128));
    // Having no stored list is the condition for the default tree. A list stored as empty is
    // another case, and the next test covers it.
    ASSERT_FALSE(prefs->hasStoredFileTrees());
    make();
    const QUrl vaultURL = NoteStore::defaultVaultURL();
    const QString vaultPath = vaultURL.toLocalFile();
    ASSERT_EQ(prefs->fileTrees().size(), 1);
    EXPECT_EQ(prefs->fileTrees().first().rootPath, vaultPath);
    EXPECT_EQ(prefs->rootPath(0), vaultPath);
    EXPECT_EQ(appState.expandedTreeIDs(), QSet<QUuid>{prefs->fileTrees().first().id}) << "its section is open";
    EXPECT_EQ(services->noteStore().vaultURL(), vaultURL);
    ASSERT_EQ(services->noteStore().treeSections().size(), 1);
    EXPECT_FALSE(services->noteStore().treeSections().first().nodes.isEmpty()) << "the welcome note";
    MarkdownDB& db = services->markdownDB();
    EXPECT_EQ(db.roots(), QList<QUrl>{vaultURL});
    const QUrl welcome = fileUrl(vaultPath + u'/' + WelcomeNote::baseName + QStringLiteral(".md"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return db.documents().contains(welcome); }, 20000));
    // No root is named here, so the note goes to the one root the database has, the default vault.
    const MarkdownWriteResult created = db.create(std::nullopt, QStringLiteral("From a page.md"), {}, QStringLiteral("x"));
    ASSERT_TRUE(created.isDone()) << created.reason.toStdString();
    EXPECT_EQ(created.url, fileUrl(vaultPath + QStringLiteral("/From a page.md")));

    // The next start reads the stored tree and adds nothing.
    controller.reset();
    // The running session has to end before the second read, so that the settings are compared
    // after everything start-up and shutdown wrote to them.
    services.reset();
    // A second object over the same suite reads what was stored, where asking prefs again would
    // return just what that object holds in memory.
    AppPreferences again(MirelTest::settings(), prefs->suiteName());
    EXPECT_EQ(again.fileTrees(), prefs->fileTrees());
}

// Settings that hold trees keep them as they are, an empty list too: the
// database then has no root, and a page's write says so.
TEST_F(ShadeControllerTest, StoredTreesAreKeptAndAnEmptyListLeavesTheDatabaseWithoutRoots)
{
    // Stores an empty list, which counts as a choice: start-up does not put the default vault in
    // its place.
    prefs->setFileTrees({});
    make();
    EXPECT_TRUE(prefs->fileTrees().isEmpty());
    EXPECT_TRUE(services->markdownDB().roots().isEmpty());
    EXPECT_EQ(services->markdownDB().create(std::nullopt, QStringLiteral("n.md"), {}, QString()).reason,
              MarkdownDB::noRootReason());
}

// A file tree added or removed while the application runs reaches the
// database at once: no restart.
TEST_F(ShadeControllerTest, TreesAddedOrRemovedWhileRunningReachTheDatabaseAtOnce)
{
    QTemporaryDir second;
    ASSERT_NO_FATAL_FAILURE(writeNote(second.filePath(QStringLiteral("other.md")), "# Other\n"));
    make();
    MarkdownDB& db = services->markdownDB();
    const QUrl otherNote = fileUrl(second.filePath(QStringLiteral("other.md")));
    const QUrl vaultNote = fileUrl(vault.filePath(QStringLiteral("note.md")));
    // Waits until the first index is complete. Otherwise the new note could arrive with that first
    // pass and prove nothing about a change made while running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !db.isIndexing() && db.documents().contains(vaultNote); }, 20000));

    const QList<FileTreeConfig> before = prefs->fileTrees();
    // Appended after the vault's tree, and the roots checked below keep that order.
    prefs->setFileTrees(before + QList{FileTreeConfig::make(QUuid::createUuid(), second.path(), std::nullopt, false, true)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return db.documents().contains(otherNote); }, 20000));
    EXPECT_EQ(db.roots(), (QList<QUrl>{fileUrl(vault.path()), fileUrl(second.path())}));

    // Puts the earlier list back, which removes the second tree. Its note must leave the index
    // while the vault's note stays.
    prefs->setFileTrees(before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !db.documents().contains(otherNote); }, 20000));
    EXPECT_TRUE(db.documents().contains(vaultNote));
}

// A tree outside the vault is watched from the start: another program's note
// reaches its section. A tree whose folder is missing is told on screen.
TEST_F(ShadeControllerTest, TreesOutsideTheVaultAreWatchedAndAMissingOneIsTold)
{
    QTemporaryDir second;
    // This path is never created, so the third tree configured below points to a folder that does
    // not exist.
    const QString missing = second.filePath(QStringLiteral("gone"));
    prefs->setFileTrees(prefs->fileTrees()
                        + QList{FileTreeConfig::make(QUuid::createUuid(), second.path(), std::nullopt, false, true),
                                FileTreeConfig::make(QUuid::createUuid(), missing, std::nullopt, false, true)});
    make();
    EXPECT_EQ(appState.toastKind(), ToastKind::warning);
    EXPECT_TRUE(appState.toastMessage().contains(missing)) << appState.toastMessage().toStdString();
    EXPECT_TRUE(appState.showToast());

    // Written after start-up, so the first walk of the tree cannot have found it and watching has
    // to deliver it.
    ASSERT_NO_FATAL_FAILURE(writeNote(second.filePath(QStringLiteral("from elsewhere.md")), "# From elsewhere\n"));
    NoteStore& store = services->noteStore();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Sections follow the order of the trees: 0 is the vault and 1 the second folder. A node's
        // name leaves out the .md ending.
        const QList<FileNode>& nodes = store.treeSections().at(1).nodes;
        return std::any_of(nodes.cbegin(), nodes.cend(),
                           [](const FileNode& node) { return node.name == QStringLiteral("from elsewhere"); });
    }, 20000));
}

// A folder configured twice, or reached again through a link to a tree or
// into one, lists each note once on the pages, whichever tree comes first.
TEST_F(ShadeControllerTest, ATreeReachedTwiceListsEachNoteOnce)
{
    ASSERT_TRUE(QDir(vault.path()).mkpath(QStringLiteral("sub")));
    ASSERT_NO_FATAL_FAILURE(writeNote(vault.filePath(QStringLiteral("sub/inner.md")), "- [ ] inner\n"));
    QTemporaryDir links;
    const QString toVault = links.filePath(QStringLiteral("to-vault"));
    const QString toSub = links.filePath(QStringLiteral("to-sub"));
    ASSERT_TRUE(QFile::link(vault.path(), toVault));
    ASSERT_TRUE(QFile::link(vault.filePath(QStringLiteral("sub")), toSub));
    // Already in sorted order, as the collected list is sorted before the two are compared.
    const QStringList notes{vault.filePath(QStringLiteral("note.md")), vault.filePath(QStringLiteral("sub/inner.md"))};
    // Covers the same folder twice, a link to the whole vault and a link to a folder inside it, in
    // both orders. With the vault and to-sub, inner.md can be reached as sub/inner.md and as
    // to-sub/inner.md. Listing both would give three entries instead of two.
    const QList<QStringList> cases{
        {vault.path(), vault.path()},
        {vault.path(), toVault},
        {toVault, vault.path()},
        {vault.path(), toSub},
        {toSub, vault.path()},
        {toSub, toVault},
    };
    for (const QStringList& roots : cases) {
        SCOPED_TRACE(roots.join(QStringLiteral(", ")).toStdString());
        QList<FileTreeConfig> trees;
        for (const QString& root : roots)
            trees.append(FileTreeConfig::make(QUuid::createUuid(), root, std::nullopt, false, true));
        prefs->setFileTrees(trees);
        make();
        MarkdownDB& db = services->markdownDB();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !db.isIndexing() && !db.documents().isEmpty(); }, 20000));
        QStringList listed;
        for (const QUrl& url : db.documents().keys())
            listed.append(QFileInfo(url.toLocalFile()).canonicalFilePath());
        // Resolving the links turns two addresses of one note into equal strings. The strings are
        // kept in a list and not a set, so a note listed twice still shows as an extra entry.
        listed.sort();
        EXPECT_EQ(listed, notes);
        // Ends this case's session, so the next make() starts from its own trees and not from an
        // index filled by the previous ones.
        controller.reset();
        services.reset();
    }
}

// Another program makes 10,000 notes at once in a watched tree: the tree's
// section and the pages' index take in every one of them, each once.
TEST_F(ShadeControllerTest, TenThousandNotesMadeAtOnceElsewhereAreEachListedOnce)
{
    constexpr int made = 10000;
    QTemporaryDir second;
    prefs->setFileTrees(prefs->fileTrees()
                        + QList{FileTreeConfig::make(QUuid::createUuid(), second.path(), std::nullopt, false, true)});
    make();
    MarkdownDB& db = services->markdownDB();
    // The single document is the fixture's note.md. Starting from a settled index of known size
    // makes the later total exact.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !db.isIndexing() && db.documents().size() == 1; }, 20000));
    // The loop does not turn the event loop itself, so whatever the watching has to report piles
    // up until the wait below.
    for (int i = 0; i < made; ++i)
        ASSERT_NO_FATAL_FAILURE(writeNote(second.filePath(QStringLiteral("n%1.md").arg(i)), "- [ ] a task\n"));
    const NoteStore& store = services->noteStore();
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.treeSections().at(1).nodes.size() == made; }, 120000))
        << store.treeSections().at(1).nodes.size();
    // 10,000 new notes and the vault's own one: 10,001 documents.
    EXPECT_TRUE(QTest::qWaitFor([&] { return db.documents().size() == made + 1; }, 120000)) << db.documents().size();
    QSet<QString> names;
    for (const FileNode& node : store.treeSections().at(1).nodes)
        names.insert(node.name);
    // The section holds 10,000 nodes, so 10,000 different names mean that no note is listed twice
    // and none is missing.
    EXPECT_EQ(names.size(), made);
}

// Start-up must create the missing plugins folder in the vault and still list the built-in
// plug-ins, a disabled one among them.
TEST_F(ShadeControllerTest, ThePluginStoreHoldsTheBuiltinsOverTheVaultsPluginsFolder)
{
    const QString plugins = vault.filePath(QStringLiteral("plugins"));
    ASSERT_FALSE(QFileInfo::exists(plugins));
    // The disabled plug-ins live in the standard defaults, not in the preferences' suite.
    const std::shared_ptr<UserDefaults> standard = UserDefaults::standard(MirelTest::settings());
    // Written before make(), because the store takes in the disabled identifiers as it is built.
    ASSERT_TRUE(standard->set(PluginStore::disabledPluginIDsKey, QStringList{QStringLiteral("builtin.tasks")}));
    make();
    // Removed right after the build and before the checks, so that a failing check cannot leave
    // the entry behind in the shared defaults.
    standard->remove(PluginStore::disabledPluginIDsKey);
    const PluginStore& store = services->pluginStore();
    EXPECT_TRUE(QFileInfo(plugins).isDir());
    EXPECT_EQ(store.pluginsURL(), QUrl::fromLocalFile(plugins));
    QStringList names;
    for (const PluginDefinition& plugin : store.plugins())
        names << plugin.name;
    // Tasks is disabled and yet listed: disabling marks a plug-in and does not take it out of the
    // list.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Board"), QStringLiteral("Daily Notes"), QStringLiteral("Kanban Board"),
                                  QStringLiteral("Recent Notes"), QStringLiteral("Tasks")}));
    EXPECT_EQ(store.disabledPluginIDs(), QSet<QString>{QStringLiteral("builtin.tasks")});
}

// Walks the full round closed, opening, open, closing, closed. The controller's isOpen() changes
// as a slide begins. The shared isShadeOpen turns true as the opening begins, but turns false when
// the closing has ended.
TEST_F(ShadeControllerTest, EveryStateOfTheTableWithItsWindowTabAndSharedState)
{
    ShadeWindowController& shade = make(50ms);
    QSignalSpy shadeOpen(&appState, &AppState::isShadeOpenChanged);
    // The height is the revealed part plus the 18 of the pull tab: 558 + 18 = 576. The place and
    // width are those of the closed shade.
    const QRect open(460, 25, 900, 576);

    shade.expandShade(true); // closed -> opening
    EXPECT_TRUE(shade.isOpen());
    EXPECT_TRUE(shade.isAnimating());
    EXPECT_TRUE(appState.isShadeOpen());
    EXPECT_TRUE(shade.window().isVisible());
    EXPECT_FALSE(shade.pullTab().window().isVisible());
    EXPECT_EQ(shade.shadeFrame(), open) << "the logical frame is the target at once";
    EXPECT_EQ(activations, 1) << "the shade asks for the keyboard as it appears";

    ASSERT_TRUE(slideEnds()); // opening -> open
    EXPECT_TRUE(shade.isOpen());
    // Compares the real window, which reaches the target when the slide ends, whereas the logical
    // frame had it from the start.
    EXPECT_EQ(shade.window().geometry(), open);
    EXPECT_EQ(activations, 2) << "an opening ends by bringing the window forward";

    shade.close(); // open -> closing
    EXPECT_FALSE(shade.isOpen());
    EXPECT_TRUE(shade.isAnimating());
    EXPECT_TRUE(appState.isShadeOpen()) << "until the slide ends";
    EXPECT_TRUE(shade.window().isVisible());
    EXPECT_FALSE(shade.pullTab().window().isVisible());

    ASSERT_TRUE(slideEnds()); // closing -> closed
    EXPECT_FALSE(appState.isShadeOpen());
    EXPECT_FALSE(shade.window().isVisible()) << "a closed shade is hidden";
    EXPECT_TRUE(shade.pullTab().window().isVisible());
    EXPECT_EQ(shade.shadeFrame(), QRect(460, 25, 900, 0));
    EXPECT_EQ(shade.pullTabFrame(), QRect(886, 25, 48, 18));
    EXPECT_EQ(activations, 2);
    // Exactly two signals for the round: one as the opening begins and one as the closing ends.
    ASSERT_EQ(shadeOpen.count(), 2);
    EXPECT_EQ(shadeOpen.at(0).at(0).toBool(), true);
    EXPECT_EQ(shadeOpen.at(1).at(0).toBool(), false);
}

// The hour-long slide cannot end while the case runs, so each request surely falls into it. What
// is asked during a slide is dropped, not queued: after stop() the shade rests where that slide
// was heading.
TEST_F(ShadeControllerTest, RequestsDuringASlideAreIgnored)
{
    ShadeWindowController& shade = make(1h);
    shade.expandShade(true);
    // The generation tells one slide from the next. A restart in the same direction would leave
    // the state unchanged but not this number.
    const quint64 generation = shade.slide().generation();
    shade.close();
    shade.expandShade(true);
    NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldToggle);
    NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldClose);
    shade.handleScrollOnShade(10);
    EXPECT_EQ(shade.slide().state(), ShadeSlide::State::opening);
    EXPECT_EQ(shade.slide().generation(), generation) << "no second slide started";
    // Ends the slide at its target at once, which spares the case the hour.
    shade.slide().stop();
    EXPECT_EQ(shade.slide().state(), ShadeSlide::State::open);
    EXPECT_EQ(shade.window().geometry(), QRect(460, 25, 900, 576)) << "stopped at the end frame";
    EXPECT_EQ(activations, 1) << "a stopped opening asked for the keyboard as it began, and not again";

    shade.close();
    shade.expandShade(true);
    EXPECT_EQ(shade.slide().state(), ShadeSlide::State::closing);
    shade.slide().stop();
    EXPECT_FALSE(shade.window().isVisible());
    EXPECT_FALSE(appState.isShadeOpen());
    EXPECT_TRUE(shade.pullTab().window().isVisible());
}

// The path without a slide: the shade is open when the call returns, even with an hour-long slide
// configured, and it does not ask for the keyboard.
TEST_F(ShadeControllerTest, ANonAnimatedOpeningFramesAtOnceWithoutActivating)
{
    ShadeWindowController& shade = make(1h);
    shade.setRememberedGeometry(100, 600, 300);
    shade.expandShade(false);
    EXPECT_EQ(shade.slide().state(), ShadeSlide::State::open);
    EXPECT_TRUE(appState.isShadeOpen());
    // Left edge 100 and width 600 as remembered, and the remembered reveal of 300 plus 18 for the
    // tab gives the height 318.
    EXPECT_EQ(shade.window().geometry(), QRect(100, 25, 600, 318));
    // Lets pending events run first, so that a request for the keyboard put off to a later turn
    // would be counted too.
    settle();
    EXPECT_EQ(activations, 0);
}

// Posts the same notification to a closed and then to an open shade. The closed one must leave the
// note's tab alone.
TEST_F(ShadeControllerTest, CloseActiveTabActsOnlyOnAnOpenShadeWithASelection)
{
    ShadeWindowController& shade = make();
    NoteStore& store = services->noteStore();
    const QUrl note = QUrl::fromLocalFile(vault.filePath(QStringLiteral("note.md")));
    // Active group 1 opens the newest note at start-up, and note.md is the only one, so a
    // selection exists without any click.
    ASSERT_EQ(store.selectedURL(), note);
    NotificationCenter::defaultCenter().post(Notifications::closeActiveTab);
    EXPECT_TRUE(store.openTabs().contains(note)) << "closed shade";
    shade.expandShade(false);
    // The index is text that is no number. The request still goes through and closes the selected
    // tab.
    NotificationCenter::defaultCenter().post(Notifications::closeActiveTab, {{QStringLiteral("index"), QStringLiteral("x")}});
    EXPECT_FALSE(store.openTabs().contains(note));
}

// Covers the scroll rule first and then window mode, in which the toggle and the scroll are
// ignored but a request to close still works.
TEST_F(ShadeControllerTest, OnlyAnUpwardScrollClosesAndWindowModeIgnoresToggleAndScroll)
{
    ShadeWindowController& shade = make(1h);
    shade.expandShade(false);
    shade.handleScrollOnShade(0);
    shade.handleScrollOnShade(-3);
    // A comparison with NaN is false, so this input must end up with the scrolls that do nothing.
    shade.handleScrollOnShade(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(shade.slide().state(), ShadeSlide::State::open);
    shade.handleScrollOnShade(3);
    EXPECT_EQ(shade.slide().state(), ShadeSlide::State::closing);
    // Finishes the closing first, as requests made during a slide are ignored.
    shade.slide().stop();

    shade.setWindowMode(true);
    NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldToggle);
    shade.handleScrollOnShade(3);
    EXPECT_EQ(shade.slide().state(), ShadeSlide::State::open) << "no toggle and no scroll in window mode";
    EXPECT_TRUE(appState.isWindowMode());
    NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldClose);
    EXPECT_FALSE(appState.isWindowMode()) << "closing leaves window mode";
    EXPECT_EQ(shade.slide().state(), ShadeSlide::State::closed) << "at once, without a slide";
}

// Light text on a dark base, as the shade's lists and fields show it.
bool readsDark(const QWidget& widget)
{
    // Compares the two colours with each other and not with fixed values, so it works for each
    // theme whatever its exact shades are.
    const QPalette& colors = widget.palette();
    return colors.color(QPalette::Base).lightness() < colors.color(QPalette::Text).lightness();
}

// Three settings changed in one turn must cost one rerender of each text view, done on the next
// turn. A second change of theme checks that the palette follows in both directions.
TEST_F(ShadeControllerTest, SettingChangesOfOneTurnRerenderOnceAndFollowTheTheme)
{
    ShadeWindowController& shade = make();
    settle();
    EXPECT_TRUE(readsDark(shade.window())) << "the default theme is dark";
    // Guards the loops below, which would pass without checking anything if no view had been
    // recorded.
    ASSERT_EQ(views.textViews.size(), 2);
    EXPECT_EQ(views.textViews[0]->rerenders, 0) << "nothing at start-up";
    prefs->setTheme(Theme::light);
    prefs->setZoomLevel(1.2);
    prefs->setZoomLevel(1.3);
    // Still the old theme, although the setting has changed: this is what shows that the work is
    // put off and can be folded.
    EXPECT_TRUE(appState.isDarkTheme()) << "handled on the next turn";
    settle();
    EXPECT_FALSE(appState.isDarkTheme());
    EXPECT_FALSE(readsDark(shade.window())) << "the controls follow the theme, not the desktop";
    for (const CountingTextView* view : views.textViews)
        EXPECT_EQ(view->rerenders, 1);
    // Another dark theme, so the state has to change back, and the count rises from 1 to 2.
    prefs->setTheme(Theme::nord);
    settle();
    EXPECT_TRUE(appState.isDarkTheme());
    EXPECT_TRUE(readsDark(shade.window()));
    for (const CountingTextView* view : views.textViews)
        EXPECT_EQ(view->rerenders, 2);
}

// The colour a reader sees at a position: the styled run over it, else the
// view's text colour.
QColor shownColorAt(const EditorTextView& view, int position)
{
    // The position has to lie inside the document: an invalid block has no layout to ask for its
    // runs.
    const QTextBlock block = view.document()->findBlock(position);
    // Runs are counted from the start of their block, while the position counts from the start of
    // the document.
    const int offset = position - block.position();
    // These are the extra formats laid over the text by its layout, not the character formats
    // stored in the document. A run with start 3 and length 4 covers the offsets 3 to 6, and one
    // without a foreground is passed over.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length
            && range.format.hasProperty(QTextFormat::ForegroundBrush))
            return range.format.foreground().color();
    }
    return view.palette().color(QPalette::Text);
}

QColor themeForeground(Theme theme)
{
    // Made opaque, so that the comparison with a shown colour does not depend on the alpha of the
    // palette entry.
    QColor color = QtStyleConversion::toQColor(palette(theme).foreground);
    color.setAlpha(255);
    return color;
}

// The shade's real editor styles with the preferences the application changes
// (the theme picker, the toolbar's zoom), not with a second copy read once.
TEST_F(ShadeControllerTest, TheShadeEditorFollowsTheApplicationsPreferences)
{
    QFile note(vault.filePath(QStringLiteral("note.md")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
    note.write("# A note\n\nplain body text\n");
    // Closed by hand, since the text must have left the file's buffer before make() loads the
    // note.
    note.close();
    prefs->setTheme(Theme::dark);
    // Has to be set before make(), which then picks the real content. The recording content has no
    // EditorTextView to find.
    realContent = true;
    ShadeWindowController& shade = make();
    EditorTextView* editor = nullptr;
    // Looks the editor up anew on each try, because neither the view nor its text needs to be
    // there when make() returns.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        const QList<EditorTextView*> found = shade.window().findChildren<EditorTextView*>();
        editor = found.isEmpty() ? nullptr : found.first();
        return editor && editor->text().contains(QStringLiteral("plain body"));
    }));
    const int body = int(editor->text().indexOf(QStringLiteral("body")));
    // Compares addresses: an equal copy of the settings would pass a comparison of values but miss
    // later changes.
    EXPECT_EQ(&editor->prefs(), prefs.get());
    EXPECT_EQ(&editor->renderer().prefs(), prefs.get());
    EXPECT_EQ(shownColorAt(*editor, body), themeForeground(Theme::dark));

    prefs->setTheme(Theme::solarizedLight);
    settle();
    EXPECT_EQ(shownColorAt(*editor, body), themeForeground(Theme::solarizedLight));
}

// Checks the arguments of the plain tab first and then of the awning. Unlike the rerenders of the
// text views, changes to the awning made in one turn are not folded into one rebuild.
TEST_F(ShadeControllerTest, EachAwningChangeRebuildsThePullTabOnceWithItsArguments)
{
    prefs->setAwningPullTab(false);
    ShadeWindowController& shade = make(1h);
    settle();
    ASSERT_EQ(views.pullTabs.size(), 1) << "built once at start-up";
    // Kept as a copy, since the list of recorded tabs grows with each rebuild.
    const PullTabArguments single = views.pullTabs.last();
    EXPECT_FALSE(single.awning);
    EXPECT_EQ(single.size, QSize(48, 18));
    EXPECT_TRUE(single.showShadow);
    EXPECT_TRUE(single.canShrink);
    EXPECT_EQ(single.fullSize, QSizeF(48, 18));
    EXPECT_EQ(single.compactSize, QSizeF(20, 6));
    const PaletteColor accent = prefs->accentColor();
    // Built through float in the same way as the expected value needs it, because QColor compares
    // its stored components exactly.
    EXPECT_EQ(single.accent, QColor::fromRgbF(float(accent.r), float(accent.g), float(accent.b), 1));
    EXPECT_EQ(single.accent.alphaF(), 1);
    EXPECT_FALSE(single.onTearOff);
    single.onTap();
    EXPECT_TRUE(shade.isOpen()) << "a tap posts the toggle";
    // Ends the hour-long opening that the tap started, so the awning changes below meet a resting
    // shade.
    shade.slide().stop();

    prefs->setTabGroupVisibleCount(3);
    prefs->setAwningTabWidth(40);
    prefs->setAwningStyle(AwningStyle::stripesWithPullTab);
    prefs->setAwningPullTab(true);
    settle();
    // One tab from start-up and three more. Four settings were changed, but the number of visible
    // groups adds no rebuild of its own here.
    ASSERT_EQ(views.pullTabs.size(), 4) << "one per awning change";
    const PullTabArguments awning = views.pullTabs.last();
    EXPECT_TRUE(awning.awning);
    EXPECT_EQ(awning.prefs, prefs.get());
    // With three visible groups, each 40 wide, the awning is 120 wide, against 48 for the plain
    // tab.
    EXPECT_EQ(awning.size, QSize(40 * int(prefs->tabGroupVisibleCount()), 36));
    EXPECT_EQ(shade.pullTab().window().size(), awning.size);
    EXPECT_EQ(shade.pullTabFrame()->center().x(), shade.shadeFrame().center().x()) << "centred under the shade";
}

// A width of NaN may reach the settings, but neither the tab's window nor its logical frame may
// take it over.
TEST_F(ShadeControllerTest, AbsurdAwningSettingsGiveAFiniteTabOfAtLeastOnePixelAndALogLine)
{
    prefs->setAwningPullTab(true);
    prefs->setAwningTabWidth(std::numeric_limits<double>::quiet_NaN());
    LogStore::shared().clear();
    ShadeWindowController& shade = make();
    EXPECT_GE(shade.pullTab().window().width(), 1);
    EXPECT_GE(shade.pullTabFrame()->width(), 1);
    // Exactly one line, which is why the log was cleared just before the controller was built.
    EXPECT_EQ(loggedCount(QStringLiteral("Pull tab settings out of range")), 1);
}

// Uses a separate watcher to count the folding and then the controller's own one to see its effect
// on the frames.
TEST_F(ShadeControllerTest, ScreenSignalsOfOneTurnFoldIntoOneReframe)
{
    ShadeWindowController& shade = make();
    int layouts = 0;
    ScreenWatcher watcher([&] {
        ++layouts;
        return layout;
    });
    QSignalSpy folded(&watcher, &ScreenWatcher::changed);
    watcher.start();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The three signals are emitted by hand with the screen's real values. Nothing about the
    // screen changes, and the watcher has to fold them because they come in one turn.
    emit screen->geometryChanged(screen->geometry());
    emit screen->availableGeometryChanged(screen->availableGeometry());
    emit qApp->primaryScreenChanged(screen);
    settle();
    EXPECT_EQ(folded.count(), 1);

    // The controller's own watcher moves the closed shade and its tab to the new layout.
    layout = {{secondScreen, mainScreen}, 0};
    // Just the wake-up call: the new frames come from layout, which the controller reads through
    // its options, not from the values in these signals.
    emit screen->geometryChanged(screen->geometry());
    emit screen->availableGeometryChanged(screen->availableGeometry());
    settle();
    // The rule for the main screen again, measured from the second one: 1440 + 1280 - 900 - 80 =
    // 1740, with y = 0 at its top line.
    EXPECT_EQ(shade.shadeFrame(), QRect(1440 + 1280 - 900 - 80, 0, 900, 0));
    // Centred under the shade: 1740 + 450 - 24 = 2166, which is the sum written here.
    EXPECT_EQ(shade.pullTabFrame(), QRect(1440 + 300 + 426, 0, 48, 18));
}

// A screen signal in the middle of an opening ends the slide, leaves the shade open and fits its
// frame to the screen.
TEST_F(ShadeControllerTest, AScreenChangeMidSlideStopsItThenReframesTheOpenShade)
{
    ShadeWindowController& shade = make(1h);
    // Too wide and too far right on purpose: 1000 + 1800 is far beyond the 1440 of the screen, and
    // the reveal of 850 is above the limit of 810.
    shade.setRememberedGeometry(1000, 1800, 850);
    shade.expandShade(true);
    ASSERT_TRUE(shade.isAnimating());
    layout = {{mainScreen}, 0}; // unchanged screens, but the shade no longer fits the remembered size
    // The empty rectangle does no harm, because the size of the screen is taken from layout.
    emit QGuiApplication::primaryScreen()->geometryChanged(QRect());
    settle();
    EXPECT_FALSE(shade.isAnimating());
    EXPECT_TRUE(shade.isOpen());
    EXPECT_TRUE(appState.isShadeOpen());
    // 1440 - 40 wide, moved inside the screen, reveal at most 0.9 of 900.
    EXPECT_EQ(shade.shadeFrame(), QRect(40, 25, 1400, 810 + 18));
    EXPECT_EQ(shade.window().geometry(), shade.shadeFrame());
    EXPECT_EQ(activations, 1) << "only the opening asked for the keyboard: a re-frame does not";
}

// Starts with no screen at all, adds one and takes it away during a slide. An opening asked for
// without a screen is dropped and not made up for later.
TEST_F(ShadeControllerTest, WithoutScreensEverythingStaysHiddenUntilOneIsAdded)
{
    layout = {};
    // Cleared before make(), as building the controller without a screen may already write the
    // line that is counted below.
    LogStore::shared().clear();
    ShadeWindowController& shade = make(1h);
    EXPECT_FALSE(shade.pullTab().window().isVisible());
    shade.expandShade(true);
    emit QGuiApplication::primaryScreen()->geometryChanged(QRect());
    settle();
    EXPECT_FALSE(shade.isOpen());
    EXPECT_FALSE(shade.window().isVisible());
    // Start-up, the attempt to open and the screen signal all meet the missing screen, and yet one
    // line is written.
    EXPECT_EQ(loggedCount(QStringLiteral("No screen")), 1) << "logged once";

    layout = {{mainScreen}, 0};
    emit qApp->screenAdded(QGuiApplication::primaryScreen());
    settle();
    EXPECT_TRUE(shade.pullTab().window().isVisible());
    // The usual place on the main screen, as if the shade had started there.
    EXPECT_EQ(shade.pullTabFrame(), QRect(886, 25, 48, 18));

    // Screens that vanish mid-slide keep the logical frame.
    shade.expandShade(true);
    const QRect frame = shade.shadeFrame();
    layout = {};
    emit QGuiApplication::primaryScreen()->geometryChanged(QRect());
    settle();
    // Without a screen there is nothing to work out a new frame from, so the shade keeps the last
    // one and counts as open.
    EXPECT_EQ(shade.shadeFrame(), frame);
    EXPECT_TRUE(shade.isOpen());
}

// The delegate's start-up builds the shade between the main menu and the status
// item, hands it its hooks and owns it; quitting keeps an edit made just before.
TEST_F(ShadeControllerTest, StartUpThroughTheDelegateAndAnEditKeptAtQuit)
{
    // Opened over the fixture's own suite, so the delegate starts with the same vault, trees and
    // active group.
    AppDelegate delegate(MirelTest::settings(), prefs->suiteName());
    ASSERT_EQ(delegate.prefs().activeTabGroup(), 1);
    ShadeWindowController* built = nullptr;
    const NoteStore* contentStore = nullptr;
    views.onContent = [&](const ShadeContentArguments& arguments) { contentStore = &arguments.noteStore; };
    // The factory runs inside applicationDidFinishLaunching(), which makes it the place to check
    // what exists by then and what does not yet.
    delegate.setShadeFactory([&](AppDelegate& owner, const ShadeHooks& hooks) -> std::unique_ptr<ShadeControl> {
        EXPECT_EQ(owner.mainMenus().size(), 4u) << "after the main menu";
        EXPECT_EQ(owner.statusItem(), nullptr) << "before the status item";
        EXPECT_EQ(hooks.mainMenus().size(), 4);
        EXPECT_EQ(hooks.lastHotkeyPressTime(), 0u);
        ShadeOptions options;
        options.screens = [this] { return layout; };
        options.session = PlatformSession::Kind::none;
        auto shade = std::make_unique<ShadeWindowController>(owner.services(), owner.pageContext(), owner.appState(), owner.imageLoader(),
                                                             owner.prefs(), owner.desktop(), hooks, views.factories(),
                                                             options);
        // Keeps a plain pointer for the checks. Ownership moves to the delegate with the returned
        // unique_ptr.
        built = shade.get();
        return shade;
    });
    delegate.applicationDidFinishLaunching();
    // Lets the first walks of the trees finish, so the edit below meets a store that has taken in
    // its notes.
    MirelTest::waitForTreeWalks(delegate.services().noteStore());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(delegate.shadeController(), built);
    EXPECT_EQ(contentStore, &delegate.services().noteStore()) << "the shade works on the delegate's services";

    const QString typed = QStringLiteral("typed just before quitting");
    // Changes the selected note in the store. Nothing is saved by hand, so getting the text to
    // disk is left to the shutdown.
    delegate.services().noteStore().updateContent(typed);
    EXPECT_TRUE(delegate.applicationWillTerminate().isEmpty());
    // The file is read after this wait of at most a minute, because a write may still be running
    // in the background when the call above returns.
    EXPECT_TRUE(delegate.waitForBackgroundWork(QDeadlineTimer(60'000)));
    QFile file(vault.filePath(QStringLiteral("note.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), typed);
}

// A controller given to the delegate beforehand takes the place of the one its factory would
// build. The delegate gets a plain pointer here, so the fixture stays the owner and closes the
// shade itself.
TEST_F(ShadeControllerTest, AShadeSetBeforeStartUpIsKept)
{
    AppDelegate delegate(MirelTest::settings(), prefs->suiteName());
    int built = 0;
    delegate.setShadeFactory([&](AppDelegate&, const ShadeHooks&) -> std::unique_ptr<ShadeControl> {
        // Counts instead of building, so that any call of the factory shows in the check below.
        ++built;
        return nullptr;
    });
    ShadeWindowController& shade = make();
    delegate.setShadeController(&shade);
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(built, 0);
    EXPECT_EQ(delegate.shadeController(), &shade);
    delegate.applicationWillTerminate();
}

} // namespace
