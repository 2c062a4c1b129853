#include "MirelNotes/Ui/NoteContentSearch.h"

#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Notes/NoteTextMatcher.h"

#include <QFile>
#include <QHash>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using namespace std::chrono_literals;

// A QSet has no fixed order, so the names are sorted before they are compared with a list.
QStringList namesOf(const QSet<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        names.append(url.fileName());
    names.sort();
    return names;
}

// Takes the match set out of the signal's first argument; the caller must know that an emission
// with this index exists.
QSet<QUrl> reported(QSignalSpy& finished, qsizetype index = 0)
{
    return finished.at(index).at(0).value<QSet<QUrl>>();
}

// Notes on disk, tested by the search's own rule for Markdown files.
class NoteContentSearchOnDisk : public testing::Test {
protected:
    // The file is closed when it goes out of scope, so its bytes are written out before the search
    // reads them.
    QUrl put(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(dir.filePath(name));
    }
    // Runs the search directly on the calling thread, without delay or pool; the last argument
    // says that it is still wanted.
    static QSet<QUrl> searchAll(const QString& query, const QList<QUrl>& urls)
    {
        return NoteContentSearch::search(query, urls, NoteContentSearch::markdownFileHolds, [] { return true; });
    }

    QTemporaryDir dir;
};

TEST_F(NoteContentSearchOnDisk, MatchesReadableMarkdownTextInAnyLetterCase)
{
    // Only two of the seven match. The ending may be "md" in either letter case but not "txt" or
    // "markdown"; invalid UTF-8 rules out a note even though the word is in it, and a missing file
    // is passed over.
    const QList<QUrl> urls = {put("plain.md", "The Harbour opens"),        put("caps.MD", "HARBOUR"),
                              put("other.txt", "harbour"),                 put("markdown.markdown", "harbour"),
                              put("broken.md", "harbour \xff\xfe bytes"),  put("without.md", "nothing here"),
                              QUrl::fromLocalFile(dir.filePath("gone.md"))};
    EXPECT_EQ(namesOf(searchAll("harbour", urls)), (QStringList{"caps.MD", "plain.md"}));
    EXPECT_TRUE(NoteContentSearch::search("harbour", urls, NoteContentSearch::markdownFileHolds, [] { return false; })
                    .isEmpty())
        << "a search no longer wanted stops before the next file";
}

