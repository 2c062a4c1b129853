#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/HeapTrim.h"

#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

using NotesTest::fileNames;
using NotesTest::fileTree;
using NotesTest::logLines;

// A store over a vault that is also the first file tree, and a second tree
// elsewhere.
class NoteStoreRescanTest : public StoreTestFixture {
protected:
    TempVault work;

    NoteStoreRescanTest()
        : StoreTestFixture(QStringLiteral("notestore.rescan"))
    {
    }

    void SetUp() override
    {
        vault.file(QStringLiteral("a.md"));
        work.file(QStringLiteral("w.md"));
        prefs->setFileTrees({fileTree(vault.root(), QStringLiteral("Vault")), fileTree(work.root())});
        makeStore();
    }

    void rescanFileTreeAndWait(const QStringList& changed)
    {
        QSignalSpy sections(store.get(), &NoteStore::treeSectionsChanged);
        store->rescanFileTree(changed);
        ASSERT_TRUE(sections.wait(5000));
    }

    QStringList sectionNames(int index) const { return fileNames(store->treeSections().at(index).nodes); }
};

// The open note's file is read off this thread: its new text lands once the
// tree and the sections are rebuilt.
TEST_F(NoteStoreRescanTest, AFullRefreshReloadsTheOpenNoteAndRebuildsAndLogsOnce)
{
    store->tabs().openTab(vault.url(QStringLiteral("a.md")));
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("a.md")), "changed elsewhere");
    vault.file(QStringLiteral("b.md"));
    vault.file(QStringLiteral("pics/new.png"));
    work.file(QStringLiteral("w2.md"));
    const qsizetype rescansBefore = logLines(QStringLiteral("rescan: ")).size();

    QStringList steps;
    QObject::connect(store.get(), &NoteStore::editingContentChanged, [&steps] { steps.append(QStringLiteral("note")); });
    QObject::connect(store.get(), &NoteStore::treeChanged, [&steps] { steps.append(QStringLiteral("tree")); });
    QObject::connect(store.get(), &NoteStore::treeSectionsChanged, [&steps] { steps.append(QStringLiteral("sections")); });
    store->rescan();

    ASSERT_TRUE(QTest::qWaitFor([this] { return store->editingContent() == QStringLiteral("changed elsewhere"); }));
    EXPECT_EQ(steps, QStringList({"tree", "sections", "note"}));
    EXPECT_EQ(fileNames(store->tree()), QStringList({"pics", "a.md", "b.md"}));
    EXPECT_EQ(store->imageIndex().value(QStringLiteral("new.png")), vault.url(QStringLiteral("pics/new.png")));
    // The vault's section is renewed by the same walk; the section outside the
    // vault keeps its nodes: its own watcher renews it.
    EXPECT_EQ(sectionNames(0), QStringList({"pics", "a.md", "b.md"}));
    EXPECT_EQ(sectionNames(1), QStringList({"w.md"}));
    const QStringList lines = logLines(QStringLiteral("rescan: "));
    ASSERT_EQ(lines.size(), rescansBefore + 1);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("ms — ") + QDir(vault.root()).dirName()));

    store->rescan(); // nothing changed: logged all the same
    EXPECT_EQ(logLines(QStringLiteral("rescan: ")).size(), rescansBefore + 2);
}

TEST_F(NoteStoreRescanTest, AnEmptyListRescansEveryTreeAndTheVaultTreeReplacesTheStoresTree)
{
    vault.file(QStringLiteral("b.md"));
    vault.file(QStringLiteral("new.png"));
    work.file(QStringLiteral("w2.md"));
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);
    rescanFileTreeAndWait({});
    EXPECT_EQ(trees.size(), 1);
    EXPECT_TRUE(fileNames(store->tree()).contains(QStringLiteral("b.md")));
    EXPECT_EQ(store->imageIndex().value(QStringLiteral("new.png")), vault.url(QStringLiteral("new.png")));
    EXPECT_EQ(sectionNames(0).size(), 3);
    EXPECT_EQ(sectionNames(1).size(), 2);
}

TEST_F(NoteStoreRescanTest, OnlyTheTouchedTreeIsRescannedAndOthersLeaveTheStoresTree)
{
    vault.file(QStringLiteral("b.md"));
    work.file(QStringLiteral("w2.md"));
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);
    rescanFileTreeAndWait({work.path(QStringLiteral("w2.md"))});
    EXPECT_EQ(trees.size(), 0);
    EXPECT_EQ(fileNames(store->tree()), QStringList({"a.md"}));
    EXPECT_EQ(sectionNames(0), QStringList({"a.md"}));
    EXPECT_EQ(sectionNames(1).size(), 2);
}

TEST_F(NoteStoreRescanTest, WithNoTreeTouchedTheSectionsAreStillRebuilt)
{
    work.file(QStringLiteral("w2.md"));
    rescanFileTreeAndWait({QStringLiteral("/elsewhere/x.md")});
    EXPECT_EQ(sectionNames(1), QStringList({"w.md"}));
}

TEST_F(NoteStoreRescanTest, TheImageIndexIsCurrentWhenTheTreeIsAnnounced)
{
    // Views refresh their image index when the tree changes: an index replaced
    // after the announcement left them one rescan behind (an image written into
    // a new subfolder never showed).
    QStringList seen;
    QObject::connect(store.get(), &NoteStore::treeChanged, [&] {
        seen.append(store->imageIndex().value(QStringLiteral("shot.png")).toLocalFile());
    });
    vault.file(QStringLiteral("new/deeper/shot.png"));
    store->rescan();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.last(), vault.path(QStringLiteral("new/deeper/shot.png")));

    vault.file(QStringLiteral("other/shot.png"));
    QFile::remove(vault.path(QStringLiteral("new/deeper/shot.png")));
    rescanFileTreeAndWait({});
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.last(), vault.path(QStringLiteral("other/shot.png")));
}

