#pragma once

#include <functional>
#include <vector>

#include "platform/core/object.h"

namespace khv::platform {

// Calls deferred to the end of the frame. Calls are queued by object id: a call whose target was freed
// meanwhile is dropped. The main loop flushes the queue once per frame, after the frame updates; a call
// queued while the queue is being flushed runs in the same flush, after those queued before it.
class DeferredQueue {
public:
    // The process-wide queue that the main loop flushes.
    static DeferredQueue& main();

    // Queue `call` for `target` (0: no target, always runs).
    void push(ObjectId target, std::function<void()> call);
    // Run every queued call in order, including those queued while flushing. Returns how many ran.
    size_t flush();
    size_t size() const { return _calls.size() - _next; }
    bool flushing() const { return _flushing; }
    // Forget every queued call without running it.
    void clear();

private:
    struct Call {
        ObjectId target;
        std::function<void()> call;
    };
    std::vector<Call> _calls;
    size_t _next = 0;
    bool _flushing = false;
};

// Queues `call` on the main queue for `target` (dropped if the target is freed before the flush).
void call_deferred(const Object* target, std::function<void()> call);

}  // namespace khv::platform