TEST_F(NoteContentSearchOnDisk, AnUnreadableNoteIsLeftOutAndTheSearchGoesOn)
{
    // A privileged user can read a file whatever its permissions say, so the locked note would not
    // be locked. When the helper returns true, this run ends here.
    if (MirelTest::rerunUnprivileged())
        return;
    const QUrl locked = put("locked.md", "harbour");
    const QUrl after = put("after.md", "harbour");
    QFile::setPermissions(locked.toLocalFile(), QFileDevice::Permissions());
    const QSet<QUrl> matches = searchAll("harbour", {locked, after});
    // Access is given back before the check, so the file is no longer locked when the temporary
    // folder is removed.
    QFile::setPermissions(locked.toLocalFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(namesOf(matches), QStringList{"after.md"});
}

// A note test over texts from a table: every test counted, and tests of one
// chosen path held until the test releases them.
struct NoteGate {
    QHash<QString, QString> texts; // path -> text; a path not listed holds nothing
    QString heldPath;
    // The two semaphores form a handshake: the worker signals entered once it is inside the held
    // read, then blocks until the test signals release.
    QSemaphore entered;
    QSemaphore release;
    // Counted on pool threads and read on the test's thread, so it has to be atomic.
    std::atomic_int reads{0};

    // The returned function shares ownership of the gate, so a worker that outlives the test body
    // still has a valid one.
    static NoteContentSearch::NoteTest test(const std::shared_ptr<NoteGate>& gate)
    {
        return [gate](const NoteTextMatcher& matcher, const QString& path) {
            // Counted before the hold, so a read that is blocked is already included.
            ++gate->reads;
            if (path == gate->heldPath) {
                gate->entered.release();
                gate->release.acquire();
            }
            const auto found = gate->texts.constFind(path);
            return found != gate->texts.constEnd() && matcher.matchesText(*found);
        };
    }
};

// Ten notes; the even ones hold "needle", the odd ones "hay".
class NoteContentSearchTiming : public testing::Test {
protected:
    // The text is in capitals while the queries are mostly in small letters, so each timing test
    // also relies on matching in any letter case.
    NoteContentSearchTiming()
    {
        for (int i = 0; i < 10; ++i) {
            const QString path = QStringLiteral("/notes/n%1.md").arg(i);
            urls.append(QUrl::fromLocalFile(path));
            gate->texts.insert(path, i % 2 == 0 ? QStringLiteral("A NEEDLE here") : QStringLiteral("hay"));
        }
    }

    // Steps by two through the list, giving the notes n0, n2, n4, n6 and n8.
    QSet<QUrl> evenNotes() const
    {
        QSet<QUrl> result;
        for (int i = 0; i < urls.size(); i += 2)
            result.insert(urls[i]);
        return result;
    }
    static QList<RecentItem> itemsOf(const QList<QUrl>& urls)
    {
        QList<RecentItem> items;
        for (const QUrl& url : urls)
            items.append(RecentItem{url, url.fileName(), {}, std::nullopt, 0});
        return items;
    }

    std::shared_ptr<NoteGate> gate = std::make_shared<NoteGate>();
    QList<QUrl> urls;
};

TEST_F(NoteContentSearchTiming, MatchesArriveOnlyAfterTheDelay)
{
    NoteContentSearch search(NoteGate::test(gate));
    QSignalSpy finished(&search, &NoteContentSearch::finished);
    search.request(urls, QStringLiteral("Needle"));
    // A few turns of the event loop pass well before the default delay is over, so an early start
    // would show up as reads.
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_EQ(finished.size(), 0);
    EXPECT_EQ(gate->reads.load(), 0) << "nothing is read before the delay";
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(reported(finished), evenNotes());
}

TEST_F(NoteContentSearchTiming, ABurstOfRequestsRunsOneSearch)
{
    NoteContentSearch search(NoteGate::test(gate));
    QSignalSpy finished(&search, &NoteContentSearch::finished);
    // The last query wins, and none of the earlier ones reads a note: ten reads in all are exactly
    // one pass over the ten notes.
    for (const char* typed : {"h", "ha", "hay", "ne", "nee", "needle"})
        search.request(urls, QString::fromUtf8(typed));
    ASSERT_TRUE(finished.wait(5000));
    MirelTest::settle({.turns = 3, .waitForWorkers = true});
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(reported(finished), evenNotes());
    EXPECT_EQ(gate->reads.load(), urls.size());
}

TEST_F(NoteContentSearchTiming, OnlyTheLatestOfTwoSearchesLands)
{
    NoteContentSearch search(NoteGate::test(gate));
    search.setDelay(20ms);
    QSignalSpy finished(&search, &NoteContentSearch::finished);
    search.request(urls, QStringLiteral("HAY"));
    search.request(urls, QStringLiteral("needle"));
    ASSERT_TRUE(finished.wait(5000));
    // Gives a second result time to arrive, since wait() returns at the first one.
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(reported(finished), evenNotes());
}

TEST_F(NoteContentSearchTiming, AnOlderSearchThatEndsLastIsDroppedAndStopsEarly)
{
    // The first note is held, so the older search stops inside its first read and can be
    // overtaken.
    gate->heldPath = urls[0].toLocalFile();
    NoteContentSearch search(NoteGate::test(gate));
    QSignalSpy finished(&search, &NoteContentSearch::finished);
    search.request(urls, QStringLiteral("hay"));
    // Waits, with the event loop running, until the first search holds its first read.
    ASSERT_TRUE(QTest::qWaitFor([this] { return gate->entered.tryAcquire(); }, 5000));
    // The worker compared the path before it signalled entered, so it stays blocked although the
    // path is cleared now. The clearing must come before the second request, or the newer search
    // would be held on the same note.
    gate->heldPath.clear();
    search.request(urls, QStringLiteral("needle"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(reported(finished), evenNotes());
    // Drops the newer search's result, so anything counted from here on comes from the older one.
    finished.clear();

    gate->release.release();
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_EQ(finished.size(), 0) << "the older search's result is dropped";
    // One read by the older search and ten by the newer make 11. Had the older one gone on after
    // its release, there would be up to 20.
    EXPECT_EQ(gate->reads.load(), 1 + urls.size()) << "the older search stopped after the file it was reading";
}

// A caller that waits for the matches starts the search on the pool at once,
// not after the delay, and never on its own thread.
TEST_F(NoteContentSearchTiming, HurryStartsThePendingSearchOnThePoolAtOnce)
{
    NoteContentSearch search(NoteGate::test(gate));
    // With a delay of an hour, a search that starts within the test can only have been started by
    // hurry().
    search.setDelay(std::chrono::hours(1));
    QSignalSpy finished(&search, &NoteContentSearch::finished);
    search.hurry();
    EXPECT_EQ(finished.size(), 0) << "nothing pending, nothing to start";
    search.request(urls, QStringLiteral("needle"));
    // Set while the search is still waiting, so no worker can be reading the path at the same
    // time.
    gate->heldPath = urls[0].toLocalFile();
    search.hurry();
    ASSERT_TRUE(QTest::qWaitFor([this] { return gate->entered.tryAcquire(); }, 5000)) << "the search started";
    // The worker is blocked in its first read here. Had hurry() searched on this thread, it would
    // never have returned, because the release comes only below.
    EXPECT_TRUE(search.isPending()) << "and runs on the pool: the caller is already back";
    gate->release.release();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(reported(finished), evenNotes());
    EXPECT_FALSE(search.isPending());
}

TEST_F(NoteContentSearchTiming, CancelDropsAPendingSearch)
{
    NoteContentSearch search(NoteGate::test(gate));
    QSignalSpy finished(&search, &NoteContentSearch::finished);
    search.request(urls, QStringLiteral("needle"));
    search.cancel();
    // Three times the delay is long enough for a search that was not dropped to start and report.
    EXPECT_FALSE(finished.wait(int(NoteContentSearch::defaultDelay.count()) * 3));
    EXPECT_EQ(gate->reads.load(), 0);
}

// What a list's query and switch ask of the search: the switch off finishes at
// once with nothing and drops a pending search; an empty query leaves the
// last matches; a query with the switch on searches the items' notes.
TEST_F(NoteContentSearchTiming, FollowsTheQueryAndTheSwitch)
{
    NoteContentSearch search(NoteGate::test(gate));
    QSignalSpy finished(&search, &NoteContentSearch::finished);
    const QList<RecentItem> items = itemsOf(urls);

    search.follow(QStringLiteral("needle"), true, items);
    EXPECT_EQ(finished.size(), 0) << "a search waits for the delay";
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(reported(finished), evenNotes());

    search.follow(QString(), true, items);
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    // wait() returns false when no signal comes in that time, so the matches reported before
    // remain the latest.
    EXPECT_FALSE(finished.wait(int(NoteContentSearch::defaultDelay.count()) * 3)) << "an empty query searches nothing";
    EXPECT_EQ(finished.size(), 1);

    search.follow(QStringLiteral("hay"), true, items);
    search.follow(QStringLiteral("hay"), false, items);
    // Checked without turning the event loop, so the empty result has to be emitted inside
    // follow() itself.
    ASSERT_EQ(finished.size(), 2) << "the switch off finishes at once";
    EXPECT_TRUE(reported(finished, 1).isEmpty());
    EXPECT_FALSE(finished.wait(int(NoteContentSearch::defaultDelay.count()) * 3)) << "and drops the pending search";
    // The ten reads all belong to the "needle" search; the empty query and the dropped "hay"
    // search read nothing.
    EXPECT_EQ(gate->reads.load(), urls.size());
}

} // namespace
