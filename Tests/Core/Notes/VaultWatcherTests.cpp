#include "MirelNotesCore/Notes/VaultWatcher.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "NotesTestSupport.h"
#include "Support/StoreTestFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using NotesTest::fileNames;
using NotesTest::fileTree;
using NotesTest::logLines;

using namespace std::chrono_literals;

// A store over a temporary vault, watched with real inotify.
class VaultWatcherTest : public StoreTestFixture {
protected:
    VaultWatcherTest()
        : StoreTestFixture(QStringLiteral("vaultwatcher"))
    {
    }

    void SetUp() override
    {
        vault.file(QStringLiteral("a.md"));
        prefs->setFileTrees({fileTree(vault.root())});
        makeStore();
    }

    qsizetype rescans() const { return logLines(QStringLiteral("rescan: ")).size(); }

    // Reads whatever inotify holds now and runs what is queued: events that
    // the kernel has not handed over yet would show as a pending batch. The
    // shell commands have finished, so their events are all in the queue.
    static void drain(const VaultWatcher& watcher)
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.hasPendingBatch(); }, 10'000));
        QCoreApplication::processEvents();
    }

    // Another process's shell command, run in the vault.
    void runElsewhere(const QString& command) const
    {
        QProcess shell;
        shell.setWorkingDirectory(vault.root());
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        ASSERT_TRUE(shell.waitForFinished(5000));
        ASSERT_EQ(shell.exitCode(), 0);
    }
};

TEST_F(VaultWatcherTest, ANoteMadeElsewhereInANewFolderAppearsAfterTheDelay)
{
    VaultWatcher watcher(store.get(), folderWatches);
    ASSERT_TRUE(watcher.start(store->vaultURL()));
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);
    runElsewhere(QStringLiteral("mkdir -p projects/new && printf x > projects/new/plan.md"));
    ASSERT_TRUE(trees.wait(5000));
    ASSERT_EQ(fileNames(store->tree()), QStringList({"projects", "a.md"}));
    const FileNode& projects = store->tree().first();
    ASSERT_EQ(fileNames(projects.children), QStringList({"new"}));
    EXPECT_EQ(fileNames(projects.children.first().children), QStringList({"plan.md"}));
}

TEST_F(VaultWatcherTest, EachBatchGivesOneRescanOnALaterTurn)
{
    VaultWatcher watcher(store.get(), folderWatches, 400ms);
    ASSERT_TRUE(watcher.start(store->vaultURL()));
    const qsizetype before = rescans();
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);
    runElsewhere(QStringLiteral("for i in $(seq 1 50); do printf $i > note$i.md; printf x >> a.md; done"));
    ASSERT_TRUE(trees.wait(5000));
    drain(watcher);
    EXPECT_FALSE(watcher.hasPendingBatch());
    EXPECT_EQ(trees.size(), 1);
    EXPECT_EQ(rescans(), before + 1);
    EXPECT_EQ(store->tree().size(), 51);
}

TEST_F(VaultWatcherTest, AHiddenFileStillCounts)
{
    vault.folder(QStringLiteral("sub"));
    VaultWatcher watcher(store.get(), folderWatches, 200ms);
    ASSERT_TRUE(watcher.start(store->vaultURL()));
    // The folders below the root are watched by a walk on another thread: a
    // file written in one before its watch is added is not seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.watcherForTesting().isWalking(); }, 10'000));
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);
    runElsewhere(QStringLiteral("printf x > sub/.hidden"));
    ASSERT_TRUE(trees.wait(5000));
    drain(watcher);
    EXPECT_EQ(trees.size(), 1);
}

TEST_F(VaultWatcherTest, NoRescanOnceTheStoreIsGone)
{
    VaultWatcher watcher(store.get(), folderWatches, 200ms);
    ASSERT_TRUE(watcher.start(store->vaultURL()));
    runElsewhere(QStringLiteral("printf x > b.md"));
    const qsizetype before = rescans();
    store.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.hasPendingBatch(); }, 10'000)); // the write's batch
    drain(watcher);
    EXPECT_EQ(rescans(), before);
    EXPECT_TRUE(watcher.isWatching());
}

TEST_F(VaultWatcherTest, ARemovedVaultGivesOneRescanAndThenQuiet)
{
    vault.file(QStringLiteral("deep/er/note.md"));
    VaultWatcher watcher(store.get(), folderWatches, 200ms);
    ASSERT_TRUE(watcher.start(store->vaultURL()));
    QSignalSpy trees(store.get(), &NoteStore::treeChanged);
    ASSERT_TRUE(QDir(vault.root()).removeRecursively());
    ASSERT_TRUE(trees.wait(5000));
    drain(watcher);
    EXPECT_EQ(trees.size(), 1);
    EXPECT_TRUE(store->tree().isEmpty());
}

TEST_F(VaultWatcherTest, AFolderThatCannotBeWatchedIsRefused)
{
    VaultWatcher watcher(store.get(), folderWatches);
    EXPECT_FALSE(watcher.start(QUrl::fromLocalFile(vault.path(QStringLiteral("missing")))));
    EXPECT_FALSE(watcher.isWatching());
}

} // namespace
