/*
 * Runs NoteStore through gtest against real files: a case fills a temporary vault and emptied
 * settings suites, starts a store over them and checks what it publishes, writes or removes. The
 * order matters, because make() returns only once the store has started and its tree walks are
 * over, so files, file trees and stored flags that the start should see are set up before it.
 * Settings and the document registry belong to the fixture and are shared by the stores of one
 * test, which lets a case run a second store as a restart or one without preferences. Background
 * work is awaited on the event loop with a time limit.
 */
#include "MirelNotesCore/Notes/NoteStore.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Navigator/PreviewSources.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Platform/ContentHash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/EmptiedSuite.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

// Reaches the store's private working state, as the store's own later parts do.
class NoteStoreTestAccess {
public:
    // Moves when the published sections change and stays at 0 while no file trees are configured,
    // so tests can compare exact totals.
    static qint64 treeVersion(const NoteStore& store) { return store.m_treeVersion; }
    // Rebuilds the cache before reading it, so the answer follows the present trees and workspaces
    // and not an earlier call; hence the store is not const.
    static QList<GroupPrefix> groupPrefixes(NoteStore& store)
    {
        store.rebuildGroupPrefixCache();
        return store.m_groupPrefixCache;
    }
    static bool isRevisionHistoryEnabled(const NoteStore& store) { return store.isRevisionHistoryEnabled(); }
    // Selects the note and loads it, as the tab operations do.
    static void open(NoteStore& store, const QUrl& url)
    {
        // Assigned directly, so the note is open without a tab and without the steps select()
        // takes; the selection is set before the load.
        store.m_selectedURL = url;
        store.syncFromDisk(url);
    }
    // The check reads the file off the GUI thread: its outcome is awaited.
    static void checkOpenFile(NoteStore& store)
    {
        store.reloadCurrentFileIfChanged();
        // The wait runs the event loop, which the outcome needs to get back to the store. After 10
        // seconds it is a nonfatal failure, and the calling test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&store] { return !store.m_editing.isCheckingFile(); }, 10'000));
    }
    static std::chrono::milliseconds saveDelay(const NoteStore& store) { return store.m_editing.saveDelay(); }
    static bool hasUnsavedChanges(const NoteStore& store) { return store.m_editing.hasUnsavedChanges(); }
    static SaveRecipients saveRecipients(NoteStore& store) { return store.editingEnvironment().saveRecipients(); }
};

namespace {

using NotesTest::fileNames;
using NotesTest::fileTree;

qsizetype logLines(const QString& prefix)
{
    return NotesTest::logLines(prefix).size();
}

// The vault a store falls back to when no file tree names one, or when it has no preferences at
// all.
QString defaultVault(const QString& folderName)
{
    return QDir::homePath() + QStringLiteral("/Documents/") + folderName;
}

// A store over its own defaults suite and a preferences suite, both emptied first.
class NoteStoreTest : public ::testing::Test {
protected:
    // Held for the whole test, since make() hands stores a plain reference to the suite; the
    // stores are locals of the test bodies and go before the fixture's members do.
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(MirelTest::settings(),
                                                                 QStringLiteral("notestore.test")).defaults;
    // Stores get only the raw pointer. A test may reset this while a store is still alive, to
    // check how the store copes with its preferences gone.
    std::unique_ptr<AppPreferences> prefs;
    TempVault vault;
    // One registry for all stores of a test, so a test can look up here the document a store has
    // opened.
    DocumentRegistry documents;

    void SetUp() override
    {
        // Both suites are emptied before AppPreferences is built over the second one, so nothing
        // an earlier test stored can be read by this one.
        MirelTest::emptiedSuite(QStringLiteral("notestore.test"));
        MirelTest::emptiedSuite(QStringLiteral("notestore.prefs"));
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("notestore.prefs"));
    }

    // With withPrefs false the store gets a null pointer and must do with its defaults: the
    // fallback vault, no sections and no workspaces.
    std::unique_ptr<NoteStore> make(int group = 0, bool withPrefs = true)
    {
        auto store = std::make_unique<NoteStore>(MirelTest::settings(),
                                                 *defaults, group, withPrefs ? prefs.get() : nullptr, documents);
        store->start();
        // The start walks the trees in the background. Without this wait, tests would compare
        // trees and sections that are still empty or half filled.
        MirelTest::waitForTreeWalks(*store);
        return store;
    }

    // The vault as the first file tree, and further trees after it.
    void useTrees(const QList<FileTreeConfig>& more = {})
    {
        // The vault has to come first, because the root of the first tree is the one that names
        // the store's vault.
        prefs->setFileTrees(QList<FileTreeConfig>{fileTree(vault.root(), QStringLiteral("Vault"))} + more);
    }
};

TEST_F(NoteStoreTest, OnlyTheFirstTreesNonEmptyRootNamesTheVault)
{
    TempVault other;
    struct Case {
        const char* label;
        QList<FileTreeConfig> trees;
        bool withPrefs;
        QString expected;
    };
    // Expected wherever the first tree gives no root. In the second case the next tree has a
    // usable root, and it still must not step in for the empty first one.
    const QString fallback = defaultVault(QStringLiteral("MirelNotes"));
    const QList<Case> cases{
        {"first tree", {fileTree(vault.path(QStringLiteral("new/vault"))), fileTree(other.root())}, true,
         vault.path(QStringLiteral("new/vault"))},
        {"empty first root", {fileTree(QString()), fileTree(other.root())}, true, fallback},
        {"no trees", {}, true, fallback},
        {"no preferences", {fileTree(other.root())}, false, fallback},
    };
    for (const Case& test : cases) {
        prefs->setFileTrees(test.trees);
        const auto store = make(0, test.withPrefs);
        EXPECT_EQ(store->vaultURL(), QUrl::fromLocalFile(test.expected)) << test.label;
        EXPECT_TRUE(QFileInfo(test.expected).isDir()) << test.label; // made with its parents
    }
}

TEST_F(NoteStoreTest, DeveloperModeUsesItsOwnFolders)
{
    // The mode is read once per process: the check runs in a child started in it.
    if (qgetenv("MIREL_DEV") != "1") {
        // The parent's half: it runs the same program again with MIREL_DEV set to 1 and a filter
        // for this one test. The child then finds the variable set, skips this block and does the
        // real check, so there is no further child.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MIREL_DEV"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=NoteStoreTest.DeveloperModeUsesItsOwnFolders")});
        // Fatal on purpose: exit code and output mean nothing until the child has ended.
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // An exit code of 0 also comes from a filter that matches no test, so the output has to
        // show that one test ran and passed. Renaming this test means changing the filter string
        // as well.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
        return;
    }
    // Without preferences the store takes its fallback vault, whose folder name is what the mode
    // changes.
    const auto store = make(0, false);
    EXPECT_EQ(store->vaultURL(), QUrl::fromLocalFile(defaultVault(QStringLiteral("MirelNotes-Dev"))));
    EXPECT_TRUE(AppPaths::applicationDataFolder().endsWith(QStringLiteral("/MirelNotes-Dev")));
}

