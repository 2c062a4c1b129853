// The history panel driven as a user drives it, over a history whose reads are
// counted, can be held back, and note the thread they run on.
#include "MirelNotes/HistoryPanels/HistoryContentView.h"
#include "MirelNotes/Ui/BusySpinner.h"
#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Navigator/PreviewSources.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

#include <mutex>

namespace {

// Stands in for the real history. content() runs on worker threads while the test asks for the
// counts, so those are kept under a lock. The texts and heldID are read without it and may only be
// changed while no read is running.
class CountingHistory : public PreviewHistorySource {
public:
    QHash<QString, QString> texts; // path + "@" + id to text; a missing key cannot be read
    QString heldID;                // reads of this version wait for `release`
    // Starts with no permits, so a held read blocks its worker until the test releases one permit
    // for it.
    QSemaphore release;

    void cancelLowPriorityOp() override {}
    // The panel gets its versions through Inputs, so this list can stay empty.
    QList<NoteRevision> revisions(const QString&, const QList<FileTreeConfig>&) override { return {}; }
    std::optional<QString> content(const QString& path, const QList<FileTreeConfig>&,
                                   const NoteRevision& revision) override
    {
        {
            // The lock ends with this block, before the wait below. Were it kept, a held read
            // would block every other read, and readsOf() and threads() on the test's thread as
            // well.
            const std::lock_guard locker(lock);
            reads[path + u'@' + revision.id] += 1;
            readThreads.append(QThread::currentThread());
        }
        if (revision.id == heldID)
            release.acquire();
        const auto found = texts.constFind(path + u'@' + revision.id);
        // No value means that the version can't be read, which the panel has to tell apart from a
        // version whose text is empty.
        return found == texts.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString&) override {}

    int readsOf(const QString& key) const
    {
        const std::lock_guard locker(lock);
        return reads.value(key);
    }
    QList<QThread*> threads() const
    {
        const std::lock_guard locker(lock);
        return readThreads;
    }

private:
    mutable std::mutex lock;
    QHash<QString, int> reads;
    // One entry for each read, so a thread can appear more than once. The pointers are only
    // compared.
    QList<QThread*> readThreads;
};

NoteRevision historyViewRevision(const QString& id, double date, const QString& summary)
{
    NoteRevision revision;
    revision.id = id;
    revision.date = date;
    revision.summary = summary;
    return revision;
}

struct RestoreCall {
    QUrl url;
    QString text;
};

// Runs the panel over two notes, a.md with three versions and b.md with one. The panel and the
// fixture share the history, so a test can hold reads and count them while the panel is open.
class HistoryPanel : public ::testing::Test {
protected:
    const QUrl noteA = QUrl::fromLocalFile(QStringLiteral("/vault/a.md"));
    const QUrl noteB = QUrl::fromLocalFile(QStringLiteral("/vault/b.md"));
    std::shared_ptr<CountingHistory> history = std::make_shared<CountingHistory>();
    QList<RestoreCall> restores;
    std::unique_ptr<HistoryContentView> panel;
    // Taken when the fixture is constructed, before SetUp() raises the limit, so TearDown() can
    // put the old value back.
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();

    // a.md: r3 (newest) "one\nthree\n", r2 "one\ntwo\n", r1 "one\n"; now "one\nfour\n".
    QList<NoteRevision> revisionsOfA() const
    {
        return {historyViewRevision(QStringLiteral("r3"), 3000, QStringLiteral("Third")),
                historyViewRevision(QStringLiteral("r2"), 2000, QStringLiteral("Second")),
                historyViewRevision(QStringLiteral("r1"), 1000, QStringLiteral("First"))};
    }

    void SetUp() override
    {
        // Held reads each keep a worker of the shared pool; on a machine with
        // one or two cores the pool would have none left for the next job.
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(poolThreads, 4));
        history->texts.insert(QStringLiteral("/vault/a.md@r3"), QStringLiteral("one\nthree\n"));
        history->texts.insert(QStringLiteral("/vault/a.md@r2"), QStringLiteral("one\ntwo\n"));
        history->texts.insert(QStringLiteral("/vault/a.md@r1"), QStringLiteral("one\n"));
        history->texts.insert(QStringLiteral("/vault/b.md@b1"), QStringLiteral("bee\n"));
    }

