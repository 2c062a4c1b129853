/*
 * Runs the watcher against a real temporary folder and checks that bursts are merged, that
 * restarts don't double the reports and that unusable folders are passed over. Reports arrive
 * through the event loop, so the tests wait with QTest functions, which keep it running.
 */
#include "MirelNotesCore/Navigator/FolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Member order matters: the watcher needs the folder's path when it is built, and being last it is
// destroyed first, before the list its callback appends to.
class FolderWatcherTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QList<QStringList> reports;
    FolderWatcher watcher{{folder.path()}, [this](const QStringList& paths) { reports.append(paths); }};

    void SetUp() override
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("sub/deeper")));
        // Shortened so that the 300 ms waits below cover several delays.
        watcher.setCoalescingDelayForTesting(100ms);
    }

    void write(const QString& relative)
    {
        QFile file(folder.filePath(relative));
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("x");
    }
};

TEST_F(FolderWatcherTest, ReportsTheFolderOfABurstOnce)
{
    write(QStringLiteral("sub/before.md")); // before start: never reported
    watcher.start();
    // Folders further down are picked up by a walk that outlasts start(), so a write made before
    // it ends could go unseen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.isWalking(); }, 5000)) << "the folders below were not watched";
    write(QStringLiteral("sub/deeper/a.md"));
    write(QStringLiteral("sub/deeper/b.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 5000));
    // Leaves time for a second report to arrive, so that the count of one means something.
    QTest::qWait(300);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first(), QStringList{QDir::cleanPath(folder.filePath(QStringLiteral("sub/deeper")))});
}

// A second start() must not add a second set of watches, which would report the same write twice.
TEST_F(FolderWatcherTest, RestartingKeepsOneSetOfWatches)
{
    watcher.start();
    watcher.start();
    write(QStringLiteral("one.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first(), QStringList{QDir::cleanPath(folder.path())});

    // A write made while stopped gives no report.
    watcher.stop();
    write(QStringLiteral("two.md"));
    QTest::qWait(300);
    EXPECT_EQ(reports.size(), 1);
    watcher.start(); // the same folders again
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.isWalking(); }, 5000)) << "the folders below were not watched";
    write(QStringLiteral("sub/three.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 5000));
}

// The missing folder doesn't keep the existing one from being watched. With no folders at all,
// start() leaves the watcher not running.
TEST(FolderWatcher, AFolderThatCannotBeWatchedIsSkipped)
{
    QTemporaryDir folder;
    int calls = 0;
    FolderWatcher watcher({folder.filePath(QStringLiteral("missing")), folder.path()}, [&](const QStringList&) { ++calls; });
    watcher.start();
    EXPECT_TRUE(watcher.isRunning());
    FolderWatcher none({}, [&](const QStringList&) { ++calls; });
    none.start();
    EXPECT_FALSE(none.isRunning());
}

} // namespace
