/*
 * Runs small real programs through ChildProcess and checks what they receive, what can be read
 * from them and how they end. A typical test starts a child, writes to it and closes its input if
 * needed, reads until the output ends and then waits for the exit status. Reads, writes and waits
 * take a deadline, so a stuck child fails a test instead of hanging it. The later tests cover
 * termination, also of grandchildren and from another thread, and check that no zombie process
 * remains.
 */
#include "MirelNotesCore/Platform/ChildProcess.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The child gets exactly this environment, so PATH must be given for the shell to find sleep, cat
// and ls.
const QMap<QString, QString> plainEnvironment{{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}};

std::shared_ptr<ChildProcess> startShell(const QString& script, const QString& directory = QDir::tempPath())
{
    return ChildProcess::start({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, directory,
                                plainEnvironment});
}

// Everything the child writes until its output ends (or the deadline passes).
QByteArray readAll(ChildProcess& child, QDeadlineTimer deadline = QDeadlineTimer(10s))
{
    QByteArray output;
    // Relies on read() appending to output. The loop also ends on a timeout, so the result may be
    // partial and does not prove that the output ended.
    while (child.read(output, deadline) == ChildProcess::ReadStatus::data) {
    }
    return output;
}

bool isReaped(pid_t pid)
{
    // A running child would give 0 here and an unreaped dead one its pid. ECHILD means that the
    // process is no longer a child of ours, so it has already been waited for.
    return ::waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(ChildProcess, PassesArgumentsLiterallyWithExactEnvironmentAndFolder)
{
    QTemporaryDir folder;
    // printf repeats its format for each argument, so the bars show where one ends: "a b" stays
    // whole, and $HOME and * are not expanded. env prints its whole environment, so a single line
    // proves that nothing was inherited.
    const struct {
        ChildProcess::Launch spec;
        QByteArray expected;
    } cases[] = {
        {{QStringLiteral("/usr/bin/printf"),
          {QStringLiteral("%s|"), QStringLiteral("a b"), QStringLiteral("$HOME"), QStringLiteral("*"),
           QStringLiteral("-n"), QStringLiteral("é")},
          folder.path(),
          {}},
         QByteArray("a b|$HOME|*|-n|\xc3\xa9|")},
        {{QStringLiteral("/usr/bin/env"), {}, folder.path(), {{QStringLiteral("ONLY"), QStringLiteral("this one")}}},
         QByteArray("ONLY=this one\n")},
        {{QStringLiteral("/bin/pwd"), {}, folder.path(), {}}, QFile::encodeName(folder.path()) + '\n'},
    };
    for (const auto& testCase : cases) {
        auto child = ChildProcess::start(testCase.spec);
        ASSERT_TRUE(child) << testCase.spec.program.toStdString();
        EXPECT_EQ(readAll(*child), testCase.expected);
        EXPECT_EQ(child->waitForExit(QDeadlineTimer(10s)), 0);
    }
}

TEST(ChildProcess, FeedsInputAndKeepsStandardErrorOut)
{
    auto child = startShell(QStringLiteral("echo noise >&2; cat; echo done"));
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->write("line one\nline two", QDeadlineTimer(5s)));
    // cat reads until its input ends, so without this the script would never reach "echo done".
    child->closeInput();
    // The input has no final newline, so "done" follows "two" directly; "noise" went to standard
    // error and must be absent.
    EXPECT_EQ(readAll(*child), QByteArray("line one\nline twodone\n"));
}

TEST(ChildProcess, ReportsExitCodesAndSignals)
{
    // A child ended by a signal is reported as 128 plus the signal number, as shells do: SIGTERM
    // is 15, which gives 143.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("exit 0"), 0},
        {QStringLiteral("exit 3"), 3},
        {QStringLiteral("kill -TERM $$"), 128 + SIGTERM},
    };
    for (const auto& [script, status] : cases) {
        auto child = startShell(script);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->waitForExit(QDeadlineTimer(10s)), status) << script.toStdString();
        EXPECT_FALSE(child->isRunning());
    }
}

TEST(ChildProcess, CannotStartWithoutExecutableOrFolder)
{
    QTemporaryDir folder;
    EXPECT_FALSE(ChildProcess::start({folder.filePath(QStringLiteral("nothing")), {}, folder.path(), {}}));
    EXPECT_FALSE(ChildProcess::start({QStringLiteral("/bin/true"), {}, folder.filePath(QStringLiteral("gone")), {}}));
    EXPECT_FALSE(ChildProcess::start({folder.path(), {}, folder.path(), {}})); // a folder is not a program
    // Arguments and environment values reach a program as C strings, where a NUL would silently
    // cut "a", NUL, "b" down to "a". The start has to fail instead.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_FALSE(ChildProcess::start({QStringLiteral("/bin/true"), {withNul}, folder.path(), {}}));
    EXPECT_FALSE(ChildProcess::start({QStringLiteral("/bin/true"), {}, folder.path(), {{QStringLiteral("A"), withNul}}}));
}

TEST(ChildProcess, LeaksNoDescriptorsToTheChild)
{
    const int leaky = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(leaky, 0);
    // $$ is the shell's own process id, so the listing is of the process that was started; the
    // descriptor opened above must not be in it.
    auto child = startShell(QStringLiteral("ls /proc/$$/fd"));
    ASSERT_TRUE(child);
    EXPECT_EQ(readAll(*child), QByteArray("0\n1\n2\n"));
    ::close(leaky);
}

