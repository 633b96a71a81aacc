#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace khv::platform {

class SceneTree;
class InputEvent;

// How a node behaves under the tree-wide pause. INHERIT takes the parent's mode (the root's is PAUSABLE).
enum class ProcessMode { INHERIT, PAUSABLE, WHEN_PAUSED, ALWAYS, DISABLED };

// Notifications delivered through Node::_notification.
enum Notification : int {
    NOTIFICATION_ENTER_TREE = 1,
    NOTIFICATION_EXIT_TREE,
    NOTIFICATION_READY,
    NOTIFICATION_PAUSED,
    NOTIFICATION_UNPAUSED,
    NOTIFICATION_PREDELETE,
    NOTIFICATION_CHILD_ORDER_CHANGED,
    // Application and window notices, sent from the root down to every node.
    NOTIFICATION_APPLICATION_FOCUS_IN = 100,
    NOTIFICATION_APPLICATION_FOCUS_OUT,
    NOTIFICATION_WM_WINDOW_FOCUS_IN,
    NOTIFICATION_WM_WINDOW_FOCUS_OUT,
    NOTIFICATION_APPLICATION_PAUSED,
    NOTIFICATION_APPLICATION_RESUMED,
    NOTIFICATION_WM_CLOSE_REQUEST,
    NOTIFICATION_WM_GO_BACK_REQUEST,
    NOTIFICATION_WM_SIZE_CHANGED,
    NOTIFICATION_TRANSLATION_CHANGED,
    NOTIFICATION_LAYOUT_DIRECTION_CHANGED,
    NOTIFICATION_THEME_CHANGED,
    // The window was minimised or hidden, and shown or restored again.
    NOTIFICATION_WM_WINDOW_HIDDEN,
    NOTIFICATION_WM_WINDOW_SHOWN,
    // Engine services may define their own above this.
    NOTIFICATION_USER = 1000,
};

// A node of the scene tree: a name, a parent and ordered children that it owns.
//
// Free nodes with queue_free, or take them out with remove_child before destroying them: a node
// destroyed while inside the tree still leaves it, but from the base destructor, where subclasses'
// _exit_tree overrides no longer run.
//
// Entering a tree sends ENTER_TREE from the top down, then READY from the bottom up (once per node).
// Leaving sends `tree_exiting` and EXIT_TREE from the bottom up. Frame and physics updates run in tree
// order for nodes that switched them on and may process under the current pause state.
class Node : public Object {
public:
    explicit Node(std::string name = {});
    ~Node() override;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }

    // --- Children. The parent owns its children; freeing a node frees its subtree. ---
    Node* parent() const { return _parent; }
    const std::vector<Node*>& children() const { return _children; }
    size_t child_count() const { return _children.size(); }
    Node* child(size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
    // This node's index among its siblings, -1 without a parent.
    int index() const;

    // Takes ownership and appends `child` (which must have no parent); enters the tree if this node is in it.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    template <class T, class... A>
    T* create_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Detaches a direct child (leaving the tree first) and hands it back; nullptr if not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves a direct child to `to_index` (clamped) among its siblings.
    void move_child(Node* child, int to_index);

    // The first direct child with this name; with `recursive`, the first in tree order below this node.
    Node* find_child(std::string_view name, bool recursive = false) const;
    // A path of names separated by "/", relative to this node ("Backdrop/AmbientLife"); ".." is the parent.
    // An absolute path ("/root/...") starts at the tree's root. nullptr when any step is missing.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    bool is_ancestor_of(const Node* node) const;
    // Names from the root, separated by "/".
    std::string path() const;

    // --- Groups. ---
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(std::string_view group) const;
    const std::vector<std::string>& groups() const { return _groups; }

    // --- Tree. ---
    bool is_inside_tree() const { return _tree != nullptr; }
    SceneTree* tree() const { return _tree; }
    bool is_ready() const { return _ready_done; }

    // --- Processing. ---
    void set_process(bool enabled);
    bool is_processing() const { return _processing; }
    void set_physics_process(bool enabled);
    bool is_physics_processing() const { return _physics_processing; }
    void set_process_input(bool enabled) { _process_input = enabled; }
    bool is_processing_input() const { return _process_input; }
    void set_process_unhandled_input(bool enabled) { _process_unhandled_input = enabled; }
    bool is_processing_unhandled_input() const { return _process_unhandled_input; }
    ProcessMode process_mode() const { return _process_mode; }
    void set_process_mode(ProcessMode mode);
    // Whether this node may process now, given its (inherited) mode and the tree's pause.
    bool can_process() const;

    // Sends `what` to this node and then to every descendant in tree order.
    void propagate_notification(int what);
    void notification(int what) { _notification(what); }

    // --- Freeing. ---
    // Frees this node at the end of the frame (after the deferred calls), once however often asked.
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_for_deletion; }
    // Frees every node queued by queue_free; called by the main loop at the end of the frame.
    static size_t flush_free_queue();

    // --- Kinds. Set once by the engine's base classes, so hot paths (transform chains, the physics step)
    // can tell a node's kind with one load instead of a dynamic_cast that compares type names. ---
    enum KindBits : uint8_t {
        KIND_CANVAS_ITEM = 1 << 0,
        KIND_CANVAS_LAYER = 1 << 1,
        KIND_COLLISION_OBJECT = 1 << 2,
        KIND_RIGID_BODY = 1 << 3,
        // Free for the engine's users to mark their own classes the same way.
        KIND_USER_0 = 1 << 4,
        KIND_USER_1 = 1 << 5,
        KIND_USER_2 = 1 << 6,
        KIND_USER_3 = 1 << 7,
    };
    bool is_kind(uint8_t bits) const { return (_kind_bits & bits) == bits; }

    // --- Signals. ---
    Signal<> tree_entered;
    Signal<> ready;
    Signal<> tree_exiting;
    Signal<> tree_exited;
    Signal<Node*> child_entered_tree;  // a direct child entered the tree under this node
    Signal<Node*> child_exiting_tree;  // a direct child is about to leave the tree
    Signal<> about_to_free;            // emitted just before this node is freed

protected:
    // Hooks for subclasses. Default implementations do nothing.
    virtual void _enter_tree() {}
    virtual void _exit_tree() {}
    virtual void _ready() {}
    // Once per rendered frame; `delta` in seconds.
    virtual void _process(double /*delta*/) {}
    // Once per physics step (1/60 s).
    virtual void _physics_process(double /*delta*/) {}
    // Input passes (see SceneTree::push_input); mark the event handled to stop later passes.
    virtual void _input(InputEvent& /*event*/) {}
    virtual void _unhandled_input(InputEvent& /*event*/) {}
    virtual void _notification(int /*what*/) {}
    // For the engine's base classes only: set in the constructor and cleared again in the destructor, so
    // a node half way through destruction answers like a dynamic_cast would.
    void _add_kind(uint8_t bits) { _kind_bits |= bits; }
    void _remove_kind(uint8_t bits) { _kind_bits &= static_cast<uint8_t>(~bits); }

private:
    friend class SceneTree;

    void propagate_enter_tree(SceneTree* tree);
    void propagate_ready();
    void propagate_exit_tree();
    void detach_child(Node* child, bool notify);
    void mark_tree_dirty() const;

    std::string _name;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    std::vector<std::string> _groups;
    SceneTree* _tree = nullptr;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    bool _processing = false;
    bool _physics_processing = false;
    bool _process_input = false;
    bool _process_unhandled_input = false;
    bool _ready_done = false;
    bool _queued_for_deletion = false;
    bool _in_destructor = false;
    uint8_t _kind_bits = 0;
};

}  // namespace khv::platform