TEST_F(NoteStoreTest, StartsWithTheInitialStateOverTheScannedVault)
{
    vault.file(QStringLiteral("note.md"));
    vault.file(QStringLiteral("pics/Logo.PNG"));
    useTrees();
    // 19 is the last valid group, as the groups run from 0 to 19.
    const auto store = make(19);
    EXPECT_EQ(store->activeGroup(), 19);
    EXPECT_EQ(fileNames(store->tree()), QStringList({"pics", "note.md"}));
    // The index is keyed by the lower-case file name without its folder, so "Logo.PNG" is found as
    // "logo.png", while the URL keeps the spelling on disk.
    EXPECT_EQ(store->imageIndex().value(QStringLiteral("logo.png")), vault.url(QStringLiteral("pics/Logo.PNG")));
    // The newest note opens, never an image, however new.
    EXPECT_EQ(store->openTabs(), QList<QUrl>({vault.url(QStringLiteral("note.md"))}));
    EXPECT_EQ(store->selectedURL(), vault.url(QStringLiteral("note.md")));
    EXPECT_FALSE(store->selectHeadingOnNextLoad());
    EXPECT_FALSE(store->restoreCursorOnNextLoad());
    EXPECT_TRUE(AppPaths::applicationDataFolder().endsWith(QStringLiteral("/MirelNotes")));
    const QStringList startUp = NotesTest::logLines(QStringLiteral("[startup +"));
    // The pattern is anchored at the end, so a longer log line that merely starts with the same
    // words is not counted.
    EXPECT_EQ(startUp.filter(QRegularExpression(QStringLiteral("\\] NoteStore init$"))).size(), 1);
    EXPECT_EQ(startUp.filter(QStringLiteral("] history backend created (1 known slugs)")).size(), 1);
}

TEST_F(NoteStoreTest, AGroupOutsideTheTwentyBecomesTheFirst)
{
    // -1 and 20 lie just outside the valid range at either end; the other two are far outside it.
    for (const int group : {-1, 20, 99, std::numeric_limits<int>::min()})
        EXPECT_EQ(make(group)->activeGroup(), 0) << group;
}

TEST_F(NoteStoreTest, SidebarFlagsAreReadAndWrittenOnEverySet)
{
    struct Case {
        const char* label;
        QVariant stored;
        bool expected;
    };
    const QList<Case> cases{{"absent", QVariant(), false}, {"false", false, false}, {"true", true, true}};
    for (const Case& test : cases) {
        for (const QString& key : {QStringLiteral("showPreviews"), QStringLiteral("showDates")}) {
            // An invalid QVariant stands for a key that is missing, so the key is removed and not
            // stored as an empty value.
            if (test.stored.isValid())
                defaults->set(key, test.stored);
            else
                defaults->remove(key);
        }
        const auto store = make();
        EXPECT_EQ(store->showPreviews(), test.expected) << test.label;
        EXPECT_EQ(store->showDates(), test.expected) << test.label;
    }

    const auto store = make();
    QSignalSpy previews(store.get(), &NoteStore::showPreviewsChanged);
    // This store was made while the key still held true from the last case, so both calls below
    // pass the value it started with. With the key removed before each call, only a real write can
    // bring it back, and a setter that skipped equal values would leave it absent.
    defaults->remove(QStringLiteral("showPreviews"));
    store->setShowPreviews(true);
    defaults->remove(QStringLiteral("showPreviews"));
    store->setShowPreviews(true); // unchanged, written and announced again
    EXPECT_EQ(previews.size(), 2);
    EXPECT_EQ(defaults->object(QStringLiteral("showPreviews")), QVariant(true));
    store->setShowDates(false);
    EXPECT_EQ(defaults->object(QStringLiteral("showDates")), QVariant(false));
}

TEST_F(NoteStoreTest, RevisionHistorySwitchReadsTheSuiteEachTime)
{
    // One store serves all the cases: a value cached when it was made could not satisfy both the
    // true and the false ones.
    const auto store = make();
    // The switch is read from the suite AppPreferences uses by default, which is neither of the
    // fixture's two, so the test writes to that suite directly.
    const std::shared_ptr<UserDefaults> suite = UserDefaults::suite(MirelTest::settings(),
                                                                    AppPreferences::defaultSuiteName()).defaults;
    struct Case {
        const char* label;
        QVariant stored;
        bool expected;
    };
    // Only a stored boolean false turns the history off. The text "false" and the number 0 are of
    // another type and count like a missing value, which means on.
    const QList<Case> cases{
        {"absent", QVariant(), true},
        {"a text", QStringLiteral("false"), true},
        {"a number", 0, true},
        {"false", false, false},
        {"true", true, true},
    };
    for (const Case& test : cases) {
        if (test.stored.isValid())
            suite->set(QStringLiteral("revisionHistoryEnabled"), test.stored);
        else
            suite->remove(QStringLiteral("revisionHistoryEnabled"));
        EXPECT_EQ(NoteStoreTestAccess::isRevisionHistoryEnabled(*store), test.expected) << test.label;
    }
}

TEST_F(NoteStoreTest, UndoManagerIsStableThenTheDocuments)
{
    const auto store = make();
    const QUrl file = vault.url(QStringLiteral("a.md"));
    // No document exists for this URL yet, so the store makes a handle itself and keeps it: the
    // same URL gives the same handle again, another URL a different one.
    const std::shared_ptr<UndoHandle> kept = store->undoManager(file);
    EXPECT_EQ(store->undoManager(file), kept);
    EXPECT_NE(store->undoManager(vault.url(QStringLiteral("b.md"))), kept);

    // Built by hand and not by the store's own loading, so it brings an undo handle the store has
    // not seen. Once it is registered, its handle is the one the store must give out.
    const auto document = std::make_shared<SharedDocument>(file, QString());
    documents.registerDocument(document);
    EXPECT_EQ(store->undoManager(file), document->undoHandle());
}

