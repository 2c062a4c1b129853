/*
 * Exercises rescans of the configured file trees: which trees a set of changed paths selects, how
 * scans are timed and logged, and which results reach the callback. Scans run on the global thread
 * pool and their results come back through the event loop, so the tests spin it before looking at
 * what was applied. Injected clocks give exact durations, and clocks that block on a semaphore
 * hold a scan at a known point, which fixes the order between threads without sleeps.
 */
#include "MirelNotesCore/Notes/FileTreeRescanner.h"
#include "MirelNotesCore/Notes/FolderWalker.h"

#include "NotesTestSupport.h"
#include "Support/TempVault.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using NotesTest::fileNames;
using NotesTest::fileTree;
using NotesTest::logLines;

TEST(FileTreeRescannerTest, TreesAreSelectedByPlainPrefix)
{
    const QList<FileTreeConfig> trees{fileTree("/a"), fileTree("/notes"), fileTree("/b/")};
    struct Case {
        const char* label;
        QStringList changed;
        QStringList roots;
    };
    // A changed path selects a tree when it starts with the root's text as written. So
    // "/notes-old/z.md" selects "/notes", while "/b" misses "/b/" because it is shorter than the
    // root. The result follows the order of the trees, not of the changed paths.
    const QList<Case> cases{
        {"no paths: every tree", {}, {"/a", "/notes", "/b/"}},
        {"two paths under one tree select it once", {"/a/x.md", "/a/sub/y.md"}, {"/a"}},
        {"no separator test", {"/notes-old/z.md"}, {"/notes"}},
        {"a root with its final slash", {"/b/c.md"}, {"/b/"}},
        {"the bare root without its final slash", {"/b"}, {}},
        {"outside every tree", {"/elsewhere/x.md"}, {}},
        {"configuration order", {"/notes/n.md", "/a/x.md"}, {"/a", "/notes"}},
    };
    for (const Case& test : cases) {
        QStringList roots;
        for (const FileTreeConfig& tree : FileTreeRescanner::affectedTrees(trees, test.changed))
            roots.append(tree.rootPath);
        EXPECT_EQ(roots, test.roots) << test.label;
    }
}

// Hands out the given times in turn, from whichever thread asks.
class ScriptedClock {
public:
    explicit ScriptedClock(std::vector<std::chrono::milliseconds> times)
        : m_times(std::move(times))
    {
    }
    FileTreeRescanner::Clock clock()
    {
        // The returned function points back at this object, which must therefore outlive the scans
        // using it. Asking for more readings than were scripted makes at() throw.
        return [this] { return std::chrono::nanoseconds(m_times.at(m_next++)); };
    }

private:
    std::vector<std::chrono::milliseconds> m_times;
    // Atomic because the readings are taken on pool threads while the object belongs to the test's
    // thread.
    std::atomic<std::size_t> m_next = 0;
};

TEST(FileTreeRescannerTest, ScansAreTimedAndOnlySlowOnesLogged)
{
    TempVault vault;
    TempVault fast;
    TempVault slow;
    vault.file(QStringLiteral("v.md"));
    slow.file(QStringLiteral("s.md"));
    using std::chrono::milliseconds;
    // Each scan takes two readings, one at its start and one at its end, and the trees are scanned
    // one after the other. The pairs give 3 ms for the first tree, 16 - 10 = 6 ms for the second
    // and 25 - 20 = 5 ms for the third. Only the second is logged, so 5 ms does not yet count as
    // slow.
    ScriptedClock clock({milliseconds(0), milliseconds(3), milliseconds(10), milliseconds(16), milliseconds(20),
                         milliseconds(25)});
    std::optional<FileTreeRescanner::Result> applied;
    FileTreeRescanner rescanner([&applied](const FileTreeRescanner::Result& result) { applied = result; },
                                clock.clock());
    const QList<FileTreeConfig> trees{fileTree(fast.root(), QStringLiteral("Fast")), fileTree(slow.root()),
                                      fileTree(vault.root() + u'/', QStringLiteral("Vault"))};
    rescanner.rescan(trees, vault.root(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&applied] { return applied.has_value(); }, 5000));

    ASSERT_EQ(applied->scans.size(), 3);
    // Elapsed times are in seconds, hence 0.003 for 3 ms.
    EXPECT_DOUBLE_EQ(applied->scans.at(0).elapsed, 0.003);
    EXPECT_DOUBLE_EQ(applied->scans.at(1).elapsed, 0.006);
    EXPECT_EQ(fileNames(applied->scans.at(1).nodes), QStringList({"s.md"}));
    // The root written with a final "/" is still the vault.
    ASSERT_TRUE(applied->vaultTree);
    EXPECT_EQ(fileNames(*applied->vaultTree), QStringList({"v.md"}));
    EXPECT_EQ(logLines(QStringLiteral("rescanFileTree: ")),
              QStringList({QStringLiteral("rescanFileTree: 6ms — ") + QDir(slow.root()).dirName()}));
}

