#include "MirelNotesCore/Platform/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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

} // namespace
