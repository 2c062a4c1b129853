/*
 * Exercises GitWorkspaceRepo in three stages: its command runner against shell scripts, recording
 * and listing with the real git, and extending the sidecar cache as commits arrive. Every fixture
 * object owns a temporary folder, and the repository lies in a subfolder so that writes beside it
 * can be detected. Log lines are part of the expected results; since takeGitEntries empties the
 * shared store, tests drain it just before the step they judge. The cache tests depend on order: a
 * load writes the sidecar for the current HEAD, later commits make it stale, and the next load
 * must give what a full log would.
 */
#include "MirelNotesCore/History/GitWorkspaceRepo.h"

#include "GitTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace GitTest;

// Every file and link below the folder, hidden ones included, with its size.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    // System makes the iterator list links whose target does not exist; without FollowSymlinks it
    // does not descend into linked folders.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Path and size form one entry, so a new file shows up, and so does one that grew, such as
        // a branch log with a line appended.
        files.append(path + u' ' + QString::number(QFileInfo(path).size()));
    }
    // The iterator promises no order, so two listings can be compared only once sorted.
    files.sort();
    return files;
}

// A file that cannot be opened reads as an empty array, so a comparison with non-empty bytes also
// proves that the file exists.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Creates the parent folders first, so callers can name a path such as sub/c.md directly. Earlier
// content is replaced, and the bytes reach the disk when the QFile is destroyed on return.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// Every revision as one line, keys sorted and each list in its own order: equal
// texts mean equal caches.
std::string cacheLines(const RevisionCache& cache)
{
    QStringList keys = cache.keys();
    keys.sort();
    QStringList lines;
    for (const QString& key : keys) {
        // Seventeen significant digits tell any two doubles apart, so a date that lost precision
        // on its way through the sidecar gives a different line.
        for (const NoteRevision& r : cache.value(key))
            lines.append(QStringLiteral("%1 | %2 %3 %4 %5")
                             .arg(key, r.id, r.fileKey, QString::number(r.date, 'g', 17), r.summary));
    }
    // GoogleTest prints a std::string as readable text when a comparison fails.
    return lines.join(QLatin1Char('\n')).toStdString();
}

// ---- The command runner, driven by fake git scripts ----

class GitRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An existing ".git" makes the repository adopt the folder without running git.
        QDir().mkpath(repoPath() + QStringLiteral("/.git"));
        // Empties the log, so that the first takeGitLines in a test returns just what the test
        // itself caused.
        takeGitLines();
    }

    QString repoPath() const { return temp.filePath(QStringLiteral("repo")); }
    // The script is written beside the repository folder, not inside it. Each call overwrites the
    // same fake-git file, so two repositories with different scripts cannot be used side by side
    // in one test.
    std::unique_ptr<GitWorkspaceRepo> repoWithFakeGit(const QString& body)
    {
        return std::make_unique<GitWorkspaceRepo>(QStringLiteral("ws"), repoPath(), writeFakeGit(temp.path(), body),
                                                  GitEnvironment::gitEnv());
    }

    QTemporaryDir temp;
};

TEST_F(GitRunnerTest, AcceptsOnlyAllowedStatusesAndReturnsExitCodesOnRequest)
{
    // The script exits with its first argument, so the status passed as the git command chooses
    // the exit code.
    auto repo = repoWithFakeGit(QStringLiteral("printf 'out\\nput\\n'; exit \"$1\""));
    // A status outside the allowed set turns the output into the empty text: 3 with {0} gives
    // nothing, 3 with {0, 3} gives both lines. With returnExitCode the text is the code itself and
    // the set no longer matters: 1 with {0} gives "1", and 0 with an empty set gives "0".
    const struct {
        QString status;
        QSet<int> allowed;
        bool returnExitCode;
        QString expected;
    } cases[] = {
        {QStringLiteral("0"), {0}, false, QStringLiteral("out\nput\n")},
        {QStringLiteral("3"), {0}, false, QString()},
        {QStringLiteral("3"), {0, 3}, false, QStringLiteral("out\nput\n")},
        {QStringLiteral("1"), {0}, true, QStringLiteral("1")},
        {QStringLiteral("0"), {}, true, QStringLiteral("0")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(repo->git({testCase.status}, testCase.allowed, 10, false, testCase.returnExitCode), testCase.expected)
            << testCase.status.toStdString();
    }
    // run applies no allowed set: status 3 arrives together with the output that git withheld for
    // the same status above.
    const GitCommandResult result = repo->run({QStringLiteral("3")}, 10);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.output, QByteArray("out\nput\n"));
    EXPECT_FALSE(result.timedOut);
    // A rejected status is silent too; none of the calls above may leave a log line.
    EXPECT_TRUE(takeGitLines().isEmpty());
}

TEST_F(GitRunnerTest, OutputThatIsNotUtf8GivesTheEmptyText)
{
    // Octal 351 is the byte 0xE9, which in UTF-8 opens a three-byte sequence. A line feed follows
    // instead, so the text cannot be decoded.
    auto repo = repoWithFakeGit(QStringLiteral("printf 'caf\\351\\n'"));
    EXPECT_EQ(repo->git({QStringLiteral("log")}, {0}, 10), QString());
    // run hands out raw bytes, so the output that git rejected is still complete here.
    EXPECT_EQ(repo->run({QStringLiteral("log")}, 10).output, QByteArray("caf\xe9\n"));
}

TEST_F(GitRunnerTest, OutputLargerThanAPipeIsCollectedWhole)
{
    // A Linux pipe holds 64 KiB by default, far less than this million bytes. A runner that waited
    // for the exit before reading would leave the child blocked in its write until the time-out.
    auto repo = repoWithFakeGit(QStringLiteral("head -c 1000000 /dev/zero | tr '\\0' x"));
    EXPECT_EQ(repo->git({QStringLiteral("log")}, {0}, 10).size(), 1000000);
}

TEST_F(GitRunnerTest, AProgramThatCannotStartGivesTheEmptyTextSilently)
{
    GitWorkspaceRepo repo(QStringLiteral("ws"), repoPath(), temp.filePath(QStringLiteral("no-git")),
                          GitEnvironment::gitEnv());
    EXPECT_EQ(repo.git({QStringLiteral("status")}, {0}, 10), QString());
    // Even when the exit code is asked for, the answer is the empty text and not a number, so
    // callers can tell "did not run" from any real status.
    EXPECT_EQ(repo.git({QStringLiteral("status")}, {0}, 10, false, true), QString());
    const GitCommandResult result = repo.run({QStringLiteral("status")}, 10);
    EXPECT_FALSE(result.exitStatus);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(takeGitLines().isEmpty());
}

