/*
 * Checks the search for notes at two levels: static functions called directly over a temporary
 * vault, and a NoteSearch object that debounces queries, searches on the global thread pool and
 * publishes its states through a callback. The direct tests give their notes chosen dates where
 * order matters, because results come newest first. The object tests record each callback as a
 * Published value and compare the recorded list or its last entry. They need a running event loop,
 * and several drain the pool and then process events before the last comparison, so that a late
 * publication would still be caught.
 */
#include "MirelNotesCore/Notes/NoteSearch.h"

#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "Support/TempVault.h"

#include "Support/TestEnvironment.h"

#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using NotesTest::fileNames;
using NotesTest::fileTree;
using NotesTest::writeFile;

TEST(NoteSearchTest, TrimsSpacesAndTabsOnly)
{
    EXPECT_EQ(NoteSearch::trimmedQuery(QStringLiteral(" \t two words \t")), QStringLiteral("two words"));
    EXPECT_EQ(NoteSearch::trimmedQuery(QStringLiteral("\nword\n")), QStringLiteral("\nword\n"));
    // The no-break space U+00A0 and the ideographic space U+3000 count as spaces too, while the
    // line breaks above stay. A null and an empty QString compare equal, so either result passes.
    EXPECT_EQ(NoteSearch::trimmedQuery(QStringLiteral("\u00A0 \u3000")), QString());
}

class PerformSearchTest : public ::testing::Test {
protected:
    TempVault vault;

    // The seconds become the file's modification date. Notes written without them share one date,
    // so their order among themselves is the walk's.
    void note(const QString& relative, const QByteArray& text, int seconds = 0)
    {
        writeFile(vault.path(relative), text, TempVault::at(seconds));
    }
    // Keeps the order of the results and shows file names with their extension, unlike
    // FileNode::name.
    QStringList found(const QString& query) const
    {
        return fileNames(NoteSearch::performSearch(query, vault.root()));
    }
};

TEST_F(PerformSearchTest, MatchesNamesAndTextsIgnoringCase)
{
    // The dates fall from 3 to 1, so newest first fixes the expected list whether a note matched
    // by name or by text. The newest note, at 4, has no match and must stay out. Other.MD shows
    // that the extension's case does not matter.
    note("Meeting Notes.md", "nothing here", 3);
    note("plain.md", "The MEETING was long", 2);
    note("sub/Other.MD", "meeting again", 1);
    note("unrelated.md", "nothing", 4);
    for (const char* query : {"meeting", "MEETING", "Meeting"})
        EXPECT_EQ(found(QString::fromUtf8(query)), (QStringList{"Meeting Notes.md", "plain.md", "Other.MD"})) << query;
    EXPECT_EQ(found(QStringLiteral("g not")), QStringList{"Meeting Notes.md"}); // inner spaces count
    EXPECT_TRUE(found(QStringLiteral("absent")).isEmpty());
}

TEST_F(PerformSearchTest, ResultsAreNotesWithNameAndDate)
{
    note("a/Plan.md", "text", 7);
    const QList<FileNode> results = NoteSearch::performSearch(QStringLiteral("plan"), vault.root());
    // Stops here on a wrong count, since the lines below index the first result.
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].url, fileUrl(vault.path("a/Plan.md")));
    EXPECT_EQ(results[0].name, QStringLiteral("Plan"));
    EXPECT_FALSE(results[0].isDirectory);
    EXPECT_EQ(results[0].modifiedAt, TempVault::at(7));
}

TEST_F(PerformSearchTest, OnlyVisibleNotesAreSearched)
{
    // Each item but word.md breaks one condition: another extension, a leading dot, a hidden
    // folder at the top or deeper down, or being a folder although its name ends in ".md". The
    // text of word.md is only "x", so it is found by its name.
    note("word.png", "word");
    note("word.txt", "word");
    note(".word.md", "word");
    note(".hidden/inside.md", "word");
    note("visible/.deeper/inside.md", "word");
    note("word.md", "x");
    vault.folder("word folder.md");
    EXPECT_EQ(found(QStringLiteral("word")), QStringList{"word.md"});
}