    void TearDown() override
    {
        // Far more permits than any test holds, so workers are freed even when a failed assertion
        // ended the test early. This has to come before waitForDone(), which would otherwise wait
        // forever for a held read.
        history->release.release(100);
        QThreadPool::globalInstance()->waitForDone();
        // The panel goes only after the pool is idle, so no job is still running when it is
        // destroyed.
        panel.reset();
        QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    }

    void open(HistoryContentView::Inputs inputs)
    {
        panel = std::make_unique<HistoryContentView>(
            std::move(inputs), history, [this](const QUrl& url, const QString& text) { restores.append({url, text}); });
        panel->resize(320, 600);
        // The newest version is already picked when this returns, but its comparison may still be
        // running. Tests can check the picks at once and call waitForDiff() before they look at
        // rows.
        panel->show();
    }

    HistoryContentView::Inputs inputsOfA() const
    {
        return {noteA, revisionsOfA(), QStringLiteral("one\nfour\n"), {}};
    }

    // Relies on a tap setting isLoading() before it returns; with nothing to compare, this comes
    // back at once. The assertion leaves only this helper, so after a timeout the test carries on
    // but is marked as failed.
    void waitForDiff()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !panel->isLoading(); }, 5000));
    }

    // Sends a real click, so the row's way into the picks is tested too. Rows are found by the
    // identifier stored in their item data, since the text shown can be a date or a summary.
    void tapRow(const QString& id)
    {
        QListWidget& list = panel->revisionList();
        for (int row = 0; row < list.count(); ++row) {
            QListWidgetItem* item = list.item(row);
            if (item->data(Qt::UserRole + 1).toString() == id) {
                // The list has a limited height. A row scrolled out of view would have its
                // rectangle outside the viewport, and the click would miss it.
                list.scrollToItem(item);
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
                return;
            }
        }
        FAIL() << "no row " << id.toStdString();
    }

    // Each row becomes its kind as a number, a colon and its text, so a failed comparison prints
    // the whole diff.
    QStringList shownRows() const
    {
        QStringList rows;
        for (const DiffEntry& entry : panel->diffEntries())
            rows.append(QString::number(int(entry.kind)) + u':' + entry.text);
        return rows;
    }
};

// Kinds: 2 added, 3 removed, 1 context.
TEST_F(HistoryPanel, AppearingComparesTheNewestVersionWithTheCurrentText)
{
    open(inputsOfA());
    EXPECT_EQ(panel->picks().selectedID(), QStringLiteral("r3"));
    waitForDiff();
    // r3 is the old side and the current text the new one, so "three" is removed and "four" added.
    // The last entry is the empty line after the final line feed, which both texts have.
    EXPECT_EQ(shownRows(), (QStringList{"1:one", "3:three", "2:four", "1:"}));
    EXPECT_EQ(panel->titleLabel().text(), HistoryPicks::dateText(revisionsOfA()[0]) + QStringLiteral(" \u2192 current"));
    EXPECT_EQ(panel->countLabel().text(), QStringLiteral("3 revisions"));
    // Three versions and the Current row, which comes first.
    EXPECT_EQ(panel->revisionList().count(), 4);
    EXPECT_EQ(panel->revisionList().item(0)->text(), QStringLiteral("Current"));
    EXPECT_TRUE(panel->restoreButton().isVisible());
    EXPECT_TRUE(panel->diffList().isVisible());
    EXPECT_FALSE(panel->emptyMessage().isVisible());
    EXPECT_LE(panel->revisionList().parentWidget()->height(), HistoryContentView::listMaximumHeight);
    panel->grab().save(MirelTest::screenshotPath(QStringLiteral("history-panel-appeared")));
}

