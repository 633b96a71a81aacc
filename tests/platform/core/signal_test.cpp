/*
 * Checks how signals, the deferred call queue and weak references behave when objects are freed or
 * connections change at awkward moments. Callbacks mostly append to vectors or set locals, so a
 * test can compare what ran and in which order. Plain connections run inside emit(), while
 * deferred ones wait in DeferredQueue::main(), which these tests share. A test that queues calls
 * therefore has to flush them before it ends, since the queued lambdas refer to its locals.
 */
#include "platform/core/signal.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"

namespace khv::platform {
namespace {

class Receiver : public Object {
public:
    void on_value(int v) { values.push_back(v); }
    // Stores the value negated so that one vector shows which of the two methods ran: emitting 3
    // to both leaves {3, -3}.
    void other(int v) { values.push_back(-v); }
    std::vector<int> values;
};

TEST(Signal, RefusesTheSameMethodTwiceButNotAnotherReceiver) {
    Signal<int> s;
    Receiver a, b;
    EXPECT_NE(s.connect(&a, &Receiver::on_value), 0u);
    // An id of 0 means the connection was refused. The receiver and method together decide what
    // counts as a duplicate, so the next two connections are accepted.
    EXPECT_EQ(s.connect(&a, &Receiver::on_value), 0u);
    EXPECT_NE(s.connect(&a, &Receiver::other), 0u);
    EXPECT_NE(s.connect(&b, &Receiver::on_value), 0u);
    s.emit(3);
    EXPECT_EQ(a.values, (std::vector<int>{3, -3}));
    EXPECT_EQ(b.values, std::vector<int>{3});
    EXPECT_TRUE(s.disconnect(&a, &Receiver::on_value));
    EXPECT_FALSE(s.is_connected(&a, &Receiver::on_value));
    EXPECT_NE(s.connect(&a, &Receiver::on_value), 0u);  // allowed again after disconnecting
}

TEST(Signal, DropsConnectionsOfFreedReceivers) {
    Signal<int> s;
    auto r = std::make_unique<Receiver>();
    s.connect(r.get(), &Receiver::on_value);
    int plain = 0;
    // The lambda touches only `plain`, but naming r as its receiver ties the connection to r's
    // lifetime.
    s.connect(r.get(), [&](int v) { plain += v; });
    EXPECT_EQ(s.connection_count(), 2u);
    r.reset();
    EXPECT_EQ(s.connection_count(), 0u);
    s.emit(1);  // must not touch the freed receiver
    EXPECT_EQ(plain, 0);
}

TEST(Signal, EmissionSurvivesReceiversFreedAndConnectionsChangedMeanwhile) {
    Signal<> s;
    auto victim = std::make_unique<Receiver>();
    std::vector<std::string> calls;
    // Captured by reference and filled in further down, before emit(), so the first callback sees
    // the real id and not 0.
    ConnectionId second = 0;
    s.connect([&] {
        calls.push_back("first");
        victim.reset();        // a later receiver dies mid-emission
        s.disconnect(second);  // and a later connection goes away
        // Connected while the emission is under way, so it has to wait for a later one: "added" is
        // missing from the expected calls.
        s.connect([&] { calls.push_back("added"); });
    });
    second = s.connect([&] { calls.push_back("second"); });
    s.connect(victim.get(), [&] { calls.push_back("victim"); });
    s.connect([&] { calls.push_back("last"); });
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    calls.clear();
    s.disconnect_all();
    s.emit();
    EXPECT_TRUE(calls.empty());
}

TEST(Signal, ACallbackMayDisconnectItselfOrDestroyItsSignal) {
    Signal<> s;
    ConnectionId self = 0;
    int calls = 0;
    self = s.connect([&] {
        ++calls;
        s.disconnect(self);
    });
    s.emit();
    s.emit();
    EXPECT_EQ(calls, 1);

    auto owned = std::make_unique<Signal<int>>();
    int seen = 0;
    owned->connect([&](int v) {
        seen = v;
        owned.reset();
    });
    owned->connect([&](int) { seen = -1; });  // skipped: its signal is gone
    owned->emit(7);
    // A value of 7 and not -1 shows that emission stopped once the first callback had destroyed
    // the signal.
    EXPECT_EQ(seen, 7);
}

TEST(Signal, OneShotAndDeferredConnections) {
    Signal<int> s;
    std::vector<int> once, later;
    s.connect([&](int v) { once.push_back(v); }, ConnectFlags::ONE_SHOT);
    auto r = std::make_unique<Receiver>();
    s.connect(
        r.get(), [&](int v) { later.push_back(v); }, ConnectFlags::DEFERRED);
    s.emit(1);
    s.emit(2);
    EXPECT_EQ(once, std::vector<int>{1});
    EXPECT_TRUE(later.empty());
    DeferredQueue::main().flush();
    // Each emission queued its own call with its own argument, hence both 1 and 2 and not the
    // latest value twice.
    EXPECT_EQ(later, (std::vector<int>{1, 2}));
    // A deferred call to a receiver freed before the flush is dropped.
    s.emit(3);
    r.reset();
    DeferredQueue::main().flush();
    EXPECT_EQ(later, (std::vector<int>{1, 2}));
}

TEST(DeferredQueue, RunsCallsQueuedDuringTheFlushInTheSameFlushInOrder) {
    std::vector<int> order;
    auto target = std::make_unique<Receiver>();
    call_deferred(nullptr, [&] {
        order.push_back(1);
        // Queued behind the call for `target`, so the order is 1, 2, 3 although this one is
        // requested from inside the first.
        call_deferred(nullptr, [&] { order.push_back(3); });
    });
    call_deferred(target.get(), [&] { order.push_back(2); });
    auto gone = std::make_unique<Receiver>();
    call_deferred(gone.get(), [&] { order.push_back(99); });
    gone.reset();
    // The count covers calls that ran: 1, 2 and 3. The one whose target was freed is left out.
    EXPECT_EQ(DeferredQueue::main().flush(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(DeferredQueue::main().size(), 0u);
}

TEST(DeferredQueue, EndOfFrameRunsCallsBeforeFreesAndTakesWhatTheyQueue) {
    SceneTree tree;
    Node* n = tree.root()->create_child<Node>("N");
    WeakRef<Node> weak(n);
    bool alive_during_call = false;
    call_deferred(n, [&] { alive_during_call = static_cast<bool>(weak); });
    n->queue_free();
    bool ran_after_free = false;
    // This signal fires during the freeing, after the first round of calls, so the call it queues
    // runs only if the end of frame goes back to the queue.
    n->about_to_free.connect([&] { call_deferred(nullptr, [&] { ran_after_free = true; }); });
    tree.flush_end_of_frame();
    EXPECT_TRUE(alive_during_call);
    EXPECT_FALSE(weak);
    EXPECT_TRUE(ran_after_free);
}

TEST(WeakRef, AnswersGoneOnceTheObjectIsFreed) {
    auto r = std::make_unique<Receiver>();
    WeakRef<Receiver> weak(r.get());
    WeakRef<Node> wrong_type(nullptr);
    EXPECT_EQ(weak.get(), r.get());
    // Copied out first, because r can't be asked for its id once it is reset.
    const ObjectId id = r->instance_id();
    r.reset();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(Object::from_id(id), nullptr);
    auto fresh = std::make_unique<Receiver>();
    EXPECT_NE(fresh->instance_id(), id);  // numbers are never reused
    EXPECT_FALSE(wrong_type);
}

}  // namespace
}  // namespace khv::platform