TEST_F(NoteStoreRescanTest, AtStartUpTheVaultsSectionTakesTheVaultsOwnScan)
{
    vault.file(QStringLiteral("sub/b.md"));
    makeStore();
    ASSERT_EQ(store->treeSections().size(), 2);
    EXPECT_EQ(store->treeSections().at(0).nodes, store->tree());
    // One walk: the section holds the very list the vault's scan made, not an
    // equal one from a second walk.
    EXPECT_EQ(store->treeSections().at(0).nodes.constData(), store->tree().constData());
    EXPECT_EQ(sectionNames(1), QStringList({"w.md"}));
}

// A tree rooted at a folder inside the vault follows every full refresh, with
// the notes' new dates and order; Refresh also renews the trees outside it.
TEST_F(NoteStoreRescanTest, AFullRefreshRenewsTreesInsideTheVaultAndRefreshTheOnesOutside)
{
    vault.file(QStringLiteral("projects/old.md"), 1);
    prefs->setFileTrees(prefs->fileTrees() + QList{fileTree(vault.path(QStringLiteral("projects")))});
    makeStore();
    ASSERT_EQ(sectionNames(2), QStringList({"old.md"}));
    vault.file(QStringLiteral("projects/new.md"), 2);
    work.file(QStringLiteral("w2.md"));
    store->rescan();
    EXPECT_EQ(sectionNames(2), QStringList({"new.md", "old.md"})) << "newest first";
    EXPECT_EQ(sectionNames(1), QStringList({"w.md"}));

    store->refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sectionNames(1).size() == 2; }, 5000));
}

// Over a large vault the walk would hold the window: Refresh hands it to the
// pool and publishes when it lands; a rescan made meanwhile overtakes it.
TEST_F(NoteStoreRescanTest, ARefreshWalksTheVaultInTheBackgroundAndARescanOvertakesIt)
{
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);
    vault.file(QStringLiteral("b.md"));
    store->refresh();
    EXPECT_EQ(trees.size(), 0) << "not inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return trees.size() == 1; }, 5000)) << "the walk lands";
    EXPECT_TRUE(fileNames(store->tree()).contains(QStringLiteral("b.md")));

    store->refresh();
    vault.file(QStringLiteral("c.md"));
    store->rescan();
    ASSERT_EQ(trees.size(), 2);
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_EQ(trees.size(), 2) << "the older walk is dropped";
    EXPECT_TRUE(fileNames(store->tree()).contains(QStringLiteral("c.md")));
}

// The quit waits on the thread pool: a store that goes while a Refresh's
// walk and a rescan of every tree run through a large vault stops them, so
// that they list no further folder (they would list every one of them).
TEST_F(NoteStoreRescanTest, AStoreThatGoesStopsItsWalksAndRescansUnderWay)
{
    constexpr int folders = 1000;
    for (int i = 0; i < folders; ++i)
        vault.folder(QStringLiteral("f%1").arg(i));
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    store->refresh();
    store->rescanFileTree({});
    const qint64 listedBefore = FolderWalker::listingCount();
    store.reset();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_LT(FolderWalker::listingCount() - listedBefore, folders / 10) << "folders listed after the store went";
}

// A walk of the vault builds a whole new tree and frees the one it replaces
// (the navigator asks for one each time it opens): the freed pages go back
// to the system once the tree is published, whether the walk ran in the
// background or not.
TEST_F(NoteStoreRescanTest, AWalkOfTheVaultGivesBackTheTreeItReplaced)
{
    for (const bool inBackground : {true, false}) {
        SCOPED_TRACE(inBackground ? "refresh" : "rescan");
        QSignalSpy trees(store.get(), &NoteStore::treeChanged);
        vault.file(inBackground ? QStringLiteral("b.md") : QStringLiteral("c.md"));
        QThreadPool::globalInstance()->waitForDone();
        const int before = HeapTrim::runs();
        if (inBackground)
            store->refresh();
        else
            store->rescan();
        ASSERT_TRUE(trees.size() == 1 || trees.wait(5000)) << "the walk lands";
        EXPECT_TRUE(QTest::qWaitFor([before] { return HeapTrim::runs() > before; }, 5000));
    }
}

TEST_F(NoteStoreRescanTest, RequestsMadeBeforeTheNextTurnMakeOneRescan)
{
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);
    vault.file(QStringLiteral("b.md"));
    store->requestRescan();
    store->requestRescan();
    store->requestRescan();
    EXPECT_EQ(trees.size(), 0) << "not inside the caller";
    ASSERT_TRUE(trees.wait(5000)) << "the walk lands";
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_EQ(trees.size(), 1);
    EXPECT_TRUE(fileNames(store->tree()).contains(QStringLiteral("b.md")));

    // A direct rescan in between satisfies the pending request.
    store->requestRescan();
    store->rescan();
    EXPECT_EQ(trees.size(), 2);
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_EQ(trees.size(), 2);
}

TEST_F(NoteStoreRescanTest, ARequestPendingWhenTheStoreGoesIsDropped)
{
    const qsizetype rescansBefore = logLines(QStringLiteral("rescan: ")).size();
    store->requestRescan();
    store.reset();
    EXPECT_EQ(logLines(QStringLiteral("rescan: ")).size(), rescansBefore); // the events ran, nothing rescanned
}

} // namespace
