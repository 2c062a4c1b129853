/*
 * Drives a preview pane through loads of real temporary files, with fakes in place of the history,
 * the note tracker and the view. A load reads the file and the revisions in the background,
 * publishes text and marks, and then reports a change count to the tracker, which the tests take
 * as the sign that it is finished. Several tests depend on timing: they hold a load inside the
 * history, or wait past the shortened delays, to see what an unfinished or replaced load leaves
 * behind.
 */
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace std::chrono_literals;

// Each revision's ID is its index in the text list, which is how content() finds the text again.
class FakeHistory : public PreviewHistorySource {
public:
    QList<QString> texts; // newest first
    std::mutex lock;
    // When armed, the next revisions() call waits until released: a slow git.
    std::atomic<bool> holdNext{false};
    // Stays true once set, so a hold armed later in the same test wouldn't wait.
    std::atomic<bool> release{false};
    QStringList recorded;
    int cancels = 0;

    void cancelLowPriorityOp() override
    {
        std::lock_guard guard(lock);
        ++cancels;
    }
    QList<NoteRevision> revisions(const QString&, const QList<FileTreeConfig>&) override
    {
        // The exchange disarms the hold, so only one call waits, and the cleared flag tells the
        // test that the load has got this far. The wait blocks its thread, so it must not be the
        // test's own, which has to set the release.
        if (holdNext.exchange(false)) {
            while (!release)
                QThread::msleep(1);
        }
        QList<NoteRevision> list;
        for (int i = 0; i < texts.size(); ++i) {
            NoteRevision revision;
            revision.id = QString::number(i);
            list.append(revision);
        }
        return list;
    }
    std::optional<QString> content(const QString&, const QList<FileTreeConfig>&, const NoteRevision& r) override
    {
        return texts.value(r.id.toInt());
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString& text) override { recorded.append(text); }
};

// Records the calls for later comparison; the list of counts also serves as the signal that a load
// has settled.
class FakeTracker : public PreviewNoteTracker {
public:
    int diffScanCancels = 0;
    QList<QUrl> previewed;
    QList<std::pair<QUrl, QString>> seen;
    QList<std::pair<QUrl, int>> counts;
    void cancelDiffScan() override { ++diffScanCancels; }
    void notePreviewedURL(const QUrl& url) override { previewed.append(url); }
    void recordPreviewedContent(const QUrl& url, const QString& text) override { seen.append({url, text}); }
    void setPreviewDiffCount(const QUrl& url, int count) override { counts.append({url, count}); }
};

class FakeView : public QObject, public PreviewPaneViewHooks {
public:
    QList<qsizetype> centred;
    // Starts with a mark that no test produces, so an empty list later proves that the node
    // replaced it.
    GutterMarks marks{{99, GutterMark::added()}};
    void centreOnOffset(qsizetype offset) override { centred.append(offset); }
    void setGutterMarks(const GutterMarks& m) override { marks = m; }
};

class PreviewPaneNodeTest : public testing::Test {
protected:
    QTemporaryDir folder;
    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();
    std::shared_ptr<FakeTracker> tracker = std::make_shared<FakeTracker>();
    // Short enough that the waits of 120 and 150 ms in the tests outlast both delays.
    PreviewPaneNode node{PreviewPaneNode::Delays{50ms, 100ms}, nullptr};

    // The bytes are written without text translation, so byte order marks and CRLF reach the node
    // unchanged. The file is closed on return, which flushes it before any load reads it.
    QUrl note(const QByteArray& bytes, const QString& name = QStringLiteral("note.md"))
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Loads and waits for the publish and the count that follows it.
    void loadAndSettle(const QUrl& url, bool keyRepeat = false)
    {
        // Taken before the load, so that a count from an earlier load can't end the wait.
        const qsizetype before = tracker->counts.size();
        node.load(url, keyRepeat, {history, tracker}, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return tracker->counts.size() > before; }, 5000));
    }
};

