#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

using namespace std::chrono_literals;

namespace {

constexpr int deadlineMs = 5000;

// Long enough that every event of a test's burst is read before the batch closes.
constexpr std::chrono::milliseconds delay = 150ms;

void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The open inotify descriptors of this process.
int inotifyDescriptorCount()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(entry)).contains(QLatin1String("inotify")))
            ++count;
    }
    return count;
}

QByteArray overflowRecord()
{
    inotify_event event{};
    event.wd = -1;
    event.mask = IN_Q_OVERFLOW;
    return QByteArray(reinterpret_cast<const char*>(&event), sizeof event);
}

class DirectoryWatcherTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return root.filePath(relative); }

    // The next batch, which must come before the deadline.
    QStringList nextBatch()
    {
        if (spy.isEmpty() && !spy.wait(deadlineMs)) {
            ADD_FAILURE() << "no batch before the deadline";
            return {};
        }
        const QList<QVariant> batch = spy.takeFirst();
        lastEverything = batch.at(1).toBool();
        return batch.at(0).toStringList();
    }
    // Waits for batches until one names `path`; the batches seen, that one last.
    QList<QStringList> batchesUntil(const QString& changed)
    {
        QList<QStringList> batches;
        while (!HasFailure()) {
            batches.append(nextBatch());
            if (batches.last().contains(changed))
                break;
        }
        return batches;
    }

    // Starts watching the tree and waits until every folder below is watched.
    void startRecursive(const QString& folder)
    {
        ASSERT_TRUE(watcher.startRecursive(folder)) << folder.toStdString();
        ASSERT_TRUE(waitUntil([this] { return !watcher.isWalking(); })) << "the walk below the root did not end";
    }

    QTemporaryDir root;
    DirectoryWatcher watcher{delay};
    QSignalSpy spy{&watcher, &DirectoryWatcher::changed};
    bool lastEverything = false; // the flag of the batch nextBatch() returned last
};

TEST_F(DirectoryWatcherTest, SingleFolderReportsAWriteInPlaceOfAWatchedName)
{
    writeFile(path(QStringLiteral("note.md")), "old");
    ASSERT_TRUE(watcher.startSingleFolder(root.path(), {QStringLiteral("note.md")}));

    writeFile(path(QStringLiteral("other.md")), "not watched");
    writeFile(path(QStringLiteral("note.md")), " appended", QIODevice::Append);

    EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("note.md"))});
    EXPECT_FALSE(lastEverything);
}

TEST_F(DirectoryWatcherTest, SingleFolderSeesAnAtomicReplaceAtOnce)
{
    writeFile(path(QStringLiteral("note.md")), "old");
    ASSERT_TRUE(watcher.startSingleFolder(root.path(), {QStringLiteral("note.md")}));

    // Twice: the watch follows the name, not the file the first replace removed.
    for (const QByteArray& text : {QByteArray("first"), QByteArray("second")}) {
        QSaveFile file(path(QStringLiteral("note.md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("note.md"))});
    }
}

TEST_F(DirectoryWatcherTest, SingleFolderWithoutNamesReportsEveryEntryButNotSubfolders)
{
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(watcher.startSingleFolder(root.path()));
    EXPECT_EQ(watcher.watchedFolderCount(), 1);

    writeFile(path(QStringLiteral("sub/deep.md")), "below");
    writeFile(path(QStringLiteral("top.md")), "here");

    EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("top.md"))});
}

TEST_F(DirectoryWatcherTest, RecursiveReportsWritesAndDeletionsBelowTheRoot)
{
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("a/b")));
    writeFile(path(QStringLiteral("a/b/old.md")), "old");
    startRecursive(root.path());
    EXPECT_EQ(watcher.watchedFolderCount(), 3);

    writeFile(path(QStringLiteral("a/b/note.md")), "text");
    EXPECT_EQ(batchesUntil(path(QStringLiteral("a/b/note.md"))).size(), 1);

    ASSERT_TRUE(QFile::remove(path(QStringLiteral("a/b/old.md"))));
    EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("a/b/old.md"))});

    ASSERT_TRUE(QDir(path(QStringLiteral("a/b"))).removeRecursively());
    EXPECT_TRUE(nextBatch().contains(path(QStringLiteral("a/b"))));
    EXPECT_TRUE(waitUntil([this] { return watcher.watchedFolderCount() == 2; }));
}

TEST_F(DirectoryWatcherTest, RecursiveReportsFilesMadeInABrandNewFolder)
{
    startRecursive(root.path());

    // The file is written before the watcher can have seen the folder appear.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("new/deeper")));
    writeFile(path(QStringLiteral("new/deeper/first.md")), "at once");
    batchesUntil(path(QStringLiteral("new/deeper/first.md")));
    EXPECT_EQ(watcher.watchedFolderCount(), 3);

    writeFile(path(QStringLiteral("new/deeper/later.md")), "later");
    batchesUntil(path(QStringLiteral("new/deeper/later.md")));
}

