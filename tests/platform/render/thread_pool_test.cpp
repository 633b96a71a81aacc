#include "platform/render/thread_pool.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

TEST(ThreadPool, RunsEveryTaskOfEveryJobExactlyOnceBeforeReturning) {
    // Many short jobs back to back, of changing sizes: a worker that wakes late must not take a
    // task of the next job, nor may run() return while a task is still running.
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        ThreadPool pool(threads);
        EXPECT_EQ(pool.size(), threads);
        std::vector<std::atomic<int>> runs(64);
        std::set<std::thread::id> seen;
        std::mutex seen_mutex;
        int wrong = 0;
        for (int job = 0; job < 300; ++job) {
            const int tasks = job % 64 + 1;
            for (auto& r : runs) r.store(0);
            std::atomic<int> running{0};
            pool.run(tasks, [&](int i) {
                running.fetch_add(1);
                runs[static_cast<size_t>(i)].fetch_add(1);
                if (i % 7 == 0) std::this_thread::yield();
                {
                    std::lock_guard lock(seen_mutex);
                    seen.insert(std::this_thread::get_id());
                }
                running.fetch_sub(1);
            });
            EXPECT_EQ(running.load(), 0);
            for (int i = 0; i < 64; ++i) wrong += runs[static_cast<size_t>(i)].load() != (i < tasks ? 1 : 0);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_LE(seen.size(), static_cast<size_t>(threads));
        if (threads == 1) {
            EXPECT_EQ(seen.size(), 1u);
        }
    }
}

TEST(ThreadPool, AJobStartedWhileAnotherRunsIsDoneOnItsOwnCallersThread) {
    // From inside a task: the inner job runs on the task's thread, all of it, and nothing waits
    // for workers that are busy with the outer job.
    ThreadPool pool(4);
    std::vector<std::atomic<int>> runs(8 * 5);
    std::atomic<int> strays{0};
    pool.run(8, [&](int i) {
        const std::thread::id outer = std::this_thread::get_id();
        pool.run(5, [&](int j) {
            runs[static_cast<size_t>(i * 5 + j)].fetch_add(1);
            if (std::this_thread::get_id() != outer) strays.fetch_add(1);
        });
    });
    for (size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].load(), 1) << "task " << k;
    EXPECT_EQ(strays.load(), 0);

    // From two threads at once, on the process's shared pool: every job still runs each of its
    // tasks exactly once before its run() returns.
    ThreadPool& shared = ThreadPool::shared();
    EXPECT_EQ(&shared, &ThreadPool::shared());
    auto caller = [&shared](int* wrong) {
        for (int job = 0; job < 200; ++job) {
            const int tasks = job % 23 + 2;
            std::vector<std::atomic<int>> counts(static_cast<size_t>(tasks));
            shared.run(tasks, [&](int i) { counts[static_cast<size_t>(i)].fetch_add(1); });
            for (auto& c : counts) *wrong += c.load() != 1;
        }
    };
    int wrong_a = 0, wrong_b = 0;
    std::thread a(caller, &wrong_a), b(caller, &wrong_b);
    a.join();
    b.join();
    EXPECT_EQ(wrong_a, 0);
    EXPECT_EQ(wrong_b, 0);
}

}  // namespace
}  // namespace khv::platform
