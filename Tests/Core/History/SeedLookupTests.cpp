/*
 * Pins down three steps of finding a note's earlier history: turning a root path into two short
 * fingerprints, recognising a slug that carries either one, and choosing a text among dated
 * candidates. The fingerprint widths matter to the second step, because a slug is compared by
 * character position. The last step takes its reader as a callback, so the tests see which
 * candidates are opened as well as which one wins.
 */
#include "MirelNotesCore/History/SeedLookup.h"

#include "MirelNotesCore/History/GitNoteHistoryBackend.h"

#include <gtest/gtest.h>

namespace {

TEST(SeedLookup, FingerprintsHaveFixedWidthsWithLeadingZeros)
{
    // The rows with leading zeros matter most: if "00aa" were shortened to "aa", a comparison of
    // four characters at a fixed place in a slug could no longer line up.
    const struct {
        QString rootPath;
        QString slug4;
        QString stable7;
    } cases[] = {
        {QStringLiteral("/home/ann/Vault"), QStringLiteral("129w"), QStringLiteral("1hrh3v8")},
        {QStringLiteral("/Users/ann/Notes"), QStringLiteral("0wn6"), QStringLiteral("19uq3a0")},
        {QStringLiteral("/v"), QStringLiteral("0680"), QStringLiteral("08qnwiz")},
        {QStringLiteral("/root124"), QStringLiteral("00aa"), QStringLiteral("00eh4lw")},
    };
    for (const auto& testCase : cases) {
        const PathHashFingerprints fingerprints = GitNoteHistoryBackend::pathHashFingerprints(testCase.rootPath);
        EXPECT_EQ(fingerprints.slug4, testCase.slug4) << testCase.rootPath.toStdString();
        EXPECT_EQ(fingerprints.stable7, testCase.stable7) << testCase.rootPath.toStdString();
    }
}

TEST(SeedLookup, SlugsMatchByEitherFormCountedInCharacters)
{
    // The slug4 form holds six characters and then slug4, so "t5x2abc129w" fails: its characters 7
    // to 10 are "c129", not "129w". The accent and emoji rows would shift by one in the same way
    // if UTF-16 units were counted.
    const PathHashFingerprints fingerprints{QStringLiteral("129w"), QStringLiteral("1hrh3v8")};
    const struct {
        QString slug;
        bool matches;
    } cases[] = {
        {QStringLiteral("t5x2ab129w"), true},           // time digits then slug4, exactly 10 characters
        {QStringLiteral("t5x2ab129w-vault"), true},     // with a name part
        {QStringLiteral("1hrh3v8-vault"), true},        // stable form
        {QStringLiteral("1hrh3v8"), true},              // stable form alone
        {QStringLiteral("1hrh3v8xy"), true},            // 9 characters: only the first 7 count
        {QStringLiteral("t5x2ab129"), false},           // 9 characters: too short for the slug4 form
        {QStringLiteral("1hrh3v"), false},              // shorter than stable7
        {QStringLiteral("t5x2ab129x-vault"), false},
        {QStringLiteral("1hrh3v9-vault"), false},
        {QStringLiteral("t5x2a\u0301b129w-vault"), true}, // "a" with a combining accent is one character
        {QStringLiteral("t5x2\U0001F600b129w"), true},   // an emoji outside the BMP is one character
        {QStringLiteral("t5x2abc129w"), false},
        {QString(), false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(SeedLookup::slugMatches(testCase.slug, fingerprints), testCase.matches) << testCase.slug.toStdString();
}

TEST(SeedLookup, TheNewestReadableTextWins)
{
    using Candidate = SeedLookup::Candidate;
    const auto candidate = [](const char* slug, double date) {
        return Candidate{QString::fromLatin1(slug), NoteRevision{QString(), QString(), date, QString()}};
    };
    // A candidate is read only if it is strictly later than the best text so far, and one that
    // can't be read doesn't raise that bar. With b (2) unreadable and first, a (1) is therefore
    // still tried and wins.
    const struct {
        const char* name;
        QList<Candidate> candidates;
        QStringList unreadable;
        std::optional<QString> expected;
        QStringList reads;
    } cases[] = {
        {"later wins", {candidate("a", 1), candidate("b", 2)}, {}, QStringLiteral("b"), {"a", "b"}},
        {"earlier after later is not read", {candidate("b", 2), candidate("a", 1)}, {}, QStringLiteral("b"), {"b"}},
        {"unreadable newest falls back", {candidate("a", 1), candidate("b", 2)}, {"b"}, QStringLiteral("a"), {"a", "b"}},
        {"unreadable first is passed over", {candidate("b", 2), candidate("a", 1)}, {"b"}, QStringLiteral("a"),
         {"b", "a"}},
        {"equal dates keep the first", {candidate("a", 2), candidate("b", 2)}, {}, QStringLiteral("a"), {"a"}},
        {"nothing readable", {candidate("a", 1)}, {"a"}, std::nullopt, {"a"}},
        {"no candidates", {}, {}, std::nullopt, {}},
    };
    for (const auto& testCase : cases) {
        QStringList reads;
        const std::optional<QString> text =
            SeedLookup::newestReadableText(testCase.candidates, [&](const Candidate& c) -> std::optional<QString> {
                // Recorded before the outcome is known, so failed reads count too and the order of
                // calls is checked.
                reads.append(c.slug);
                if (testCase.unreadable.contains(c.slug))
                    return std::nullopt;
                // The slug doubles as the text, so the expected value names the winning candidate.
                return c.slug;
            });
        EXPECT_EQ(text, testCase.expected) << testCase.name;
        EXPECT_EQ(reads, testCase.reads) << testCase.name;
    }
}

} // namespace
