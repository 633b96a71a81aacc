/*
 * Checks that a worker runs its jobs one after another on a single thread of its own, and that
 * both wait() and destruction hold the caller until the job is done.
 */
#include "platform/core/worker_thread.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

TEST(WorkerThread, RunsOneJobAtATimeOnItsOwnThreadInTheOrderStarted) {
    WorkerThread worker;
    EXPECT_FALSE(worker.busy());
    worker.wait();  // nothing started: returns at once
    std::vector<int> done;
    std::vector<std::thread::id> ran_on;
    for (int i = 0; i < 50; ++i) {
        // Each start waits for the job before it, so the jobs never share `done`.
        worker.start([&done, &ran_on, i] {
            done.push_back(i);
            ran_on.push_back(std::this_thread::get_id());
        });
        // So short a job may have ended already, so busy() has to stay true until the job is
        // waited for, not merely while it runs.
        EXPECT_TRUE(worker.busy());
    }
    worker.wait();
    EXPECT_FALSE(worker.busy());
    ASSERT_EQ(done.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(done[i], i);
    for (std::thread::id id : ran_on) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, ran_on.front()) << "one thread for every job";
    }
}

TEST(WorkerThread, GoingAwayWaitsForTheJobUnderWay) {
    bool finished = false;
    {
        // The inner scope destroys the worker before `finished` is read; the flag is declared
        // outside so that it outlives the job.
        WorkerThread worker;
        worker.start([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace khv::platform
