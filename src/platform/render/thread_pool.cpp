/*
 * Runs a job's numbered tasks on sleeping worker threads and the caller. run_job publishes the job
 * under the mutex and wakes the workers, then every participant claims indices from the shared
 * atomic _next in take_tasks. The caller returns once _done equals the task count, which keeps the
 * context pointer valid for each running task.
 */
#include "platform/render/thread_pool.h"

#include <algorithm>

namespace khv::platform {

ThreadPool::ThreadPool(int threads) {
#if defined(__EMSCRIPTEN__)
    // The browser build has no threads: every task runs on the calling thread.
    threads = 1;
#endif
    const int workers = std::max(0, threads - 1);
    _workers.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i) _workers.emplace_back([this] { worker(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so that a worker between testing the condition and going to sleep
        // cannot miss the wake-up.
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
}

void ThreadPool::take_tasks(uint32_t generation, void* context, Call call, int tasks) {
    uint64_t next = _next.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<uint32_t>(next >> 32) != generation) return;
        const int index = static_cast<int>(next & 0xFFFFFFFFu);
        if (index >= tasks) return;
        // On failure the exchange reloads next, so the generation and index are checked again.
        // With 3 tasks, the low half goes from 0 to 3 and index 3 ends the loop.
        if (!_next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel)) continue;
        call(context, index);
        if (_done.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks) {
            // Without the lock, this notification could fall between the caller's check of _done
            // and its sleep, and be lost.
            std::lock_guard lock(_mutex);
            _finished.notify_all();
        }
        next = _next.load(std::memory_order_acquire);
    }
}

ThreadPool& ThreadPool::shared() {
    static ThreadPool pool(
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MAX_SHARED_THREADS));
    return pool;
}

void ThreadPool::run_job(int tasks, void* context, Call call) {
    if (tasks <= 0) return;
    // Alone, or while another job holds the workers: everything on this thread.
    if (_workers.empty() || tasks == 1 || _busy.exchange(true, std::memory_order_acquire)) {
        for (int i = 0; i < tasks; ++i) call(context, i);
        return;
    }
    uint32_t generation;
    {
        std::lock_guard lock(_mutex);
        generation = ++_generation;
        _context = context;
        _call = call;
        _tasks = tasks;
        // Reset before _next is published, since a task of this job could otherwise be counted and
        // then wiped out.
        _done.store(0, std::memory_order_relaxed);
        _next.store(static_cast<uint64_t>(generation) << 32, std::memory_order_release);
    }
    _wake.notify_all();
    // The caller works too, so the job finishes even when no worker gets a processor in time; it
    // waits only for tasks already running elsewhere.
    take_tasks(generation, context, call, tasks);
    std::unique_lock lock(_mutex);
    _finished.wait(lock, [&] { return _done.load(std::memory_order_acquire) == tasks; });
    _busy.store(false, std::memory_order_release);
}

void ThreadPool::worker() {
    uint32_t seen = 0;
    for (;;) {
        void* context;
        Call call;
        int tasks;
        {
            std::unique_lock lock(_mutex);
            // Comparing generations rather than relying on the notification lets a worker that was
            // not yet waiting still find the job.
            _wake.wait(lock, [&] { return _stop || _generation != seen; });
            if (_stop) return;
            seen = _generation;
            context = _context;
            call = _call;
            tasks = _tasks;
        }
        take_tasks(seen, context, call, tasks);
    }
}

}  // namespace khv::platform