TEST_F(GitRunnerTest, ATimeOutLogsOneWarningNamingTheCommand)
{
    // exec turns the shell itself into sleep, so a single process holds the pipe and ending the
    // child closes it.
    auto repo = repoWithFakeGit(QStringLiteral("echo partial; exec sleep 30"));
    // The first argument names the command in the warning, and an empty list shows "?" in its
    // place. The limit of 0.3 seconds is printed as 0s.
    const struct {
        QStringList args;
        bool returnExitCode;
        QString line;
    } cases[] = {
        {{QStringLiteral("log"), QStringLiteral("--name-only")}, false, QStringLiteral("[ws] git log timed out after 0s")},
        {{}, true, QStringLiteral("[ws] git ? timed out after 0s")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(repo->git(testCase.args, {0}, 0.3, false, testCase.returnExitCode), QString());
        EXPECT_EQ(takeGitLines(), QStringList{testCase.line});
    }
    // 1.9 seconds must appear as 1s below: the limit is cut to whole seconds, where rounding would
    // print 2s.
    const GitCommandResult result = repo->run({QStringLiteral("log")}, 1.9);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.exitStatus);
    // The script did print "partial", but output from a run that was cut off is dropped and not
    // passed on as if complete.
    EXPECT_TRUE(result.output.isEmpty());
    const QList<LogEntry> entries = takeGitEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].message, QStringLiteral("[ws] git log timed out after 1s"));
    EXPECT_EQ(entries[0].level, LogEntry::Level::warning);
}

TEST_F(GitRunnerTest, AChildIgnoringTerminationIsKilledAndReaped)
{
    const QString pidFile = temp.filePath(QStringLiteral("pid"));
    // The empty trap makes the shell ignore SIGTERM, so just a kill can end it. The loop uses a
    // shell builtin, which keeps the work in this one process with no child of its own.
    auto repo = repoWithFakeGit(QStringLiteral("trap '' TERM; echo $$ > '%1'; while :; do :; done").arg(pidFile));
    EXPECT_EQ(repo->git({QStringLiteral("commit")}, {0}, 0.3, false, true), QString());
    // With a wait of 0 the helper still tries once. That must be enough, because the script wrote
    // its identifier before git gave up on it.
    const std::optional<pid_t> pid = readPidFile(pidFile, 0);
    ASSERT_TRUE(pid);
    EXPECT_TRUE(processIsGone(*pid, 0)); // neither running nor left as a zombie
    EXPECT_EQ(takeGitLines().size(), 1);
}

TEST_F(GitRunnerTest, AGrandchildHoldingThePipeEndsAtTheDeadline)
{
    const QString pidFile = temp.filePath(QStringLiteral("grandchild"));
    // The background sleep inherits the script's standard output. The script ends right after
    // "done", yet the pipe gives no end of file while sleep still holds the other end.
    auto repo = repoWithFakeGit(QStringLiteral("sleep 30 & echo $! > '%1'; echo done").arg(pidFile));
    const GitCommandResult result = repo->run({QStringLiteral("gc")}, 0.5);
    // The direct child ended long before the deadline; it is the open pipe that makes this a
    // time-out.
    EXPECT_TRUE(result.timedOut);
    const std::optional<pid_t> grandchild = readPidFile(pidFile, 0);
    ASSERT_TRUE(grandchild);
    // Uses the helper's default wait of up to five seconds. The grandchild is not our child, so
    // another process reaps it, and it may remain as a zombie for a moment after it was killed.
    EXPECT_TRUE(processIsGone(*grandchild));
    EXPECT_EQ(takeGitLines(), QStringList{QStringLiteral("[ws] git gc timed out after 0s")});
}

