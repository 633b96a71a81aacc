#include "platform/render/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace khv::platform