// A tab switch drops the open note's document; opening the note again must
// continue its history, not start a new one.
TEST_F(NoteStoreTest, UndoHistorySurvivesATabSwitch)
{
    for (const char* name : {"a.md", "b.md"}) {
        QFile file(vault.path(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
    }
    useTrees();
    const auto store = make();
    const QUrl a = vault.url(QStringLiteral("a.md"));
    const QUrl b = vault.url(QStringLiteral("b.md"));
    // Both notes get a tab first, so the select() calls below are plain switches between open
    // tabs.
    store->tabs().openTab(a);
    store->tabs().openTab(b);
    store->select(a);
    ASSERT_NE(documents.document(a), nullptr);
    const std::shared_ptr<UndoHandle> history = store->undoManager(a);
    EXPECT_EQ(documents.document(a)->undoHandle(), history);

    store->select(b);
    EXPECT_EQ(documents.document(a), nullptr); // the document went with the switch
    // With no document left to ask, the handle can only come from what the store itself keeps for
    // the URL.
    EXPECT_EQ(store->undoManager(a), history);
    store->select(a);
    ASSERT_NE(documents.document(a), nullptr);
    // The document is a new one, loaded on the switch back, but it is given the kept handle; a
    // fresh handle here would lose the user's undo steps.
    EXPECT_EQ(documents.document(a)->undoHandle(), history);
    EXPECT_NE(store->undoManager(b), history);
}

TEST_F(NoteStoreTest, PublishedSettersAnnounceEveryAssignment)
{
    const auto store = make();
    QSignalSpy content(store.get(), &NoteStore::editingContentChanged);
    store->setEditingContent(QStringLiteral("x"));
    // The same text again: a setter that compared first would announce once and not twice.
    store->setEditingContent(QStringLiteral("x"));
    EXPECT_EQ(content.size(), 2);
    EXPECT_EQ(store->editingContent(), QStringLiteral("x"));
}

TEST_F(NoteStoreTest, NoTreesConfiguredMeansNoSections)
{
    // The fixture's vault is not configured as a tree here, so this note is out of the store's
    // sight and the store works over the fallback vault.
    vault.file(QStringLiteral("a.md"));
    const auto store = make();
    store->rescan();
    EXPECT_TRUE(store->treeSections().isEmpty());
    EXPECT_EQ(NoteStoreTestAccess::treeVersion(*store), 0);
    // The start-up's, the one after the welcome note in the empty default vault, this one.
    EXPECT_EQ(logLines(QStringLiteral("rescan: ")), 3);
    // This line is logged for a scan of a single file tree, and with no trees there is none to
    // scan.
    EXPECT_EQ(logLines(QStringLiteral("rescanFileTree: ")), 0);
}

TEST_F(NoteStoreTest, ARescanRenewsTheVaultsSectionFromItsWalkAndScansOnlyNewTrees)
{
    TempVault work;
    vault.file(QStringLiteral("a.md"));
    work.file(QStringLiteral("w.md"));
    useTrees();
    const auto store = make();
    ASSERT_EQ(store->treeSections().size(), 1);
    // Once empty while the start's walk runs, once with its nodes.
    EXPECT_EQ(NoteStoreTestAccess::treeVersion(*store), 2);
    // The vault's section takes the start-up's walk of the vault: no scan of its own.
    EXPECT_EQ(logLines(QStringLiteral("rescanFileTree: ")), 0);

    // A new note shows in the vault's tree and in the vault's section, which
    // takes the same walk again.
    vault.file(QStringLiteral("b.md"));
    store->rescan();
    EXPECT_EQ(store->tree().size(), 2);
    // The tree and the section must agree after the same walk; a section left behind would still
    // show one node.
    EXPECT_EQ(store->treeSections().at(0).nodes.size(), 2);
    EXPECT_EQ(logLines(QStringLiteral("rescanFileTree: ")), 0);

    // The preferences announce the new trees through the event loop, which the store also acts on.
    // The version checked at the end adds up as 2 from the start, 1 for each of the two rescans
    // and 1 for this change, which makes 5.
    useTrees({fileTree(work.root())});
    store->rescan();
    ASSERT_EQ(store->treeSections().size(), 2);
    EXPECT_EQ(fileNames(store->treeSections().at(1).nodes), QStringList({"w.md"}));
    EXPECT_EQ(store->treeSections().at(0).nodes.size(), 2);
    EXPECT_EQ(logLines(QStringLiteral("rescanFileTree: ")), 1) << "the new tree alone is scanned";
    // And once more for the change of the file trees, delivered on the event loop.
    EXPECT_EQ(NoteStoreTestAccess::treeVersion(*store), 5);
}

// A view that follows the sections reads the recent list at once: it must
// already hold the folder just rescanned in the background.
TEST_F(NoteStoreTest, TheRecentListIsNewWhenTheSectionsGoOut)
{
    vault.file(QStringLiteral("a.md"));
    useTrees();
    const auto store = make();
    // This also fills the cache with a list of one item; without a kept list, a stale answer could
    // not show up below.
    ASSERT_EQ(store->recentItems(std::nullopt).size(), 1);
    QList<int> sizesSeen;
    // The handler asks for the recent list from inside the signal. If the sections went out before
    // the kept list was dropped, it would read the old size of 1 and not 2.
    QObject::connect(store.get(), &NoteStore::treeSectionsChanged, store.get(),
                     [&sizesSeen, &store] { sizesSeen.append(int(store->recentItems(std::nullopt).size())); });
    vault.file(QStringLiteral("b.md"));
    // Returns before its walk is done, so the result is awaited through the signal.
    store->rescanFileTree({vault.root()});
    ASSERT_TRUE(QTest::qWaitFor([&sizesSeen] { return !sizesSeen.isEmpty(); }, 10'000));
    EXPECT_EQ(sizesSeen.constLast(), 2);
}

// Over a large vault the list is built on the pool: a request is answered
// after the call, on the caller's thread, once for each request and with the
// list a build in place gives; answered at once from then on, until the
// trees change. A small vault's list is built in place.
TEST_F(NoteStoreTest, ALargeVaultsRecentListIsBuiltOffTheCallersThread)
{
    // As many notes as the threshold, which is enough to send the build to the pool. The second
    // argument sets the age, a larger number being newer; it starts over after 99, so the order
    // between notes of equal age can count too.
    for (qsizetype at = 0; at < RecentNotes::builtInPlaceBelow; ++at)
        vault.file(QStringLiteral("n%1.md").arg(at), int(at % 100));
    useTrees();
    const auto store = make();
    QList<QList<RecentItem>> answers;
    QList<bool> onCallersThread;
    // The store is also passed as the context object, and the callback notes the thread it runs
    // on, because answers must arrive on the thread the store lives in.
    const auto ask = [&] {
        store->requestRecentItems(std::nullopt, store.get(), [&](const QList<RecentItem>& items) {
            answers.append(items);
            onCallersThread.append(QThread::currentThread() == store->thread());
        });
    };
    // Two requests before the event loop runs: the second comes while the first is still open, and
    // neither may be dropped or folded into one answer.
    ask();
    ask();
    // The event loop has not run since the requests, so a filled list here would mean the build
    // blocked the caller.
    EXPECT_TRUE(answers.isEmpty()) << "not inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10'000)) << "both answered";
    EXPECT_EQ(onCallersThread, QList<bool>({true, true}));
    // The reference list, built from the store's trees at the moment of the call, so the same
    // helper serves before and after the rescan. Only the URLs are compared, in order.
    const auto builtInPlace = [&] {
        QList<QUrl> urls;
        for (const RecentItem& item : RecentNotes::build({store->tree(), store->treeSections(),
                                                          NoteStoreTestAccess::groupPrefixes(*store)},
                                                         std::nullopt, prefs->navigatorFilesPerWorkspace()))
            urls.append(item.url);
        return urls;
    };
    const auto urlsOf = [](const QList<RecentItem>& items) {
        QList<QUrl> urls;
        for (const RecentItem& item : items)
            urls.append(item.url);
        return urls;
    };
    EXPECT_EQ(urlsOf(answers.at(0)), builtInPlace());
    EXPECT_EQ(urlsOf(answers.at(1)), builtInPlace());
    ask();
    EXPECT_EQ(answers.size(), 3) << "the kept list, at once";

    const QUrl newest = answers.last().first().url;
    // Taking away the newest note changes the head of the list, so an answer from the old list
    // would be noticed at once.
    QFile::remove(newest.toLocalFile());
    store->rescan();
    ask();
    // Still 3 right after the call: the rescan dropped the kept list, so this request waits for a
    // new build and is not answered with the deleted note.
    EXPECT_EQ(answers.size(), 3) << "the trees changed: built again";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 4; }, 10'000));
    EXPECT_FALSE(urlsOf(answers.last()).contains(newest));
    EXPECT_EQ(urlsOf(answers.last()), builtInPlace());
}

TEST_F(NoteStoreTest, ASmallVaultsRecentListIsAnsweredInPlace)
{
    vault.file(QStringLiteral("a.md"));
    useTrees();
    const auto store = make();
    QList<RecentItem> answer;
    store->requestRecentItems(std::nullopt, store.get(), [&](const QList<RecentItem>& items) { answer = items; });
    // Checked without any wait: the callback has to have run inside the call.
    ASSERT_EQ(answer.size(), 1);
    EXPECT_EQ(answer.first().url.fileName(), QStringLiteral("a.md"));
}

TEST_F(NoteStoreTest, PreferencesGoneGiveDateOrderAndNoSections)
{
    // The ages make the two orders differ. By name descending the tree is b.md, a.md; by date,
    // newest first, it is a.md, b.md.
    vault.file(QStringLiteral("a.md"), 2);
    vault.file(QStringLiteral("b.md"), 1);
    prefs->setFileSortMode(FileSortMode::nameDesc);
    useTrees();
    const auto store = make();
    EXPECT_EQ(fileNames(store->tree()), QStringList({"b.md", "a.md"}));
    ASSERT_EQ(store->treeSections().size(), 1);

    // The store outlives its preferences here and has only the plain pointer from make(), so it
    // has to notice that they are gone before it reads them again.
    prefs.reset();
    store->rescan();
    EXPECT_EQ(fileNames(store->tree()), QStringList({"a.md", "b.md"}));
    // The list of trees lives in the preferences, so the sections go with them, and with the
    // sections the nodes a workspace could show.
    EXPECT_TRUE(store->treeSections().isEmpty());
    EXPECT_FALSE(store->hookNodes(0));
}

TEST_F(NoteStoreTest, GroupPrefixesAndHookNodesFollowTheWorkspaces)
{
    vault.file(QStringLiteral("inner/x.md"));
    const FileTreeConfig inner = fileTree(vault.path(QStringLiteral("inner")));
    // This tree lies inside the vault, so "inner/x.md" starts with the path of both. The expected
    // prefixes put the longer path first, so that a search from the front gives such a note to
    // workspace 1. Each path ends with a slash, which keeps a folder such as "inner2" from
    // matching.
    useTrees({inner});
    const QUuid vaultTree = prefs->fileTrees().at(0).id;
    QList<WorkspaceConfig> workspaces{WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1),
                                      WorkspaceConfig::makeDefault(2)};
    // Workspace 2 is left without a tree, and that is why it has no nodes to show further down.
    workspaces[0].fileTreeID = vaultTree;
    workspaces[1].fileTreeID = inner.id;
    prefs->setWorkspaces(workspaces);
    const auto store = make();

    // The empty prefix at the end files a note no workspace's folder holds
    // under the vault's workspace.
    EXPECT_EQ(NoteStoreTestAccess::groupPrefixes(*store),
              QList<GroupPrefix>(
                  {{vault.path(QStringLiteral("inner/")), 1}, {vault.root() + u'/', 0}, {QString(), 0}}));
    EXPECT_EQ(store->hookNodes(0), store->treeSections().at(0).nodes);
    EXPECT_EQ(fileNames(store->hookNodes(1).value()), QStringList({"x.md"}));
    EXPECT_FALSE(store->hookNodes(2));

    // Without preferences there are no workspaces, so there is not even the empty prefix at the
    // end.
    const auto orphan = make(0, false);
    EXPECT_TRUE(NoteStoreTestAccess::groupPrefixes(*orphan).isEmpty());
    EXPECT_FALSE(orphan->hookNodes(0));
}

TEST_F(NoteStoreTest, ReorderStartsFromTheDisplayedOrderOrTheStoredList)
{
    vault.file(QStringLiteral("Sub/a.md"), 4);
    vault.file(QStringLiteral("Sub/b.md"), 3);
    vault.file(QStringLiteral("Sub/c.md"), 2);
    vault.folder(QStringLiteral("Sub/Inner"));
    prefs->setFileSortMode(FileSortMode::nameAsc);
    useTrees();
    const auto store = make();
    const QString sub = vault.path(QStringLiteral("Sub"));
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);

    const QUrl folder = vault.url(QStringLiteral("Sub"));
    // Nothing is stored for the folder yet, so the start is the displayed order Inner, a.md, b.md,
    // c.md. Taking out a.md and putting it before c.md gives Inner, b.md, a.md, c.md.
    store->reorderItem(vault.url(QStringLiteral("Sub/a.md")), vault.url(QStringLiteral("Sub/c.md")), folder);
    EXPECT_EQ(prefs->manualOrders().value(sub), QStringList({"Inner", "b.md", "a.md", "c.md"}));
    EXPECT_EQ(trees.size(), 1); // rescanned

    // From the stored list now, whatever the display shows.
    store->reorderItem(vault.url(QStringLiteral("Sub/c.md")), std::nullopt, vault.url(QStringLiteral("Sub/")));
    // Without a target the item goes last, where c.md already was, so the list stays as it is.
    // Starting from the display, still sorted by name, would have put a.md before b.md again. The
    // folder URL ends with a slash this time and must still lead to the same stored key.
    EXPECT_EQ(prefs->manualOrders().value(sub), QStringList({"Inner", "b.md", "a.md", "c.md"}));
    // The target is not in the list, so b.md goes to the end, as if no target had been given.
    store->reorderItem(vault.url(QStringLiteral("Sub/b.md")), vault.url(QStringLiteral("Sub/gone.md")), folder);
    EXPECT_EQ(prefs->manualOrders().value(sub), QStringList({"Inner", "a.md", "c.md", "b.md"}));

    // Until now the order was only stored while the display went on by name; the manual mode makes
    // the tree follow it.
    prefs->setFileSortMode(FileSortMode::manual);
    store->rescan();
    EXPECT_EQ(fileNames(store->tree().at(0).children), QStringList({"Inner", "a.md", "c.md", "b.md"}));
    EXPECT_EQ(prefs->fileSortMode(), FileSortMode::manual);
}

TEST_F(NoteStoreTest, ReorderInARootFolderStoresTheItemAlone)
{
    vault.file(QStringLiteral("a.md"), 1);
    vault.file(QStringLiteral("b.md"), 2);
    prefs->setFileSortMode(FileSortMode::manual);
    useTrees();
    const auto store = make();
    // An empty name gives the URL of the vault's root. Here the displayed order is not copied into
    // the list as it is for a subfolder: a.md is stored alone, and b.md, which the list does not
    // name, follows it in the tree.
    store->reorderItem(vault.url(QStringLiteral("a.md")), vault.url(QStringLiteral("b.md")), vault.url(QString()));
    EXPECT_EQ(prefs->manualOrders().value(vault.root()), QStringList({"a.md"}));
    EXPECT_EQ(fileNames(store->tree()), QStringList({"a.md", "b.md"}));

    const auto orphan = make(0, false);
    // Without preferences there is nowhere to store an order, so the call must leave the existing
    // list untouched.
    orphan->reorderItem(vault.url(QStringLiteral("b.md")), std::nullopt, vault.url(QString()));
    EXPECT_EQ(prefs->manualOrders().value(vault.root()), QStringList({"a.md"}));
}

// ---- The open note

TEST_F(NoteStoreTest, EditsOfTheOpenNoteAreSharedAnnouncedAndSaved)
{
    vault.file(QStringLiteral("Plan.md"));
    const QUrl note = vault.url(QStringLiteral("Plan.md"));
    useTrees();
    const auto store = make();
    NoteStoreTestAccess::open(*store, note);
    EXPECT_EQ(store->preview(note), QStringLiteral("text")); // now cached
    QSignalSpy content(store.get(), &NoteStore::editingContentChanged);

    store->updateContent(QStringLiteral("typed"));
    EXPECT_EQ(content.size(), 1);
    EXPECT_EQ(store->editingContent(), QStringLiteral("typed"));
    // The shared document has the typed text before any save, so whoever else holds the document
    // sees it at once.
    EXPECT_EQ(documents.document(note)->text(), QStringLiteral("typed"));
    EXPECT_EQ(NoteStoreTestAccess::saveDelay(*store), std::chrono::milliseconds(500));
    // Writes now and does not wait for the 500 ms delay to run out, so the file can be read on the
    // next line.
    EXPECT_EQ(store->flushSave(), FlushResult::clean);
    EXPECT_EQ(NotesTest::readFile(note.toLocalFile()), "typed");
    EXPECT_EQ(store->preview(note), QStringLiteral("typed")); // the edit dropped the cached one
}

// The conflict-resolution mode comes from the preferences, and is "always ask"
// once they are gone; the store announces what its open note reports.
TEST_F(NoteStoreTest, AConflictFollowsThePreferencesMode)
{
    vault.file(QStringLiteral("Plan.md"));
    const QUrl note = vault.url(QStringLiteral("Plan.md"));
    prefs->setConflictResolutionMode(ConflictResolutionMode::notify);
    for (const bool withPrefs : {true, false}) {
        const auto store = make(0, withPrefs);
        QSignalSpy notices(store.get(), &NoteStore::externalReloadNoticeChanged);
        QSignalSpy conflicts(store.get(), &NoteStore::mergeConflictChanged);
        // Each pass writes the base again, as the store of the pass before may have left something
        // else in the file. Base, typed text and the later outside text all differ, so the check
        // meets changes on both sides.
        SaveTest::writeAsOtherProgram(note.toLocalFile(), "base\n");
        NoteStoreTestAccess::open(*store, note);
        store->updateContent(QStringLiteral("ours\n"));
        SaveTest::writeAsOtherProgram(note.toLocalFile(), "theirs\n");
        NoteStoreTestAccess::checkOpenFile(*store);
        EXPECT_EQ(notices.size(), withPrefs ? 1 : 0);
        // With the notify mode the store settles the conflict itself, keeps the typed text and
        // shows one notice. Without preferences it publishes the conflict and waits for an answer.
        EXPECT_EQ(store->mergeConflict().has_value(), !withPrefs);
        EXPECT_EQ(conflicts.size(), withPrefs ? 1 : 2); // the load clears, the check publishes
        // False takes the other program's text. In the notify pass there is no open conflict, so
        // the same call must leave the typed text alone.
        store->resolveConflict(false);
        EXPECT_EQ(store->editingContent(), withPrefs ? QStringLiteral("ours\n") : QStringLiteral("theirs\n"));
    }
}

// Quitting cannot wait for the user's answer: the note keeps the other
// program's text and the user's goes into a copy beside it, named in the
// failure line, which gives the folder's path once. A second flush writes no
// second copy.
TEST_F(NoteStoreTest, QuittingWithAnUnresolvedConflictKeepsTheLocalTextAsAConflictCopy)
{
    vault.file(QStringLiteral("Plan.md"));
    const QUrl note = vault.url(QStringLiteral("Plan.md"));
    const auto store = make(0, false); // no preferences: the user is asked
    SaveTest::writeAsOtherProgram(note.toLocalFile(), "base\n");
    NoteStoreTestAccess::open(*store, note);
    store->updateContent(QStringLiteral("my words\n"));
    SaveTest::writeAsOtherProgram(note.toLocalFile(), "theirs\n");
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_TRUE(store->mergeConflict());

    // The returned lines name what could not be saved. The note must be listed although its text
    // was rescued, since its own file does not hold the user's words.
    const QStringList failures = store->flushPendingWrites();
    const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("Plan (conflict *).md")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = vault.path(copies.first());
    // The stamp is a date followed by hour and minute, with a dot between the two where a colon
    // would be usual.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Plan \\(conflict \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\)\\.md$"))
                    .match(copies.first())
                    .hasMatch())
        << copies.first().toStdString();
    EXPECT_EQ(NotesTest::readFile(copy), "my words\n");
    EXPECT_EQ(NotesTest::readFile(note.toLocalFile()), "theirs\n");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().toStdString(),
              (note.toLocalFile()
               + QStringLiteral(": not saved, another program changed it and the conflict is unresolved; your version"
                                " is kept beside it in ")
               + copies.first())
                  .toStdString());
    EXPECT_EQ(failures.first().count(vault.root()), 1) << failures.first().toStdString();

    store->flushPendingWrites();
    EXPECT_EQ(QDir(vault.root()).entryList({QStringLiteral("Plan (conflict *).md")}, QDir::Files).size(), 1);
}