TEST_F(GitRunnerTest, TheChildSeesTheFixedEnvironmentAndACeiling)
{
    const QString dump = temp.filePath(QStringLiteral("env.txt"));
    // Three of these values contradict what git must see: prompting switched on, an interactive
    // pager, and a GIT_DIR that would send commands to a different repository. PATH alone is
    // expected to come through unchanged.
    const GitEnvironment::Environment inherited{{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
                                                {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("1")},
                                                {QStringLiteral("PAGER"), QStringLiteral("less")},
                                                {QStringLiteral("GIT_DIR"), QStringLiteral("/elsewhere/.git")}};
    GitWorkspaceRepo repo(QStringLiteral("ws"), repoPath(),
                          writeFakeGit(temp.path(), QStringLiteral("env > '%1'").arg(dump)),
                          GitEnvironment::build(inherited));
    // Must stop the test on failure: without a finished script there is no dump, and the checks
    // below would judge an empty list.
    ASSERT_EQ(repo.git({QStringLiteral("status")}, {0}, 10, false, true), QStringLiteral("0"));
    const QStringList lines = QString::fromUtf8(readBytes(dump)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char* expected : {"GIT_TERMINAL_PROMPT=0", "PAGER=cat", "GIT_PAGER=cat", "GIT_OPTIONAL_LOCKS=0",
                                 "GIT_CONFIG_GLOBAL=/dev/null", "PATH=/usr/bin:/bin"})
        EXPECT_TRUE(lines.contains(QLatin1String(expected))) << expected;
    // The ceiling is the folder directly above the repository, here the temporary folder itself.
    // It stops git from searching further up for a .git when the repository has none.
    EXPECT_TRUE(lines.contains(QStringLiteral("GIT_CEILING_DIRECTORIES=") + QDir::cleanPath(temp.path())));
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^GIT_DIR="))).isEmpty());
}

TEST_F(GitRunnerTest, TheLowPriorityCommandCanBeStoppedFromAnotherThread)
{
    const QString marker = temp.filePath(QStringLiteral("started"));
    // The script writes its identifier first and then becomes sleep under the same identifier, so
    // a termination signal reaches the sleeper directly.
    auto repo = repoWithFakeGit(QStringLiteral("echo $$ > '%1'; exec sleep 30").arg(marker));
    QString result = QStringLiteral("unset");
    // Low priority and returnExitCode are both on: the first places the child in the slot, the
    // second makes the cause of its end visible. result belongs to the thread until join, so it is
    // not read earlier.
    std::thread reader([&] { result = repo->git({QStringLiteral("log")}, {0}, 20, true, true); });
    // Waits for the script's first output, which proves that the child is running before the slot
    // is examined.
    ASSERT_TRUE(readPidFile(marker));
    // Another process of the same kind does not take the slot's place.
    auto stranger = ChildProcess::start({QStringLiteral("/bin/true"), {}, temp.path(), {}});
    repo->clearLowPriorityProcess(stranger);
    const std::shared_ptr<ChildProcess> running = repo->takeLowPriorityProcess();
    ASSERT_TRUE(running);
    // Taking the process empties the slot, so a second caller gets nothing and cannot stop the
    // same child again.
    EXPECT_FALSE(repo->takeLowPriorityProcess());
    running->requestTermination();
    reader.join();
    // An end by signal is reported in the shell's way, as 128 plus the signal number: SIGTERM is
    // 15 on Linux, which gives "143".
    EXPECT_EQ(result, QString::number(128 + SIGTERM));
    // A requested stop is not a time-out, so it writes no warning.
    EXPECT_TRUE(takeGitLines().isEmpty());
}

TEST_F(GitRunnerTest, TheSlotIsEmptyAfterALowPriorityRun)
{
    auto repo = repoWithFakeGit(QStringLiteral("echo ok"));
    EXPECT_EQ(repo->git({QStringLiteral("log")}, {0}, 10, true), QStringLiteral("ok\n"));
    // A finished child must leave the slot, or a later stop request would be aimed at a process
    // that no longer exists.
    EXPECT_FALSE(repo->takeLowPriorityProcess());
}

// ---- The repository, with the real git ----

class GitRepoTest : public ::testing::Test {
protected:
    void SetUp() override { takeGitLines(); }

    // Two levels below the temporary folder, so building a repository must also create the parent,
    // and files that climb out of the work tree still land where a test can look for them.
    QString repoPath() const { return temp.filePath(QStringLiteral("history/ws")); }
    // Calling this again opens the same folder with a new object, which is how tests check that an
    // existing repository is adopted. The slug is the name shown in brackets in log lines.
    std::unique_ptr<GitWorkspaceRepo> makeRepo(const QString& slug = QStringLiteral("ws"))
    {
        return std::make_unique<GitWorkspaceRepo>(slug, repoPath(), realGit, GitEnvironment::gitEnv());
    }
    // Trims both ends, so results compare without the final line feed. Output whose outer blanks
    // matter has to go through runGit instead.
    QString gitOutput(const QStringList& args) { return runGit(repoPath(), args).trimmed(); }

    QTemporaryDir temp;
};

TEST_F(GitRepoTest, CreatesAConfiguredRepositoryOnceAndAdoptsAnExistingOne)
{
    // Building the object is enough: the constructor creates the folder, the repository and its
    // settings before anything is recorded.
    auto repo = makeRepo();
    EXPECT_TRUE(QFileInfo(repoPath() + QStringLiteral("/.git")).isDir());
    EXPECT_EQ(gitOutput({QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}), QStringLiteral("refs/heads/main"));
    EXPECT_EQ(gitOutput({QStringLiteral("config"), QStringLiteral("user.email")}), GitWorkspaceRepo::authorEmail);
    EXPECT_EQ(gitOutput({QStringLiteral("config"), QStringLiteral("user.name")}), QStringLiteral("MirelNotes"));
    EXPECT_EQ(readBytes(repoPath() + QStringLiteral("/.git/info/exclude")).count(".mirel_rev_cache.json"), 1);

    // Changes one setting between the two constructions. Adopting the folder must keep it, and
    // must not append the exclude line a second time.
    runGit(repoPath(), {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Kept")});
    repo = makeRepo();
    EXPECT_EQ(gitOutput({QStringLiteral("config"), QStringLiteral("user.name")}), QStringLiteral("Kept"));
    EXPECT_EQ(readBytes(repoPath() + QStringLiteral("/.git/info/exclude")).count(".mirel_rev_cache.json"), 1);
}

TEST_F(GitRepoTest, EnsuresTheExcludeLine)
{
    // An appended line is preceded by a line feed whether or not the file ended with one. So
    // "*.tmp" gets its line closed, while "*.tmp\n" ends up with a blank line in between. A line
    // already present leaves the file untouched, even without a final line feed, and the lone byte
    // 0xE9 shows that content which is not UTF-8 survives unchanged.
    const struct {
        std::optional<QByteArray> before;
        QByteArray after;
    } cases[] = {
        {std::nullopt, ".mirel_rev_cache.json\n"},
        {QByteArray("*.tmp\n"), "*.tmp\n\n.mirel_rev_cache.json\n"},
        {QByteArray("*.tmp"), "*.tmp\n.mirel_rev_cache.json\n"},
        {QByteArray("# x\n.mirel_rev_cache.json"), "# x\n.mirel_rev_cache.json"},
        {QByteArray("caf\xe9\n"), "caf\xe9\n\n.mirel_rev_cache.json\n"},
    };
    for (const auto& testCase : cases) {
        QDir(repoPath()).removeRecursively();
        // A .git folder made by hand is adopted without running git init, whose template would
        // otherwise put its own exclude file here.
        QDir().mkpath(repoPath() + QStringLiteral("/.git/info"));
        const QString exclude = repoPath() + QStringLiteral("/.git/info/exclude");
        if (testCase.before)
            writeBytes(exclude, *testCase.before);
        // The object is discarded at once, as the constructor alone has to bring the exclude file
        // into shape.
        makeRepo();
        EXPECT_EQ(readBytes(exclude), testCase.after);
    }
}

TEST_F(GitRepoTest, RecordsChangesOnlyAndFormsMessageAndAuthor)
{
    auto repo = makeRepo();
    EXPECT_TRUE(repo->record(QStringLiteral("Projects/Plan.md"), QStringLiteral("one\n")));
    // The same text again is no change: record returns false, and the commit count below stays at
    // 1.
    EXPECT_FALSE(repo->record(QStringLiteral("Projects/Plan.md"), QStringLiteral("one\n")));
    EXPECT_EQ(gitOutput({QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")}),
              QStringLiteral("1"));
    const QString subject = gitOutput({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")});
    // The subject is the time in UTC to the second, a dash and the bare file name; the folder
    // "Projects" does not appear in it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ \u2014 Plan\\.md$"))
                    .match(subject)
                    .hasMatch())
        << subject.toStdString();
    // Author and committer are both checked, since git keeps them apart and can take them from
    // different settings.
    EXPECT_EQ(gitOutput({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%an <%ae>|%cn <%ce>")}),
              QStringLiteral("MirelNotes <history@mirelnotes.invalid>|MirelNotes <history@mirelnotes.invalid>"));
    EXPECT_EQ(readBytes(repoPath() + QStringLiteral("/Projects/Plan.md")), QByteArray("one\n"));
}

// Git follows a symbolic HEAD, a "gitdir:" file and a linked ".git" when it
// moves the branch and writes its log: a planted one would make a record
// write a commit hash anywhere. Each is refused before the commit and told
// once; our own repository's HEAD is set back to main and history goes on.
TEST_F(GitRepoTest, APlantedHeadOrGitFolderNeverLeadsACommitOutside)
{
    const QString outside = temp.filePath(QStringLiteral("outside"));
    struct Case {
        const char* label;
        std::function<void()> plant;
        // True where just the text of HEAD was replaced, which can be written anew, so later
        // records succeed. False where .git or refs/heads itself leads elsewhere, so later records
        // must keep failing.
        bool repaired;
    };
    // Replaces the whole file, as a symbolic HEAD consists of a single "ref: " line.
    const auto setHead = [this](const QByteArray& head) {
        writeBytes(repoPath() + QStringLiteral("/.git/HEAD"), head);
    };
    const QByteArray climbing = "ref: refs/heads/../../../../outside/victim\n";
    const QList<Case> cases{
        {"a branch name climbing out", [&] { setHead(climbing); }, true},
        {"an absolute reference", [&] { setHead("ref: " + outside.toUtf8() + "/victim\n"); }, true},
        {"a reference outside refs/heads", [&] { setHead("ref: refs/../../outside/victim\n"); }, true},
        {"a tag as the branch", [&] { setHead("ref: refs/tags/victim\n"); }, true},
        {"refs/heads linked out", [&] {
             // The folder has to go first, because QFile::link does not replace something that
             // exists. The assertion inside leaves just this function, not the surrounding test.
             QDir(repoPath() + QStringLiteral("/.git/refs/heads")).removeRecursively();
             ASSERT_TRUE(QFile::link(outside, repoPath() + QStringLiteral("/.git/refs/heads")));
         }, false},
        {"a gitdir file", [&] {
             QDir(repoPath() + QStringLiteral("/.git")).removeRecursively();
             // A plain file named .git with a "gitdir:" line is git's own way of pointing to a
             // repository kept elsewhere, so git would follow it without complaint.
             writeBytes(repoPath() + QStringLiteral("/.git"), "gitdir: " + outside.toUtf8() + "/repo\n");
         }, false},
        {"a linked .git", [&] {
             QDir(repoPath() + QStringLiteral("/.git")).removeRecursively();
             ASSERT_TRUE(QFile::link(outside + QStringLiteral("/repo/.git"), repoPath() + QStringLiteral("/.git")));
         }, false},
    };
    for (const Case& test : cases) {
        QDir(repoPath()).removeRecursively();
        QDir(outside).removeRecursively();
        // A real repository outside gives the gitdir file and the linked .git a valid target. A
        // commit led there could succeed, so its absence means something.
        QDir().mkpath(outside + QStringLiteral("/repo"));
        runGit(outside + QStringLiteral("/repo"), {QStringLiteral("init"), QStringLiteral("-q")});
        auto repo = makeRepo();
        // The first record gives main a commit and a log, so the plant meets a repository in
        // normal use and not an empty one.
        ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("first"))) << test.label;
        test.plant();
        takeGitLines();
        // Opens the folder again after planting, so both the constructor and the records have to
        // cope with what they find.
        repo = makeRepo();
        // Taken after the constructor, so the comparison below covers exactly the two records.
        const QStringList outsideBefore = filesBelow(outside);
        EXPECT_EQ(repo->record(QStringLiteral("a.md"), QStringLiteral("second")), test.repaired) << test.label;
        // A second record shows that the state lasts: a repaired repository goes on committing,
        // and a refused one stays refused.
        EXPECT_EQ(repo->record(QStringLiteral("a.md"), QStringLiteral("third")), test.repaired) << test.label;
        EXPECT_EQ(filesBelow(outside), outsideBefore) << test.label;
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/victim"))) << test.label;
        const QStringList lines = takeGitLines();
        // One line for the construction and both records together, so the pause is not reported
        // again with every save.
        EXPECT_EQ(countMatching(lines, QStringLiteral("History paused for ws: ")), 1) << test.label;
        if (test.repaired) {
            EXPECT_EQ(readBytes(repoPath() + QStringLiteral("/.git/HEAD")), QByteArray("ref: refs/heads/main\n"));
            // The text of the last record proves that history continued on main after HEAD was
            // written anew.
            EXPECT_EQ(gitOutput({QStringLiteral("show"), QStringLiteral("HEAD:a.md")}), QStringLiteral("third"));
        }
    }
}

// Only a repository this program made is repaired: another's HEAD is left as
// it is and its history stays paused.
TEST_F(GitRepoTest, AnotherProgramsRepositoryIsPausedNotRepaired)
{
    auto repo = makeRepo();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("first")));
    // A different address in the configuration makes the repository count as another program's.
    // With the address written by makeRepo, a HEAD damaged like the one below would be set back to
    // main.
    runGit(repoPath(), {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("someone@else.invalid")});
    const QByteArray planted = "ref: refs/heads/../../victim\n";
    writeBytes(repoPath() + QStringLiteral("/.git/HEAD"), planted);
    takeGitLines();
    EXPECT_FALSE(repo->record(QStringLiteral("a.md"), QStringLiteral("second")));
    EXPECT_FALSE(repo->record(QStringLiteral("a.md"), QStringLiteral("third")));
    // Compared byte for byte, because leaving a foreign repository alone means not even tidying
    // its HEAD.
    EXPECT_EQ(readBytes(repoPath() + QStringLiteral("/.git/HEAD")), planted);
    EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("History paused for ws: its repository's HEAD is damaged")),
              1);
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("history/victim"))));
}

