#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace khv::platform {

// A few persistent worker threads that run numbered tasks of one job at a time, the calling thread
// taking its share. Used by the software rasterizer for its bands; the game itself stays on the main
// thread. One caller at a time: run() must not be called concurrently or from inside a task.
class ThreadPool {
public:
    // `threads` counts the caller: 1 runs every task on the calling thread, with no workers.
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int size() const { return static_cast<int>(_workers.size()) + 1; }
    // Calls fn(i) for every i in [0, tasks), spread over the threads in no fixed order, and returns
    // once all have finished.
    template <class F>
    void run(int tasks, F&& fn) {
        run_job(tasks, &fn, [](void* f, int i) { (*static_cast<std::remove_reference_t<F>*>(f))(i); });
    }

private:
    using Call = void (*)(void*, int);
    void run_job(int tasks, void* context, Call call);
    // Runs tasks of job `generation` until none is left; a worker that wakes late, after its job
    // has moved on, takes nothing.
    void take_tasks(uint32_t generation, void* context, Call call, int tasks);
    void worker();

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _finished;
    bool _stop = false;
    // The current job, written under the mutex before it is announced.
    uint32_t _generation = 0;
    void* _context = nullptr;
    Call _call = nullptr;
    int _tasks = 0;
    // The job's generation (high half) and its next task (low half): a task is claimed only while
    // its own job is current.
    std::atomic<uint64_t> _next{0};
    std::atomic<int> _done{0};
};

}  // namespace khv::platform