TEST_F(PerformSearchTest, NonUtf8NotesMatchByNameOnly)
{
    // The byte E9 opens a three-byte sequence in UTF-8, so with a space after it the text is
    // invalid. Both texts hold "match", yet only the note with the word in its name is found.
    note("latin match.md", "caf\xE9 match");
    note("latin.md", "caf\xE9 match");
    EXPECT_EQ(found(QStringLiteral("match")), QStringList{"latin match.md"});
}

TEST_F(PerformSearchTest, ANameMatchDoesNotReadTheFile)
{
    if (MirelTest::rerunUnprivileged()) // every file is readable to root
        return;
    note("locked match.md", "match");
    note("locked.md", "match");
    // With no permissions left a read fails, so the first note can only match by its name. The
    // second holds the word in its text alone and drops out without ending the search.
    for (const char* name : {"locked match.md", "locked.md"})
        ASSERT_TRUE(QFile::setPermissions(vault.path(QString::fromUtf8(name)), QFileDevice::Permissions()));
    EXPECT_EQ(found(QStringLiteral("match")), QStringList{"locked match.md"});
}

TEST_F(PerformSearchTest, CanonicallyEquivalentTextMatches)
{
    // Here each accent is a combining mark after its letter, while the queries below are typed
    // with composed letters. Comparing code points without normalizing would find nothing.
    note("decomposed.md", QStringLiteral("Cafe\u0301 cre\u0300me").toUtf8());
    note("E\u0301te\u0301.md", "x");
    EXPECT_EQ(found(QStringLiteral("CAFÉ")), QStringList{"decomposed.md"});
    EXPECT_EQ(found(QStringLiteral("crème")), QStringList{"decomposed.md"});
    EXPECT_EQ(found(QStringLiteral("été")).size(), 1);
}

TEST_F(PerformSearchTest, LowerCasingIsFullUnicodeAcrossMixedText)
{
    // Two letters need more than a change of single UTF-16 units: İ lowers to an i followed by the
    // combining dot U+0307, and 𐐀 lies outside the basic plane, so it is a surrogate pair.
    note("mixed.md", QStringLiteral("Über STRASSE ΣΟΦΙΑ and İstanbul 𐐀x").toUtf8());
    for (const char* query : {"über strasse", "σοφια and", "i̇stanbul", "𐐨x"})
        EXPECT_EQ(found(QString::fromUtf8(query)), QStringList{"mixed.md"}) << query;
}

TEST_F(PerformSearchTest, NewestFirstAndEqualDatesKeepWalkOrder)
{
    note("old.md", "x", 1);
    note("new.md", "x", 9);
    note("same1.md", "x", 5);
    note("same2.md", "x", 5);
    const QStringList names = found(QStringLiteral("x"));
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.first(), QStringLiteral("new.md"));
    EXPECT_EQ(names.last(), QStringLiteral("old.md"));
    // The test does not presume a walk order. A second search that finds just the two equally
    // dated notes gives it, and positions 1 and 2 of the full list must agree.
    const QStringList walk = fileNames(NoteSearch::performSearch(QStringLiteral("same"), vault.root()));
    EXPECT_EQ(names.mid(1, 2), walk);
}

TEST_F(PerformSearchTest, ManyNotesReadInParallelKeepNewestFirstOrder)
{
    // Enough notes for helper threads; every third holds the word.
    QStringList expected;
    // The index is also the date, so prepending builds the expected list newest first: note297.md
    // at the front, note0.md at the end, 100 in all. The seven folders mix the dates, for example
    // dir3/note297.md, so the walk order cannot pass for the date order.
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("dir%1/note%2.md").arg(i % 7).arg(i);
        note(name, i % 3 == 0 ? "a Needle here" : "hay only", i);
        if (i % 3 == 0)
            expected.prepend(QStringLiteral("note%1.md").arg(i));
    }
    EXPECT_EQ(found(QStringLiteral("needle")), expected);
    EXPECT_EQ(found(QStringLiteral("NEEDLE h")), expected);
    EXPECT_TRUE(found(QStringLiteral("needles")).isEmpty());
}