// git reads ~/.config/git/ignore and ~/.config/git/attributes even without a
// global configuration file.
TEST_F(GitRepoTest, TheUsersIgnoreAndAttributeFilesDoNotApply)
{
    // Relies on the test run having set XDG_CONFIG_HOME. Unset, the path would be "/git", which an
    // ordinary user cannot create, and the assertion below would end the test.
    const QString userGit = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/git");
    ASSERT_TRUE(QDir().mkpath(userGit));
    // If this pattern applied, git would treat a.md as ignored and the record could not add it.
    writeBytes(userGit + QStringLiteral("/ignore"), "*.md\n");
    // If this applied, git would store the text with plain line feeds, and the content read back
    // would have lost its carriage returns.
    writeBytes(userGit + QStringLiteral("/attributes"), "* text eol=crlf\n");
    auto repo = makeRepo();

    const QString text = QStringLiteral("windows\r\nlines\r\n");
    EXPECT_TRUE(repo->record(QStringLiteral("a.md"), text));
    const std::optional<NoteRevision> latest = repo->fetchLatestRevision(QStringLiteral("a.md"), QStringLiteral("key"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(repo->content(QStringLiteral("a.md"), *latest), text);
    // These files lie outside the fixture's temporary folder, so they are not removed with it and
    // could affect later tests.
    QFile::remove(userGit + QStringLiteral("/ignore"));
    QFile::remove(userGit + QStringLiteral("/attributes"));
}

TEST_F(GitRepoTest, RecordsAndListsAwkwardNamesUnderTheirOwnKeys)
{
    auto repo = makeRepo();
    // An untracked file that pathspec magic in "*.md" or ":*" would also pick up.
    writeBytes(repoPath() + QStringLiteral("/bystander.md"), "not mine\n");
    // The names fall into groups: a leading dash that looks like an option, wildcards and pathspec
    // magic, and characters that git quotes in ordinary output. Others would mislead a parser that
    // splits on bars, line feeds or the word COMMIT. The long one has 203 bytes, below the usual
    // limit of 255 for a file name.
    const QStringList names{
        QStringLiteral("-draft.md"),         QStringLiteral("*.md"),
        QStringLiteral("q?.md"),             QStringLiteral("[ab].md"),
        QStringLiteral(":(glob)*.md"),       QStringLiteral(":*"),
        QStringLiteral("with blank.md"),     QStringLiteral(" leading and trailing .md"),
        QStringLiteral("say \"hi\".md"),     QStringLiteral("back\\slash.md"),
        QStringLiteral("tab\there.md"),      QStringLiteral("line\nfeed.md"),
        QStringLiteral("COMMIT x.md"),       QStringLiteral("pipes|||in name.md"),
        QStringLiteral("Ünïcödé/Привет 世界.md"), QString(200, QLatin1Char('n')) + QStringLiteral(".md"),
    };
    std::map<QString, QString> hashes;
    for (const QString& name : names) {
        ASSERT_TRUE(repo->record(name, QStringLiteral("text of ") + name)) << name.toStdString();
        // With -z git prints names unquoted and ends each with a zero byte, so a line feed inside
        // a name does no harm. The call uses runGit, since the trimming in gitOutput would remove
        // the leading blank of one name.
        const QStringList touched = runGit(repoPath(), {QStringLiteral("show"), QStringLiteral("--name-only"),
                                                        QStringLiteral("-z"), QStringLiteral("--format=")})
                                        .split(QChar(0), Qt::SkipEmptyParts);
        // Exactly one path may be in the commit; a name read as a pattern would have drawn in
        // bystander.md or an earlier name.
        EXPECT_EQ(touched, QStringList{name});
        const std::optional<NoteRevision> latest = repo->fetchLatestRevision(name, QStringLiteral("key"));
        ASSERT_TRUE(latest) << name.toStdString();
        EXPECT_EQ(latest->id, gitOutput({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}));
        // The revision carries the key passed by the caller, not the path that was looked up.
        EXPECT_EQ(latest->fileKey, QStringLiteral("key"));
        hashes[name] = latest->id;
    }
    // The argument becomes the front part of each key, so "q?.md" is listed as
    // "workspaces/ws/q?.md".
    const RevisionCache cache = repo->loadRevisionCache(QStringLiteral("workspaces/ws"));
    EXPECT_EQ(cache.size(), names.size());
    for (const QString& name : names) {
        const QList<NoteRevision> list = cache.value(QStringLiteral("workspaces/ws/") + name);
        ASSERT_EQ(list.size(), 1) << name.toStdString();
        EXPECT_EQ(list[0].id, hashes[name]);
        // Compares the end of the summary with the name's last part, as a time and a dash stand
        // before it. A subject is one line, so the line feed in "line\nfeed.md" is expected as a
        // blank.
        EXPECT_EQ(list[0].summary.right(name.section(QLatin1Char('/'), -1).size()),
                  name.section(QLatin1Char('/'), -1).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
}

TEST_F(GitRepoTest, ANameTooLongToWriteIsRefusedWithALogLine)
{
    auto repo = makeRepo();
    // 300 letters and ".md" make 303 bytes, beyond the 255 that common Linux file systems allow,
    // so the file cannot be created.
    EXPECT_FALSE(repo->record(QString(300, QLatin1Char('n')) + QStringLiteral(".md"), QStringLiteral("x")));
    EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("^\\[ws\\] record failed: n+\\.md \u2014 cannot write the file$")), 1);
    // Without a HEAD there is no commit at all, so the failed write did not leave an empty one
    // behind.
    EXPECT_FALSE(repo->readHEADSHA());
}

// A write that fails only when the buffered text goes out at the end (here: past
// a file-size limit) must not put a truncated file in place and commit it.
TEST_F(GitRepoTest, ATextThatCannotBeWrittenWholeIsNotCommitted)
{
    auto repo = makeRepo();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("short")));
    const std::optional<QString> before = repo->readHEADSHA();
    takeGitLines();

    std::signal(SIGXFSZ, SIG_IGN); // an oversized write then fails with EFBIG
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Lowers the soft limit to 64 bytes, which "short" fitted and the 1000 letters exceed. The
    // hard limit stays as it was, or the process could not raise the soft one again without
    // privileges.
    const rlimit small{64, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked later, so that the limit is lifted before a failing check
    // has to print anything.
    const bool recorded = repo->record(QStringLiteral("a.md"), QString(1000, QLatin1Char('x')));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    EXPECT_FALSE(recorded);
    EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("^\\[ws\\] record failed: a\\.md \u2014 cannot write the file$")), 1);
    EXPECT_EQ(repo->readHEADSHA(), before);
    // The earlier text is still complete. A writer that truncated the file first and then failed
    // would leave an empty or cut one here.
    EXPECT_EQ(readBytes(repoPath() + QStringLiteral("/a.md")), QByteArray("short"));
}