// A file that differs from the newest revision is compared with it. One that equals it, or can't
// be read, gives way to the two newest revisions. For "a\nB" with "a\nB" and "a\nb" stored, the
// result is therefore the step from "a\nb" to "a\nB": "=a", "-b", "+B".
TEST_F(PreviewPaneNodeTest, ChoosesWhichTextsToDiff)
{
    struct Row {
        const char* name;
        QByteArray file; // empty: no file at all
        QList<QString> revisions;
        std::vector<std::string> rows; // "+text" / "-text" / "=text"
        int revisionCount;
    };
    const std::vector<Row> rows{
        {"no revision", "a\n", {}, {}, 0},
        {"file equals the one revision", "a\nb", {"a\nb"}, {}, 1},
        {"edited since the newest", "a\nB", {"a\nb"}, {"=a", "-b", "+B"}, 1},
        {"equal to the newest: what it changed", "a\nB", {"a\nB", "a\nb"}, {"=a", "-b", "+B"}, 2},
        {"unreadable: the two newest", "", {"x\ny", "x"}, {"=x", "+y"}, 2},
        {"an empty older text gives nothing", "a", {"a", ""}, {}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        history->texts = row.revisions;
        // This name is never written, so the load finds no file.
        const QUrl url = row.file.isEmpty() ? QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.md")))
                                            : note(row.file);
        loadAndSettle(url);
        std::vector<std::string> described;
        for (const DiffEntry& e : node.diffEntries()) {
            const char sign = e.kind == DiffEntry::Kind::added ? '+' : e.kind == DiffEntry::Kind::removed ? '-' : '=';
            described.push_back(sign + e.text.toStdString());
        }
        EXPECT_EQ(described, row.rows);
        EXPECT_EQ(node.revisionCount(), row.revisionCount);
        // Marks and the reported count must both follow from the same entries, or the gutter and
        // the tracker would disagree.
        EXPECT_EQ(node.lineMarks(), gutterMarks(node.diffEntries()));
        EXPECT_EQ(tracker->counts.last().second, int(changeCount(node.lineMarks())));
    }
}

TEST_F(PreviewPaneNodeTest, PublishesTheFileTextAndRecordsOnlyNonEmptyText)
{
    FakeView view;
    node.attachView(&view);
    const QUrl url = note("\xEF\xBB\xBFline one\r\nline two\r\n");
    loadAndSettle(url);
    const QString fileText = QStringLiteral("\uFEFFline one\r\nline two\r\n");
    EXPECT_EQ(node.content(), fileText); // as the file holds it, so hashes match the bytes
    EXPECT_TRUE(node.structure().has_value());
    EXPECT_EQ(tracker->previewed, QList<QUrl>{url});
    EXPECT_EQ(history->recorded, QStringList{fileText});
    EXPECT_TRUE(view.marks.isEmpty());

    // An empty file still publishes text, an empty string rather than no value, but has no
    // structure and isn't recorded, so both sizes stay at 1.
    const QUrl empty = note("", QStringLiteral("empty.md"));
    loadAndSettle(empty);
    EXPECT_EQ(node.content(), QString());
    EXPECT_FALSE(node.structure().has_value());
    EXPECT_EQ(tracker->previewed.size(), 1);
    EXPECT_EQ(history->recorded.size(), 1);
}

TEST_F(PreviewPaneNodeTest, TheSeenHashWaitsAndTheNextLoadCancelsIt)
{
    const QUrl first = note("first", QStringLiteral("a.md"));
    const QUrl second = note("second", QStringLiteral("b.md"));
    loadAndSettle(first);
    EXPECT_TRUE(tracker->seen.isEmpty());
    loadAndSettle(second); // before the first's delay ran out
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker->seen.isEmpty(); }, 5000));
    // Gives the first note's delay time to run out too, so a hash that wasn't cancelled would show
    // up as a second entry.
    QTest::qWait(150);
    ASSERT_EQ(tracker->seen.size(), 1);
    EXPECT_EQ(tracker->seen.first(), (std::pair<QUrl, QString>{second, QStringLiteral("second")}));
}

TEST_F(PreviewPaneNodeTest, ALaterLoadCancelsTheEarlierOne)
{
    const QUrl slow = note("slow", QStringLiteral("slow.md"));
    const QUrl fast = note("fast", QStringLiteral("fast.md"));
    history->holdNext = true;
    node.load(slow, false, {history, tracker}, {});
    // Without this wait, the second load could start before the first is stuck, and the hold would
    // catch the wrong one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !history->holdNext; }, 5000)); // the slow load is inside git
    QSignalSpy contentSpy(&node, &PreviewPaneNode::contentChanged);
    node.load(fast, false, {history, tracker}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return node.content() == QStringLiteral("fast"); }, 5000));
    history->release = true;
    // Lets the released load run on, so that anything it still published would be seen below.
    QTest::qWait(200);
    EXPECT_EQ(node.content(), QStringLiteral("fast"));
    EXPECT_EQ(node.url(), fast);
    // The one change is the publish of "fast"; a second would mean that the slow load got through.
    EXPECT_EQ(contentSpy.count(), 1);
    EXPECT_EQ(tracker->previewed, QList<QUrl>{fast});
    // Each load cancels the tracker's scan once, the replaced one included.
    EXPECT_EQ(tracker->diffScanCancels, 2);
}