// A page may be selected while the store still edits the note behind it:
// the line names the note.
TEST_F(NoteStoreTest, AConflictAtQuitNamesTheNoteWhileAPageIsSelected)
{
    vault.file(QStringLiteral("Plan.md"));
    const QUrl note = vault.url(QStringLiteral("Plan.md"));
    const auto store = make(0, false);
    SaveTest::writeAsOtherProgram(note.toLocalFile(), "base\n");
    store->tabs().openTab(note);
    // A plugin address is not a file. Opening it moves the selection away from the note, whose tab
    // stays open.
    store->tabs().openTab(TabAddress::pluginURL(QStringLiteral("board"), QStringLiteral("Board")));
    ASSERT_TRUE(store->openTabs().contains(note));
    const std::shared_ptr<SharedDocument> document = documents.document(note);
    ASSERT_TRUE(document && document->isManaged());
    // Typed in the shade's editor: a conflict with words typed in another
    // view is settled there at once; only the shade's own edits wait for an answer.
    store->updateContent(QStringLiteral("my words\n"));
    SaveTest::writeAsOtherProgram(note.toLocalFile(), "theirs\n");
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_TRUE(store->mergeConflict());

    const QStringList failures = store->flushPendingWrites();
    ASSERT_EQ(failures.size(), 1);
    // A line built from the selected address would name the page here and not the file that was
    // left unsaved.
    EXPECT_TRUE(failures.first().startsWith(note.toLocalFile() + QStringLiteral(": not saved")))
        << failures.first().toStdString();
}

