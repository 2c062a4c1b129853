/*
 * Tests reading note contents through a long-lived cat-file child process. The first fixture puts
 * shell scripts in git's place, so that each kind of answer, delay or crash can be staged and the
 * reader's note, log lines and child process checked. The second goes through GitWorkspaceRepo and
 * the real git, recording notes and reading them back. Both rely on the captured git log:
 * takeGitLines empties it, so a test drains it before the step whose lines it wants to examine.
 */
#include "MirelNotesCore/History/BatchCatFile.h"
#include "MirelNotesCore/History/GitWorkspaceRepo.h"

#include "GitTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace GitTest;
using namespace std::chrono_literals;

const QString terminatedLine = QStringLiteral("cat-file process terminated");

// ---- The reader against scripted children ----

class BatchCatFileTest : public ::testing::Test {
protected:
    // Drops lines left over from earlier tests, which would otherwise be counted by the checks on
    // the log.
    void SetUp() override { takeGitLines(); }

    // A reader whose child is this script, with a short deadline per request.
    BatchCatFile& startScripted(const QString& body)
    {
        // The script takes the place of the git program, so whatever it prints is what the reader
        // sees as cat-file output.
        reader.ensureRunning(writeFakeGit(temp.path(), body), temp.path(), {});
        return reader;
    }

    // Declared before the reader so that it is destroyed after it: the script's folder outlives
    // the reader that uses it.
    QTemporaryDir temp;
    BatchCatFile reader{300ms};
};

TEST_F(BatchCatFileTest, EachOutcomeAndWhetherTheChildSurvives)
{
    // A normal answer is a header line such as "e69d blob 5", then that many bytes and a line
    // feed. The rows bend one part of this at a time. Scripts that loop on read can go on
    // answering, while those ending in "exec sleep 30" stay alive but silent, which forces a
    // timeout if the reader waits for them.
    const struct {
        QString script;
        // A lone surrogate cannot be encoded, and a line feed would split one request into two.
        // Both rows use a child that never answers, yet expect something other than "header
        // timeout", so the reader must settle them without waiting for the child.
        QString request;
        std::optional<QString> content;
        // Tells outcomes apart where content is empty either way. Bytes that are not valid UTF-8
        // give no content but still the note "2b", because the whole answer was received.
        QString note;
        // The child is kept as long as the stream is still in step, as after a miss or undecodable
        // text. After a timeout or a bad header, leftover bytes could be taken for the next
        // answer, so the child is ended.
        bool survives;
    } cases[] = {
        {QStringLiteral("while read l; do echo 'e69d blob 5'; printf 'hello\\n'; done"), QStringLiteral("h:a.md"),
         QStringLiteral("hello"), QStringLiteral("5b"), true},
        {QStringLiteral("while read l; do echo 'e69d blob 2'; printf '\\377\\376\\n'; done"), QStringLiteral("h:a.md"),
         std::nullopt, QStringLiteral("2b"), true},
        {QStringLiteral("while read l; do echo \"$l missing\"; done"), QStringLiteral("h:my file.md"), std::nullopt,
         QStringLiteral("missing"), true},
        {QStringLiteral("exec sleep 30"), QString(QChar(0xd800)), std::nullopt, QStringLiteral("encoding error"), true},
        {QStringLiteral("exec sleep 30"), QStringLiteral("h:line\nfeed.md"), std::nullopt, QStringLiteral("missing"), true},
        {QStringLiteral("exec 0<&-; echo ready; exec sleep 30"), QStringLiteral("h:a.md"), std::nullopt,
         QStringLiteral("write error"), false},
        {QStringLiteral("exec sleep 30"), QStringLiteral("h:a.md"), std::nullopt, QStringLiteral("header timeout"), false},
        {QStringLiteral("read l; kill -KILL $$"), QStringLiteral("h:a.md"), std::nullopt,
         QStringLiteral("header timeout"), false},
        {QStringLiteral("read l; echo garbage; exec sleep 30"), QStringLiteral("h:a.md"), std::nullopt,
         QStringLiteral("bad header: garbage"), false},
        {QStringLiteral("read l; echo 'a b c'; exec sleep 30"), QStringLiteral("h:a.md"), std::nullopt,
         QStringLiteral("unparseable header: a b c"), false},
        {QStringLiteral("read l; echo 'e69d blob 10'; printf 'abc'; exec sleep 30"), QStringLiteral("h:a.md"),
         std::nullopt, QStringLiteral("content timeout (10b)"), false},
        {QStringLiteral("read l; echo 'e69d blob 10'; printf 'abc'; kill -KILL $$"), QStringLiteral("h:a.md"),
         std::nullopt, QStringLiteral("content timeout (10b)"), false},
    };
    for (const auto& testCase : cases) {
        BatchCatFile& cat = startScripted(testCase.script);
        // The pid has to be taken from the log now, as it is needed after the read to see whether
        // that very process is gone.
        const std::optional<pid_t> pid = startedPid(takeGitLines());
        ASSERT_TRUE(pid) << testCase.script.toStdString();
        // Without this wait the request could be written before the script closes its input. The
        // write would then succeed and the row would end in a header timeout instead of a write
        // error.
        if (testCase.script.contains(QLatin1String("echo ready"))) {
            ASSERT_EQ(cat.readLine(QDeadlineTimer(5s)), QStringLiteral("ready")); // input is closed by now
        }
        const BatchCatFile::Result result = cat.read(testCase.request);
        EXPECT_EQ(result.content, testCase.content) << testCase.script.toStdString();
        EXPECT_EQ(result.note, testCase.note) << testCase.script.toStdString();
        const QStringList lines = takeGitLines();
        EXPECT_EQ(lines.contains(terminatedLine), !testCase.survives) << testCase.script.toStdString();
        EXPECT_EQ(processIsGone(*pid, 0), !testCase.survives) << testCase.script.toStdString();
        // Ends the children that survived, so that the next row's ensureRunning starts its own
        // script. The drain after it removes the termination line, which would otherwise show up
        // in the next row's log.
        cat.terminate();
        takeGitLines();
    }
}

