#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = PluginWriteBudget::Clock;

// The default budget: writes up to it go, the next is refused, and the bytes
// of a write count until a minute after it.
TEST(PluginWriteBudgetTest, WritesPastTheBudgetWaitUntilOlderOnesAreAMinuteOld)
{
    PluginWriteBudget budget;
    const qint64 limit = PluginWriteBudget::defaultBytesPerMinute;
    const Clock::time_point start = Clock::now();
    struct Step {
        const char* name;
        std::chrono::milliseconds at;
        qint64 bytes;
        bool allowed;
    };
    const Step steps[] = {
        {"a first half", 0ms, limit / 2, true},
        {"the second half", 10s, limit / 2, true},
        {"one byte more", 20s, 1, false},
        {"just before the first is a minute old", 59'999ms, 1, false},
        {"the first half falls out", 60s, limit / 2, true},
        {"then the budget is full again", 61s, 1, false},
        {"the second half falls out too", 70s, 1, true},
    };
    for (const Step& step : steps) {
        const Clock::time_point now = start + step.at;
        EXPECT_EQ(budget.allows(step.bytes, now), step.allowed) << step.name;
        if (step.allowed)
            budget.spend(step.bytes, now);
    }
    EXPECT_FALSE(PluginWriteBudget(limit).allows(limit + 1, start)) << "a write larger than the whole budget";
}

} // namespace
