#include "platform/core/scene_tree.h"

#include "platform/core/deferred_queue.h"
#include "platform/input/input_event.h"

namespace khv::platform {

namespace {

void collect(Node* node, std::vector<Node*>& out) {
    out.push_back(node);
    for (Node* c : node->children()) collect(c, out);
}

}  // namespace

SceneTree::SceneTree() : _root(std::make_unique<Node>("root")) {
    _root->propagate_enter_tree(this);
    _root->propagate_ready();
}

SceneTree::~SceneTree() {
    _root->propagate_exit_tree();
    _root.reset();
    // Frees queued by nodes of this tree now have nothing to free; the ids are dead and get skipped.
}

void SceneTree::set_paused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    _root->propagate_notification(paused ? NOTIFICATION_PAUSED : NOTIFICATION_UNPAUSED);
}

const std::vector<ObjectId>& SceneTree::order() {
    if (_order_dirty) {
        std::vector<Node*> nodes;
        collect(_root.get(), nodes);
        _order.clear();
        _order.reserve(nodes.size());
        for (Node* n : nodes) _order.push_back(n->instance_id());
        _order_dirty = false;
    }
    return _order;
}

void SceneTree::physics_step(double delta) {
    ++_physics_frames;
    // Copy: nodes may join or leave the tree while we walk it.
    const std::vector<ObjectId> ids = order();
    for (ObjectId id : ids) {
        auto* node = static_cast<Node*>(Object::from_id(id));
        if (node == nullptr || node->_tree != this || !node->_physics_processing) continue;
        if (node->can_process()) node->_physics_process(delta);
    }
    physics_frame.emit(delta);
}

void SceneTree::process_frame(double delta) {
    ++_process_frames;
    _elapsed += delta;
    const std::vector<ObjectId> ids = order();
    for (ObjectId id : ids) {
        auto* node = static_cast<Node*>(Object::from_id(id));
        if (node == nullptr || node->_tree != this || !node->_processing) continue;
        if (node->can_process()) node->_process(delta);
    }
    process_frame_done.emit(delta);
}

void SceneTree::flush_end_of_frame() {
    // A free may queue a deferred call and the other way round; a bound keeps a feedback loop finite.
    for (int round = 0; round < 64; ++round) {
        const size_t calls = DeferredQueue::main().flush();
        const size_t frees = Node::flush_free_queue();
        if (calls == 0 && frees == 0 && DeferredQueue::main().size() == 0) break;
    }
}

void SceneTree::push_input(InputEvent& event) {
    const std::vector<ObjectId> ids = order();
    for (auto it = ids.rbegin(); it != ids.rend() && !event.is_handled(); ++it) {
        auto* node = static_cast<Node*>(Object::from_id(*it));
        if (node == nullptr || node->_tree != this || !node->_process_input || !node->can_process()) continue;
        node->_input(event);
    }
    if (!event.is_handled() && _gui_input && _gui_input(event)) event.set_handled();
    for (auto it = ids.rbegin(); it != ids.rend() && !event.is_handled(); ++it) {
        auto* node = static_cast<Node*>(Object::from_id(*it));
        if (node == nullptr || node->_tree != this || !node->_process_unhandled_input || !node->can_process())
            continue;
        node->_unhandled_input(event);
    }
}

void SceneTree::notify_application(int what) { _root->propagate_notification(what); }

std::vector<Node*> SceneTree::nodes_in_group(std::string_view group) const {
    std::vector<Node*> result;
    for (Node* n : all_nodes())
        if (n->is_in_group(group)) result.push_back(n);
    return result;
}

std::vector<Node*> SceneTree::all_nodes() const {
    std::vector<Node*> nodes;
    collect(_root.get(), nodes);
    return nodes;
}

size_t SceneTree::node_count() const { return all_nodes().size(); }

}  // namespace khv::platform