TEST_F(DirectoryWatcherTest, RecursiveFollowsAFolderRenamedInsideTheTree)
{
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("before/inner")));
    startRecursive(root.path());

    ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("before"), QStringLiteral("after")));
    batchesUntil(path(QStringLiteral("after")));
    writeFile(path(QStringLiteral("after/inner/x.md")), "x");

    const QList<QStringList> batches = batchesUntil(path(QStringLiteral("after/inner/x.md")));
    for (const QStringList& batch : batches) {
        EXPECT_FALSE(batch.contains(path(QStringLiteral("before/inner/x.md"))));
    }
    EXPECT_EQ(watcher.watchedFolderCount(), 3);
}

TEST_F(DirectoryWatcherTest, OneBatchPerBurst)
{
    startRecursive(root.path());
    QStringList written;
    for (int i = 0; i < 20; ++i) {
        written.append(path(QStringLiteral("note%1.md").arg(i, 2, 10, QLatin1Char('0'))));
        writeFile(written.last(), "burst");
    }

    EXPECT_EQ(nextBatch(), written);
    // Nothing of the burst is left over for a second batch: the next one holds
    // only what came after it.
    writeFile(path(QStringLiteral("after.md")), "later");
    EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("after.md"))});
}

// No test can make the kernel's queue overflow (it holds 16,384 events by
// default and only root may shrink it system-wide), so the overflow record is
// handed to the event handler directly.
TEST_F(DirectoryWatcherTest, OverflowReportsEverythingAndWatchesFoldersMadeMeanwhile)
{
    startRecursive(root.path());
    // Events lost in the overflow: this folder's creation goes unseen.
    watcher.setAddWatchFunctionForTesting([](int, const char*, std::uint32_t) {
        errno = ENOMEM;
        return -1;
    });
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("unseen")));
    batchesUntil(path(QStringLiteral("unseen")));
    ASSERT_EQ(watcher.watchedFolderCount(), 1);
    watcher.setAddWatchFunctionForTesting(&::inotify_add_watch);

    watcher.handleEventsForTesting(overflowRecord());
    EXPECT_EQ(nextBatch(), QStringList());
    EXPECT_TRUE(lastEverything);
    ASSERT_TRUE(waitUntil([this] { return !watcher.isWalking(); })) << "the walk after the overflow did not end";
    EXPECT_EQ(watcher.watchedFolderCount(), 2);

    writeFile(path(QStringLiteral("unseen/now-seen.md")), "x");
    EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("unseen/now-seen.md"))});
    EXPECT_FALSE(lastEverything);
}

// No test should exhaust the system's real limit (other programs share it), so
// inotify_add_watch is replaced by one that runs out after two watches.
TEST_F(DirectoryWatcherTest, WatchLimitIsLoggedOnceAndReported)
{
    LogStore::shared().clear();
    for (const char* folder : {"a", "b", "c"}) {
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromUtf8(folder)));
    }
    int left = 2;
    watcher.setAddWatchFunctionForTesting([&left](int descriptor, const char* path, std::uint32_t mask) {
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        --left;
        return ::inotify_add_watch(descriptor, path, mask);
    });
    QSignalSpy limitSpy(&watcher, &DirectoryWatcher::watchLimitReached);

    startRecursive(root.path());
    EXPECT_TRUE(watcher.isWatchLimitReached());
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
    ASSERT_TRUE(waitUntil([&limitSpy] { return limitSpy.size() == 1; })) << "no watchLimitReached";

    // More folders that cannot be watched, even the root at a new start, add no
    // second log line; the new start reports the limit again.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("d")));
    batchesUntil(path(QStringLiteral("d")));
    EXPECT_FALSE(watcher.startRecursive(root.path()));
    EXPECT_TRUE(watcher.isWatchLimitReached());
    EXPECT_TRUE(waitUntil([&limitSpy] { return limitSpy.size() == 2; }));

    const QList<LogEntry> entries = LogStore::shared().entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.at(0).message.contains(QLatin1String("max_user_watches")));
    EXPECT_EQ(entries.at(0).category, QStringLiteral("fileIO"));
    EXPECT_EQ(entries.at(0).level, LogEntry::Level::warning);
}

