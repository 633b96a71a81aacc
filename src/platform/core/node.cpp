/*
 * Keeps a tree of nodes in which a parent owns its children through raw pointers. add_child takes
 * ownership, then runs the enter pass from parent to children and the ready pass from children to
 * parent; remove_child runs the exit pass and hands ownership back. queue_free only records an id
 * in a queue shared by all nodes, and flush_free_queue does the freeing later. Handlers may change
 * the tree during a pass, so the passes walk a copy of the child list and check each child's
 * parent again.
 */
#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/scene_tree.h"

namespace khv::platform {

namespace {

// Never deleted, so it still exists while static objects are destroyed at exit. It holds ids, not
// pointers, so a node freed in the meantime can be recognised.
std::vector<ObjectId>& free_queue() {
    static auto* queue = new std::vector<ObjectId>();
    return *queue;
}

}  // namespace

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // Makes propagate_exit_tree leave out tree_exited for a node that is being destroyed.
    _in_destructor = true;
    if (_parent != nullptr) _parent->detach_child(this, true);
    // Children go last to first, so siblings still see a consistent parent while they leave.
    while (!_children.empty()) {
        Node* last = _children.back();
        // Clears the child's _parent, so that its destructor does not call back into this node,
        // and shortens the list so that the loop ends.
        detach_child(last, true);
        delete last;
    }
}

int Node::index() const {
    if (_parent == nullptr) return -1;
    const auto& siblings = _parent->_children;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    // The ancestor test keeps cycles out. A refusal returns before release, so the unique_ptr
    // still owns the child and destroys it.
    if (!child || child->_parent != nullptr || child.get() == this || child->is_ancestor_of(this))
        return nullptr;
    Node* raw = child.release();
    raw->_parent = this;
    _children.push_back(raw);
    if (_tree != nullptr) {
        _tree->mark_dirty();
        // The whole subtree enters before the first _ready runs, so a _ready handler finds its
        // descendants already in the tree.
        raw->propagate_enter_tree(_tree);
        child_entered_tree.emit(raw);
        raw->propagate_ready();
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (child == nullptr || child->_parent != this) return nullptr;
    detach_child(child, true);
    return std::unique_ptr<Node>(child);
}

// Unlinks the child without freeing it; the caller takes over ownership. The exit pass runs first,
// while handlers can still reach the parent.
void Node::detach_child(Node* child, bool notify) {
    if (notify && _tree != nullptr && child->_tree != nullptr) {
        child_exiting_tree.emit(child);
        child->propagate_exit_tree();
    }
    // The exit handlers may have moved or removed the child already.
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->_parent = nullptr;
    if (_tree != nullptr) _tree->mark_dirty();
}

void Node::move_child(Node* child, int to_index) {
    if (child == nullptr || child->_parent != this) return;
    const int from = child->index();
    const int last = static_cast<int>(_children.size()) - 1;
    // The target is the position after the move: in A, B, C, moving A to 2 gives B, C, A. Negative
    // indices mean the front, not a count from the end.
    const int to = std::clamp(to_index, 0, last);
    if (from == to) return;
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + to, child);
    mark_tree_dirty();
    _notification(NOTIFICATION_CHILD_ORDER_CHANGED);
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    // Direct children are all compared before any subtree is searched, so a near match wins over a
    // deeper one.
    for (Node* c : _children)
        if (c->_name == name) return c;
    if (recursive) {
        for (Node* c : _children)
            if (Node* found = c->find_child(name, true)) return found;
    }
    return nullptr;
}

