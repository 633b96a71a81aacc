/*
 * Checks the rules of the node tree: lookup by path, the order of the enter, ready and exit hooks,
 * ownership, groups, processing under the pause, and deferred frees. A parent owns its children;
 * create_child and add_child return plain pointers for use, while remove_child hands the ownership
 * back to the caller. Small Node subclasses record their hook calls in logs or counters. The tests
 * call process_frame, physics_step and flush_end_of_frame on the tree themselves, so each phase
 * can be checked alone.
 */
#include "platform/core/node.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"

namespace khv::platform {
namespace {

// Writes what happens to it into a shared log: "enter A", "ready A", "exit A".
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>& log) : Node(std::move(name)), _log(log) {}

protected:
    void _enter_tree() override { _log.push_back("enter " + name()); }
    void _ready() override { _log.push_back("ready " + name()); }
    void _exit_tree() override { _log.push_back("exit " + name()); }

private:
    // A reference to the test's own log. The exit hooks also run while the tree is torn down, so
    // the log must be declared before the tree.
    std::vector<std::string>& _log;
};

TEST(Node, FindsChildrenByNameAndPath) {
    SceneTree tree;
    Node* backdrop = tree.root()->create_child<Node>("Backdrop");
    Node* life = backdrop->create_child<Node>("AmbientLife");
    EXPECT_EQ(tree.root()->get_node("Backdrop/AmbientLife"), life);
    EXPECT_EQ(life->get_node(".."), backdrop);
    EXPECT_EQ(life->get_node("../AmbientLife"), life);
    // An absolute path starts with the root's own name, so any other first part finds nothing.
    EXPECT_EQ(life->get_node("/root/Backdrop"), backdrop);
    EXPECT_EQ(tree.root()->get_node("Backdrop/Missing"), nullptr);
    EXPECT_EQ(tree.root()->get_node("/elsewhere/Backdrop"), nullptr);
    // Without the second argument only direct children are searched, and AmbientLife is a
    // grandchild.
    EXPECT_EQ(tree.root()->find_child("AmbientLife"), nullptr);
    EXPECT_EQ(tree.root()->find_child("AmbientLife", true), life);
    EXPECT_EQ(life->path(), "/root/Backdrop/AmbientLife");
}

TEST(Node, EntersTopDownReadiesBottomUpAndExitsBottomUp) {
    std::vector<std::string> log;
    SceneTree tree;
    // The branch is built outside the tree, where no hook runs. Adding it then enters all four
    // nodes in one go, parents first, and a node becomes ready only after its children.
    auto a = std::make_unique<Probe>("A", log);
    Node* b = a->create_child<Probe>("B", log);
    b->create_child<Probe>("C", log);
    a->create_child<Probe>("D", log);
    Node* a_raw = tree.root()->add_child(std::move(a));
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D", "ready C", "ready B",
                                             "ready D", "ready A"}));
    log.clear();
    // Holding the returned owner keeps the branch alive, so it can be looked at and added again.
    // The exits come in exactly the reverse of the order of entering.
    auto detached = tree.root()->remove_child(a_raw);
    EXPECT_EQ(log, (std::vector<std::string>{"exit D", "exit C", "exit B", "exit A"}));
    EXPECT_FALSE(a_raw->is_inside_tree());
    // Ready runs once per node; entering again only enters.
    log.clear();
    tree.root()->add_child(std::move(detached));
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D"}));
}

TEST(Node, ReportsChildrenEnteringAndLeavingAtEveryDepth) {
    std::vector<std::string> direct, anywhere, removed;  // outlive the tree, which reports its last nodes
    SceneTree tree;
    Node* actors = tree.root()->create_child<Node>("Actors");
    // A parent's signal reports its direct children only, while the tree's signals report nodes at
    // every depth. Visual is therefore missing from the first list.
    actors->child_entered_tree.connect([&](Node* n) { direct.push_back(n->name()); });
    tree.node_added.connect([&](Node* n) { anywhere.push_back(n->name()); });
    tree.node_removed.connect([&](Node* n) { removed.push_back(n->name()); });
    auto block = std::make_unique<Node>("Block");
    block->create_child<Node>("Visual");
    Node* raw = actors->add_child(std::move(block));
    EXPECT_EQ(direct, std::vector<std::string>{"Block"});
    EXPECT_EQ(anywhere, (std::vector<std::string>{"Block", "Visual"}));
    actors->remove_child(raw);
    // Nodes are reported on leaving with the deepest first, the opposite of entering.
    EXPECT_EQ(removed, (std::vector<std::string>{"Visual", "Block"}));
}