TEST_F(GitRepoTest, RefusesPathsOutsideTheWorkTree)
{
    auto repo = makeRepo();
    // Besides climbing and absolute paths, this covers .git at any depth, the empty path and the
    // sidecar's own name. Spellings such as "a//b.md", "./a.md" and "a/" are refused as well and
    // not cleaned up, so one file cannot be recorded under several names.
    const QStringList refused{
        QStringLiteral("../escape.md"),   QStringLiteral("a/../../escape.md"),   QStringLiteral("/tmp/abs.md"),
        QStringLiteral(".git/config"),    QStringLiteral("a/.git/x.md"),         QString(),
        QStringLiteral("a//b.md"),        QStringLiteral("./a.md"),              QStringLiteral("a/"),
        QStringLiteral(".mirel_rev_cache.json"),
    };
    for (const QString& path : refused) {
        EXPECT_FALSE(repo->record(path, QStringLiteral("x"))) << path.toStdString();
        // Taking the lines inside the loop empties the log, so the count of 1 belongs to this path
        // alone.
        EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("^\\[ws\\] record refused: ")), 1) << path.toStdString();
    }
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("history/escape.md"))));
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("escape.md"))));
    EXPECT_NE(readBytes(repoPath() + QStringLiteral("/.git/config")), QByteArray("x"));

    // A folder of the work tree replaced by a link that leads out.
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("outside"))));
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("outside")), repoPath() + QStringLiteral("/linked")));
    // The path itself is in proper form; looking at the folders on disk is what reveals the link.
    EXPECT_FALSE(repo->record(QStringLiteral("linked/escape.md"), QStringLiteral("x")));
    EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("^\\[ws\\] record refused: ")), 1);
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("outside/escape.md"))));
}

