#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/deferred_queue.h"
#include "platform/core/object.h"

namespace khv::platform {

enum class ConnectFlags : uint8_t {
    NONE = 0,
    ONE_SHOT = 1,  // disconnected before its first call
    DEFERRED = 2,  // called at the end of the frame with copies of the arguments
};
constexpr ConnectFlags operator|(ConnectFlags a, ConnectFlags b) {
    return static_cast<ConnectFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool has_flag(ConnectFlags set, ConnectFlags flag) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

using ConnectionId = uint64_t;

// A typed signal. Receivers are callables, optionally tied to a receiver object: a connection whose
// receiver was freed is skipped and dropped. Emitting is safe when a receiver is freed, a connection is
// added or removed, or the signal itself is destroyed during the emission: connections added during an
// emission are not called by it, and removed ones are not called after their removal.
template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        if (_destroyed_flag != nullptr) *_destroyed_flag = true;
    }

    // A callable with no identity; never refused. Returns 0 only if `callback` is empty.
    ConnectionId connect(Callback callback, ConnectFlags flags = ConnectFlags::NONE) {
        return add_slot(0, nullptr, std::move(callback), flags);
    }
    // A callable tied to `receiver`: dropped once the receiver is freed.
    ConnectionId connect(const Object* receiver, Callback callback, ConnectFlags flags = ConnectFlags::NONE) {
        return add_slot(receiver ? receiver->instance_id() : 0, nullptr, std::move(callback), flags);
    }
    // A method of `receiver`. Connecting the same method of the same receiver twice is refused (returns 0).
    template <class T>
    ConnectionId connect(T* receiver, void (T::*method)(Args...), ConnectFlags flags = ConnectFlags::NONE) {
        if (receiver == nullptr || method == nullptr) return 0;
        auto key = std::make_shared<MethodKey<T>>(method);
        if (find_method(receiver->instance_id(), *key) != nullptr) return 0;
        return add_slot(
            receiver->instance_id(), std::move(key),
            [receiver, method](Args... args) { (receiver->*method)(args...); }, flags);
    }

    bool disconnect(ConnectionId id) {
        for (auto it = _slots.begin(); it != _slots.end(); ++it) {
            if ((*it)->id == id && (*it)->alive) {
                remove(it);
                return true;
            }
        }
        return false;
    }
    template <class T>
    bool disconnect(T* receiver, void (T::*method)(Args...)) {
        if (receiver == nullptr) return false;
        Slot* slot = find_method(receiver->instance_id(), MethodKey<T>(method));
        return slot != nullptr && disconnect(slot->id);
    }
    template <class T>
    bool is_connected(T* receiver, void (T::*method)(Args...)) const {
        return receiver != nullptr && find_method(receiver->instance_id(), MethodKey<T>(method)) != nullptr;
    }
    bool is_connected(ConnectionId id) const {
        for (const auto& slot : _slots)
            if (slot->id == id && slot->alive && receiver_alive(*slot)) return true;
        return false;
    }
    void disconnect_all() {
        if (_emitting > 0) {
            for (auto& slot : _slots) slot->alive = false;
            _dirty = true;
        } else {
            _slots.clear();
        }
    }
    // Connections whose receivers are still alive.
    size_t connection_count() const {
        size_t n = 0;
        for (const auto& slot : _slots)
            if (slot->alive && receiver_alive(*slot)) ++n;
        return n;
    }

    void emit(Args... args) {
        if (_slots.empty()) return;
        // Slots are only marked dead during an emission and erased once the outermost one ends, so
        // indices stay valid; connections added meanwhile sit past `count` and wait for the next emission.
        bool destroyed = false;
        bool* const outer_flag = _destroyed_flag;
        _destroyed_flag = &destroyed;
        ++_emitting;
        const size_t count = _slots.size();
        for (size_t i = 0; i < count; ++i) {
            Slot& slot = *_slots[i];
            if (!slot.alive) continue;
            if (!receiver_alive(slot)) {
                slot.alive = false;
                _dirty = true;
                continue;
            }
            if (has_flag(slot.flags, ConnectFlags::ONE_SHOT)) {
                slot.alive = false;
                _dirty = true;
            }
            if constexpr (kArgumentsCopyable) {
                if (has_flag(slot.flags, ConnectFlags::DEFERRED)) {
                    DeferredQueue::main().push(
                        slot.receiver,
                        [callback = slot.callback, tuple = std::tuple<std::decay_t<Args>...>(args...)]() {
                            std::apply(callback, tuple);
                        });
                    continue;
                }
            }
            slot.callback(args...);
            if (destroyed) {
                // The signal died inside the callback: touch nothing, and tell the emissions around us.
                if (outer_flag != nullptr) *outer_flag = true;
                return;
            }
        }
        --_emitting;
        _destroyed_flag = outer_flag;
        if (_emitting == 0 && _dirty) {
            std::erase_if(_slots, [](const std::unique_ptr<Slot>& slot) { return !slot->alive; });
            _dirty = false;
        }
    }
    void operator()(Args... args) { emit(args...); }

private:
    // Deferred calls keep copies of the arguments; signals whose arguments cannot be copied (an input
    // event passed by reference to its abstract base) call deferred connections at once instead.
    static constexpr bool kArgumentsCopyable = (std::is_copy_constructible_v<std::decay_t<Args>> && ...);

    struct Key {
        virtual ~Key() = default;
        virtual bool equals(const Key& other) const = 0;
    };
    template <class T>
    struct MethodKey : Key {
        explicit MethodKey(void (T::*m)(Args...)) : method(m) {}
        bool equals(const Key& other) const override {
            const auto* o = dynamic_cast<const MethodKey<T>*>(&other);
            return o != nullptr && o->method == method;
        }
        void (T::*method)(Args...);
    };
    struct Slot {
        ConnectionId id = 0;
        ObjectId receiver = 0;
        std::shared_ptr<Key> key;
        Callback callback;
        ConnectFlags flags = ConnectFlags::NONE;
        bool alive = true;
    };

    // Erases now, or marks dead while an emission walks the slots.
    void remove(typename std::vector<std::unique_ptr<Slot>>::iterator it) {
        if (_emitting > 0) {
            (*it)->alive = false;
            _dirty = true;
        } else {
            _slots.erase(it);
        }
    }
    static bool receiver_alive(const Slot& slot) {
        return slot.receiver == 0 || Object::from_id(slot.receiver) != nullptr;
    }
    static ConnectionId next_connection_id() {
        static ConnectionId next = 1;
        return next++;
    }
    ConnectionId add_slot(ObjectId receiver, std::shared_ptr<Key> key, Callback callback,
                          ConnectFlags flags) {
        if (!callback) return 0;
        auto slot = std::make_unique<Slot>();
        slot->id = next_connection_id();
        slot->receiver = receiver;
        slot->key = std::move(key);
        slot->callback = std::move(callback);
        slot->flags = flags;
        const ConnectionId id = slot->id;
        _slots.push_back(std::move(slot));
        return id;
    }
    Slot* find_method(ObjectId receiver, const Key& key) const {
        for (const auto& slot : _slots)
            if (slot->alive && slot->receiver == receiver && slot->key && slot->key->equals(key) &&
                receiver_alive(*slot))
                return slot.get();
        return nullptr;
    }

    std::vector<std::unique_ptr<Slot>> _slots;
    int _emitting = 0;
    bool _dirty = false;
    bool* _destroyed_flag = nullptr;  // set while emitting; the destructor raises it
};

}  // namespace khv::platform