TEST(FileTreeRescannerTest, NoVaultTreeWhenNoTreeIsRootedThere)
{
    TempVault vault;
    TempVault other;
    std::optional<FileTreeRescanner::Result> applied;
    FileTreeRescanner rescanner([&applied](const FileTreeRescanner::Result& result) { applied = result; });
    rescanner.rescan({fileTree(other.root()), fileTree(QStringLiteral("relative/root"))}, vault.root(),
                     std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&applied] { return applied.has_value(); }, 5000));
    EXPECT_FALSE(applied->vaultTree);
    ASSERT_EQ(applied->scans.size(), 2);
    // A relative root still gets its entry in the scans, with no nodes, so entries keep matching
    // the trees by index.
    EXPECT_TRUE(applied->scans.at(1).nodes.isEmpty());
}

TEST(FileTreeRescannerTest, NothingIsHandedBackOnceTheRescannerIsGone)
{
    TempVault tree;
    // Many folders and several rescans make it likely that work is still queued or running when
    // the rescanner goes.
    for (int i = 0; i < 200; ++i)
        tree.file(QStringLiteral("folder%1/note.md").arg(i));
    bool applied = false;
    auto rescanner = std::make_unique<FileTreeRescanner>([&applied](const FileTreeRescanner::Result&) { applied = true; });
    for (int i = 0; i < 5; ++i)
        rescanner->rescan({fileTree(tree.root())}, tree.root(), std::nullopt);
    rescanner.reset();
    // Both steps are needed before the check: first the workers finish, then whatever they posted
    // to this thread is delivered. Without them a late callback would go unnoticed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(applied);
}

// The quit waits on the thread pool: a rescan of a large tree under way when
// its rescanner goes lists no further folder, instead of walking on to its end.
TEST(FileTreeRescannerTest, AScanUnderWayStopsListingOnceTheRescannerIsGone)
{
    TempVault tree;
    constexpr int folders = 300;
    for (int i = 0; i < folders; ++i)
        tree.folder(QStringLiteral("folder%1").arg(i));
    // The scan's first clock reading, just before it lists, waits until the
    // rescanner is gone.
    QSemaphore scanning;
    QSemaphore gone;
    std::atomic<int> readings{0};
    const FileTreeRescanner::Clock clock = [&] {
        // The postfix increment lets only the very first reading block; later ones return at once.
        if (readings++ == 0) {
            scanning.release();
            gone.acquire();
        }
        return std::chrono::nanoseconds(0);
    };
    auto rescanner = std::make_unique<FileTreeRescanner>([](const FileTreeRescanner::Result&) {}, clock);
    rescanner->rescan({fileTree(tree.root())}, tree.root(), std::nullopt);
    ASSERT_TRUE(scanning.tryAcquire(1, 10000));
    // Taken while the scan is held in its clock, before it has listed anything. The counter is
    // shared by all walks, so the test compares a difference, not a total.
    const qint64 listedBefore = FolderWalker::listingCount();
    // The rescanner must go before the scan is released, or the scan could list folders
    // legitimately. This also relies on the destructor not waiting for the running scan, which is
    // still blocked here.
    rescanner.reset();
    gone.release();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(FolderWalker::listingCount() - listedBefore, 0) << "folders listed after the rescanner went";
}

TEST(FileTreeRescannerTest, AnOlderScanThatEndsLastIsDropped)
{
    TempVault vault;
    vault.file(QStringLiteral("first.md"));
    // The first rescan's second clock reading (the end of its scan) waits
    // until the test lets it go, so the second rescan ends first.
    std::atomic<int> readings{0};
    QSemaphore firstScanned;
    QSemaphore letFirstEnd;
    const FileTreeRescanner::Clock clock = [&] {
        // With one tree per rescan, the first takes readings 0 and 1, and the second starts only
        // after reading 1 has signalled, so it can never be the one that blocks.
        if (readings++ == 1) {
            firstScanned.release();
            letFirstEnd.acquire();
        }
        return std::chrono::nanoseconds(0);
    };
    QList<QStringList> applied;
    FileTreeRescanner rescanner(
        [&applied](const FileTreeRescanner::Result& result) {
            QStringList names = fileNames(*result.vaultTree);
            // Sorted because the test is about which notes were seen, not their order.
            names.sort();
            applied.append(names);
        },
        clock);
    // The held scan occupies one pool thread; with a single thread the second rescan could not
    // start.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));

    rescanner.rescan({fileTree(vault.root())}, vault.root(), std::nullopt);
    ASSERT_TRUE(firstScanned.tryAcquire(1, 5000));
    // Made after the first scan has listed the vault, so the older result knows only first.md and
    // would be recognisable if it were applied.
    vault.file(QStringLiteral("second.md"));
    rescanner.rescan({fileTree(vault.root())}, vault.root(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&applied] { return applied.size() == 1; }, 5000));
    // Now the older scan ends last. Waiting for the pool and then running the event loop gives its
    // result every chance to arrive, so a count still at 1 shows that it was dropped.
    letFirstEnd.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.last(), (QStringList{"first.md", "second.md"}));
}

} // namespace