// No flush before the store goes (a path out of the program that forgot it):
// the pending save is still written.
TEST_F(NoteStoreTest, DestroyingTheStoreWritesThePendingSave)
{
    vault.file(QStringLiteral("Plan.md"));
    const QUrl note = vault.url(QStringLiteral("Plan.md"));
    auto store = make();
    NoteStoreTestAccess::open(*store, note);
    store->updateContent(QStringLiteral("typed just before the end"));
    // Makes sure the text is still waiting; if it were already on disk, the test would prove
    // nothing about the destructor.
    ASSERT_TRUE(NoteStoreTestAccess::hasUnsavedChanges(*store));
    // The destructor has to write before it returns, because the file is read straight after.
    store.reset();
    EXPECT_EQ(NotesTest::readFile(note.toLocalFile()), "typed just before the end");
}

// A save killed half way leaves its staged file; the next start (off the
// window's thread) and every rescan clear those, and nothing else.
TEST_F(NoteStoreTest, StartUpAndRescansRemoveStaleSaveLeftoversOnly)
{
    // Neighbours that resemble a staged file but lack ".mirel-save-" in the name, and so must
    // survive the cleaning.
    vault.files({"Plan.md", "Plan.md.Ab12Cd", ".Plan.md.swp"});
    // The name of a staged file: a dot, the note's name, ".mirel-save-" and six characters.
    vault.file(QStringLiteral(".Plan.md.mirel-save-Ab12Cd"));
    useTrees();
    const auto store = make();
    // The cleaning at start runs in the background and make() does not wait for it, so the test
    // does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(vault.path(QStringLiteral(".Plan.md.mirel-save-Ab12Cd"))); }))
        << "the start left the leftover in the vault";
    vault.file(QStringLiteral("sub/.Later.md.mirel-save-Cd34Ef"));
    store->rescan();
    // No wait here, unlike after the start: a rescan has removed the leftover, in a subfolder too,
    // by the time it returns.
    EXPECT_FALSE(QFile::exists(vault.path(QStringLiteral("sub/.Later.md.mirel-save-Cd34Ef"))));
    for (const char* kept : {"Plan.md", "Plan.md.Ab12Cd", ".Plan.md.swp"})
        EXPECT_TRUE(QFile::exists(vault.path(QString::fromUtf8(kept)))) << kept;
}