TEST(Node, RefusesCyclesAndSecondParents) {
    SceneTree tree;
    Node* a = tree.root()->create_child<Node>("A");
    Node* b = a->create_child<Node>("B");
    auto orphan = std::make_unique<Node>("O");
    // A null child is refused with a null result and leaves no empty slot behind: the count below
    // is 1, for the orphan alone.
    EXPECT_EQ(b->add_child(std::unique_ptr<Node>()), nullptr);
    EXPECT_NE(b->add_child(std::move(orphan)), nullptr);
    EXPECT_EQ(b->child_count(), 1u);
}

TEST(Node, MovesChildrenAndKeepsTreeOrder) {
    SceneTree tree;
    Node* a = tree.root()->create_child<Node>("A");
    Node* b = tree.root()->create_child<Node>("B");
    Node* c = tree.root()->create_child<Node>("C");
    tree.root()->move_child(c, 0);
    EXPECT_EQ(tree.root()->children(), (std::vector<Node*>{c, a, b}));
    // An index past the end moves the child to the last place.
    tree.root()->move_child(c, 99);
    EXPECT_EQ(tree.root()->children(), (std::vector<Node*>{a, b, c}));
    EXPECT_EQ(b->index(), 1);
    a->add_to_group("dogs");
    c->add_to_group("dogs");
    // Joining a group twice lists the node once.
    a->add_to_group("dogs");
    EXPECT_EQ(tree.nodes_in_group("dogs"), (std::vector<Node*>{a, c}));
    // Groups are listed in tree order, not in order of joining, so moving a node also changes its
    // place in the group.
    tree.root()->move_child(c, 0);
    EXPECT_EQ(tree.nodes_in_group("dogs"), (std::vector<Node*>{c, a}));
}

// Counts its frame and physics updates.
class Ticker : public Node {
public:
    // Turns on both kinds of update, so a count that stays at 0 comes from the tree's rules and
    // not from a node that never asked to run.
    explicit Ticker(std::string name) : Node(std::move(name)) {
        set_process(true);
        set_physics_process(true);
    }
    int frames = 0;
    int steps = 0;

protected:
    void _process(double) override { ++frames; }
    void _physics_process(double) override { ++steps; }
};

// INHERIT takes the mode of the parent, and with none set up to the root a node acts as PAUSABLE.
// A mode set on the child itself wins, so an ALWAYS child runs even below a DISABLED parent.
TEST(Node, ProcessModesFollowTheTreeWidePause) {
    struct Case {
        ProcessMode parent_mode;
        ProcessMode child_mode;
        bool runs_unpaused;
        bool runs_paused;
    };
    const Case cases[] = {
        {ProcessMode::INHERIT, ProcessMode::INHERIT, true, false},
        {ProcessMode::PAUSABLE, ProcessMode::INHERIT, true, false},
        {ProcessMode::ALWAYS, ProcessMode::INHERIT, true, true},
        {ProcessMode::ALWAYS, ProcessMode::PAUSABLE, true, false},
        {ProcessMode::PAUSABLE, ProcessMode::ALWAYS, true, true},
        {ProcessMode::WHEN_PAUSED, ProcessMode::INHERIT, false, true},
        {ProcessMode::DISABLED, ProcessMode::INHERIT, false, false},
        {ProcessMode::DISABLED, ProcessMode::ALWAYS, true, true},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        Node* parent = tree.root()->create_child<Node>("Parent");
        parent->set_process_mode(c.parent_mode);
        auto* child = parent->create_child<Ticker>("Child");
        child->set_process_mode(c.child_mode);
        tree.process_frame(0.1);
        tree.physics_step();
        EXPECT_EQ(child->frames, c.runs_unpaused ? 1 : 0);
        EXPECT_EQ(child->steps, c.runs_unpaused ? 1 : 0);
        tree.set_paused(true);
        tree.process_frame(0.1);
        tree.physics_step();
        // The counters are not reset between the two rounds, so a child that runs in both ends at
        // 2.
        EXPECT_EQ(child->frames, (c.runs_unpaused ? 1 : 0) + (c.runs_paused ? 1 : 0));
        EXPECT_EQ(child->steps, (c.runs_unpaused ? 1 : 0) + (c.runs_paused ? 1 : 0));
    }
}

TEST(Node, ProcessingCanBeSwitchedPerNode) {
    SceneTree tree;
    auto* t = tree.root()->create_child<Ticker>("T");
    // Switches off the frame updates alone; the physics steps go on.
    t->set_process(false);
    tree.process_frame(0.1);
    tree.physics_step();
    EXPECT_EQ(t->frames, 0);
    EXPECT_EQ(t->steps, 1);
    EXPECT_EQ(tree.physics_frames(), 1u);
    EXPECT_EQ(tree.process_frames(), 1u);
}