TEST_F(PerformSearchTest, ACancelledSearchStopsAndGivesNothing)
{
    for (int i = 0; i < 100; ++i)
        note(QStringLiteral("n%1.md").arg(i), "match");
    // Set before the search starts, so none of the 100 matching notes may be returned.
    std::atomic<bool> cancelled{true};
    EXPECT_TRUE(NoteSearch::performSearch(QStringLiteral("match"), vault.root(), &cancelled).isEmpty());
    // The same flag, now cleared, gives all 100, which shows that the flag alone emptied the first
    // result.
    cancelled = false;
    EXPECT_EQ(NoteSearch::performSearch(QStringLiteral("match"), vault.root(), &cancelled).size(), 100);
}

TEST_F(PerformSearchTest, ASymlinkLoopEnds)
{
    note("sub/found.md", "x");
    // One link leads back to the vault and one to its own folder. Following them without noticing
    // a folder already walked would never end, or would list found.md more than once.
    vault.link("sub/loop", vault.root());
    vault.link("sub/self", vault.path("sub"));
    EXPECT_EQ(found(QStringLiteral("found")), QStringList{"found.md"});
    // A root folder that does not exist gives an empty list.
    EXPECT_TRUE(NoteSearch::performSearch(QStringLiteral("x"), vault.path("missing")).isEmpty());
}

TEST_F(PerformSearchTest, OverlappingFoldersGiveEachNoteOnceWhereFirstFound)
{
    // The inner folder is searched first and lies within the second, so shared.md is reached twice
    // but listed once. It stands before outer.md although it is older, 1 against 5: the order of
    // the folders goes before the dates.
    note("inner/shared.md", "x", 1);
    note("outer.md", "x", 5);
    const QList<FileNode> results =
        NoteSearch::searchFolders(QStringLiteral("x"), {vault.path("inner"), vault.root()});
    EXPECT_EQ(fileNames(results), (QStringList{"shared.md", "outer.md"}));
}