// r3 is already picked by appearing, so the first tap on it clears. The order of taps and not the
// dates decides the sides: r2 as the old side and r1 as the new one shows "two" as removed.
TEST_F(HistoryPanel, TwoPicksCompareInTapOrder)
{
    open(inputsOfA());
    waitForDiff();
    tapRow(QStringLiteral("r3")); // clears
    EXPECT_EQ(panel->picks().selectedID(), std::nullopt);
    EXPECT_TRUE(panel->diffEntries().empty());
    EXPECT_EQ(panel->titleLabel().text(), QString());
    EXPECT_EQ(panel->emptyMessage().text(), QStringLiteral("No changes between selected revisions"));
    EXPECT_FALSE(panel->restoreButton().isVisible());

    // There is no wait between these two taps. The comparison with the current text that the first
    // one starts is out of date as soon as the second lands.
    tapRow(QStringLiteral("r2"));
    tapRow(QStringLiteral("r1")); // newer first, older second: "two" only the older lacks
    waitForDiff();
    EXPECT_EQ(shownRows(), (QStringList{"1:one", "3:two", "1:"}));
    tapRow(QStringLiteral("r3")); // a third pick starts anew against the current text
    waitForDiff();
    EXPECT_EQ(panel->picks().secondID(), std::nullopt);
    EXPECT_EQ(shownRows(), (QStringList{"1:one", "3:three", "2:four", "1:"}));
}

TEST_F(HistoryPanel, CurrentAlonePicksNothingToRestore)
{
    open(inputsOfA());
    waitForDiff();
    tapRow(QStringLiteral("r3"));
    tapRow(HistoryPicks::currentID);
    waitForDiff();
    // Equal texts give no rows at all, not a list of context rows, and so the message is shown
    // instead.
    EXPECT_TRUE(panel->diffEntries().empty());
    EXPECT_EQ(panel->titleLabel().text(), QStringLiteral("current \u2192 current"));
    EXPECT_EQ(panel->emptyMessage().text(), QStringLiteral("No changes between selected revisions"));
    EXPECT_TRUE(panel->emptyMessage().isVisible());
    EXPECT_FALSE(panel->restoreButton().isVisible());
}

TEST_F(HistoryPanel, WithoutVersionsNothingIsPickedAndTheListIsOnlyCurrent)
{
    open({noteA, {}, QStringLiteral("text"), {}});
    // With nothing picked no job starts, so this holds straight after opening without a wait.
    EXPECT_FALSE(panel->isLoading());
    EXPECT_EQ(panel->picks().selectedID(), std::nullopt);
    EXPECT_EQ(panel->countLabel().text(), QStringLiteral("0 revisions"));
    EXPECT_EQ(panel->revisionList().count(), 1);
    EXPECT_EQ(panel->emptyMessage().text(), QStringLiteral("No history yet"));
    EXPECT_EQ(panel->titleLabel().text(), QString());
}

TEST_F(HistoryPanel, AnUnreadableVersionIsEmptyAndNotOffered)
{
    history->texts.remove(QStringLiteral("/vault/a.md@r3"));
    open(inputsOfA());
    waitForDiff();
    // The missing text counts as empty, so both lines of the note appear as added. The empty last
    // line stays context, because an empty text also consists of one empty line.
    EXPECT_EQ(shownRows(), (QStringList{"2:one", "2:four", "1:"}));
    // r3 is still the pick, but its text was never read, and restoring it would replace the note
    // with nothing.
    EXPECT_FALSE(panel->restoreButton().isVisible());
}

TEST_F(HistoryPanel, AComparisonOvertakenByALaterTapIsDropped)
{
    open(inputsOfA());
    waitForDiff();
    // Set while no read is running. r3 was read on opening, while r2 hasn't been asked for yet, so
    // its reads really reach the history and wait there.
    history->heldID = QStringLiteral("r2");
    tapRow(QStringLiteral("r3"));             // clears
    tapRow(QStringLiteral("r2"));             // held: r2 against the current text
    tapRow(HistoryPicks::currentID);          // held too: r2 against Current
    EXPECT_TRUE(panel->isLoading());
    EXPECT_TRUE(panel->spinner().isVisible());
    // Listening before the tap: on a busy machine the latest job can land
    // while the tap is still being delivered.
    QSignalSpy applied(panel.get(), &HistoryContentView::diffApplied);
    tapRow(QStringLiteral("r1"));             // the latest: r1 against the current text
    // wait() sees only signals sent after it begins, so one that came during the tap has to be
    // found through the count.
    ASSERT_TRUE(applied.count() > 0 || applied.wait(5000));
    // Loading is over although two older jobs are still blocked: only the latest comparison
    // counts.
    EXPECT_FALSE(panel->isLoading());
    const QStringList latest = {"1:one", "2:four", "1:"};
    EXPECT_EQ(shownRows(), latest);
    const QString latestTitle = HistoryPicks::dateText(revisionsOfA()[2]) + QStringLiteral(" \u2192 current");
    EXPECT_EQ(panel->titleLabel().text(), latestTitle);

    // One permit for each of the two held reads. Once the pool is idle, processEvents() delivers
    // whatever they posted to this thread, so a late result has had its chance to replace the rows
    // before the checks.
    history->release.release(2);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_FALSE(panel->isLoading());
    EXPECT_EQ(shownRows(), latest);
    EXPECT_EQ(panel->titleLabel().text(), latestTitle);
}

