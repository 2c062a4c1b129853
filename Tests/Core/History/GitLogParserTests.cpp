/*
 * Checks the parser that turns the text of a name-only git log into lists of revisions per file. A
 * commit line carries hash, date and summary separated by three bars, and the file names that
 * follow belong to it until the next commit line. The smaller steps, dates, commit fields and
 * quoted names, are tested alone first, then the whole log with its counts and key prefixes. Input
 * that does not parse is left out, not guessed at.
 */
#include "MirelNotesCore/History/GitLogParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using GitLogParser::parseNameOnlyLog;

// Both have the full 40 characters of a SHA-1 commit id, so they can stand where git prints one.
const QString hashA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString hashB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");

// 2025-03-01T10:20:30Z in seconds since 2001-01-01T00:00:00Z.
constexpr double march1 = 762'517'230;

TEST(GitLogParser, ReadsInternetDateTimesWithTheirOffsets)
{
    // The first three rows are one instant: 11:20:30 less one hour and 05:50:30 plus four and a
    // half hours both give 10:20:30 UTC. The 2001 row gives 0.0, a valid result that must not be
    // confused with a failure.
    const std::vector<std::pair<QString, std::optional<double>>> cases{
        {QStringLiteral("2025-03-01T10:20:30Z"), march1},
        {QStringLiteral("2025-03-01T11:20:30+01:00"), march1},
        {QStringLiteral("2025-03-01T05:50:30-04:30"), march1},
        {QStringLiteral("2001-01-01T00:00:00+00:00"), 0.0},
        {QStringLiteral("2025-03-01T10:20:30"), std::nullopt}, // no offset
        {QStringLiteral("2025-03-01"), std::nullopt},
        {QStringLiteral("2025-02-30T10:20:30Z"), std::nullopt},
        {QStringLiteral("2025-03-01 10:20:30Z"), std::nullopt},
        {QStringLiteral("\u0662025-03-01T10:20:30Z"), std::nullopt}, // an Arabic-Indic digit
        {QStringLiteral("2025-03-01T10:20:30Z\n"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(GitLogParser::parseInternetDateTime(text), expected) << text.toStdString();
}

TEST(GitLogParser, SplitsCommitFieldsKeepingSeparatorsInTheSummary)
{
    // Only the first two separators split the line; the third stays in the summary. The tab and
    // blank around the date and the blank at the end are trimmed.
    const auto commit = GitLogParser::parseCommitFields(
        hashA + QStringLiteral("|||\t2025-03-01T10:20:30Z |||2025 \u2014 a|||b.md "));
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->hash, hashA);
    EXPECT_EQ(commit->date, march1);
    EXPECT_EQ(commit->summary, QStringLiteral("2025 \u2014 a|||b.md"));
    // Two fields are too few, and an unreadable date refuses the whole commit even when all three
    // fields are there.
    EXPECT_FALSE(GitLogParser::parseCommitFields(hashA + QStringLiteral("|||2025-03-01T10:20:30Z")));
    EXPECT_FALSE(GitLogParser::parseCommitFields(hashA + QStringLiteral("|||yesterday|||s")));
}

TEST(GitLogParser, UnquotesCStyleNames)
{
    // Octal escapes stand for bytes, not characters: \303\274 is C3 BC, which becomes one letter
    // only when the collected bytes are decoded as UTF-8. A single quote mark is no quoted name
    // and stays as it is.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("plain.md"), QStringLiteral("plain.md")},
        {QStringLiteral("\"line\\nfeed.md\""), QStringLiteral("line\nfeed.md")},
        {QStringLiteral("\"tab\\there.md\""), QStringLiteral("tab\there.md")},
        {QStringLiteral("\"say \\\"hi\\\".md\""), QStringLiteral("say \"hi\".md")},
        {QStringLiteral("\"back\\\\slash.md\""), QStringLiteral("back\\slash.md")},
        {QStringLiteral("\"d/\\303\\274.md\""), QStringLiteral("d/\u00fc.md")},
        {QStringLiteral("\"bad\\377.md\""), QStringLiteral("\"bad\\377.md\"")}, // not UTF-8: left as printed
        {QStringLiteral("\"trailing\\\""), QStringLiteral("trailing\\")}, // a dangling backslash stays
        {QStringLiteral("\""), QStringLiteral("\"")},
        {QStringLiteral("Привет 世界.md"), QStringLiteral("Привет 世界.md")},
    };
    for (const auto& [line, name] : cases)
        EXPECT_EQ(GitLogParser::unquotePath(line), name) << line.toStdString();
}

TEST(GitLogParser, BuildsTheCacheNewestFirstUnderPrefixedKeys)
{
    // The first placeholder takes hashB, so the newer commit comes first, as git prints it.
    const QString output = QStringLiteral("COMMIT %1|||2025-03-01T10:20:30Z|||second\n\nPlan.md\nCOMMIT x.md\n"
                                          "COMMIT %2|||2025-03-01T09:00:00+00:00|||first\n\nPlan.md\n\"n\\nl.md\"\n")
                               .arg(hashB, hashA);
    const GitLogParser::ParsedLog parsed = parseNameOnlyLog(output, QStringLiteral("workspaces/ab12"));
    EXPECT_EQ(parsed.commits, 2);
    // Two files under each commit make four, with Plan.md counted once per commit.
    EXPECT_EQ(parsed.fileRevisions, 4);
    const QList<NoteRevision> plan = parsed.revisions.value(QStringLiteral("workspaces/ab12/Plan.md"));
    ASSERT_EQ(plan.size(), 2);
    EXPECT_EQ(plan[0].id, hashB);
    EXPECT_EQ(plan[0].summary, QStringLiteral("second"));
    EXPECT_EQ(plan[0].date, march1);
    EXPECT_EQ(plan[0].fileKey, QStringLiteral("workspaces/ab12/Plan.md"));
    EXPECT_EQ(plan[1].id, hashA);
    // A root file named like the marker is a file, not a broken commit line.
    EXPECT_EQ(parsed.revisions.value(QStringLiteral("workspaces/ab12/COMMIT x.md")).size(), 1);
    EXPECT_EQ(parsed.revisions.value(QStringLiteral("workspaces/ab12/n\nl.md")).size(), 1);
}

TEST(GitLogParser, KeysWithAndWithoutPrefix)
{
    const QString output = QStringLiteral("COMMIT %1|||2025-03-01T10:20:30Z|||s\n\n3f2a.md\n").arg(hashA);
    // A prefix is joined to the name with a slash; an empty prefix adds no slash either.
    EXPECT_TRUE(parseNameOnlyLog(output, QStringLiteral("orphans")).revisions.contains(QStringLiteral("orphans/3f2a.md")));
    EXPECT_TRUE(parseNameOnlyLog(output, QString()).revisions.contains(QStringLiteral("3f2a.md")));
}

TEST(GitLogParser, ACommitLineThatDoesNotParseHidesItsFiles)
{
    // The first commit line has a bad date and the second lacks its summary, so the names below
    // them have no commit to belong to. The third is sound and ends the hiding.
    const QString output = QStringLiteral("COMMIT %1|||not a date|||broken\n\nhidden.md\nalso hidden.md\n"
                                          "COMMIT %2|||2025-03-01T10:20:30Z\n\nhidden too.md\n"
                                          "COMMIT %1|||2025-03-01T10:20:30Z|||fine\n\n shown .md\n")
                               .arg(hashA, hashB);
    const GitLogParser::ParsedLog parsed = parseNameOnlyLog(output, QString());
    EXPECT_EQ(parsed.commits, 1);
    EXPECT_EQ(parsed.fileRevisions, 1);
    // Blanks at the ends of a file name are part of the name and must survive into the key.
    EXPECT_EQ(parsed.revisions.keys(), QList<QString>{QStringLiteral(" shown .md")});
}

TEST(GitLogParser, FilesBeforeAnyCommitAndEmptyOutputGiveNothing)
{
    // A name with no commit line above it has no revision to join and is dropped.
    for (const QString& output : {QString(), QStringLiteral("\n\n"), QStringLiteral("orphan.md\n")}) {
        const GitLogParser::ParsedLog parsed = parseNameOnlyLog(output, QString());
        EXPECT_TRUE(parsed.revisions.isEmpty());
        EXPECT_EQ(parsed.commits, 0);
    }
}

} // namespace