TEST_F(GitRepoTest, ListsCommitsNewestFirstAndSharedCommitsUnderEachFile)
{
    auto repo = makeRepo();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("1")));
    ASSERT_TRUE(repo->record(QStringLiteral("b.md"), QStringLiteral("1")));
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("2")));
    // One commit by hand changes two files, which record does not do in these tests: it takes a
    // single path per call.
    writeBytes(repoPath() + QStringLiteral("/a.md"), "3");
    writeBytes(repoPath() + QStringLiteral("/sub/c.md"), "1");
    runGit(repoPath(), {QStringLiteral("add"), QStringLiteral("-A")});
    runGit(repoPath(), {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("both")});
    // Newest first: order[0] is "both", order[1] the second a.md, order[2] b.md and order[3] the
    // first a.md. The list for a.md must therefore skip order[2].
    const QStringList order = gitOutput({QStringLiteral("rev-list"), QStringLiteral("HEAD")}).split(QLatin1Char('\n'));
    ASSERT_EQ(order.size(), 4);

    const RevisionCache cache = repo->loadRevisionCache(QStringLiteral("orphans"));
    const QList<NoteRevision> a = cache.value(QStringLiteral("orphans/a.md"));
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[0].id, order[0]);
    EXPECT_EQ(a[1].id, order[1]);
    EXPECT_EQ(a[2].id, order[3]);
    // value(0) gives an empty revision if the list has no entry, so a lost file fails the
    // comparison and does not read out of range.
    EXPECT_EQ(cache.value(QStringLiteral("orphans/sub/c.md")).value(0).id, order[0]);
    EXPECT_EQ(cache.value(QStringLiteral("orphans/sub/c.md")).value(0).summary, QStringLiteral("both"));
    EXPECT_EQ(cache.value(QStringLiteral("orphans/b.md")).size(), 1);
    // Commit times are whole seconds, so commits made in quick succession may carry the same one.
    EXPECT_GE(a[0].date, a[2].date);
    const QList<LogEntry> entries = takeGitEntries();
    // Just the load has written a line since the start of the test, so successful records are
    // silent. Its total of 5 is three revisions of a.md and one each of b.md and sub/c.md.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[ws\\] cache: \\d+ms \u2014 4 commits, 5 file-revisions$"))
                    .match(entries[0].message)
                    .hasMatch())
        << entries[0].message.toStdString();
    EXPECT_EQ(entries[0].level, LogEntry::Level::info);
    ASSERT_TRUE(entries[0].duration);
    EXPECT_GT(*entries[0].duration, 0);
}

TEST_F(GitRepoTest, ARepositoryWithoutCommits)
{
    auto repo = makeRepo();
    EXPECT_FALSE(repo->readHEADSHA());
    EXPECT_TRUE(repo->loadRevisionCache(QStringLiteral("orphans")).isEmpty());
    EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("^\\[ws\\] cache: \\d+ms \u2014 empty repo$")), 1);
    // A sidecar is tied to a HEAD, and without commits there is none to tie it to.
    EXPECT_FALSE(QFile::exists(repoPath() + QStringLiteral("/.mirel_rev_cache.json")));
    EXPECT_FALSE(repo->fetchLatestRevision(QStringLiteral("a.md"), QStringLiteral("a.md")));
}

TEST_F(GitRepoTest, TheSidecarIsUsedWhileHeadIsUnchanged)
{
    auto repo = makeRepo();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("1")));
    // The first load finds no sidecar, reads the log and writes one. With an empty prefix the keys
    // are the bare paths.
    const RevisionCache first = repo->loadRevisionCache(QString());
    const QString sidecar = repoPath() + QStringLiteral("/.mirel_rev_cache.json");
    ASSERT_TRUE(QFile::exists(sidecar));
    EXPECT_EQ(gitOutput({QStringLiteral("status"), QStringLiteral("--porcelain")}), QString()); // ignored by git
    takeGitLines();

    const RevisionCache hit = repo->loadRevisionCache(QString());
    // The single line proves that the second load answered from the file; a run of the log would
    // have written a line with its duration.
    EXPECT_EQ(takeGitLines(), QStringList{QStringLiteral("[ws] cache: sidecar hit \u2014 1 files (skipped git log)")});
    ASSERT_EQ(hit.value(QStringLiteral("a.md")).size(), 1);
    EXPECT_EQ(hit.value(QStringLiteral("a.md"))[0].id, first.value(QStringLiteral("a.md"))[0].id);
    EXPECT_EQ(hit.value(QStringLiteral("a.md"))[0].date, first.value(QStringLiteral("a.md"))[0].date);

    // This is also the HEAD stored in the sidecar, since nothing was committed after the load. It
    // is expected below as the cached value, cut to eight digits.
    const QString before = *repo->readHEADSHA();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("2")));
    const QString after = *repo->readHEADSHA();
    const RevisionCache rebuilt = repo->loadRevisionCache(QString());
    const QStringList lines = takeGitLines();
    EXPECT_EQ(lines.value(0), QStringLiteral("[ws] sidecar: HEAD mismatch (cached=%1, current=%2) \u2014 will rebuild")
                                  .arg(before.left(8), after.left(8)));
    EXPECT_EQ(rebuilt.value(QStringLiteral("a.md")).size(), 2);
    // The rebuild must store the new HEAD, or each later load would find a mismatch again.
    EXPECT_EQ(SidecarCache::decode(readBytes(sidecar))->headSHA, after);
}