// Sticky notes and tabs also save in file trees outside the vault: the staged
// files a killed save left there go at start, and only those.
TEST_F(NoteStoreTest, StartUpRemovesStaleSaveLeftoversInTheTreesOutsideTheVault)
{
    TempVault outside;
    // The last two are near misses: one has too short an ending, the other no leading dot. A
    // looser match on the name would delete a file that may be the user's.
    outside.files({"Sticky.md", ".Sticky.md.swp", ".Sticky.md.mirel-save-x", "Sticky.md.mirel-save-Ab12Cd"});
    outside.file(QStringLiteral(".Sticky.md.mirel-save-Ab12Cd"));
    outside.file(QStringLiteral("deep/.Other.md.mirel-save-Cd34Ef"));
    useTrees({fileTree(outside.root(), QStringLiteral("Elsewhere"))});
    const auto store = make();
    for (const char* left : {".Sticky.md.mirel-save-Ab12Cd", "deep/.Other.md.mirel-save-Cd34Ef"}) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(outside.path(QString::fromUtf8(left))); }))
            << "left over outside the vault: " << left;
    }
    // Looked at only after the waits above; before the cleaning had run, these files would be
    // there in either case.
    for (const char* kept : {"Sticky.md", ".Sticky.md.swp", ".Sticky.md.mirel-save-x", "Sticky.md.mirel-save-Ab12Cd"})
        EXPECT_TRUE(QFile::exists(outside.path(QString::fromUtf8(kept)))) << kept;
}