TEST_F(BatchCatFileTest, WithoutAChildEveryReadSaysSo)
{
    EXPECT_EQ(reader.read(QStringLiteral("h:a.md")).note, QStringLiteral("process not running"));
    // Starting a program that does not exist leaves the reader as it was before: reads give the
    // same note, and neither a start nor a termination is logged.
    reader.ensureRunning(temp.filePath(QStringLiteral("no-git")), temp.path(), {});
    EXPECT_EQ(reader.read(QStringLiteral("h:a.md")).note, QStringLiteral("process not running"));
    EXPECT_TRUE(takeGitLines().isEmpty());
}

// The fixture's short time-out would count the child's start on a loaded
// machine against the answer: this reader waits as long as the real one.
TEST_F(BatchCatFileTest, AnAnswerSplitAcrossWritesIsJoined)
{
    // The script breaks the answer inside the header ("e69d bl" and "ob 3") and again inside the
    // content ("ab" and "c"). The reader has to collect output up to the line feed, then up to 3
    // bytes, however the pieces arrive.
    BatchCatFile cat;
    cat.ensureRunning(writeFakeGit(temp.path(), QStringLiteral("read l; printf 'e69d bl'; sleep 0.05; printf 'ob 3\\nab'; "
                                                               "sleep 0.05; printf 'c\\n'; exec sleep 30")),
                      temp.path(), {});
    const BatchCatFile::Result result = cat.read(QStringLiteral("h:a.md"));
    EXPECT_EQ(result.content, QStringLiteral("abc"));
    EXPECT_EQ(result.note, QStringLiteral("3b"));
}

TEST_F(BatchCatFileTest, ReadLineAndReadBytesStopAtTheirDeadline)
{
    BatchCatFile& cat = startScripted(QStringLiteral("printf 'one\\ntwo'; exec sleep 30"));
    EXPECT_EQ(cat.readLine(QDeadlineTimer(5s)), QStringLiteral("one"));
    // "two" has no line feed, so no line is complete by the deadline. The bytes must stay
    // buffered, as the readBytes call below still gets them.
    EXPECT_EQ(cat.readLine(QDeadlineTimer(100ms)), std::nullopt);
    EXPECT_EQ(cat.readBytes(3, QDeadlineTimer(5s)), QByteArray("two"));
    EXPECT_EQ(cat.readBytes(1, QDeadlineTimer(100ms)), std::nullopt);
    EXPECT_EQ(cat.readLine(QDeadlineTimer(0)), std::nullopt); // expired before it starts
}

TEST_F(BatchCatFileTest, TerminateOnAnIdleReaderLogsOnce)
{
    reader.terminate();
    // The line is logged even though this reader never started a child, so its presence alone does
    // not prove that a process was ended.
    EXPECT_EQ(takeGitLines(), QStringList{terminatedLine});
}

// ---- Reading contents of a real repository ----

class CatFileContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repo = std::make_unique<GitWorkspaceRepo>(QStringLiteral("ws"), temp.filePath(QStringLiteral("ws")), realGit,
                                                  GitEnvironment::gitEnv());
        // Setting up the repository may log lines of its own; the tests start counting from here.
        takeGitLines();
    }

    // Records the text and returns the newest revision of that path, which the tests then use to
    // ask for the content.
    NoteRevision recordRevision(const QString& relPath, const QString& text)
    {
        EXPECT_TRUE(repo->record(relPath, text));
        return *repo->fetchLatestRevision(relPath, relPath);
    }

    // Destroyed after repo, so the repository folder still exists while repo shuts down.
    QTemporaryDir temp;
    std::unique_ptr<GitWorkspaceRepo> repo;
};

