#include "platform/core/deferred_queue.h"

#include <utility>

namespace khv::platform {

DeferredQueue& DeferredQueue::main() {
    static DeferredQueue* queue = new DeferredQueue();
    return *queue;
}

void DeferredQueue::push(ObjectId target, std::function<void()> call) {
    _calls.push_back(Call{target, std::move(call)});
}

size_t DeferredQueue::flush() {
    if (_flushing) return 0;  // a flush inside a flush would run calls out of order
    _flushing = true;
    size_t ran = 0;
    // Index loop: calls may append to _calls while we run, which may reallocate.
    while (_next < _calls.size()) {
        Call call = std::move(_calls[_next]);
        ++_next;
        if (call.target != 0 && Object::from_id(call.target) == nullptr) continue;
        call.call();
        ++ran;
    }
    _calls.clear();
    _next = 0;
    _flushing = false;
    return ran;
}

void DeferredQueue::clear() {
    _calls.clear();
    _next = 0;
}

void call_deferred(const Object* target, std::function<void()> call) {
    DeferredQueue::main().push(target ? target->instance_id() : 0, std::move(call));
}

}  // namespace khv::platform