TEST_F(NoteStoreTest, SavesFeedTheStoresOwnHistories)
{
    useTrees();
    const auto store = make();
    const std::shared_ptr<UserDefaults> suite = UserDefaults::suite(MirelTest::settings(),
                                                                    AppPreferences::defaultSuiteName()).defaults;
    for (const bool on : {true, false}) {
        suite->set(QStringLiteral("revisionHistoryEnabled"), on);
        // Asked for again in each pass, as the recipients are put together from the settings of
        // the moment and the same store must follow the switch.
        const SaveRecipients recipients = NoteStoreTestAccess::saveRecipients(*store);
        // Off is expressed by a null revision store, while the note history goes on being fed
        // either way.
        EXPECT_EQ(recipients.revisionStore, on ? &store->revisionStore() : nullptr);
        EXPECT_EQ(recipients.historyStore, &store->historyStore());
        EXPECT_EQ(recipients.workspaceRoot, vault.root());
        EXPECT_EQ(recipients.fileTrees, prefs->fileTrees());
    }
}

TEST_F(NoteStoreTest, AnUnreadableNoteIsAnnouncedAsReadOnly)
{
    const QString path = vault.path(QStringLiteral("Latin.md"));
    // The byte 0xE9 followed by a line break is not valid UTF-8, so the file cannot be read as
    // text.
    SaveTest::writeAsOtherProgram(path, "caf\xe9\n");
    const auto store = make();
    QSignalSpy readOnly(store.get(), &NoteStore::isReadOnlyChanged);
    QSignalSpy notice(store.get(), &NoteStore::fileErrorNoticeChanged);
    NoteStoreTestAccess::open(*store, QUrl::fromLocalFile(path));
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_EQ(readOnly.size(), 1);
    EXPECT_EQ(notice.size(), 1);
    EXPECT_TRUE(store->fileErrorNotice()->contains(QStringLiteral("Latin.md")));
    // The edit is refused and the content stays empty. Taking it would let a later save replace
    // bytes the store could not read.
    store->updateContent(QStringLiteral("typed"));
    EXPECT_EQ(store->editingContent(), QString());
}

// --- Search, recent notes and the navigator's tracking ----------------------

TEST_F(NoteStoreTest, RecentItemsAreCachedPerScopeUntilTheTreeIsRescanned)
{
    vault.file(QStringLiteral("a.md"), 3);
    vault.file(QStringLiteral("b.md"), 2);
    vault.file(QStringLiteral("c.md"), 1);
    useTrees();
    const auto store = make();
    const auto names = [&store](std::optional<int> scope) {
        QStringList result;
        for (const NoteStore::RecentItem& item : store->recentItems(scope))
            result.append(item.url.fileName());
        return result;
    };
    const QStringList all{"a.md", "b.md", "c.md"};
    EXPECT_EQ(names(std::nullopt), all);
    // The limit changes without a rescan, which tells a kept list from a rebuilt one: only a
    // rebuild can show the new number.
    prefs->setNavigatorFilesPerWorkspace(1);
    EXPECT_EQ(names(std::nullopt), all);                    // the cached list
    EXPECT_EQ(names(0), QStringList{"a.md"});               // another scope rebuilds
    EXPECT_EQ(names(std::nullopt), QStringList{"a.md"});    // and replaces the one entry
    prefs->setNavigatorFilesPerWorkspace(2);
    EXPECT_EQ(names(std::nullopt), QStringList{"a.md"});
    // A rescan drops the kept list, and only now does the limit of 2 set above take effect.
    store->rescan();
    EXPECT_EQ(names(std::nullopt), (QStringList{"a.md", "b.md"}));

    const auto orphan = make(0, false);
    EXPECT_EQ(orphan->recentItems(5).size(), 0);
    // The path is taken from the vault's root and loses its extension: "x/y.md" under the vault
    // becomes "x/y".
    EXPECT_EQ(orphan->relativePath(QUrl::fromLocalFile(orphan->vaultURL().toLocalFile() + QStringLiteral("/x/y.md"))),
              QStringLiteral("x/y"));
}

