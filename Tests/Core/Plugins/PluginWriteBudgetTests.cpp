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

// What the disk pays: whole blocks of each file, at least one, whatever the
// call's length; a new note also counts as a note made.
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
        {"an update of a small note", PluginWriteCharge::rewrite(60, 10), {oneBlock, 0}},
        {"an update of a 30 MB note", PluginWriteCharge::rewrite(60, 30'000'000), {30'003'200, 0}},
        {"a move to the trash", PluginWriteCharge::remove(80), {oneBlock, 0}},
        {"a rewrite that wrote what it was charged", PluginWriteCharge::beyond({oneBlock, 0}, 100), {0, 0}},
        {"a rewrite of a note grown meanwhile", PluginWriteCharge::beyond({oneBlock, 0}, 3 * oneBlock), {2 * oneBlock, 0}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.charge.bytes, test.expected.bytes) << test.name;
        EXPECT_EQ(test.charge.notesCreated, test.expected.notesCreated) << test.name;
    }
}

// One-byte notes made as fast as a page can ask: a minute lets through the
// notes the budget's count allows and the blocks its bytes allow, whichever
// ends first, and a note more once the first ones are a minute old.
TEST(PluginWriteBudgetTest, TinyNotesAreBoundedByTheirBlocksAndTheirCount)
{
    struct Case {
        const char* name;
        qint64 bytesPerMinute;
        int notesPerMinute;
        int made;
        Verdict last;
    };
    const Case cases[] = {
        {"the default budget", PluginWriteBudget::defaultBytesPerMinute, PluginWriteBudget::defaultNotesPerMinute,
         PluginWriteBudget::defaultNotesPerMinute, Verdict::notesSpent},
        {"bytes end first", 100 * oneBlock, 1000, 100, Verdict::bytesSpent},
        {"the count ends first", 100 * oneBlock, 10, 10, Verdict::notesSpent},
    };
    for (const Case& test : cases) {
        PluginWriteBudget budget(test.bytesPerMinute, test.notesPerMinute);
        const Clock::time_point start = Clock::now();
        const PluginWriteCharge note = PluginWriteCharge::create(1);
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
              QStringLiteral("Write budget exceeded: the plug-in made its 2000 new notes of the last minute"));
}

} // namespace