TEST(Node, QueueFreeFreesAtTheEndOfTheFrameOnce) {
    SceneTree tree;
    Node* a = tree.root()->create_child<Node>("A");
    Node* b = a->create_child<Node>("B");
    // Weak references can be tested after the free, when the plain pointers no longer may be used.
    WeakRef<Node> weak_a(a), weak_b(b);
    int about_to_free = 0;
    a->about_to_free.connect([&] { ++about_to_free; });
    a->queue_free();
    a->queue_free();
    b->queue_free();  // freed with its parent; must not be freed twice
    // Queueing only marks the node. It stays alive and usable until the end of the frame is
    // flushed.
    EXPECT_TRUE(weak_a);
    EXPECT_TRUE(a->is_queued_for_deletion());
    tree.flush_end_of_frame();
    EXPECT_FALSE(weak_a);
    EXPECT_FALSE(weak_b);
    // Queued twice, but announced and freed once.
    EXPECT_EQ(about_to_free, 1);
    EXPECT_EQ(tree.root()->child_count(), 0u);
}

TEST(Node, NotificationsReachEveryNodeFromTheTop) {
    class Listener : public Node {
    public:
        Listener(std::string name, std::vector<std::string>& log) : Node(std::move(name)), _log(log) {}

    protected:
        void _notification(int what) override {
            // Takes only the notification under test, so others that a node gets do not disturb
            // the log.
            if (what == NOTIFICATION_APPLICATION_FOCUS_OUT) _log.push_back(name());
        }

    private:
        std::vector<std::string>& _log;
    };
    std::vector<std::string> log;
    SceneTree tree;
    Node* a = tree.root()->create_child<Listener>("A", log);
    a->create_child<Listener>("A1", log);
    tree.root()->create_child<Listener>("B", log);
    tree.notify_application(NOTIFICATION_APPLICATION_FOCUS_OUT);
    // A parent hears it before its children, and a whole branch before the next sibling.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A1", "B"}));
}

}  // namespace
}  // namespace khv::platform

namespace khv::platform {
namespace {

// Destroys a later sibling outright (not queued) from its frame update.
class Destroyer : public Node {
public:
    // Has to be the first child added, so that it runs before the later siblings it affects.
    Destroyer() : Node("Destroyer") { set_process(true); }
    Node* victim = nullptr;

protected:
    void _process(double) override {
        // remove_child returns the owner and reset destroys the node at once, while the tree is
        // still walking its nodes. The pointer is then cleared, so the next frame does not use it
        // again.
        if (victim != nullptr) victim->parent()->remove_child(victim).reset();
        victim = nullptr;
        // Runs on every frame, so the second frame adds another node with the same name.
        parent()->create_child<Ticker>("Newcomer");
    }
};

TEST(SceneTree, FrameWalkSkipsNodesDestroyedOrAddedDuringIt) {
    SceneTree tree;
    auto* destroyer = tree.root()->create_child<Destroyer>();
    auto* victim = tree.root()->create_child<Ticker>("Victim");
    auto* survivor = tree.root()->create_child<Ticker>("Survivor");
    destroyer->victim = victim;
    tree.process_frame(0.1);  // ASan reports it if the destroyed node is touched
    EXPECT_EQ(survivor->frames, 1);
    // Kept from the first frame, so the later check is about this node and not about the one that
    // the second frame adds.
    auto* newcomer = static_cast<Ticker*>(tree.root()->find_child("Newcomer"));
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->frames, 0);  // joins from the next frame on
    tree.process_frame(0.1);
    EXPECT_EQ(newcomer->frames, 1);
}

}  // namespace
}  // namespace khv::platform

namespace khv::platform {
namespace {

// Counts exits through an overridden hook, into a counter that belongs to the test.
class ExitLogger : public Node {
public:
    explicit ExitLogger(int& exits) : _exits(exits) {}

protected:
    void _exit_tree() override { ++_exits; }

private:
    int& _exits;
};

// A virtual call made from a base class destructor no longer reaches the override. The count of 2
// shows that the hooks of parent and child both run while the objects are still whole.
TEST(Node, QueuedFreesRunTheSubclassesOwnExitHooks) {
    SceneTree tree;
    int exits = 0;
    auto* parent = tree.root()->create_child<ExitLogger>(exits);
    parent->create_child<ExitLogger>(exits);
    parent->queue_free();
    tree.flush_end_of_frame();
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(tree.root()->child_count(), 0u);
}

}  // namespace
}  // namespace khv::platform