TEST_F(CatFileContentTest, ReturnsTextsAsStoredThroughOneChild)
{
    const std::vector<std::pair<QString, QString>> files{
        {QStringLiteral("empty.md"), QString()},
        {QStringLiteral("inner.md"), QStringLiteral("one\n\ntwo\nthree\n")},
        {QStringLiteral("no final newline.md"), QStringLiteral("last line")},
        {QStringLiteral("only newlines.md"), QStringLiteral("\n\n\n")},
        {QStringLiteral("Ünïcödé/Привет 世界.md"), QStringLiteral("текст 文字\n")},
    };
    for (const auto& [path, text] : files) {
        const NoteRevision revision = recordRevision(path, text);
        // Recording and reading take turns, so the child started for the first file must also find
        // contents stored after it was started.
        EXPECT_EQ(repo->content(path, revision), text) << path.toStdString();
    }
    const QStringList lines = takeGitLines();
    // One start for all five files: the reads share a child instead of launching one each.
    EXPECT_EQ(countMatching(lines, QStringLiteral("^cat-file process started \\(pid \\d+\\)$")), 1);
    EXPECT_EQ(countMatching(lines, QStringLiteral("cat-file miss")), 0);
}

TEST_F(CatFileContentTest, MissesAreLoggedAndKeepTheChildInStep)
{
    // At this revision only a.md exists. The later one, taken after three recordings, contains all
    // three files.
    const NoteRevision first = recordRevision(QStringLiteral("a.md"), QStringLiteral("first a\n"));
    recordRevision(QStringLiteral("line\nfeed.md"), QStringLiteral("feed\n"));
    const NoteRevision later = recordRevision(QStringLiteral("my note missing.md"), QStringLiteral("blank\n"));
    takeGitLines();
    const struct {
        // The first path itself ends in "missing" before its extension and has spaces, so a reader
        // that looks for that word loosely could confuse a hit with a miss. The second has a line
        // feed, which must not reach the child as two requests.
        QString path;
        NoteRevision revision;
        QString line;
    } misses[] = {
        {QStringLiteral("my note missing.md"), first, QStringLiteral("[ws] cat-file miss my note missing.md \u2014 missing")},
        {QStringLiteral("line\nfeed.md"), later, QStringLiteral("[ws] cat-file miss line\nfeed.md \u2014 missing")},
        {QStringLiteral("a.md"), NoteRevision{QStringLiteral("0000000000000000000000000000000000000000"),
                                               QStringLiteral("a.md"), 0, QString()},
         QStringLiteral("[ws] cat-file miss a.md \u2014 missing")},
    };
    for (const auto& miss : misses) {
        EXPECT_EQ(repo->content(miss.path, miss.revision), std::nullopt);
        // The next answer belongs to the next request.
        EXPECT_EQ(repo->content(QStringLiteral("a.md"), first), QStringLiteral("first a\n"));
        // Two good reads follow each miss. If a miss left an unread answer behind, these would
        // return the wrong file's text.
        EXPECT_EQ(repo->content(QStringLiteral("my note missing.md"), later), QStringLiteral("blank\n"));
        const QStringList lines = takeGitLines();
        EXPECT_TRUE(lines.contains(miss.line)) << miss.line.toStdString();
        EXPECT_FALSE(lines.contains(terminatedLine));
    }
    // A revision gives access to the other notes as they stood then: a.md was not touched by the
    // last recording, but can be read through it.
    EXPECT_EQ(repo->content(QStringLiteral("a.md"), later), QStringLiteral("first a\n"));
}

TEST_F(CatFileContentTest, AChildKilledBetweenReadsIsReplaced)
{
    const NoteRevision revision = recordRevision(QStringLiteral("a.md"), QStringLiteral("text\n"));
    ASSERT_EQ(repo->content(QStringLiteral("a.md"), revision), QStringLiteral("text\n"));
    const std::optional<pid_t> first = startedPid(takeGitLines());
    ASSERT_TRUE(first);
    ::kill(*first, SIGKILL);
    // kill only sends the signal. Waiting for the end makes sure the next read meets a dead child,
    // not one that may still answer.
    ASSERT_TRUE(waitUntilEnded(*first));
    EXPECT_EQ(repo->content(QStringLiteral("a.md"), revision), QStringLiteral("text\n"));
    const std::optional<pid_t> second = startedPid(takeGitLines());
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    // Checked after the second read, by which time the old child must have been cleaned up as well
    // as replaced.
    EXPECT_TRUE(processIsGone(*first));
}

TEST_F(CatFileContentTest, TerminateStopsTheReaderAndTheNextReadStartsAnother)
{
    const NoteRevision revision = recordRevision(QStringLiteral("a.md"), QStringLiteral("text\n"));
    ASSERT_TRUE(repo->content(QStringLiteral("a.md"), revision));
    const std::optional<pid_t> first = startedPid(takeGitLines());
    ASSERT_TRUE(first);
    repo->terminate();
    // The whole log is compared, so terminate must write this line once and nothing else.
    EXPECT_EQ(takeGitLines(), QStringList{terminatedLine});
    EXPECT_TRUE(processIsGone(*first));
    // terminate ends the child but not the repo object: the next read works and, as the log shows,
    // starts a new child.
    EXPECT_EQ(repo->content(QStringLiteral("a.md"), revision), QStringLiteral("text\n"));
    EXPECT_TRUE(startedPid(takeGitLines()));
}

} // namespace
