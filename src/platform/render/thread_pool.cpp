#include "platform/render/thread_pool.h"

#include <algorithm>

namespace khv::platform {

ThreadPool::ThreadPool(int threads) {
    const int workers = std::max(0, threads - 1);
    _workers.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i) _workers.emplace_back([this] { worker(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
}

void ThreadPool::take_tasks() {
    for (int i = _next.fetch_add(1, std::memory_order_relaxed); i < _tasks; i = _next.fetch_add(1, std::memory_order_relaxed))
        _call(_context, i);
}

void ThreadPool::run_job(int tasks, void* context, Call call) {
    if (tasks <= 0) return;
    if (_workers.empty() || tasks == 1) {
        for (int i = 0; i < tasks; ++i) call(context, i);
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _context = context;
        _call = call;
        _tasks = tasks;
        _next.store(0, std::memory_order_relaxed);
        _busy = static_cast<int>(_workers.size());
        ++_generation;
    }
    _wake.notify_all();
    take_tasks();
    // Every worker reports in, even one that found no task left, so the job's fields stay put until
    // nobody reads them any more.
    std::unique_lock lock(_mutex);
    _finished.wait(lock, [this] { return _busy == 0; });
}

void ThreadPool::worker() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stop || _generation != seen; });
            if (_stop) return;
            seen = _generation;
        }
        take_tasks();
        std::lock_guard lock(_mutex);
        if (--_busy == 0) _finished.notify_one();
    }
}

}  // namespace khv::platform
