#include "MirelNotesCore/Platform/FolderWatchHub.h"
#include "MirelNotesCore/Platform/DirectoryWatcher.h"

#include "Support/InotifyWatches.h"
#include "Support/TempVault.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr int waitMs = 10'000;

QByteArray lostEventsRecord()
{
    inotify_event event{};
    event.wd = -1;
    event.mask = IN_Q_OVERFLOW;
    return QByteArray(reinterpret_cast<const char*>(&event), sizeof event);
}

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// What one follower was handed.
struct Heard {
    QStringList paths;
    int lostBatches = 0;
};

// A tree of four folders (the root, a, a/b, c) and a second tree of two
// outside it, followed through one hub.
class FolderWatchHubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.folder(QStringLiteral("a/b"));
        tree.folder(QStringLiteral("c"));
        other.folder(QStringLiteral("d"));
        before = MirelTest::inotifyWatchCount();
    }

    // Follows the folder, keeping what it hears in the returned record.
    std::shared_ptr<Heard> follow(const QString& folder, int* id = nullptr)
    {
        auto heard = std::make_shared<Heard>();
        const int given = hub.follow(folder, &receiver, [heard](const QStringList& paths, bool everything) {
            heard->paths.append(paths);
            heard->lostBatches += everything ? 1 : 0;
        });
        if (id)
            *id = given;
        return heard;
    }

    bool settled() { return QTest::qWaitFor([this] { return !hub.isWalking(); }, waitMs); }
    int watchesAdded() const { return MirelTest::inotifyWatchCount() - before; }

    TempVault tree;
    TempVault other;
    QObject receiver;
    FolderWatchHub hub{20ms};
    int before = 0;
};

// However the followed folders overlap (the same folder twice, its path
// written another way, a folder below another, a link naming it), each real
// folder is watched once, and a change reaches every follower whose folder
// holds it, under the path that follower gave.
TEST_F(FolderWatchHubTest, OverlappingFollowersShareOneWatchPerFolder)
{
    TempVault links;
    const QString link = links.path(QStringLiteral("tree-link"));
    ASSERT_TRUE(QFile::link(tree.root(), link));
    const std::shared_ptr<Heard> whole = follow(tree.root());
    const std::shared_ptr<Heard> again = follow(tree.root() + QStringLiteral("/"));
    const std::shared_ptr<Heard> below = follow(tree.path(QStringLiteral("a")));
    const std::shared_ptr<Heard> linked = follow(link);
    const std::shared_ptr<Heard> elsewhere = follow(other.root());
    ASSERT_TRUE(settled());
    EXPECT_EQ(watchesAdded(), 4 + 2) << "each real folder once";
    EXPECT_EQ(hub.watchedFolderCount(), 4 + 2);

    writeFile(tree.path(QStringLiteral("a/b/new.md")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !linked->paths.isEmpty(); }, waitMs));
    const QStringList made{tree.path(QStringLiteral("a/b/new.md"))};
    EXPECT_EQ(whole->paths, made);
    EXPECT_EQ(again->paths, made);
    EXPECT_EQ(below->paths, made);
    EXPECT_EQ(linked->paths, QStringList{link + QStringLiteral("/a/b/new.md")});
    EXPECT_TRUE(elsewhere->paths.isEmpty());

    whole->paths.clear();
    below->paths.clear();
    writeFile(tree.path(QStringLiteral("c/other.md")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !whole->paths.isEmpty(); }, waitMs));
    EXPECT_TRUE(below->paths.isEmpty()) << "a change beside a follower's folder is not its";
}

// Lost events in a shared watch reach every follower it serves, and only those.
TEST_F(FolderWatchHubTest, LostEventsReachEveryFollowerOfTheWatch)
{
    const std::shared_ptr<Heard> first = follow(tree.root());
    const std::shared_ptr<Heard> second = follow(tree.root());
    const std::shared_ptr<Heard> below = follow(tree.path(QStringLiteral("a/b")));
    const std::shared_ptr<Heard> elsewhere = follow(other.root());
    ASSERT_TRUE(settled());
    hub.watcherFor(tree.root())->handleEventsForTesting(lostEventsRecord());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->lostBatches == 1; }, waitMs));
    EXPECT_EQ(second->lostBatches, 1);
    EXPECT_EQ(below->lostBatches, 1);
    EXPECT_EQ(elsewhere->lostBatches, 0);
}

// A follower let go of leaves the others watched: the folder below a tree
// whose follower went gets a watch of its own, and the last follower's
// going releases every watch.
TEST_F(FolderWatchHubTest, LettingGoKeepsWhatOthersStillFollow)
{
    int wholeId = 0;
    int belowId = 0;
    follow(tree.root(), &wholeId);
    const std::shared_ptr<Heard> below = follow(tree.path(QStringLiteral("a")), &belowId);
    ASSERT_TRUE(settled());
    ASSERT_EQ(watchesAdded(), 4);

    hub.unfollow(wholeId);
    ASSERT_TRUE(settled());
    EXPECT_EQ(watchesAdded(), 2) << "a and a/b";
    writeFile(tree.path(QStringLiteral("a/b/later.md")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !below->paths.isEmpty(); }, waitMs));
    EXPECT_EQ(below->paths, QStringList{tree.path(QStringLiteral("a/b/later.md"))});

    hub.unfollow(belowId);
    EXPECT_EQ(watchesAdded(), 0);
    EXPECT_EQ(hub.watcherFor(tree.path(QStringLiteral("a"))), nullptr);
}

// A folder above a follower's folder that moves away takes the follower's
// folder with it: the follower hears its own folder named.
TEST_F(FolderWatchHubTest, AFolderAboveMovedAwayNamesTheFollowersFolder)
{
    follow(tree.root());
    const std::shared_ptr<Heard> below = follow(tree.path(QStringLiteral("a/b")));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(QDir().rename(tree.path(QStringLiteral("a")), tree.path(QStringLiteral("moved"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !below->paths.isEmpty(); }, waitMs));
    EXPECT_EQ(below->paths, QStringList{tree.path(QStringLiteral("a/b"))});
}

} // namespace
