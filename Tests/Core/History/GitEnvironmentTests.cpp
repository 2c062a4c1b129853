/*
 * Checks the environment handed to git processes. build() is a function of the inherited
 * variables: ordinary ones pass through, inherited git variables go, and fixed values and numbered
 * configuration entries are put in. gitEnv() applies this to the process's own environment once
 * and keeps the result, so later changes to the process do not reach it.
 */
#include "MirelNotesCore/History/GitEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Reads the configuration the way git does: a count, then that many numbered key and value pairs
// starting at 0. Without a count toInt() gives 0 and the map stays empty; for a repeated key the
// last value wins.
QMap<QString, QString> configOf(const GitEnvironment::Environment& env)
{
    QMap<QString, QString> config;
    const int count = env.value(QStringLiteral("GIT_CONFIG_COUNT")).toInt();
    for (int i = 0; i < count; ++i)
        config.insert(env.value(QStringLiteral("GIT_CONFIG_KEY_%1").arg(i)),
                      env.value(QStringLiteral("GIT_CONFIG_VALUE_%1").arg(i)));
    return config;
}

TEST(GitEnvironment, FixedValuesWinAndInheritedGitVariablesGo)
{
    // PAGER and GIT_TERMINAL_PROMPT come in with values that differ from the fixed ones, so the
    // test shows them being replaced and not just added.
    const GitEnvironment::Environment inherited{
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin")},
        {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")},
        {QStringLiteral("PAGER"), QStringLiteral("less")},
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("1")},
        {QStringLiteral("GIT_DIR"), QStringLiteral("/elsewhere/.git")},
        {QStringLiteral("GIT_WORK_TREE"), QStringLiteral("/elsewhere")},
        {QStringLiteral("GIT_INDEX_FILE"), QStringLiteral("/elsewhere/index")},
        {QStringLiteral("GIT_CONFIG_KEY_7"), QStringLiteral("core.hooksPath")},
        {QStringLiteral("GIT_CONFIG_PARAMETERS"), QStringLiteral("'commit.gpgsign'='true'")},
    };
    const GitEnvironment::Environment env = GitEnvironment::build(inherited);
    EXPECT_EQ(env.value(QStringLiteral("PATH")), QStringLiteral("/usr/bin"));
    EXPECT_EQ(env.value(QStringLiteral("LANG")), QStringLiteral("de_DE.UTF-8"));
    const QMap<QString, QString> fixed{
        {QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")},
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GIT_PAGER"), QStringLiteral("cat")},
        {QStringLiteral("PAGER"), QStringLiteral("cat")},
        {QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1")},
        {QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1")},
        {QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null")},
    };
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        EXPECT_EQ(env.value(it.key()), it.value()) << it.key().toStdString();
    // GIT_CONFIG_KEY_7 must be absent altogether, so this check also fails once build() numbers
    // eight or more entries of its own.
    for (const char* gone : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CONFIG_KEY_7", "GIT_CONFIG_PARAMETERS"})
        EXPECT_FALSE(env.contains(QLatin1String(gone))) << gone;
    const QMap<QString, QString> config = configOf(env);
    EXPECT_EQ(config.value(QStringLiteral("core.quotePath")), QStringLiteral("false"));
    EXPECT_EQ(config.value(QStringLiteral("core.hooksPath")), QStringLiteral("/dev/null"));
    EXPECT_EQ(config.value(QStringLiteral("commit.gpgSign")), QStringLiteral("false"));
    EXPECT_EQ(config.value(QStringLiteral("core.excludesFile")), QStringLiteral("/dev/null"));
    EXPECT_EQ(config.value(QStringLiteral("core.attributesFile")), QStringLiteral("/dev/null"));
}

TEST(GitEnvironment, IsTakenFromTheProcessOnceOnFirstUse)
{
    ::setenv("GIT_DIR", "/elsewhere/.git", 1);
    ::setenv("MIREL_TEST_MARKER", "first", 1);
    // The marker must be set before the first gitEnv() call in the process. If another test in the
    // same run made that call earlier, the marker would not be in the result.
    const GitEnvironment::Environment& env = GitEnvironment::gitEnv();
    ::setenv("MIREL_TEST_MARKER", "second", 1);
    EXPECT_EQ(env.value(QStringLiteral("MIREL_TEST_MARKER")), QStringLiteral("first"));
    // The second call still sees "first", although the process variable has changed by now.
    EXPECT_EQ(GitEnvironment::gitEnv().value(QStringLiteral("MIREL_TEST_MARKER")), QStringLiteral("first"));
    EXPECT_FALSE(env.contains(QStringLiteral("GIT_DIR")));
    EXPECT_EQ(env.value(QStringLiteral("HOME")), qEnvironmentVariable("HOME"));
}

} // namespace
