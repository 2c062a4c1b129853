/*
 * Drives GitProbe::run with shell scripts and with the real git in a temporary folder, checking
 * that status, output and time-out can be told apart and that a query leaves the folder empty.
 */
#include "MirelNotesCore/History/GitProbe.h"

#include "GitTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace GitTest;

TEST(GitProbe, TellsExitStatusOutputAndTimeOutApart)
{
    QTemporaryDir folder;
    // The explicit length 3 keeps the zero byte inside the expected output; a hang is expected to
    // drop its partial text.
    const struct {
        const char* name;
        QString body;
        double timeout;
        std::optional<int> status;
        QByteArray output;
        bool timedOut;
    } cases[] = {
        {"success", QStringLiteral("printf 'a\\0b'; exit 0"), 10, 0, QByteArray("a\0b", 3), false},
        {"failure keeps its output", QStringLiteral("echo out; exit 3"), 10, 3, "out\n", false},
        {"silent", QStringLiteral("exit 0"), 10, 0, QByteArray(), false},
        {"hang", QStringLiteral("echo partial; sleep 5"), 0.3, std::nullopt, QByteArray(), true},
    };
    for (const auto& testCase : cases) {
        const GitCommandResult result =
            GitProbe::run(writeFakeGit(folder.path(), testCase.body), folder.path(), {}, testCase.timeout);
        EXPECT_EQ(result.exitStatus, testCase.status) << testCase.name;
        EXPECT_EQ(result.output, testCase.output) << testCase.name;
        EXPECT_EQ(result.timedOut, testCase.timedOut) << testCase.name;
    }
    // Nothing can start here, so there is no status, as with a hang; the unset timedOut flag tells
    // the two apart.
    const GitCommandResult missing = GitProbe::run(folder.filePath(QStringLiteral("none")), folder.path(), {}, 10);
    EXPECT_EQ(missing.exitStatus, std::nullopt);
    EXPECT_FALSE(missing.timedOut);
}

TEST(GitProbe, WritesNothingIntoTheFolderItAsks)
{
    QTemporaryDir folder;
    const GitCommandResult result =
        GitProbe::run(realGit, folder.path(), {QStringLiteral("rev-parse"), QStringLiteral("--git-dir")}, 10);
    EXPECT_NE(result.exitStatus, 0); // not a repository, and none is made
    // Hidden is needed, or a newly made .git folder would go unnoticed.
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace
