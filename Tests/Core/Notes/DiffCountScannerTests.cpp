#include "MirelNotesCore/Notes/DiffCountScanner.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "Support/Settle.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using NotesTest::CountingBackend;
using NotesTest::logLines;

class DiffCountScannerTest : public ::testing::Test {
protected:
    std::shared_ptr<CountingBackend> backend = std::make_shared<CountingBackend>();
    QList<bool> activity;
    QList<QHash<QUrl, int>> merges;
    DiffCountScanner scanner{DiffCountScanner::Callbacks{[this](bool active) { activity.append(active); },
                                                         [this](const QHash<QUrl, int>& counts) { merges.append(counts); }}};
    const QUrl a = fileUrl(QStringLiteral("/notes/a.md"));
    const QUrl b = fileUrl(QStringLiteral("/notes/b.md"));
    const QUrl c = fileUrl(QStringLiteral("/notes/c.md"));

    void setCount(const QUrl& file, int count)
    {
        backend->setCount(NoteHistoryStore::fileKey(file.toLocalFile(), {}), count);
    }
    static void settle() { MirelTest::settle({.turns = 1, .waitForWorkers = true}); }
};

TEST_F(DiffCountScannerTest, CountsRevisionsOfFilesThatHaveAny)
{
    setCount(a, 3);
    setCount(b, 0);
    setCount(c, 1);
    scanner.scan({a, b, c}, backend, {});
    EXPECT_EQ(activity, QList<bool>{true});
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: scanning 3 files (gen=1)")).size(), 1);
    settle();
    EXPECT_EQ(merges, (QList<QHash<QUrl, int>>{{{a, 3}, {c, 1}}}));
    EXPECT_EQ(activity, (QList<bool>{true, false}));
    const QStringList done = logLines(QStringLiteral("scanDiffCounts: done gen=1 — 2 counts ("));
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0].endsWith(QStringLiteral("ms)")));
}

TEST_F(DiffCountScannerTest, NoBackendOrAnUnavailableOneCountsNothingButCompletes)
{
    setCount(a, 3);
    backend->available = false;
    scanner.scan({a}, backend, {});
    settle();
    scanner.scan({a}, nullptr, {});
    settle();
    EXPECT_EQ(merges, (QList<QHash<QUrl, int>>{{}, {}}));
    EXPECT_EQ(activity, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: done")).size(), 2);
}

TEST_F(DiffCountScannerTest, ANewerScanSupersedesARunningOne)
{
    setCount(a, 1);
    setCount(b, 2);
    backend->hold();
    scanner.scan({a, b}, backend, {});
    backend->waitForHeldCall();
    scanner.scan({b}, backend, {});
    backend->release();
    settle();
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: gen=1 superseded, aborting")).size(), 1);
    EXPECT_EQ(merges, (QList<QHash<QUrl, int>>{{{b, 2}}}));
    EXPECT_EQ(activity.last(), false);
}

TEST_F(DiffCountScannerTest, AnEmptyScanLogsNothingButStopsARunningOne)
{
    setCount(a, 1);
    backend->hold();
    scanner.scan({a, b}, backend, {});
    backend->waitForHeldCall();
    scanner.scan({}, backend, {});
    EXPECT_EQ(activity, QList<bool>{true});
    backend->release();
    settle();
    EXPECT_TRUE(merges.isEmpty());
    EXPECT_EQ(activity, (QList<bool>{true, false}));
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: scanning")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: gen=1 superseded")).size(), 1);
}

TEST_F(DiffCountScannerTest, CancelStopsTheScanAndClearsTheFlagEvenWhenIdle)
{
    scanner.cancel();
    EXPECT_EQ(activity, QList<bool>{false});
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: cancelled")).size(), 1);

    setCount(a, 1);
    backend->hold();
    scanner.scan({a}, backend, {});
    backend->waitForHeldCall();
    scanner.cancel();
    backend->release();
    settle();
    EXPECT_TRUE(merges.isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: gen=2 superseded")).size(), 0); // stopped after its last file
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: done")).size(), 0);
}

TEST(DiffCountScannerLifetimeTest, AScanOutlivingItsScannerPublishesNothing)
{
    auto backend = std::make_shared<CountingBackend>();
    backend->hold();
    int merged = 0;
    {
        DiffCountScanner scanner{{[](bool) {}, [&merged](const QHash<QUrl, int>&) { ++merged; }}};
        scanner.scan({fileUrl(QStringLiteral("/a.md")), fileUrl(QStringLiteral("/b.md"))}, backend, {});
        backend->waitForHeldCall();
    }
    backend->release();
    MirelTest::settle({.turns = 1, .waitForWorkers = true});
    EXPECT_EQ(merged, 0);
}

} // namespace