// The shown results between two searches: a rename or move carries every
// result at or beneath the moved item along, in its place, date kept; a
// sibling whose name only starts alike stays.
TEST(NoteSearchTest, ResultsFollowAMoveInPlace)
{
    const QStringList shown{"/v/a.md", "/v/Folder/b.md", "/v/Folder 2/c.md", "/v/Folder/Sub/d.v1.md"};
    QList<FileNode> results;
    // The dates rise along the list, the reverse of newest first, so sorting again after the move
    // would show. completeBaseName drops only the last extension: "d.v1.md" becomes "d.v1".
    for (qsizetype i = 0; i < shown.size(); ++i)
        results.append({fileUrl(shown[i]), QFileInfo(shown[i]).completeBaseName(), false, {}, TempVault::at(int(i))});
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        QStringList paths;
        QStringList names;
    };
    const Case cases[] = {
        {"a note renamed", "/v/a.md", "/v/Trip.md",
         {"/v/Trip.md", "/v/Folder/b.md", "/v/Folder 2/c.md", "/v/Folder/Sub/d.v1.md"}, {"Trip", "b", "c", "d.v1"}},
        {"a folder renamed", "/v/Folder", "/v/Moved",
         {"/v/a.md", "/v/Moved/b.md", "/v/Folder 2/c.md", "/v/Moved/Sub/d.v1.md"}, {"a", "b", "c", "d.v1"}},
        {"a note moved under a counted name", "/v/Folder/Sub/d.v1.md", "/v/Target/d.v1 2.md",
         {"/v/a.md", "/v/Folder/b.md", "/v/Folder 2/c.md", "/v/Target/d.v1 2.md"}, {"a", "b", "c", "d.v1 2"}},
        {"an item no result lies in", "/v/other.md", "/v/x.md", shown, {"a", "b", "c", "d.v1"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QList<FileNode> followed =
            NoteSearch::followMove(results, fileUrl(QString::fromUtf8(test.from)), fileUrl(QString::fromUtf8(test.to)));
        ASSERT_EQ(followed.size(), results.size());
        for (qsizetype i = 0; i < followed.size(); ++i) {
            EXPECT_EQ(followed[i].url, fileUrl(test.paths[i]));
            EXPECT_EQ(followed[i].name, test.names[i]);
            EXPECT_EQ(followed[i].modifiedAt, results[i].modifiedAt);
            EXPECT_FALSE(followed[i].isDirectory);
        }
    }
}

TEST(NoteSearchTest, OnlyResultsStillOnDiskAreKeptInOrder)
{
    TempVault vault;
    vault.files({"b.md", "Folder/a.md"});
    QList<FileNode> results;
    // The two "gone" paths were never created. Keeping b.md before a.md shows that the rest is not
    // sorted again.
    for (const char* relative : {"b.md", "gone.md", "Folder/a.md", "Gone/c.md"})
        results.append({fileUrl(vault.path(QString::fromUtf8(relative))), QString(), false, {}, {}});
    EXPECT_EQ(fileNames(NoteSearch::existingOnly(results)), (QStringList{"b.md", "a.md"}));
    EXPECT_TRUE(NoteSearch::existingOnly({}).isEmpty());
}

// The published states, in order.
struct Published {
    // No value means a state without results, as while searching. An empty list is a result in
    // itself, as after clearing, and the tests tell the two apart.
    std::optional<QStringList> names;
    bool searching = false;
    friend bool operator==(const Published&, const Published&) = default;
};

class NoteSearchDebounceTest : public ::testing::Test {
protected:
    TempVault vault;
    QList<Published> published;
    // Declared after the list its callback appends to, so it is destroyed first and cannot call
    // back into a list that is gone.
    NoteSearch search{[this](const std::optional<QList<FileNode>>& results, bool searching) {
                          published.append({results ? std::optional(fileNames(*results)) : std::nullopt, searching});
                      },
                      std::chrono::milliseconds(5)};

    void SetUp() override
    {
        writeFile(vault.path("abc.md"), "x");
        writeFile(vault.path("ab.md"), "x");
        writeFile(vault.path("other.md"), "x");
    }
    // Without a root and sections the search falls back to the whole vault.
    void run(const QString& query, const std::optional<QString>& root = std::nullopt,
             const QList<TreeSection>& sections = {})
    {
        search.search(query, root, vault.root(), sections);
    }
    // Counts each state that carries a list, even an empty one, so clearing counts as well. The
    // wait runs the event loop, which lets the debounce and the publications happen.
    bool waitForResults(int count)
    {
        return QTest::qWaitFor([&] {
            return std::count_if(published.cbegin(), published.cend(), [](const Published& p) { return p.names.has_value(); })
                >= count;
        }, 10'000);
    }
};

TEST_F(NoteSearchDebounceTest, ABurstOfKeystrokesRunsOneSearchForTheFinalText)
{
    // The three calls come without a return to the event loop, so nothing queued on this thread
    // can run between them.
    run(QStringLiteral("a"));
    run(QStringLiteral("ab"));
    run(QStringLiteral("abc"));
    ASSERT_TRUE(waitForResults(1));
    // Had a search for "a" or "ab" been started, it would end here and its results would be in the
    // list before the comparison.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(published, (QList<Published>{{std::nullopt, true},
                                           {std::nullopt, true},
                                           {std::nullopt, true},
                                           {QStringList{"abc.md"}, false}}));
}

