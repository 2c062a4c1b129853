#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = PluginWriteBudget::Clock;
using Verdict = PluginWriteBudget::Verdict;

constexpr qint64 oneBlock = PluginWriteCharge::blockBytes;

// The default budget: writes up to it go, the next is refused, and what a
// write cost counts until a minute after it.
TEST(PluginWriteBudgetTest, WritesPastTheBudgetWaitUntilOlderOnesAreAMinuteOld)
{
    PluginWriteBudget budget;
    const qint64 limit = PluginWriteBudget::defaultBytesPerMinute;
    const Clock::time_point start = Clock::now();
    struct Step {
        const char* name;
        std::chrono::milliseconds at;
        qint64 bytes;
        Verdict verdict;
    };
    const Step steps[] = {
        {"a first half", 0ms, limit / 2, Verdict::allowed},
        {"the second half", 10s, limit / 2, Verdict::allowed},
        {"one block more", 20s, oneBlock, Verdict::bytesSpent},
        {"just before the first is a minute old", 59'999ms, oneBlock, Verdict::bytesSpent},
        {"the first half falls out", 60s, limit / 2, Verdict::allowed},
        {"then the budget is full again", 61s, oneBlock, Verdict::bytesSpent},
        {"the second half falls out too", 70s, oneBlock, Verdict::allowed},
    };
    for (const Step& step : steps) {
        const Clock::time_point now = start + step.at;
        const PluginWriteCharge charge{step.bytes, 0};
        EXPECT_EQ(budget.judge(charge, now), step.verdict) << step.name;
        if (step.verdict == Verdict::allowed)
            budget.spend(charge, now);
    }
}

// The whole budget is the largest write there is: a write of it passes on a
// budget nothing was spent of, and a write just over it (a byte more, so a
// block more) never passes, which the page is told apart from a spent
// budget, with both sizes it can tell apart.
TEST(PluginWriteBudgetTest, AWriteJustOverTheWholeBudgetIsLargerThanAnyMinuteAllows)
{
    const qint64 limit = PluginWriteBudget::defaultBytesPerMinute;
    struct Case {
        const char* name;
        qint64 spentFirst;
        PluginWriteCharge charge;
        Verdict verdict;
    };
    const Case cases[] = {
        {"the whole budget at once", 0, PluginWriteCharge::rewrite(0, limit), Verdict::allowed},
        {"a byte over it", 0, PluginWriteCharge::rewrite(0, limit + 1), Verdict::largerThanBudget},
        {"a byte over it, half the budget spent", limit / 2, PluginWriteCharge::rewrite(0, limit + 1),
         Verdict::largerThanBudget},
        {"a block over it, as a new note", 0, PluginWriteCharge::create(limit + oneBlock), Verdict::largerThanBudget},
    };
    for (const Case& test : cases) {
        PluginWriteBudget budget;
        const Clock::time_point start = Clock::now();
        if (test.spentFirst > 0)
            budget.spend({test.spentFirst, 0}, start);
        EXPECT_EQ(budget.judge(test.charge, start), test.verdict) << test.name;
        EXPECT_EQ(budget.judge(test.charge, start + 10min), test.verdict) << test.name << ": any minute later";
    }
    PluginWriteBudget budget;
    EXPECT_EQ(budget.refusalText(Verdict::largerThanBudget, PluginWriteCharge::rewrite(0, limit + 1)),
              QStringLiteral("Write budget exceeded: this write takes 8196 KiB on disk, more than the 8192 KiB a "
                             "plug-in may write in a minute"));
}

// What the disk pays: whole blocks of each file, at least one, whatever the
// call's length; a new note also counts as a note made, and each folder it
// makes as a block and a folder made.
TEST(PluginWriteBudgetTest, EachFileIsChargedInWholeBlocks)
{
    struct Case {
        const char* name;
        PluginWriteCharge charge;
        PluginWriteCharge expected;
    };
    const Case cases[] = {
        {"a one-byte note", PluginWriteCharge::create(1), {oneBlock, 1}},
        {"an empty call", PluginWriteCharge::create(0), {oneBlock, 1}},
        {"a note of one oneBlock", PluginWriteCharge::create(oneBlock), {oneBlock, 1}},
        {"a byte past a oneBlock", PluginWriteCharge::create(oneBlock + 1), {2 * oneBlock, 1}},
        {"a note in a new folder", PluginWriteCharge::create(1, 1), {2 * oneBlock, 1, 1}},
        {"a note in eight new folders", PluginWriteCharge::create(oneBlock + 1, 8), {10 * oneBlock, 1, 8}},
        {"an update of a small note", PluginWriteCharge::rewrite(60, 10), {oneBlock, 0}},
        {"an update of a 30 MB note", PluginWriteCharge::rewrite(60, 30'000'000), {30'003'200, 0}},
        {"a move to the trash", PluginWriteCharge::remove(80), {oneBlock, 0}},
        {"a rewrite that wrote what it was charged", PluginWriteCharge::beyond({oneBlock, 0}, 100), {0, 0}},
        {"a rewrite of a note grown meanwhile", PluginWriteCharge::beyond({oneBlock, 0}, 3 * oneBlock), {2 * oneBlock, 0}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.charge.bytes, test.expected.bytes) << test.name;
        EXPECT_EQ(test.charge.notesCreated, test.expected.notesCreated) << test.name;
        EXPECT_EQ(test.charge.foldersCreated, test.expected.foldersCreated) << test.name;
    }
}

// One-byte notes made as fast as a page can ask: a minute lets through the
// notes the budget's count allows and the blocks its bytes allow, whichever
// ends first, and a note more once the first ones are a minute old. A note
// made in new folders spends a block and a count for each of them too.
TEST(PluginWriteBudgetTest, TinyNotesAndTheirFoldersAreBoundedByTheirBlocksAndTheirCount)
{
    struct Case {
        const char* name;
        qint64 bytesPerMinute;
        int notesPerMinute;
        int newFolders;
        int made;
        Verdict last;
    };
    const Case cases[] = {
        {"the default budget", PluginWriteBudget::defaultBytesPerMinute, PluginWriteBudget::defaultNotesPerMinute, 0,
         PluginWriteBudget::defaultNotesPerMinute, Verdict::notesSpent},
        {"bytes end first", 100 * oneBlock, 1000, 0, 100, Verdict::bytesSpent},
        {"the count ends first", 100 * oneBlock, 10, 0, 10, Verdict::notesSpent},
        {"eight new folders a note, the default budget: folders end first", PluginWriteBudget::defaultBytesPerMinute,
         PluginWriteBudget::defaultNotesPerMinute, 8, PluginWriteBudget::defaultFoldersPerMinute / 8,
         Verdict::foldersSpent},
        {"three new folders a note, bytes end first", 100 * oneBlock, 1000, 3, 25, Verdict::bytesSpent},
        {"three new folders a note, the count ends first", 100 * oneBlock, 10, 3, 2, Verdict::notesSpent},
    };
    for (const Case& test : cases) {
        PluginWriteBudget budget(test.bytesPerMinute, test.notesPerMinute);
        const Clock::time_point start = Clock::now();
        const PluginWriteCharge note = PluginWriteCharge::create(1, test.newFolders);
        int made = 0;
        Verdict verdict = Verdict::allowed;
        for (; (verdict = budget.judge(note, start + 1ms * made)) == Verdict::allowed; ++made)
            budget.spend(note, start + 1ms * made);
        EXPECT_EQ(made, test.made) << test.name;
        EXPECT_EQ(verdict, test.last) << test.name;
        EXPECT_EQ(budget.judge(note, start + 60s), Verdict::allowed) << test.name << ": a minute later";
    }
}

// A write larger than the whole budget is told apart from a spent budget,
// and the page is told why, with the write's size against the budget's.
TEST(PluginWriteBudgetTest, ARefusalSaysWhy)
{
    PluginWriteBudget budget;
    const Clock::time_point start = Clock::now();
    const PluginWriteCharge large = PluginWriteCharge::rewrite(60, 30 * 1024 * 1024);
    ASSERT_EQ(budget.judge(large, start), Verdict::largerThanBudget);
    EXPECT_EQ(budget.refusalText(Verdict::largerThanBudget, large),
              QStringLiteral("Write budget exceeded: this write takes 30.0 MiB on disk, more than the 8.0 MiB a plug-in "
                             "may write in a minute"));
    budget.spend({PluginWriteBudget::defaultBytesPerMinute, 0}, start);
    const PluginWriteCharge note = PluginWriteCharge::create(1);
    ASSERT_EQ(budget.judge(note, start), Verdict::bytesSpent) << "a spent budget, not a write too large";
    EXPECT_EQ(budget.refusalText(Verdict::bytesSpent, note),
              QStringLiteral("Write budget exceeded: the plug-in wrote its 8.0 MiB of the last minute"));
    EXPECT_EQ(budget.refusalText(Verdict::notesSpent, note),
              QStringLiteral("Write budget exceeded: the plug-in made its 2000 new notes and folders of the last minute"));
    EXPECT_EQ(budget.refusalText(Verdict::foldersSpent, note),
              QStringLiteral("Write budget exceeded: the plug-in made its 1000 new folders of the last minute"));
}

// A page making notes in eight new folders each, as fast as it is let, for a
// little over a minute: across the minute's edge, where the first minute's
// folders are forgotten, it still makes no more folders than the count.
TEST(PluginWriteBudgetTest, FoldersAcrossAMinutesEdgeStayWithinTheCount)
{
    PluginWriteBudget budget;
    const Clock::time_point start = Clock::now();
    const PluginWriteCharge note = PluginWriteCharge::create(1, 8);
    int folders = 0;
    for (auto at = 0ms; at < 63s; at += 10ms) {
        if (budget.judge(note, start + at) != Verdict::allowed)
            continue;
        budget.spend(note, start + at);
        folders += note.foldersCreated;
    }
    EXPECT_GT(folders, PluginWriteBudget::defaultFoldersPerMinute) << "the second minute makes folders again";
    EXPECT_LE(folders, PluginWriteBudget::defaultNotesPerMinute);
}

} // namespace
