#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace khv::platform {

// One thread of its own that runs one job at a time for its owner, so the owner's thread can do other
// work meanwhile. The thread starts with the first job and ends with the object. Not for sharing: one
// owner thread calls everything. In the browser build there are no threads: start() runs the job on
// the calling thread before it returns.
class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for the job under way, then ends the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `job` on the thread; a job started before is waited for first. What the job writes is
    // seen by the owner once wait() returns.
    void start(std::function<void()> job);
    // Returns once the job started last is done; at once when there is none.
    void wait();
    // A job was started and not waited for yet (it may have ended already).
    bool busy() const { return _started; }

private:
    void _run();

    std::mutex _mutex;
    std::condition_variable _wake;  // a job or the end is there (under _mutex)
    std::condition_variable _done;  // the job has ended (under _mutex)
    std::function<void()> _job;     // the job to run or running, empty once done (under _mutex)
    bool _quit = false;             // under _mutex
    bool _started = false;          // owner only
    std::thread _thread;
};

}  // namespace khv::platform