Node* Node::get_node(std::string_view path) const {
    const Node* at = this;
    if (!path.empty() && path.front() == '/') {
        if (_tree == nullptr) return nullptr;
        at = nullptr;  // the first name must be the root's own
        path.remove_prefix(1);
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        if (first != _tree->root()->name()) return nullptr;
        at = _tree->root();
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // Empty steps and "." stay in place, so "a//b" equals "a/b" and an empty path gives this node.
    // Going above the topmost node, or a name not found, ends the walk with null.
    while (!path.empty() && at != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        if (step == "..") {
            at = at->_parent;
        } else if (!step.empty() && step != ".") {
            at = at->find_child(step);
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* p = node ? node->_parent : nullptr; p != nullptr; p = p->_parent)
        if (p == this) return true;
    return false;
}

std::string Node::path() const {
    if (_parent == nullptr) return "/" + _name;
    return _parent->path() + "/" + _name;
}

void Node::add_to_group(const std::string& group) {
    if (!is_in_group(group)) _groups.push_back(group);
}

void Node::remove_from_group(const std::string& group) { std::erase(_groups, group); }

bool Node::is_in_group(std::string_view group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

void Node::set_process(bool enabled) {
    _processing = enabled;
    mark_tree_dirty();
}

void Node::set_physics_process(bool enabled) {
    _physics_processing = enabled;
    mark_tree_dirty();
}

// Nothing is marked dirty, because can_process works out the mode afresh on each call.
void Node::set_process_mode(ProcessMode mode) { _process_mode = mode; }

bool Node::can_process() const {
    if (_tree == nullptr) return false;
    ProcessMode mode = ProcessMode::PAUSABLE;
    // The nearest explicit mode wins, so an ALWAYS node under a DISABLED parent still runs. If
    // every node up to the top inherits, the mode is PAUSABLE.
    for (const Node* n = this; n != nullptr; n = n->_parent) {
        if (n->_process_mode != ProcessMode::INHERIT) {
            mode = n->_process_mode;
            break;
        }
    }
    switch (mode) {
        case ProcessMode::ALWAYS:
            return true;
        case ProcessMode::DISABLED:
            return false;
        case ProcessMode::WHEN_PAUSED:
            return _tree->is_paused();
        case ProcessMode::PAUSABLE:
        case ProcessMode::INHERIT:
            return !_tree->is_paused();
    }
    return false;
}

void Node::propagate_notification(int what) {
    WeakRef<Node> self(this);
    _notification(what);
    // Copy: a handler may add or remove children.
    const std::vector<Node*> kids = _children;
    for (Node* c : kids) {
        if (!self) return;
        if (c->_parent == this) c->propagate_notification(what);
    }
}

void Node::queue_free() {
    // A second call changes nothing, so the node is queued only once.
    if (_queued_for_deletion) return;
    _queued_for_deletion = true;
    free_queue().push_back(instance_id());
}

size_t Node::flush_free_queue() {
    size_t freed = 0;
    // Freeing may queue more frees (handlers of about_to_free); take them in the same flush.
    while (!free_queue().empty()) {
        std::vector<ObjectId> batch;
        // The swap empties the shared queue, so ids pushed by handlers wait for the next round
        // instead of growing the vector being walked.
        batch.swap(free_queue());
        for (ObjectId id : batch) {
            auto* node = static_cast<Node*>(Object::from_id(id));
            if (node == nullptr) continue;  // freed with an ancestor already
            node->about_to_free.emit();
            // A handler of about_to_free may have freed the node itself, so it is looked up again
            // before use.
            if (Object::from_id(id) == nullptr) continue;
            node->_notification(NOTIFICATION_PREDELETE);
            // Leave the tree while the node is still whole, so that its own _exit_tree runs; a
            // destructor only sees the base class.
            if (Node* parent = node->_parent) {
                parent->remove_child(node).reset();
            } else {
                delete node;
            }
            ++freed;
        }
    }
    return freed;
}

void Node::propagate_enter_tree(SceneTree* tree) {
    // Set before the callbacks, so that they can already use the tree.
    _tree = tree;
    _enter_tree();
    _notification(NOTIFICATION_ENTER_TREE);
    tree_entered.emit();
    tree->node_added.emit(this);
    const std::vector<Node*> kids = _children;
    for (Node* c : kids) {
        // A child that a handler added during this pass has entered through add_child already; the
        // _tree test keeps it from entering twice.
        if (c->_parent == this && c->_tree == nullptr) {
            c->propagate_enter_tree(tree);
            child_entered_tree.emit(c);
        }
    }
}

void Node::propagate_ready() {
    const std::vector<Node*> kids = _children;
    for (Node* c : kids)
        if (c->_parent == this && c->_tree != nullptr) c->propagate_ready();
    // _ready_done stays set when the node leaves the tree, so adding it again does not repeat
    // _ready. Its children are still visited above, which reaches new ones.
    if (_tree == nullptr || _ready_done) return;
    _ready_done = true;
    _ready();
    _notification(NOTIFICATION_READY);
    ready.emit();
}

void Node::propagate_exit_tree() {
    // Kept in a local because _tree is cleared before the last use below.
    SceneTree* tree = _tree;
    tree_exiting.emit();
    const std::vector<Node*> kids = _children;
    // Children leave last to first and before their parent's own _exit_tree, the reverse of
    // entering.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Node* c = *it;
        if (c->_parent == this && c->_tree != nullptr) {
            child_exiting_tree.emit(c);
            c->propagate_exit_tree();
        }
    }
    _exit_tree();
    _notification(NOTIFICATION_EXIT_TREE);
    if (tree != nullptr) tree->node_removed.emit(this);
    // Cleared only after _exit_tree and the notification, which may still need the tree;
    // tree_exited then finds the node outside it.
    _tree = nullptr;
    if (tree != nullptr) tree->mark_dirty();
    if (!_in_destructor) tree_exited.emit();
}

void Node::mark_tree_dirty() const {
    if (_tree != nullptr) _tree->mark_dirty();
}

}  // namespace khv::platform