// As the folder walks do, only real folders are watched: a link to a folder
// (to "/", into a loop, out of the tree) is reported but never entered.
TEST_F(DirectoryWatcherTest, LinkedFoldersAreReportedButNeverEntered)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("a")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), path(QStringLiteral("to-system-root"))));
    ASSERT_TRUE(QFile::link(root.path(), path(QStringLiteral("a/to-root"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("a")), path(QStringLiteral("a/to-self"))));
    ASSERT_TRUE(QFile::link(outside.path(), path(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(root.path(), outside.filePath(QStringLiteral("back"))));

    startRecursive(root.path());
    EXPECT_EQ(watcher.watchedFolderCount(), 2); // the root and a

    writeFile(outside.filePath(QStringLiteral("y.md")), "not in the tree");
    writeFile(path(QStringLiteral("a/x.md")), "x");
    EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("a/x.md"))});

    // A link made while watching is reported, and not entered either.
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), path(QStringLiteral("a/late-link"))));
    batchesUntil(path(QStringLiteral("a/late-link")));
    ASSERT_TRUE(waitUntil([this] { return !watcher.isWalking(); }));
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
}

// A tree that is the system's process tree is watched at its root alone
// (logged once), and a pipe in a tree is listed, never waited on.
TEST_F(DirectoryWatcherTest, HostileTreesAreWatchedWithoutHangingOrFlooding)
{
    LogStore::shared().clear();
    for (int start = 0; start < 2; ++start)
        startRecursive(QStringLiteral("/proc"));
    EXPECT_EQ(watcher.watchedFolderCount(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(LogStore::shared().entries().size(), 1);

    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("sub")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("sub/pipe.md"))).constData(), 0600), 0);
    startRecursive(root.path());
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
    writeFile(path(QStringLiteral("sub/n.md")), "n");
    EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("sub/n.md"))});
}

// A tree rooted at a link is watched where the link leads, under its own path.
TEST_F(DirectoryWatcherTest, ARootThatIsALinkIsFollowed)
{
    QTemporaryDir target;
    ASSERT_TRUE(QDir(target.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(target.path(), path(QStringLiteral("tree"))));

    startRecursive(path(QStringLiteral("tree")));
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
    writeFile(target.filePath(QStringLiteral("sub/n.md")), "n");
    EXPECT_EQ(nextBatch(), QStringList{path(QStringLiteral("tree/sub/n.md"))});
}

// A root removed (or moved away) and made again is watched again, folders
// below it included, and what it holds then is reported.
TEST_F(DirectoryWatcherTest, ARootThatGoesAwayIsWatchedAgainWhenItComesBack)
{
    const QString tree = path(QStringLiteral("tree"));
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved away" : "removed");
        ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/sub")));
        startRecursive(tree);
        spy.clear();

        if (moved)
            ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("tree"), QStringLiteral("tree-old")));
        else
            ASSERT_TRUE(QDir(tree).removeRecursively());
        ASSERT_TRUE(waitUntil([this] { return watcher.isWaitingForRoot(); })) << "the root's going was not seen";
        EXPECT_EQ(watcher.watchedFolderCount(), 0);
        if (moved) // its new place is no longer watched under the old path
            writeFile(path(QStringLiteral("tree-old/sub/unseen.md")), "x");

        ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/sub")));
        writeFile(tree + QStringLiteral("/sub/back.md"), "back");
        const QList<QStringList> batches = batchesUntil(tree + QStringLiteral("/sub/back.md"));
        for (const QStringList& batch : batches)
            EXPECT_FALSE(batch.contains(tree + QStringLiteral("/sub/unseen.md")));
        ASSERT_TRUE(waitUntil([this] { return !watcher.isWalking(); }));
        EXPECT_FALSE(watcher.isWaitingForRoot());
        EXPECT_EQ(watcher.watchedFolderCount(), 2);

        writeFile(tree + QStringLiteral("/sub/later.md"), "later");
        batchesUntil(tree + QStringLiteral("/sub/later.md"));
        watcher.stop();
        ASSERT_TRUE(QDir(tree).removeRecursively());
    }
}

TEST_F(DirectoryWatcherTest, StopAndDestructionReleaseTheDescriptor)
{
    const int before = inotifyDescriptorCount();
    startRecursive(root.path());
    EXPECT_EQ(inotifyDescriptorCount(), before + 1);
    watcher.stop();
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_EQ(watcher.watchedFolderCount(), 0);
    EXPECT_EQ(inotifyDescriptorCount(), before);

    {
        DirectoryWatcher other(delay);
        ASSERT_TRUE(other.startSingleFolder(root.path()));
        EXPECT_EQ(inotifyDescriptorCount(), before + 1);
    }
    EXPECT_EQ(inotifyDescriptorCount(), before);
}

TEST_F(DirectoryWatcherTest, RefusesWhatIsNoFolder)
{
    writeFile(path(QStringLiteral("file.md")), "x");
    EXPECT_FALSE(watcher.startRecursive(path(QStringLiteral("missing"))));
    EXPECT_FALSE(watcher.startSingleFolder(path(QStringLiteral("file.md"))));
    EXPECT_FALSE(watcher.isWatching());
}

} // namespace