TEST(ChildProcess, WorksWithOurOwnStandardStreamsClosed)
{
    // Copies are kept so that both streams can be restored. With 0 and 1 closed, new descriptors
    // opened during the start can get those very numbers, which are also the ones the child needs
    // for its own streams.
    const int savedInput = ::dup(STDIN_FILENO);
    const int savedOutput = ::dup(STDOUT_FILENO);
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    auto child = ChildProcess::start({QStringLiteral("/bin/cat"), {}, QDir::tempPath(), {}});
    ::dup2(savedInput, STDIN_FILENO);
    ::dup2(savedOutput, STDOUT_FILENO);
    ::close(savedInput);
    ::close(savedOutput);
    // Checked after the streams are back, since a failure message needs standard output.
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->write("echo\n", QDeadlineTimer(5s)));
    child->closeInput();
    EXPECT_EQ(readAll(*child), QByteArray("echo\n"));
}

TEST(ChildProcess, ReadAndExitWaitsEndAtTheirDeadline)
{
    auto child = startShell(QStringLiteral("sleep 30"));
    ASSERT_TRUE(child);
    QByteArray output;
    EXPECT_EQ(child->read(output, QDeadlineTimer(50ms)), ChildProcess::ReadStatus::timedOut);
    // No status yet is reported as an empty optional, which cannot be confused with exit code 0.
    EXPECT_EQ(child->waitForExit(QDeadlineTimer(50ms)), std::nullopt);
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(output.isEmpty());
}

TEST(ChildProcess, TerminateKillsAChildThatIgnoresTheRequest)
{
    auto child = startShell(QStringLiteral("trap '' TERM; echo ready; while :; do :; done"));
    ASSERT_TRUE(child);
    QByteArray output;
    // Waits for "ready", because a signal sent before the trap is set would end the shell in the
    // ordinary way.
    ASSERT_EQ(child->read(output, QDeadlineTimer(10s)), ChildProcess::ReadStatus::data);
    child->terminate();
    EXPECT_FALSE(child->isRunning());
    // The deadline has already passed, so terminate() must have collected the status itself.
    // SIGKILL is 9, which gives 137.
    EXPECT_EQ(child->waitForExit(QDeadlineTimer(0)), 128 + SIGKILL);
    EXPECT_TRUE(isReaped(child->pid()));
}

TEST(ChildProcess, TerminateAlsoEndsAGrandchildHoldingThePipe)
{
    auto child = startShell(QStringLiteral("sleep 30 & echo started"));
    ASSERT_TRUE(child);
    // The shell has exited, but the sleeping grandchild keeps the output open.
    EXPECT_EQ(readAll(*child, QDeadlineTimer(300ms)), QByteArray("started\n"));
    child->terminate();
    QByteArray rest;
    // A pipe ends when its last writer has closed it, so this also proves that the sleeping
    // grandchild is gone.
    EXPECT_EQ(child->read(rest, QDeadlineTimer(10s)), ChildProcess::ReadStatus::endOfFile);
    EXPECT_TRUE(isReaped(child->pid()));
}

TEST(ChildProcess, TerminationFromAnotherThreadEndsABlockedRead)
{
    auto child = startShell(QStringLiteral("sleep 30"));
    ASSERT_TRUE(child);
    // The lambda holds its own copy of the shared pointer, so the child object stays alive while
    // the other thread uses it.
    std::thread stopper([child] {
        std::this_thread::sleep_for(100ms);
        child->requestTermination();
    });
    QByteArray output;
    // The 20 second deadline is shorter than the 30 second sleep, so the output can end in time
    // only through the termination request.
    EXPECT_EQ(child->read(output, QDeadlineTimer(20s)), ChildProcess::ReadStatus::endOfFile);
    stopper.join();
    EXPECT_EQ(child->waitForExit(QDeadlineTimer(10s)), 128 + SIGTERM);
}

TEST(ChildProcess, WritingToADeadChildFailsWithoutEndingUs)
{
    auto child = ChildProcess::start({QStringLiteral("/bin/true"), {}, QDir::tempPath(), {}});
    ASSERT_TRUE(child);
    // After the exit nobody reads the pipe any more. Writing to it raises SIGPIPE, which by
    // default would end the test program, so the call has to return false instead.
    ASSERT_EQ(child->waitForExit(QDeadlineTimer(10s)), 0);
    EXPECT_FALSE(child->write("anyone there?\n", QDeadlineTimer(1s)));
}

TEST(ChildProcess, DestructionReapsARunningChild)
{
    pid_t pid = 0;
    {
        auto child = startShell(QStringLiteral("sleep 30"));
        ASSERT_TRUE(child);
        pid = child->pid();
        // Shows that the check can tell the difference: the child is still ours while the object
        // exists.
        EXPECT_FALSE(isReaped(pid));
    }
    // The only shared pointer went out of scope above, so the destructor has ended and reaped the
    // child long before its 30 seconds were over.
    EXPECT_TRUE(isReaped(pid));
}

} // namespace
