#include "MirelNotesCore/Notes/ParallelFolderWalk.h"

#include "Support/TempVault.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace {

// Every file the parallel walk visits, relative to the root, in place order.
QStringList visitedInPlaceOrder(const TempVault& vault, const std::atomic<bool>* cancelled = nullptr)
{
    std::mutex mutex;
    std::map<ParallelFolderWalk::Place, QString> visited;
    const bool opened = ParallelFolderWalk::forEachFile(
        vault.root(),
        [&](const FolderWalker::Entry& entry, const ParallelFolderWalk::Place& place) {
            std::lock_guard lock(mutex);
            EXPECT_TRUE(visited.emplace(place, entry.path.mid(vault.root().size() + 1)).second) << "places are unique";
        },
        cancelled);
    EXPECT_TRUE(opened);
    QStringList paths;
    for (const auto& [place, path] : visited)
        paths.append(path);
    return paths;
}

// The files a single walk visits, in its order.
QStringList walkedFiles(const TempVault& vault)
{
    QStringList paths;
    FolderWalker::forEach(vault.root(), FolderWalker::Dates::skip, [&](const FolderWalker::Entry& entry) {
        if (!entry.isDirectory)
            paths.append(entry.path.mid(vault.root().size() + 1));
        return true;
    });
    return paths;
}

TEST(ParallelFolderWalk, VisitsEveryFileOnceAndPlacesGiveTheSingleWalksOrder)
{
    TempVault vault;
    for (int area = 0; area < 6; ++area) {
        for (int topic = 0; topic < 8; ++topic) {
            for (int note = 0; note < 12; ++note)
                vault.file(QStringLiteral("area%1/topic%2/n%3.md").arg(area).arg(topic).arg(note));
            vault.file(QStringLiteral("area%1/topic%2/deep/er/last.png").arg(area).arg(topic));
        }
        vault.file(QStringLiteral("area%1/top.md").arg(area));
    }
    vault.folder(QStringLiteral("empty/too"));
    vault.file(QStringLiteral(".hidden/skipped.md"));
    const QStringList single = walkedFiles(vault);
    ASSERT_EQ(single.size(), 6 * 8 * 13 + 6);
    EXPECT_EQ(visitedInPlaceOrder(vault), single);
}

TEST(ParallelFolderWalk, LinksFollowTheWalkersRules)
{
    TempVault vault;
    vault.file(QStringLiteral("a/x.md"));
    vault.file(QStringLiteral("b/y.md"));
    vault.link(QStringLiteral("a/toB"), QStringLiteral("../b"));
    vault.link(QStringLiteral("b/toA"), QStringLiteral("../a"));
    vault.link(QStringLiteral("a/loop"), QStringLiteral(".."));
    QStringList paths = visitedInPlaceOrder(vault);
    paths.sort();
    // Each folder at its own place and once more through one link; loops end.
    EXPECT_EQ(paths, QStringList({"a/toB/y.md", "a/x.md", "b/toA/x.md", "b/y.md"}));
}

TEST(ParallelFolderWalk, ACancelStopsEveryThreadAfterTheFileInHand)
{
    TempVault vault;
    for (int folder = 0; folder < 20; ++folder) {
        for (int note = 0; note < 20; ++note)
            vault.file(QStringLiteral("f%1/n%2.md").arg(folder).arg(note));
    }
    std::atomic<bool> cancelled{false};
    std::atomic<int> visits{0};
    ParallelFolderWalk::forEachFile(
        vault.root(),
        [&](const FolderWalker::Entry&, const ParallelFolderWalk::Place&) {
            ++visits;
            cancelled = true;
        },
        &cancelled);
    EXPECT_GE(visits.load(), 1);
    EXPECT_LE(visits.load(), std::max(2, QThread::idealThreadCount())) << "at most one file per thread";

    // Already set: nothing at all.
    EXPECT_TRUE(visitedInPlaceOrder(vault, &cancelled).isEmpty());
}

TEST(ParallelFolderWalk, AMissingRootOrAFileIsNoWalk)
{
    TempVault vault;
    vault.file(QStringLiteral("note.md"));
    int visits = 0;
    const auto count = [&visits](const FolderWalker::Entry&, const ParallelFolderWalk::Place&) { ++visits; };
    EXPECT_FALSE(ParallelFolderWalk::forEachFile(vault.path(QStringLiteral("missing")), count));
    EXPECT_FALSE(ParallelFolderWalk::forEachFile(vault.path(QStringLiteral("note.md")), count));
    EXPECT_EQ(visits, 0);
}

} // namespace
