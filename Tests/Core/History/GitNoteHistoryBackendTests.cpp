/*
 * Exercises the git-backed note history against real repositories on disk. A key such as
 * workspaces/S/Notes/a.md names the repository workspaces/S and the file Notes/a.md in it;
 * orphans/ keys share one repository. record() commits a text, revisions() answers from a cache
 * filled at start-up, and content() reads the text behind a revision. Wrapped or fake git programs
 * make git slow, stuck or wrong. Many tests check log lines, so they drain the log with
 * takeGitLines() just before the step they measure.
 */
#include "MirelNotesCore/History/GitNoteHistoryBackend.h"

#include "BackendTestSupport.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Reaches the cache loading and the tables, which the back end keeps private.
struct GitNoteHistoryBackendTestAccess {
    // The cache must be complete when this returns, since the tests read it straight afterwards.
    static void loadAllRevisionCaches(GitNoteHistoryBackend& backend) { backend.loadAllRevisionCaches(); }
    // The copy is made while the lock is still held, so the caller can read it freely while the
    // back end goes on.
    static RevisionCache cache(GitNoteHistoryBackend& backend)
    {
        QMutexLocker locker(&backend.cacheLock);
        return backend.revisionCache;
    }
    // Replaces the whole cache, which lets a test empty it or plant a marker before a load.
    static void setCache(GitNoteHistoryBackend& backend, const RevisionCache& cache)
    {
        QMutexLocker locker(&backend.cacheLock);
        backend.revisionCache = cache;
    }
    // Forgets the repositories in memory only; their folders stay on disk.
    static void forgetRepos(GitNoteHistoryBackend& backend)
    {
        QMutexLocker locker(&backend.reposLock);
        backend.workspaceRepos.clear();
        backend.orphanRepo.reset();
    }
};

namespace {

using namespace BackendTest;
using Access = GitNoteHistoryBackendTestAccess;

// Slug S, and a file in a subfolder, so that paths below the repository root are covered as well.
const QString noteKey = QStringLiteral("workspaces/S/Notes/a.md");

class GitNoteHistoryBackendTest : public ::testing::Test {
protected:
    // The log outlives a single test, so lines left by an earlier one are thrown away first.
    void SetUp() override { takeGitLines(); }

