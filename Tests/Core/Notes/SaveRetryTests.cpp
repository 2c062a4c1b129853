#include "MirelNotesCore/Notes/SaveRetry.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Each retry waits twice as long as the one before, up to the longest; a
// save that goes through starts again from the first delay.
TEST(SaveRetry, WaitsLongerEachTimeUpToTheLongestAndResets)
{
    SaveRetry retry;
    retry.setDelays(10ms, 35ms);
    QSignalSpy due(&retry, &SaveRetry::due);
    EXPECT_EQ(retry.delay(), std::nullopt);
    std::vector<std::chrono::milliseconds> waits;
    for (int failure = 0; failure < 4; ++failure) {
        retry.schedule();
        retry.schedule(); // a second failure while one waits changes nothing
        ASSERT_TRUE(retry.delay().has_value());
        waits.push_back(*retry.delay());
        ASSERT_TRUE(due.wait(1000));
    }
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{10ms, 20ms, 35ms, 35ms}));
    EXPECT_EQ(due.size(), 4);

    retry.schedule();
    retry.reset();
    EXPECT_EQ(retry.delay(), std::nullopt);
    EXPECT_FALSE(due.wait(100)) << "a reset retry still came";
    retry.schedule();
    EXPECT_EQ(retry.delay(), 10ms);
}
