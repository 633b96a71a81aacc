#include "platform/core/worker_thread.h"

#include <utility>

namespace khv::platform {

WorkerThread::~WorkerThread() {
    if (!_thread.joinable()) return;
    {
        std::lock_guard lock(_mutex);
        _quit = true;
    }
    _wake.notify_one();
    _thread.join();
}

void WorkerThread::start(std::function<void()> job) {
    wait();
#if defined(__EMSCRIPTEN__)
    // The browser build has no threads: the job runs here and is done when start returns.
    job();
    return;
#endif
    if (!_thread.joinable()) _thread = std::thread([this] { _run(); });
    {
        std::lock_guard lock(_mutex);
        _job = std::move(job);
    }
    _started = true;
    _wake.notify_one();
}

void WorkerThread::wait() {
    if (!_started) return;
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return !_job; });
    _started = false;
}

void WorkerThread::_run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        // A job still queued at the end runs first: its owner waits for it in the destructor.
        _wake.wait(lock, [this] { return _quit || _job; });
        if (!_job) return;
        lock.unlock();
        _job();
        lock.lock();
        _job = nullptr;
        _done.notify_one();
    }
}

}  // namespace khv::platform