    Storage storage;
};

// ---- Availability ----

TEST_F(GitNoteHistoryBackendTest, WithoutAWorkingGitNothingIsCreatedAndNothingRunsAgain)
{
    // The fake programs append their arguments here, which shows how often git was started and
    // with what. It lies outside the storage folder, whose absence is checked below.
    const QString calls = storage.scratch() + QStringLiteral("/calls");
    // Each fake fails in one respect only: the wrong wording, a right answer with exit code 1, or
    // a right answer from a program that does not end in time.
    const struct {
        const char* name;
        QString body; // empty: no program at all
    } cases[] = {
        {"missing", QString()},
        {"wrong answer", QStringLiteral("echo \"$@\" >> '%1'; echo 'gitty version 2'").arg(calls)},
        {"failing", QStringLiteral("echo \"$@\" >> '%1'; echo 'git version 2'; exit 1").arg(calls)},
        {"hanging", QStringLiteral("echo \"$@\" >> '%1'; echo 'git version 2'; sleep 5").arg(calls)},
    };
    for (const auto& testCase : cases) {
        // Otherwise the calls of the row before would be counted again.
        QFile::remove(calls);
        const QString gitPath = testCase.body.isEmpty() ? storage.scratch() + QStringLiteral("/no-git")
                                                        : writeFakeGit(storage.scratch(), testCase.body);
        const auto backend = storage.open(QSet<QString>{QStringLiteral("S")}, gitPath);

        EXPECT_FALSE(backend->isAvailable()) << testCase.name;
        EXPECT_TRUE(backend->revisions(noteKey).isEmpty());
        // These calls would normally create folders or run git; here each has to give up without
        // doing either.
        backend->record(noteKey, QStringLiteral("text"));
        backend->ensureWorkspaceRepos({FileTreeConfig{{}, QStringLiteral("/v"), {}, QStringLiteral("S")}});
        EXPECT_EQ(backend->content(noteKey, NoteRevision{QStringLiteral("abc"), noteKey, 0, {}}), std::nullopt);
        EXPECT_EQ(backend->latestSeedContent(QStringLiteral("a.md"), QStringLiteral("T"), QStringLiteral("/v")),
                  std::nullopt);
        backend->migrateMonorepoIfNeeded();

        EXPECT_FALSE(QFileInfo::exists(storage.path())) << testCase.name;
        // One "--version" line for all the calls above: the failed check is remembered and not
        // repeated.
        EXPECT_EQ(readBytes(calls), testCase.body.isEmpty() ? QByteArray() : QByteArray("--version\n"))
            << testCase.name;
    }
}

TEST_F(GitNoteHistoryBackendTest, TheRealGitIsAvailableAndNamedGit)
{
    const auto backend = storage.open();
    EXPECT_TRUE(backend->isAvailable());
    EXPECT_EQ(backend->displayName(), QStringLiteral("Git"));
    EXPECT_EQ(backend->storageURL(), storage.path());
    // Opening the back end already creates the orphan repository and the workspaces folder; no
    // record is needed first.
    EXPECT_TRUE(QFileInfo::exists(storage.file(QStringLiteral("orphans/.git"))));
    EXPECT_TRUE(QFileInfo(storage.file(QStringLiteral("workspaces"))).isDir());
}

// ---- Start-up ----

TEST_F(GitNoteHistoryBackendTest, StartUpRegistersTheKnownRepositoriesAndCountsTheOthers)
{
    {
        // The block destroys this back end, so the ones opened below have to find the repositories
        // on disk.
        const auto first = storage.open();
        first->record(QStringLiteral("workspaces/A/a.md"), QStringLiteral("in A"));
        first->record(QStringLiteral("workspaces/B/b.md"), QStringLiteral("in B"));
    }
    QDir().mkpath(storage.file(QStringLiteral("workspaces/C/plain"))); // no ".git": neither registered nor counted
    writeBytes(storage.file(QStringLiteral("workspaces/loose.md")), "not a folder");
    takeGitLines();

    const struct {
        // No set means that every repository found is registered; a set limits registration to its
        // slugs.
        std::optional<QSet<QString>> known;
        bool registersB;
        int skippedLines;
    } cases[] = {
        {QSet<QString>{QStringLiteral("A"), QStringLiteral("C")}, false, 1},
        {std::nullopt, true, 0},
    };
    // With A and C known, A and the orphan repository make 2, and B is the one skipped. With no
    // set, A, B and the orphans make 3.
    for (const auto& testCase : cases) {
        const auto backend = storage.open(testCase.known);
        // revisions() waits for the start-up load, so the log taken below already holds its lines.
        EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/A/a.md")).size(), 1);
        EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/B/b.md")).size(), testCase.registersB ? 1 : 0);
        const QStringList lines = takeGitLines();
        EXPECT_EQ(countMatching(lines, QStringLiteral("^setupWorkspaceRepos: skipped 1 stale repos not in fileTrees$")),
                  testCase.skippedLines);
        // Matches any count that does not begin with 1, such as 2 if the folder C or the loose
        // file were counted too.
        EXPECT_EQ(countMatching(lines, QStringLiteral("skipped [02-9]")), 0);
        const int repos = testCase.registersB ? 3 : 2;
        EXPECT_EQ(countMatching(lines, QStringLiteral("^cache load: start \u2014 %1 repos, concurrency=8$").arg(repos)), 1)
            << lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(GitNoteHistoryBackendTest, RevisionsAskedDuringTheStartUpLoadWaitForIt)
{
    {
        const auto first = storage.open();
        first->record(noteKey, QStringLiteral("text"));
    }
    // With the sidecar in place the load could answer without "git log", and the delay below would
    // have no effect.
    QFile::remove(storage.file(QStringLiteral("workspaces/S/.mirel_rev_cache.json")));
    // Every "git log" of the load takes a second, so an answer that did not wait would be empty.
    const QString slowLog = wrappedGit(storage.scratch(), QStringLiteral("[ \"$1\" = log ] && sleep 1"));
    const auto backend = storage.open(std::nullopt, slowLog);

    const QList<NoteRevision> revisions = backend->revisions(noteKey);

    ASSERT_EQ(revisions.size(), 1);
    EXPECT_EQ(revisions.first().id, head(storage.file(QStringLiteral("workspaces/S"))));
}

// Checking git and setting up the storage run git processes, which the
// window's thread must not wait for at start: a start in the background
// returns while git has not answered yet, and a record made meanwhile waits
// for the start and is kept.
TEST_F(GitNoteHistoryBackendTest, AStartInTheBackgroundReturnsAtOnceAndLosesNoRecordMadeMeanwhile)
{
    const QString release = storage.scratch() + QStringLiteral("/release");
    // Holds back only the version check, until the release file appears; other git commands run at
    // once.
    const QString heldGit = wrappedGit(
        storage.scratch(),
        QStringLiteral("if [ \"$1\" = --version ]; then while [ ! -e '%1' ]; do sleep 0.01; done; fi").arg(release));
    // -1 means the callback has not run yet; 0 and 1 are its two answers. Being declared before
    // the back end, it also outlives it.
    std::atomic<int> startedWith = -1;
    const auto backend = GitNoteHistoryBackend::startInBackground(
        storage.path(), std::nullopt, UserDefaults::standard(MirelTest::settings()),
        [&startedWith](bool available) { startedWith = available ? 1 : 0; }, heldGit);

    EXPECT_EQ(startedWith.load(), -1) << "returned before git answered";
    EXPECT_FALSE(QFileInfo::exists(storage.path())) << "the storage is set up once git answered";
    // The record waits for the start to finish, so it needs its own thread: made here, it would
    // block before the release file is written.
    std::thread recorder([&backend] { backend->record(noteKey, QStringLiteral("typed while git was checked")); });
    writeBytes(release, {});
    recorder.join();

    // The waiting record has returned, so the start is over and its callback must have run by now.
    EXPECT_EQ(startedWith.load(), 1);
    EXPECT_TRUE(backend->isAvailable());
    const QList<NoteRevision> revisions = backend->revisions(noteKey);
    ASSERT_EQ(revisions.size(), 1) << "the record made during the start is kept";
    EXPECT_EQ(backend->content(noteKey, revisions.first()), QStringLiteral("typed while git was checked"));
}

// A preview asks for a note's revisions on the shared thread pool while the
// start is still under way; on a machine of one or two cores such callers
// can fill the whole pool. The caches then still load and every caller gets
// its answer.
TEST_F(GitNoteHistoryBackendTest, CallersFillingThePoolDuringABackgroundStartStillGetTheirRevisions)
{
    const QString release = storage.scratch() + QStringLiteral("/release");
    const QString heldGit = wrappedGit(
        storage.scratch(),
        QStringLiteral("if [ \"$1\" = --version ]; then while [ ! -e '%1' ]; do sleep 0.01; done; fi").arg(release));
    // The global pool belongs to the whole process, so its size is saved and put back.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int poolSize = pool.maxThreadCount();
    // With one thread, a single waiting caller fills the pool. A cache load that needed a pool
    // thread would then wait for that caller while the caller waits for it.
    pool.setMaxThreadCount(1);
    const auto backend = GitNoteHistoryBackend::startInBackground(storage.path(), std::nullopt,
                                                                  UserDefaults::standard(MirelTest::settings()), {}, heldGit);
    std::atomic<bool> answered = false;
    pool.start([&backend, &answered] {
        backend->revisions(noteKey);
        answered = true;
    });
    // Git is released only after the caller has been queued, so the caller competes with a start
    // still under way.
    writeBytes(release, {});
    // A wait with a limit of 20 seconds turns a deadlock into a failed test instead of a hanging
    // run.
    const bool done = QTest::qWaitFor([&answered] { return answered.load(); }, 20000);
    // Restored before the assertion, which leaves the test at once when it fails.
    pool.setMaxThreadCount(poolSize);
    ASSERT_TRUE(done) << "a caller on the pool waited for ever for the revision caches";
    EXPECT_TRUE(backend->isAvailable());
}

// ---- Records and reads ----

TEST_F(GitNoteHistoryBackendTest, ARecordCreatesItsRepositoryAndReadsBack)
{
    const auto backend = storage.open();
    // Waits for the start-up load, so that its log lines are written before the next line drains
    // them.
    backend->revisions(noteKey);
    takeGitLines();

    backend->record(noteKey, QStringLiteral("first text\n"));
    // The same text again must add no commit, only a "no change" line in the log.
    backend->record(noteKey, QStringLiteral("first text\n"));

    const QString repo = storage.file(QStringLiteral("workspaces/S"));
    ASSERT_TRUE(QFileInfo::exists(repo + QStringLiteral("/.git")));
    const QList<NoteRevision> revisions = backend->revisions(noteKey);
    ASSERT_EQ(revisions.size(), 1);
    EXPECT_EQ(revisions.first().id, head(repo));
    EXPECT_EQ(revisions.first().fileKey, noteKey);
    EXPECT_EQ(backend->content(noteKey, revisions.first()), QStringLiteral("first text\n"));

    // Taken once and kept, because both the level and the wording are checked on the same entries.
    const QList<LogEntry> entries = takeGitEntries();
    // The duration differs from run to run, so the pattern accepts any number of milliseconds. The
    // name is logged without its folder.
    const auto committed = std::find_if(entries.begin(), entries.end(), [](const LogEntry& entry) {
        return entry.message.contains(QRegularExpression(QStringLiteral("^committed a\\.md \\(\\d+ms\\)$")));
    });
    ASSERT_NE(committed, entries.end());
    EXPECT_EQ(committed->level, LogEntry::Level::success);
    QStringList lines;
    for (const LogEntry& entry : entries)
        lines.append(entry.message);
    EXPECT_EQ(countMatching(lines, QStringLiteral("^committed ")), 1);
    EXPECT_EQ(countMatching(lines, QStringLiteral("^no change \u2014 skipped a\\.md \\(\\d+ms\\)$")), 1);

    backend->record(noteKey, QStringLiteral("second text\n"));
    // The newest revision comes first, and the older text stays readable through its own id.
    const QList<NoteRevision> two = backend->revisions(noteKey);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(backend->content(noteKey, two.first()), QStringLiteral("second text\n"));
    EXPECT_EQ(backend->content(noteKey, two.last()), QStringLiteral("first text\n"));
}

TEST_F(GitNoteHistoryBackendTest, OrphanKeysGoToTheOrphanRepository)
{
    const auto backend = storage.open();
    const QString key = QStringLiteral("orphans/0123abcd.md");
    backend->record(key, QStringLiteral("outside every workspace"));

    const QList<NoteRevision> revisions = backend->revisions(key);
    ASSERT_EQ(revisions.size(), 1);
    EXPECT_EQ(backend->content(key, revisions.first()), QStringLiteral("outside every workspace"));
    // The id is the head of the orphan repository, which shows where the commit went.
    EXPECT_EQ(revisions.first().id, head(storage.file(QStringLiteral("orphans"))));
}

TEST_F(GitNoteHistoryBackendTest, MalformedKeysRecordNothingAndLogNothing)
{
    const auto backend = storage.open();
    backend->revisions(noteKey);
    takeGitLines();
    // The keys lack a file name, have an empty one, or do not begin with a known place.
    for (const QString& key : {QStringLiteral("workspaces/S"), QStringLiteral("workspaces/S/"), QStringLiteral("orphans"),
                               QStringLiteral("orphans/"), QStringLiteral("other/S/a.md"), QStringLiteral("a.md")}) {
        backend->record(key, QStringLiteral("text"));
        EXPECT_TRUE(backend->revisions(key).isEmpty()) << key.toStdString();
    }
    EXPECT_TRUE(takeGitLines().isEmpty());
    EXPECT_TRUE(QDir(storage.file(QStringLiteral("workspaces"))).isEmpty());
    // The orphan repository exists from the start, so its commits are counted rather than its
    // folder looked for.
    EXPECT_EQ(commitCount(storage.file(QStringLiteral("orphans"))), 0);
}

TEST_F(GitNoteHistoryBackendTest, HostileSlugsNeverNameAFolderOutsideTheirPlace)
{
    const QString outside = storage.scratch() + QStringLiteral("/outside");
    // A repository with exactly one commit, so that any record that strays into it shows as a
    // second one.
    makeRepository(outside, {{QStringLiteral("keep.md"), "theirs"}});
    QDir().mkpath(storage.file(QStringLiteral("workspaces")));
    // The slug "linked" is harmless as a name and leads outside only through this link, so
    // checking the characters of a slug would not be enough.
    QFile::link(outside, storage.file(QStringLiteral("workspaces/linked")));
    const auto backend = storage.open();
    backend->revisions(noteKey);
    takeGitLines();

    // Each slug goes through all three ways a slug reaches the disk: recording, ensuring and
    // deleting.
    for (const QString& slug : {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a\\b"),
                                QStringLiteral("linked"), QStringLiteral("bad\tname")}) {
        backend->record(QStringLiteral("workspaces/%1/x.md").arg(slug), QStringLiteral("text"));
        backend->ensureWorkspaceRepos({FileTreeConfig{{}, QStringLiteral("/v"), {}, slug}});
        backend->deleteWorkspaceRepo(slug);
    }
    // An empty slug would name the workspaces folder itself, and with it every repository inside.
    backend->deleteWorkspaceRepo(QString());
    backend->deleteWorkspaceRepo(QStringLiteral("../outside"));

    EXPECT_EQ(commitCount(outside), 1);
    EXPECT_EQ(readBytes(outside + QStringLiteral("/keep.md")), QByteArray("theirs"));
    // The link itself must survive too: deleting the slug may remove neither the link nor its
    // target.
    EXPECT_TRUE(QFileInfo(storage.file(QStringLiteral("workspaces/linked"))).isSymLink());
    // This is where ".." would have put the note, one level above the workspaces folder.
    EXPECT_FALSE(QFileInfo::exists(storage.file(QStringLiteral("x.md"))));
    EXPECT_FALSE(QFileInfo::exists(storage.scratch() + QStringLiteral("/x.md")));
    EXPECT_TRUE(QFileInfo::exists(storage.file(QStringLiteral("orphans/.git"))));
    const QStringList lines = takeGitLines();
    // At least one refusal for each of the five slugs; how many each call logs is left open.
    EXPECT_GE(countMatching(lines, QStringLiteral("^refused workspace slug ")), 5);
    EXPECT_EQ(countMatching(lines, QStringLiteral("^deleted workspace repo")), 0);
}

// ---- Workspace repositories ----

TEST_F(GitNoteHistoryBackendTest, EnsureCreatesOnlyMissingRepositories)
{
    const auto backend = storage.open();
    backend->record(QStringLiteral("workspaces/A/a.md"), QStringLiteral("text"));
    // Remembered so that a repository created anew over the old one would be noticed by its
    // different head.
    const QString headOfA = head(storage.file(QStringLiteral("workspaces/A")));

    backend->ensureWorkspaceRepos({FileTreeConfig{{}, QStringLiteral("/a"), {}, QStringLiteral("A")},
                                   FileTreeConfig{{}, QStringLiteral("/b"), {}, QStringLiteral("B")}});

    EXPECT_TRUE(QFileInfo::exists(storage.file(QStringLiteral("workspaces/B/.git"))));
    EXPECT_EQ(head(storage.file(QStringLiteral("workspaces/A"))), headOfA);
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/A/a.md")).size(), 1);
}

TEST_F(GitNoteHistoryBackendTest, DeletingARepositoryKeepsALongerSlugWithTheSameBeginning)
{
    const auto backend = storage.open();
    // "ab" is also the beginning of "abc", so dropping cache entries by the bare slug, without the
    // slash after it, would lose the other workspace's revisions.
    backend->record(QStringLiteral("workspaces/ab/x.md"), QStringLiteral("short"));
    backend->record(QStringLiteral("workspaces/abc/x.md"), QStringLiteral("long"));
    takeGitLines();

    backend->deleteWorkspaceRepo(QStringLiteral("ab"));

    EXPECT_TRUE(backend->revisions(QStringLiteral("workspaces/ab/x.md")).isEmpty());
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/abc/x.md")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(storage.file(QStringLiteral("workspaces/ab"))));
    EXPECT_TRUE(QFileInfo::exists(storage.file(QStringLiteral("workspaces/abc/.git"))));
    const QStringList lines = takeGitLines();
    EXPECT_EQ(countMatching(lines, QStringLiteral("^deleted workspace repo")), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("deleted workspace repo: ab")));

    // A deleted slug is not blocked: the next record creates its repository again.
    backend->record(QStringLiteral("workspaces/ab/x.md"), QStringLiteral("again"));
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/ab/x.md")).size(), 1);
}

// ---- Reset and disk usage ----

TEST_F(GitNoteHistoryBackendTest, ResetRemovesOnlyWhatTheHistoryOwns)
{
    const QString foreignGit = storage.scratch() + QStringLiteral("/foreign");
    const auto backend = storage.open();
    backend->record(noteKey, QStringLiteral("text"));
    backend->record(QStringLiteral("orphans/h.md"), QStringLiteral("orphan"));
    // Files of the user may lie in the storage folder, beside what the history keeps there, and a
    // reset has to leave them.
    writeBytes(storage.file(QStringLiteral("mine.txt")), "the user's own file");
    writeBytes(storage.file(QStringLiteral("mine/deep.txt")), "and a folder");
    // Stands for what an unfinished migration leaves behind, which a reset clears away as well.
    QDir().mkpath(storage.file(QStringLiteral(".migration-staging/S")));

    // No value means success; a failure would come back as an error with a message.
    EXPECT_EQ(backend->reset(), std::nullopt);

    EXPECT_EQ(readBytes(storage.file(QStringLiteral("mine.txt"))), QByteArray("the user's own file"));
    EXPECT_EQ(readBytes(storage.file(QStringLiteral("mine/deep.txt"))), QByteArray("and a folder"));
    EXPECT_FALSE(QFileInfo::exists(storage.file(QStringLiteral("workspaces"))));
    EXPECT_FALSE(QFileInfo::exists(storage.file(QStringLiteral(".migration-staging"))));
    EXPECT_TRUE(QFileInfo::exists(storage.file(QStringLiteral("orphans/.git"))));
    // The orphan repository is there again, but empty: it was replaced, not kept.
    EXPECT_EQ(commitCount(storage.file(QStringLiteral("orphans"))), 0);
    EXPECT_TRUE(backend->revisions(noteKey).isEmpty());
    EXPECT_TRUE(backend->revisions(QStringLiteral("orphans/h.md")).isEmpty());

    // The same back end goes on working after a reset, without being opened again.
    backend->record(noteKey, QStringLiteral("after the reset"));
    const QList<NoteRevision> revisions = backend->revisions(noteKey);
    ASSERT_EQ(revisions.size(), 1);
    EXPECT_EQ(backend->content(noteKey, revisions.first()), QStringLiteral("after the reset"));
}

TEST_F(GitNoteHistoryBackendTest, ResetKeepsARepositoryThatIsNotOurs)
{
    // Here the storage folder is itself a repository, with a commit under another name.
    makeRepository(storage.path(), {{QStringLiteral("vault/note.md"), "the user's vault"}}, QStringLiteral("Someone"));
    const QString userHead = head(storage.path());
    const auto backend = storage.open();

    // Finding such a repository is no error: the reset succeeds and leaves it alone.
    EXPECT_EQ(backend->reset(), std::nullopt);

    EXPECT_EQ(head(storage.path()), userHead);
    EXPECT_EQ(readBytes(storage.file(QStringLiteral("vault/note.md"))), QByteArray("the user's vault"));
}

TEST_F(GitNoteHistoryBackendTest, ResetReportsAStorageFolderItCannotCreate)
{
    // A file where the folder should be: works the same for every user, root included.
    writeBytes(storage.path(), "a file, not a folder");
    const auto backend = storage.open();
    // Nothing can be stored here, yet the call must return normally and leave the file as it is.
    backend->record(noteKey, QStringLiteral("text"));

    const std::optional<NoteHistoryResetError> error = backend->reset();

    ASSERT_TRUE(error.has_value());
    // The message names the folder, so that the user can tell which path is in the way.
    EXPECT_TRUE(error->message.contains(storage.path()));
    EXPECT_EQ(readBytes(storage.path()), QByteArray("a file, not a folder"));
    EXPECT_TRUE(backend->revisions(noteKey).isEmpty());
}

TEST_F(GitNoteHistoryBackendTest, DiskUsageCountsHiddenEntriesBelowTheStorageFolder)
{
    const auto backend = storage.open();
    const qint64 before = backend->diskUsage();
    EXPECT_GT(before, 0); // the orphan repository's own files

    // A hidden file in nested hidden folders. The total must grow by exactly its 1234 bytes, so
    // the new folders themselves add nothing.
    writeBytes(storage.file(QStringLiteral(".hidden/.deeper/file")), QByteArray(1234, 'x'));
    EXPECT_EQ(backend->diskUsage(), before + 1234);

    // Without a working git nothing is created, so the folder stays absent and its usage is 0
    // rather than an error.
    const auto missing = GitNoteHistoryBackend::create(storage.scratch() + QStringLiteral("/none"), std::nullopt,
                                                       UserDefaults::standard(MirelTest::settings()),
                                                       storage.scratch() + QStringLiteral("/no-git"));
    EXPECT_EQ(missing->diskUsage(), 0);
}

// ---- Cache loading ----

TEST_F(GitNoteHistoryBackendTest, TheCacheLoadGivesTheSameCacheAtEveryWidth)
{
    const auto backend = storage.open();
    // Four workspaces with two files each and one orphan make 9 files in 5 repositories. The
    // second record of a.md gives it two revisions, so their order can be compared.
    for (int i = 0; i < 4; ++i) {
        backend->record(QStringLiteral("workspaces/W%1/a.md").arg(i), QStringLiteral("a%1").arg(i));
        backend->record(QStringLiteral("workspaces/W%1/sub/b.md").arg(i), QStringLiteral("b%1").arg(i));
        backend->record(QStringLiteral("workspaces/W%1/a.md").arg(i), QStringLiteral("a%1 again").arg(i));
    }
    backend->record(QStringLiteral("orphans/o.md"), QStringLiteral("o"));
    // The cache as the records left it is the reference for both loads.
    const RevisionCache recorded = Access::cache(*backend);

    RevisionCache byWidth[2];
    // One loads the repositories one after another; eight is more than the five there are.
    const int widths[2] = {1, 8};
    for (int i = 0; i < 2; ++i) {
        backend->setMaxConcurrentCacheLoads(widths[i]);
        // Emptied first, so that everything found afterwards was put there by the load.
        Access::setCache(*backend, {});
        takeGitLines();
        Access::loadAllRevisionCaches(*backend);
        byWidth[i] = Access::cache(*backend);
        const QStringList lines = takeGitLines();
        EXPECT_EQ(countMatching(lines, QStringLiteral("^cache load: start \u2014 5 repos, concurrency=%1$").arg(widths[i])),
                  1);
        EXPECT_EQ(countMatching(lines, QStringLiteral("^cache load: complete \u2014 \\d+ms total, 9 unique files$")), 1)
            << lines.join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(byWidth[0].size(), 9);
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
        const QList<NoteRevision>& one = byWidth[0].value(it.key());
        const QList<NoteRevision>& eight = byWidth[1].value(it.key());
        // An assertion, because the loop below indexes all the lists by the same position and they
        // must be equally long.
        ASSERT_EQ(one.size(), it.value().size()) << it.key().toStdString();
        ASSERT_EQ(eight.size(), it.value().size());
        for (qsizetype r = 0; r < one.size(); ++r) {
            EXPECT_EQ(one[r].id, it.value()[r].id);
            EXPECT_EQ(eight[r].id, it.value()[r].id);
        }
    }
}

TEST_F(GitNoteHistoryBackendTest, TheCacheLoadSortsNewestFirstAndKeepsTheOrderOfEqualDates)
{
    {
        // Gives the repository a commit, since the sidecar written below is tied to HEAD.
        const auto first = storage.open();
        first->record(noteKey, QStringLiteral("text"));
    }
    // The sidecar, valid at HEAD, stands in for a loader that delivers these lists.
    const auto revision = [](const char* id, double date) {
        return NoteRevision{QString::fromLatin1(id), noteKey, date, QString()};
    };
    // A second object on the same folder, used only to write the sidecar after the first back end
    // is gone.
    GitWorkspaceRepo repo(QStringLiteral("S"), storage.file(QStringLiteral("workspaces/S")), realGit,
                          GitEnvironment::gitEnv());
    const QString otherKey = QStringLiteral("workspaces/S/b.md");
    // Deliberately out of order, with two revisions dated 20. Only a stable sort keeps tie-first
    // ahead of tie-second when 30 moves to the front and 10 to the end.
    RevisionCache delivered{
        {noteKey, {revision("old", 10), revision("tie-first", 20), revision("tie-second", 20), revision("new", 30)}},
        {otherKey, {revision("b-old", 1), revision("b-new", 2)}},
    };
    // The helper fills in noteKey, so the revisions of the other note need their own key.
    delivered[otherKey][0].fileKey = delivered[otherKey][1].fileKey = otherKey;
    repo.writeSidecar(delivered);

    // The ids are invented, so seeing them again proves that the sidecar was used and not "git
    // log".
    const auto backend = storage.open();
    QStringList order;
    for (const NoteRevision& r : backend->revisions(noteKey))
        order.append(r.id);
    EXPECT_EQ(order, (QStringList{"new", "tie-first", "tie-second", "old"}));
    EXPECT_EQ(backend->revisions(otherKey).first().id, QStringLiteral("b-new"));
}

TEST_F(GitNoteHistoryBackendTest, WithoutRepositoriesTheCacheLoadDoesNothing)
{
    const auto backend = storage.open();
    // The start-up load must be over, or it could still write to the cache after the marker is
    // planted.
    backend->revisions(noteKey);
    const RevisionCache marker{{noteKey, {NoteRevision{QStringLiteral("kept"), noteKey, 1, QString()}}}};
    Access::setCache(*backend, marker);
    Access::forgetRepos(*backend);
    takeGitLines();

    Access::loadAllRevisionCaches(*backend);

    EXPECT_TRUE(takeGitLines().isEmpty());
    // A load that cleared the cache before looking for repositories would have lost the marker.
    EXPECT_EQ(backend->revisions(noteKey).first().id, QStringLiteral("kept"));
}

TEST_F(GitNoteHistoryBackendTest, TheLoadWidthIsNeverBelowOne)
{
    // The setting is independent of git, so a missing program keeps the test quick.
    const auto backend = storage.open(std::nullopt, storage.scratch() + QStringLiteral("/no-git"));
    EXPECT_EQ(backend->maxConcurrentCacheLoads(), 8);
    // Each pair holds the value set and the value read back: 0 and -5 are raised to 1, the others
    // stay.
    for (const auto& [set, read] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {4, 4}, {8, 8}}) {
        backend->setMaxConcurrentCacheLoads(set);
        EXPECT_EQ(backend->maxConcurrentCacheLoads(), read) << set;
    }
}

// ---- Seeds ----

TEST_F(GitNoteHistoryBackendTest, TheSeedIsTheNewestReadableTextOfAnotherMatchingWorkspace)
{
    const QString rootPath = QStringLiteral("/home/ann/Vault"); // fingerprints 129w and 1hrh3v8
    // A slug belongs to the root folder if the part before its dash ends in 129w, as in
    // t5x2ab129w, or is 1hrh3v8.
    const QString own = QStringLiteral("1hrh3v8-own");
    const struct {
        QString slug;
        double date;
        bool readable;
    } workspaces[] = {
        {QStringLiteral("t5x2ab129w-one"), 100, true},
        {QStringLiteral("1hrh3v8-two"), 200, true},
        {QStringLiteral("1hrh3v8-three"), 300, false}, // newest of the matching ones, but unreadable
        {own, 400, true},                               // newer still, but the note's own workspace
        {QStringLiteral("zzzzzz0000-other"), 500, true}, // newest of all, but for another root folder
    };
    {
        const auto first = storage.open();
        // Each note's text is its own slug, so the seed returned tells which workspace it came
        // from.
        for (const auto& workspace : workspaces)
            first->record(QStringLiteral("workspaces/%1/n.md").arg(workspace.slug), workspace.slug);
    }
    // Sidecars valid at HEAD give the revisions the dates this test needs.
    for (const auto& workspace : workspaces) {
        const QString key = QStringLiteral("workspaces/%1/n.md").arg(workspace.slug);
        GitWorkspaceRepo repo(workspace.slug, storage.file(QStringLiteral("workspaces/") + workspace.slug), realGit,
                              GitEnvironment::gitEnv());
        // The real commit id is kept so that the text stays readable; only the date is changed.
        // The record above guarantees that there is a revision to dereference.
        NoteRevision revision = *repo.fetchLatestRevision(QStringLiteral("n.md"), key);
        revision.date = workspace.date;
        // No commit has an id of forty zeros, so reading this revision's text fails.
        if (!workspace.readable)
            revision.id = QString(40, QLatin1Char('0'));
        repo.writeSidecar({{key, {revision}}});
    }

    const auto backend = storage.open();
    // The own workspace (400) and the other root (500) are ruled out, and the text dated 300
    // cannot be read, so the one dated 200 wins over 100.
    EXPECT_EQ(backend->latestSeedContent(QStringLiteral("n.md"), own, rootPath), QStringLiteral("1hrh3v8-two"));
    EXPECT_EQ(backend->latestSeedContent(QStringLiteral("missing.md"), own, rootPath), std::nullopt);
    // None of the slugs carries the fingerprint of this root folder.
    EXPECT_EQ(backend->latestSeedContent(QStringLiteral("n.md"), own, QStringLiteral("/elsewhere")), std::nullopt);

    // With no repository registered only the folder listing remains, and content()
    // reads only registered repositories: no seed.
    const auto unregistered = storage.open(QSet<QString>{});
    EXPECT_EQ(unregistered->latestSeedContent(QStringLiteral("n.md"), own, rootPath), std::nullopt);
}

// ---- Concurrency ----

TEST_F(GitNoteHistoryBackendTest, ReadersAndARecordRunTogetherWithoutLosingRevisions)
{
    const auto backend = storage.open();
    backend->record(noteKey, QStringLiteral("v0"));
    std::atomic<bool> done = false;
    // Results are not checked in this loop; it only keeps reads and process stops running while
    // the records are made.
    std::thread reader([&] {
        while (!done) {
            const QList<NoteRevision> revisions = backend->revisions(noteKey);
            if (!revisions.isEmpty())
                backend->content(noteKey, revisions.first());
            backend->terminateLowPriorityProcess();
        }
    });
    // Every text differs from the one before, so no record is skipped as unchanged.
    for (int i = 1; i <= 5; ++i)
        backend->record(noteKey, QStringLiteral("v%1").arg(i));
    // Must come before join(), since the reader loops until it sees the flag.
    done = true;
    reader.join();

    const QList<NoteRevision> revisions = backend->revisions(noteKey);
    // v0 and the five records of the loop make six; fewer would mean that a reader or a stopped
    // process cost a commit or a cache entry.
    ASSERT_EQ(revisions.size(), 6);
    EXPECT_EQ(backend->content(noteKey, revisions.first()), QStringLiteral("v5"));
}

} // namespace