TEST_F(NoteSearchDebounceTest, AQueryOfSpacesClearsAtOnceAndCancelsThePendingSearch)
{
    run(QStringLiteral("abc"));
    run(QStringLiteral(" \t "));
    // Checked without running the event loop, so the clearing has to be published within the call
    // itself.
    EXPECT_EQ(published.last(), (Published{QStringList(), false}));
    run(QStringLiteral("other"));
    // The clearing was the first state with a list, so the results for "other" are the second.
    ASSERT_TRUE(waitForResults(2));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(published.last(), (Published{QStringList{"other.md"}, false}));
    EXPECT_EQ(published.size(), 4); // searching, cleared, searching, results: "abc" never ran
}

TEST(NoteSearchRunningTest, ClearingWhileASearchRunsEndsEmptyAndNotSearching)
{
    TempVault vault;
    writeFile(vault.path("abc.md"), "x");
    QList<Published> published;
    NoteSearch search(
        [&](const std::optional<QList<FileNode>>& results, bool searching) {
            published.append({results ? std::optional(fileNames(*results)) : std::nullopt, searching});
        },
        std::chrono::milliseconds(0));
    // The pool's only thread is busy, so the search, once started, waits there.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Starts empty, so the blocking task holds the thread until the release. Waiting for the pool
    // before that would never end.
    QSemaphore release;
    QThreadPool::globalInstance()->start([&release] { release.acquire(); });

    search.search(QStringLiteral("abc"), std::nullopt, vault.root(), {});
    // Started after the debounce, so it fires after it: the search is on the pool.
    bool cleared = false;
    QTimer::singleShot(0, [&] {
        search.search(QString(), std::nullopt, vault.root(), {});
        cleared = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return cleared; }, 10'000));
    // Only now can the search for "abc" get the thread. Draining the pool and processing events
    // gives its results the chance to show, and they must not.
    release.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(published, (QList<Published>{{std::nullopt, true}, {QStringList(), false}}));
}

TEST(NoteSearchRunningTest, ANewQueryCancelsTheRunningSearchAndOnlyItsResultsShow)
{
    TempVault vault;
    writeFile(vault.path("abc.md"), "x");
    writeFile(vault.path("other.md"), "x");
    QList<Published> published;
    NoteSearch search(
        [&](const std::optional<QList<FileNode>>& results, bool searching) {
            published.append({results ? std::optional(fileNames(*results)) : std::nullopt, searching});
        },
        std::chrono::milliseconds(0));
    // The pool's only thread is busy: the first search waits there, queued.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QSemaphore release;
    QThreadPool::globalInstance()->start([&release] { release.acquire(); });

    search.search(QStringLiteral("abc"), std::nullopt, vault.root(), {});
    bool typed = false;
    QTimer::singleShot(0, [&] {
        search.search(QStringLiteral("other"), std::nullopt, vault.root(), {});
        typed = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed; }, 10'000));
    release.release();
    // Two searching states and one list of results make three. The drain afterwards would add a
    // fourth if the first search still published.
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.size() >= 3; }, 10'000));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // The global pool is shared by the whole test program, so later tests get its usual width
    // back.
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    EXPECT_EQ(published, (QList<Published>{{std::nullopt, true}, {std::nullopt, true}, {QStringList{"other.md"}, false}}));
}

TEST_F(NoteSearchDebounceTest, SearchesThePathElseTheSectionsElseTheVault)
{
    writeFile(vault.path("one/in one.md"), "x");
    writeFile(vault.path("two/in two.md"), "x");
    // The query matches only the two notes added here, so each list shows which folders were
    // searched.
    run(QStringLiteral("in "), vault.path("one"));
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(published.last().names, QStringList{"in one.md"});
    run(QStringLiteral("in "), std::nullopt, {TreeSection{fileTree(vault.path("two")), {}}});
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(published.last().names, QStringList{"in two.md"});
    run(QStringLiteral("in "));
    ASSERT_TRUE(waitForResults(3));
    // Only the count is compared, as this test sets no dates that would fix the order.
    EXPECT_EQ(published.last().names->size(), 2);
}

} // namespace