TEST_F(GitRepoTest, ADamagedSidecarIsReportedOnceAndRebuilt)
{
    auto repo = makeRepo();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("1")));
    const QString sidecar = repoPath() + QStringLiteral("/.mirel_rev_cache.json");
    // Three kinds of damage: JSON that breaks off, valid JSON whose revisions are a list, and
    // bytes that are not UTF-8.
    for (const QByteArray& damaged : {QByteArray("{\"headSHA\":"), QByteArray("{\"headSHA\":\"x\",\"revisions\":[]}"),
                                      QByteArray("\xff\xfe")}) {
        writeBytes(sidecar, damaged);
        takeGitLines();
        EXPECT_EQ(repo->loadRevisionCache(QString()).size(), 1);
        const QStringList lines = takeGitLines();
        EXPECT_EQ(lines.count(QStringLiteral("[ws] sidecar: corrupt \u2014 will rebuild")), 1);
        EXPECT_EQ(countMatching(lines, QStringLiteral("1 commits, 1 file-revisions$")), 1);
        // The rebuild has replaced the damaged file with a readable one for the current HEAD.
        EXPECT_EQ(SidecarCache::decode(readBytes(sidecar))->headSHA, *repo->readHEADSHA());
    }
}

TEST_F(GitRepoTest, ReadsHeadFromLooseAndPackedReferences)
{
    auto repo = makeRepo();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("1")));
    const QString head = gitOutput({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    EXPECT_EQ(repo->readHEADSHA(), head);
    // Moves the branch from its own file under refs/heads into the shared packed-refs file; the
    // assertion below confirms that the loose file is gone.
    runGit(repoPath(), {QStringLiteral("pack-refs"), QStringLiteral("--all")});
    ASSERT_FALSE(QFile::exists(repoPath() + QStringLiteral("/.git/refs/heads/main")));
    EXPECT_EQ(repo->readHEADSHA(), head);
    // Writes a sidecar while the branch is packed. The next load is a hit only if it reads the
    // same HEAD from packed-refs.
    repo->loadRevisionCache(QString());
    takeGitLines();
    repo->loadRevisionCache(QString());
    EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("sidecar hit")), 1);
}

TEST_F(GitRepoTest, OddHeadFilesGiveNoHead)
{
    auto repo = makeRepo();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("1")));
    const QString head = gitOutput({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    writeBytes(temp.filePath(QStringLiteral("outside")), head.toUtf8());
    // A bare hash counts as HEAD, and so does a reference to a branch with a commit. An unknown
    // branch, a path that climbs or is absolute, and content that is neither form give no value.
    const std::vector<std::pair<QByteArray, std::optional<QString>>> cases{
        {head.toUtf8() + '\n', head}, // detached
        {"ref: refs/heads/main\n", head},
        {"ref: refs/heads/none\n", std::nullopt},
        {"ref: refs/../../../outside\n", std::nullopt},
        {"ref: /etc/hostname\n", std::nullopt},
        {"garbage", std::nullopt},
        {"", std::nullopt},
        {"\xff\xfe", std::nullopt},
    };
    for (const auto& [content, expected] : cases) {
        writeBytes(repoPath() + QStringLiteral("/.git/HEAD"), content);
        EXPECT_EQ(repo->readHEADSHA(), expected) << content.toStdString();
    }
}

TEST_F(GitRepoTest, NothingIsCommittedIntoAnEnclosingRepository)
{
    // A git-managed folder around the history, with a change the user staged.
    const QString outer = temp.path();
    runGit(outer, {QStringLiteral("init"), QStringLiteral("-q")});
    writeBytes(outer + QStringLiteral("/staged.txt"), "user's work\n");
    runGit(outer, {QStringLiteral("add"), QStringLiteral("staged.txt")});
    auto repo = makeRepo();
    // With its .git gone, the history folder is an ordinary subfolder of the outer repository, and
    // git started there would normally search upwards and find that one.
    QDir(repoPath() + QStringLiteral("/.git")).removeRecursively();
    takeGitLines();

    EXPECT_FALSE(repo->record(QStringLiteral("a.md"), QStringLiteral("1")));
    EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("^\\[ws\\] record refused: a\\.md \u2014 no \\.git in ")), 1);
    // Fails because the ceiling ends the search below the outer folder. Without it the answer
    // would be the outer folder's path.
    EXPECT_EQ(repo->git({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, {0}, 10), QString());
    EXPECT_TRUE(repo->loadRevisionCache(QString()).isEmpty());
    int status = 0;
    // HEAD cannot be verified while a repository has no commit, so a status other than 0 means
    // that none was made.
    runGit(outer, {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"), QStringLiteral("HEAD")},
           &status);
    EXPECT_NE(status, 0); // still no commit there
    // The index holds the user's file and nothing else, so a.md was not even staged there.
    EXPECT_EQ(runGit(outer, {QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}),
              QStringLiteral("staged.txt\n"));
}

// ---- Bringing the sidecar up to date ----

class GitRepoCacheTest : public GitRepoTest {
protected:
    QString sidecarPath() const { return repoPath() + QStringLiteral("/.mirel_rev_cache.json"); }
    // The fixed prefix makes keys such as "workspaces/ws/a.md", which the tests below look up.
    RevisionCache load(GitWorkspaceRepo& repo) { return repo.loadRevisionCache(QStringLiteral("workspaces/ws")); }

    // What a load with no sidecar gives; the sidecar in place is kept.
    RevisionCache freshFullLoad(GitWorkspaceRepo& repo)
    {
        // The load writes a sidecar of its own, so the previous bytes are set aside and put back.
        // The log is emptied as well, so callers must read the lines they care about before
        // calling this.
        const QByteArray kept = readBytes(sidecarPath());
        QFile::remove(sidecarPath());
        const RevisionCache full = load(repo);
        writeBytes(sidecarPath(), kept);
        takeGitLines();
        return full;
    }

    // Puts all paths into one commit, unlike record. The message is also the text of every file,
    // so each call needs a new message, or git finds nothing to commit.
    void commitByHand(const QStringList& paths, const QString& message)
    {
        for (const QString& path : paths)
            writeBytes(repoPath() + QLatin1Char('/') + path, message.toUtf8());
        runGit(repoPath(), QStringList{QStringLiteral("add"), QStringLiteral("--")} + paths);
        runGit(repoPath(), {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }

    // Changes the stored HEAD and keeps the revisions. Needs a readable sidecar in place, as the
    // result of decode is used without a check.
    void setSidecarHead(const QString& headSHA)
    {
        SidecarCache sidecar = *SidecarCache::decode(readBytes(sidecarPath()));
        sidecar.headSHA = headSHA;
        writeBytes(sidecarPath(), sidecar.encode());
    }
};

TEST_F(GitRepoCacheTest, NewCommitsAreAddedToTheSidecarAsAFullLogWouldList)
{
    auto repo = makeRepo();
    ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("1")));
    ASSERT_TRUE(repo->record(QStringLiteral("b.md"), QStringLiteral("1")));
    // Writes the sidecar that the first round has to extend.
    load(*repo);
    // Commits and file revisions are counted apart: the second round has one record and one commit
    // touching two files, hence 2 commits but 3 file revisions.
    const struct {
        QStringList records;
        QStringList handCommit; // the files of one commit touching several
        int commits;
        int fileRevisions;
    } rounds[] = {
        {{QStringLiteral("a.md"), QStringLiteral("c d.md"), QStringLiteral("\u00dcn\u00ef/\u043f\u0440.md")}, {}, 3, 3},
        {{QStringLiteral("a.md")}, {QStringLiteral("b.md"), QStringLiteral("sub/e.md")}, 2, 3},
        {{QStringLiteral("COMMIT x.md")}, {}, 1, 1},
    };
    // Grows with each write, so every text differs from the one before and record does not refuse
    // it as unchanged.
    int version = 1;
    for (const auto& round : rounds) {
        for (const QString& path : round.records)
            ASSERT_TRUE(repo->record(path, QString::number(++version)));
        if (!round.handCommit.isEmpty())
            commitByHand(round.handCommit, QStringLiteral("several %1").arg(++version));
        // Has to be read before the load, which replaces the stored HEAD with the current one.
        const QString old = SidecarCache::decode(readBytes(sidecarPath()))->headSHA;
        const QString head = *repo->readHEADSHA();
        takeGitLines();

        const RevisionCache updated = load(*repo);
        const QList<LogEntry> entries = takeGitEntries();
        // Two lines, in this order: the mismatch is found first, then the new commits are added.
        // The full log's own line must not appear.
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0].message,
                  QStringLiteral("[ws] sidecar: HEAD mismatch (cached=%1, current=%2) \u2014 will rebuild")
                      .arg(old.left(8), head.left(8)));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[ws\\] cache: \\d+ms \u2014 incremental: %1 commits, "
                                                      "%2 file-revisions since %3$")
                                           .arg(round.commits)
                                           .arg(round.fileRevisions)
                                           .arg(old.left(8)))
                        .match(entries[1].message)
                        .hasMatch())
            << entries[1].message.toStdString();
        EXPECT_EQ(entries[1].level, LogEntry::Level::info);
        EXPECT_TRUE(entries[1].duration);

        const std::optional<SidecarCache> written = SidecarCache::decode(readBytes(sidecarPath()));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->headSHA, head);
        // What was written to disk must equal what was returned, or the next sidecar hit would
        // give a different history.
        EXPECT_EQ(cacheLines(written->revisions), cacheLines(updated));
        // The actual rule for adding commits: keys, order, dates and summaries are the same as if
        // the sidecar had not existed.
        EXPECT_EQ(cacheLines(updated), cacheLines(freshFullLoad(*repo)));
    }
    // One revision from the start and one each from the first two rounds; the hit below shows that
    // they came from the sidecar.
    EXPECT_EQ(load(*repo).value(QStringLiteral("workspaces/ws/a.md")).size(), 3);
    EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("sidecar hit")), 1);
}

