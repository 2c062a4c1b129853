#include "MirelNotesCore/Platform/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(SerialExecutor, RunsJobsOneAtATimeInPostOrderOnOneWorker)
{
    SerialExecutor executor("test.serial");
    std::vector<int> order; // only touched by jobs, so no lock if they are serial
    std::set<std::thread::id> threads;
    std::atomic<int> concurrent = 0;
    std::atomic<int> mostConcurrent = 0;

    // Posted from several threads at once; each thread's jobs keep their order.
    std::vector<std::thread> posters;
    for (int poster = 0; poster < 4; ++poster) {
        posters.emplace_back([&, poster] {
            for (int i = 0; i < 50; ++i) {
                executor.post([&, value = poster * 1000 + i] {
                    mostConcurrent = std::max(mostConcurrent.load(), ++concurrent);
                    order.push_back(value);
                    threads.insert(std::this_thread::get_id());
                    --concurrent;
                });
            }
        });
    }
    for (auto& poster : posters)
        poster.join();
    executor.waitUntilIdle();

    ASSERT_EQ(order.size(), 200u);
    EXPECT_EQ(mostConcurrent, 1);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    for (int poster = 0; poster < 4; ++poster) {
        int previous = -1;
        for (int value : order) {
            if (value / 1000 != poster)
                continue;
            EXPECT_GT(value, previous);
            previous = value;
        }
    }
}

TEST(SerialExecutor, DestructionRunsTheJobsAlreadyQueued)
{
    std::vector<int> done;
    {
        SerialExecutor executor("test.drain");
        executor.post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the rest queue behind it
            done.push_back(1);
        });
        executor.post([&] { done.push_back(2); });
        executor.post([&] { done.push_back(3); });
    }
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
}

TEST(SerialExecutor, WaitUntilIdleWaitsForTheRunningJob)
{
    SerialExecutor executor("test.idle");
    std::atomic<bool> finished = false;
    executor.post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
    });
    executor.waitUntilIdle();
    EXPECT_TRUE(finished);
    executor.waitUntilIdle(); // an idle executor returns at once
}

TEST(SerialExecutor, AWaitWithADeadlineGivesUpWhileAJobStillRuns)
{
    SerialExecutor executor("test.deadline");
    std::atomic<bool> release = false;
    executor.post([&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_FALSE(executor.waitUntilIdle(QDeadlineTimer(20)));
    release = true;
    EXPECT_TRUE(executor.waitUntilIdle(QDeadlineTimer(60'000)));
    EXPECT_TRUE(executor.waitUntilIdle(QDeadlineTimer(0))); // idle: true even with no time left
}

// A job's capture whose destruction waits, up to a bound, until the test has
// posted another job: as freeing a large capture (a whole index) holds the
// worker while the window goes on posting.
struct SlowCapture {
    static constexpr std::chrono::seconds patience{10}; // a lost wake-up fails, never hangs

    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool destroying = false;
        bool posted = false;
        std::optional<bool> postedWhileDestroying;
    };
    std::shared_ptr<State> state;

    explicit SlowCapture(std::shared_ptr<State> shared)
        : state(std::move(shared))
    {
    }
    SlowCapture(const SlowCapture&) = default;
    SlowCapture(SlowCapture&&) = default;
    SlowCapture& operator=(const SlowCapture&) = delete;
    SlowCapture& operator=(SlowCapture&&) = delete;
    ~SlowCapture()
    {
        if (!state)
            return; // moved from
        std::unique_lock lock(state->mutex);
        state->destroying = true;
        state->changed.notify_all();
        state->postedWhileDestroying = state->changed.wait_for(lock, patience, [this] { return state->posted; });
    }
};

TEST(SerialExecutor, AJobsCapturesAreFreedWithoutHoldingOffPosts)
{
    SerialExecutor executor("test.captures");
    auto state = std::make_shared<SlowCapture::State>();
    executor.post([capture = SlowCapture(state)] {});
    {
        std::unique_lock lock(state->mutex);
        ASSERT_TRUE(state->changed.wait_for(lock, SlowCapture::patience, [&] { return state->destroying; }));
    }
    std::atomic<bool> ranAfter = false;
    executor.post([&] { ranAfter = true; }); // returns while the capture is still being freed
    {
        std::lock_guard lock(state->mutex);
        state->posted = true;
    }
    state->changed.notify_all();
    executor.waitUntilIdle();
    EXPECT_EQ(state->postedWhileDestroying, std::optional(true));
    EXPECT_TRUE(ranAfter);
}

} // namespace