TEST_F(NoteStoreTest, SearchPublishesResultsAndTheSearchingFlag)
{
    vault.file(QStringLiteral("found.md"));
    useTrees();
    const auto store = make();
    QSignalSpy searching(store.get(), &NoteStore::isSearchingChanged);
    QSignalSpy results(store.get(), &NoteStore::searchResultsChanged);
    // The spaces and capitals are there to show that the query is trimmed and matched without
    // regard to case.
    store->search(QStringLiteral(" FOUND "), std::nullopt);
    EXPECT_TRUE(store->isSearching());
    ASSERT_TRUE(results.wait(10'000));
    EXPECT_FALSE(store->isSearching());
    EXPECT_EQ(fileNames(store->searchResults()), QStringList{"found.md"});
    // A blank query clears the results within the call, so nothing is awaited.
    store->search(QStringLiteral("  "), std::nullopt);
    EXPECT_TRUE(store->searchResults().isEmpty());
    // One signal when the search starts, one when it ends, and one for the blank query, which
    // announces the flag although it was already false.
    EXPECT_EQ(searching.size(), 3);
}

TEST_F(NoteStoreTest, TrackingChangesAreAnnouncedAsPublishedSets)
{
    const auto store = make();
    QSignalSpy previewed(store.get(), &NoteStore::previewedURLsChanged);
    QSignalSpy changed(store.get(), &NoteStore::changedPreviewURLsChanged);
    QSignalSpy autoTracked(store.get(), &NoteStore::autoTrackedURLsChanged);
    const QUrl url = vault.url(QStringLiteral("n.md"));
    // A note tracked automatically enters all three sets at once and counts as changed, because
    // its content has not been shown yet.
    store->navigatorTracking().autoTrackNewURL(url);
    EXPECT_EQ(store->previewedURLs(), QSet<QUrl>{url});
    EXPECT_EQ(store->autoTrackedURLs(), QSet<QUrl>{url});
    EXPECT_EQ(store->changedPreviewURLs(), QSet<QUrl>{url});
    // Showing the content settles the note: it stays in the previewed set and leaves the other
    // two. What is kept of the text is its hash, for comparing later.
    store->navigatorTracking().recordPreviewedContent(url, QStringLiteral("shown"));
    EXPECT_TRUE(store->autoTrackedURLs().isEmpty());
    EXPECT_TRUE(store->changedPreviewURLs().isEmpty());
    EXPECT_EQ(store->navigatorTracking().previewedHashes().value(url), ContentHash::sha256(QStringLiteral("shown")));
    // Only one signal, as recording the content did not alter this set; the set of automatically
    // tracked notes changed twice, once for the entry and once for its removal.
    EXPECT_EQ(previewed.size(), 1);
    EXPECT_EQ(changed.last().at(0).value<QSet<QUrl>>(), QSet<QUrl>());
    EXPECT_EQ(autoTracked.size(), 2);
    store->flushNavigatorTracking();
}

TEST_F(NoteStoreTest, DiffCountsMergeIntoTheCountsWithoutRemovals)
{
    const auto store = make();
    auto backend = std::make_shared<NotesTest::CountingBackend>();
    store->historyStore().setBackend(backend);
    const QUrl kept = vault.url(QStringLiteral("kept.md"));
    const QUrl replaced = vault.url(QStringLiteral("replaced.md"));
    const QUrl added = vault.url(QStringLiteral("added.md"));
    // Only these two are tracked and thus scanned. kept.md has a count but is not tracked, so it
    // shows what a scan does to entries it has no result for.
    for (const QUrl& url : {replaced, added})
        store->navigatorTracking().notePreviewedURL(url);
    // Each note's newest revision lacks lines its file has: three and one.
    NotesTest::writeFile(replaced.toLocalFile(), "a\nb\nc\nd\n");
    NotesTest::writeFile(added.toLocalFile(), "x\ny\n");
    // The keys are made with an empty list of trees because this test configures none; the scan
    // has to arrive at the same keys to find the revisions.
    backend->setCount(NoteHistoryStore::fileKey(replaced.toLocalFile(), {}), 3);
    backend->setText(NoteHistoryStore::fileKey(replaced.toLocalFile(), {}), QStringLiteral("a\n"));
    backend->setCount(NoteHistoryStore::fileKey(added.toLocalFile(), {}), 1);
    backend->setText(NoteHistoryStore::fileKey(added.toLocalFile(), {}), QStringLiteral("x\n"));
    store->setPreviewDiffCounts({{kept, 5}, {replaced, 2}});
    QSignalSpy active(store.get(), &NoteStore::isDiffScanActiveChanged);
    store->changeScans().scanDiffCounts();
    EXPECT_TRUE(store->isDiffScanActive());
    ASSERT_TRUE(QTest::qWaitFor([&store] { return !store->isDiffScanActive(); }, 10'000));
    // The scan's results are laid over the old counts: kept.md stays at 5, replaced.md goes from 2
    // to 3, and added.md comes in with 1.
    EXPECT_EQ(store->previewDiffCounts(), (QHash<QUrl, int>{{kept, 5}, {replaced, 3}, {added, 1}}));
    // Removing a count is left to untracking, since a scan only adds or replaces.
    store->navigatorTracking().untrackURL(replaced);
    EXPECT_EQ(store->previewDiffCounts(), (QHash<QUrl, int>{{kept, 5}, {added, 1}}));
    store->changeScans().cancelDiffScan();
    // The start of the scan, its end, and the cancel, which announces although no scan was
    // running.
    EXPECT_EQ(active.size(), 3);
}

// The list's "±N" and the pane count the same lines of a note, also when the
// count comes from the scan after a restart: a note whose file holds its last
// recorded text counts 0, not its number of revisions.
TEST_F(NoteStoreTest, TheScansCountAfterARestartIsThePanesCount)
{
    auto backend = std::make_shared<NotesTest::CountingBackend>();
    const QUrl edited = vault.url(QStringLiteral("edited.md"));
    const QUrl same = vault.url(QStringLiteral("same.md"));
    NotesTest::writeFile(edited.toLocalFile(), "a\nb\nc\n");
    NotesTest::writeFile(same.toLocalFile(), "same\n");
    const QList<FileTreeConfig> trees = prefs->fileTrees();
    const auto key = [&trees](const QUrl& url) { return NoteHistoryStore::fileKey(url.toLocalFile(), trees); };
    // The newest recorded text has one of the file's three lines, so the count to expect is 2.
    backend->setCount(key(edited), 2);
    backend->setText(key(edited), QStringLiteral("a\n"));
    // One revision, but with the same text as the file. A count of revisions would give 1 here, a
    // count of lines gives 0, so this note tells the two apart.
    backend->setCount(key(same), 1);
    backend->setText(key(same), QStringLiteral("same\n"));

    QHash<QUrl, int> shown;
    {
        // The inner block ends the first store before the second is made, so the second can only
        // know what was written to the settings.
        const auto store = make();
        store->historyStore().setBackend(backend);
        // Declared after the store because its sources refer to the store; in this order the pane
        // is destroyed first.
        PreviewPaneNode pane;
        const PreviewStores stores{std::make_shared<NoteHistoryPreviewSource>(store->historyStore()),
                                   std::make_shared<NoteStorePreviewTracker>(store.get())};
        for (const QUrl& url : {edited, same}) {
            pane.load(url, false, stores, trees);
            ASSERT_TRUE(QTest::qWaitFor([&] { return store->previewDiffCounts().contains(url); }, 10'000));
            shown.insert(url, store->previewDiffCounts().value(url));
        }
        EXPECT_EQ(shown, (QHash<QUrl, int>{{edited, 2}, {same, 0}})) << "the pane counts the added lines";
        // Puts the tracked notes into the settings, where the restarted store looks for them.
        store->flushNavigatorTracking();
    }
    const auto restarted = make();
    restarted->historyStore().setBackend(backend);
    ASSERT_EQ(restarted->previewedURLs(), (QSet<QUrl>{edited, same})) << "tracked across the restart";
    EXPECT_TRUE(restarted->previewDiffCounts().isEmpty()) << "counts are not kept: the scan finds them again";
    restarted->changeScans().scanDiffCounts();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !restarted->isDiffScanActive(); }, 10'000));
    EXPECT_EQ(restarted->previewDiffCounts(), shown);
}

TEST_F(NoteStoreTest, ChangeScanPublishesTheChangedMarks)
{
    vault.file(QStringLiteral("n.md"));
    const auto store = make();
    const QUrl file = vault.url(QStringLiteral("n.md"));
    // The file in the vault holds other text than this, so the scan must find that the note has
    // changed since it was shown.
    store->navigatorTracking().recordPreviewedContent(file, QStringLiteral("what was shown"));
    // An old mark for a note that has no file and no recorded content. The scan publishes a whole
    // new set and does not add to the old one, so this mark has to be gone at the end.
    store->navigatorTracking().markPreviewChanged(vault.url(QStringLiteral("other.md")));
    bool completed = false;
    // The callback comes after the result is published, so the set can be compared as soon as it
    // has run.
    store->changeScans().scanPreviewChanges({}, [&completed] { completed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&completed] { return completed; }, 10'000));
    EXPECT_EQ(store->changedPreviewURLs(), QSet<QUrl>{file});
}

} // namespace