TEST_F(HistoryPanel, AnotherNoteStartsAfreshAndRestoresNameTheNoteShown)
{
    open(inputsOfA());
    waitForDiff();
    QTest::mouseClick(&panel->restoreButton(), Qt::LeftButton);
    ASSERT_EQ(restores.size(), 1);
    EXPECT_EQ(restores[0].url, noteA);
    EXPECT_EQ(restores[0].text, QStringLiteral("one\nthree\n")); // r3, the newest, picked on appearing

    // The host empties the list while it fetches the new note's versions.
    panel->setInputs({noteB, {}, QStringLiteral("bee\nsting\n"), {}});
    // Checked without waiting: the old note's picks, rows, title and button have to be gone at
    // once, or Restore could act on a text of a.md while b.md is shown.
    EXPECT_EQ(panel->picks().selectedID(), std::nullopt);
    EXPECT_EQ(panel->picks().secondID(), std::nullopt);
    EXPECT_TRUE(panel->diffEntries().empty());
    EXPECT_EQ(panel->titleLabel().text(), QString());
    EXPECT_FALSE(panel->restoreButton().isVisible());
    EXPECT_EQ(panel->countLabel().text(), QStringLiteral("0 revisions"));

    panel->setInputs({noteB, {historyViewRevision(QStringLiteral("b1"), 10, QStringLiteral("Bee"))},
                      QStringLiteral("bee\nsting\n"), {}});
    // Nothing was picked for this note yet, so the first list that holds versions picks its
    // newest.
    EXPECT_EQ(panel->picks().selectedID(), QStringLiteral("b1"));
    waitForDiff();
    EXPECT_EQ(shownRows(), (QStringList{"1:bee", "2:sting", "1:"}));
    QTest::mouseClick(&panel->restoreButton(), Qt::LeftButton);
    ASSERT_EQ(restores.size(), 2);
    EXPECT_EQ(restores[1].url, noteB);
    EXPECT_EQ(restores[1].text, QStringLiteral("bee\n"));

    // A later list of the same note keeps the picks.
    tapRow(HistoryPicks::currentID);
    panel->setInputs({noteB, {historyViewRevision(QStringLiteral("b2"), 20, QStringLiteral("New")),
                              historyViewRevision(QStringLiteral("b1"), 10, QStringLiteral("Bee"))},
                      QStringLiteral("bee\nsting\n"), {}});
    // Had the new list caused a new pick, this would be b2. The picks are b1 and Current, so the
    // text of b2, which the history doesn't hold, is never needed.
    EXPECT_EQ(panel->picks().selectedID(), QStringLiteral("b1"));
    EXPECT_EQ(panel->picks().secondID(), HistoryPicks::currentID);
    EXPECT_EQ(panel->countLabel().text(), QStringLiteral("2 revisions"));
}

TEST_F(HistoryPanel, VersionsAreReadOnWorkersEachAtMostOnce)
{
    open(inputsOfA());
    waitForDiff();
    // Opening reads r3. The taps then clear, pick r2, add r1, clear again, pick r3, add r1, start
    // anew with Current and add r2. Each version is thus needed more than once, and the later uses
    // have to come from texts the panel kept.
    for (const char* id : {"r3", "r2", "r1", "r2", "r3", "r1", "__current__", "r2"}) {
        tapRow(QString::fromLatin1(id));
        waitForDiff();
    }
    for (const char* id : {"r1", "r2", "r3"})
        EXPECT_EQ(history->readsOf(QStringLiteral("/vault/a.md@") + QString::fromLatin1(id)), 1) << id;
    ASSERT_FALSE(history->threads().isEmpty());
    // A read on the application's own thread would freeze the window while a slow history answers.
    for (QThread* thread : history->threads())
        EXPECT_NE(thread, QCoreApplication::instance()->thread());
}

} // namespace