TEST_F(PreviewPaneNodeTest, AReloadKeepsTheTextAnotherNoteClearsIt)
{
    const QUrl url = note("kept");
    loadAndSettle(url);
    node.load(url, false, {history, tracker}, {});
    EXPECT_EQ(node.content(), QStringLiteral("kept")); // at once, before the publish
    // Drops the pending reload, so it can't publish while the next step is checked.
    node.cancelLoad();
    node.load(note("other", QStringLiteral("other.md")), false, {history, tracker}, {});
    // Checked straight after load(), before the event loop runs: the old note's text must not
    // stand under another note's URL.
    EXPECT_EQ(node.content(), std::nullopt);
    EXPECT_EQ(node.structure(), std::nullopt);
    node.cancelLoad();
}

// An ordinary load never shows the spinner, even once the delay has passed. With key repeat it
// appears only if the load is still unfinished by then.
TEST_F(PreviewPaneNodeTest, TheSpinnerShowsOnlyForKeyRepeatAfterItsDelay)
{
    QSignalSpy spinnerSpy(&node, &PreviewPaneNode::showSpinnerChanged);
    loadAndSettle(note("a"));
    QTest::qWait(120); // past the spinner delay
    EXPECT_EQ(spinnerSpy.count(), 0);

    // Keeps the load unfinished long enough for the spinner's delay to run out.
    history->holdNext = true;
    node.load(note("b"), true, {history, tracker}, {});
    EXPECT_FALSE(node.showSpinner());
    ASSERT_TRUE(QTest::qWaitFor([&] { return node.showSpinner(); }, 5000));
    history->release = true;
    // New text: the spinner waits for the view's render report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return node.content() == QStringLiteral("b"); }, 5000));
    EXPECT_TRUE(node.showSpinner());
    node.noteRendered(4.5);
    EXPECT_FALSE(node.showSpinner());
    EXPECT_EQ(node.lastRenderMs(), 4.5);
    EXPECT_TRUE(node.lastWallMs().has_value());
    EXPECT_EQ(node.selectionTime(), 0);
}

TEST_F(PreviewPaneNodeTest, ARenderWithoutATimeClearsTheRenderTimeAndKeepsTheWallTime)
{
    loadAndSettle(note("a"));
    node.noteRendered(4.5);
    const std::optional<double> wall = node.lastWallMs();
    ASSERT_TRUE(wall.has_value());
    // The spies are set up after the first render report, so they count only what the later ones
    // change.
    QSignalSpy renderSpy(&node, &PreviewPaneNode::lastRenderMsChanged);
    QSignalSpy wallSpy(&node, &PreviewPaneNode::lastWallMsChanged);
    node.noteRendered(std::nullopt);
    EXPECT_EQ(node.lastRenderMs(), std::nullopt);
    EXPECT_EQ(renderSpy.count(), 1);
    // The wall time is taken once per load.
    EXPECT_EQ(node.lastWallMs(), wall);
    EXPECT_EQ(wallSpy.count(), 0);
    node.noteRendered(7.0);
    EXPECT_EQ(node.lastRenderMs(), 7.0);
    EXPECT_EQ(node.lastWallMs(), wall);
}

TEST_F(PreviewPaneNodeTest, JumpsCentreTheMarkedLinesThroughTheView)
{
    FakeView view;
    node.attachView(&view);
    history->texts = {QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12")};
    loadAndSettle(note("1\n2\nX\n4\n5\n6\n7\n8\n9\nY\n11\n12"));
    ASSERT_EQ(node.lineMarks().keys(), (QList<qint64>{3, 10}));
    EXPECT_EQ(view.marks, node.lineMarks());
    node.navigateDiff(true);
    node.navigateDiff(true);
    node.navigateDiff(true);
    node.navigateDiff(false);
    EXPECT_EQ(view.centred, (QList<qsizetype>{4, 18, 4, 18}));
    node.setVisibleLines({5, 8});
    node.scrollToNearestDiffAbove();
    node.scrollToNearestDiffBelow();
    EXPECT_EQ(view.centred.mid(4), (QList<qsizetype>{4, 18}));
    EXPECT_EQ(node.diffAboveCount(), 1);
    EXPECT_EQ(node.diffBelowCount(), 1);
}

} // namespace
