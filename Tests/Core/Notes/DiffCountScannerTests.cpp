#include "MirelNotesCore/Notes/DiffCountScanner.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "Support/Settle.h"

#include <QTemporaryDir>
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
    void setText(const QUrl& file, const QString& text)
    {
        backend->setText(NoteHistoryStore::fileKey(file.toLocalFile(), {}), text);
    }
    static void settle() { MirelTest::settle({.turns = 1, .waitForWorkers = true}); }
};

// A count is the number of lines the preview pane would mark: the newest
// revision against the file, or the last change when the file holds it. A
// file without history gets none.
TEST_F(DiffCountScannerTest, CountsTheLinesThePaneMarksChanged)
{
    QTemporaryDir folder;
    const auto note = [&](const QString& name, const QByteArray& text) {
        NotesTest::writeFile(folder.filePath(name), text);
        return QUrl::fromLocalFile(folder.filePath(name));
    };
    const QUrl edited = note(QStringLiteral("edited.md"), "one\ntwo\nthree\nfour\n");
    const QUrl untouched = note(QStringLiteral("untouched.md"), "same\n");
    const QUrl unrecorded = note(QStringLiteral("unrecorded.md"), "new\n");
    const QUrl unreadable = note(QStringLiteral("unreadable.md"), "text\n");
    setCount(edited, 3);
    setText(edited, QStringLiteral("one\nTWO\nthree\n"));
    setCount(untouched, 1);
    setText(untouched, QStringLiteral("same\n"));
    setCount(unreadable, 2);
    scanner.scan({edited, untouched, unrecorded, unreadable}, backend, {});
    EXPECT_EQ(activity, QList<bool>{true});
    EXPECT_EQ(logLines(QStringLiteral("scanDiffCounts: scanning 4 files (gen=1)")).size(), 1);
    settle();
    // One changed line and one added: two, as the pane's marks count them.
    EXPECT_EQ(merges, (QList<QHash<QUrl, int>>{{{edited, 2}, {untouched, 0}, {unreadable, 0}}}));
    EXPECT_EQ(activity, (QList<bool>{true, false}));
    const QStringList done = logLines(QStringLiteral("scanDiffCounts: done gen=1 — 3 counts ("));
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
    // Only the newer scan's file; with no file to compare, no line changed.
    EXPECT_EQ(merges, (QList<QHash<QUrl, int>>{{{b, 0}}}));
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