TEST_F(GitRepoCacheTest, TheFullLogRunsWhenTheSidecarCannotBeExtended)
{
    // The file git would create if it took the planted HEAD of the third case for its --output
    // option.
    const QString written = temp.filePath(QStringLiteral("written"));
    const struct {
        const char* name;
        std::function<void(GitWorkspaceRepo&)> change;
    } cases[] = {
        {"history rewritten",
         [this](GitWorkspaceRepo& repo) {
             // Drops the commit named in the sidecar and adds another in its place, so the old
             // HEAD is no longer an ancestor of the new one.
             runGit(repoPath(), {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"),
                                 QStringLiteral("HEAD~1")});
             repo.record(QStringLiteral("c.md"), QStringLiteral("1"));
         }},
        {"old HEAD unknown",
         [this](GitWorkspaceRepo& repo) {
             repo.record(QStringLiteral("c.md"), QStringLiteral("1"));
             // Has the form of a hash but names no commit in this repository.
             setSidecarHead(QString(40, QLatin1Char('e')));
         }},
        {"old HEAD not a hash",
         [this, written](GitWorkspaceRepo& repo) {
             repo.record(QStringLiteral("c.md"), QStringLiteral("1"));
             // Begins with dashes, so it must be recognised as no hash before it reaches a git
             // command line.
             setSidecarHead(QStringLiteral("--output=") + written);
         }},
        {"a merge since",
         [this](GitWorkspaceRepo&) {
             // The option --no-ff asks for a merge commit even where git could simply move the
             // branch forward.
             runGit(repoPath(), {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-ff"),
                                 QStringLiteral("-m"), QStringLiteral("merge"), QStringLiteral("side")});
         }},
    };
    // The end anchor directly after "file-revisions" keeps the incremental line from matching, as
    // that one goes on with "since" and a hash.
    const QString fullLogLine = QStringLiteral("^\\[ws\\] cache: \\d+ms \u2014 \\d+ commits, \\d+ file-revisions$");
    for (const auto& testCase : cases) {
        QDir(repoPath()).removeRecursively();
        auto repo = makeRepo();
        ASSERT_TRUE(repo->record(QStringLiteral("a.md"), QStringLiteral("1")));
        // A side branch no younger than the sidecar's HEAD: once merged, a full log
        // lists its commit behind that HEAD, not in front of it.
        runGit(repoPath(), {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                            QStringLiteral("side")});
        // The message doubles as the file's text, so b.md contains "side" on this branch, the same
        // text that main records next.
        commitByHand({QStringLiteral("b.md")}, QStringLiteral("side"));
        runGit(repoPath(), {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        ASSERT_TRUE(repo->record(QStringLiteral("b.md"), QStringLiteral("side"))); // the same text merges cleanly
        // Writes the sidecar for main before the change, so each case starts from a cache that was
        // correct a moment ago.
        load(*repo);
        testCase.change(*repo);
        takeGitLines();

        const RevisionCache cache = load(*repo);
        const QStringList lines = takeGitLines();
        EXPECT_EQ(countMatching(lines, QStringLiteral("incremental")), 0) << testCase.name;
        EXPECT_EQ(countMatching(lines, fullLogLine), 1) << testCase.name;
        EXPECT_EQ(SidecarCache::decode(readBytes(sidecarPath()))->headSHA, *repo->readHEADSHA()) << testCase.name;
        // freshFullLoad empties the log and restores the sidecar, so it comes after the lines and
        // the stored HEAD have been checked.
        EXPECT_EQ(cacheLines(cache), cacheLines(freshFullLoad(*repo))) << testCase.name;
        EXPECT_FALSE(QFile::exists(written)) << testCase.name;
    }
}

} // namespace
