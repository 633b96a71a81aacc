#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace khv::platform {

// A few persistent worker threads that run numbered tasks of one job at a time, the calling thread
// taking its share. Used by the canvas renderer for tessellation and by the software rasterizer for
// its bands; the game itself stays on the main thread. One job at a time: a run() called while
// another job is running (from another thread, or from inside a task) does all its tasks on its own
// calling thread instead of waiting.
class ThreadPool {
public:
    // `threads` counts the caller: 1 runs every task on the calling thread, with no workers.
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process's pool, one thread per hardware thread (at most MAX_SHARED_THREADS), made on first
    // use and stopped at exit. Drawing work shares it so that its phases do not keep idle workers
    // of their own.
    static ThreadPool& shared();
    static constexpr int MAX_SHARED_THREADS = 16;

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
    // Set while a job is out to the workers.
    std::atomic<bool> _busy{false};
};

}  // namespace khv::platform
