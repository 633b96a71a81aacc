#include "platform/core/scene_tree.h"

#include <algorithm>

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
    finish_physics_step();
    _root->propagate_exit_tree();
    _root.reset();
    // Frees queued by nodes of this tree now have nothing to free; the ids are dead and get skipped.
}

void SceneTree::set_time_scale(double scale) {
    // NaN falls to the floor rather than stopping the physics for good.
    _time_scale = scale >= MIN_TIME_SCALE ? std::min(scale, MAX_TIME_SCALE) : MIN_TIME_SCALE;
}

void SceneTree::set_paused(bool paused) {
    if (_paused == paused) return;
    finish_physics_step();
    _paused = paused;
    _root->propagate_notification(paused ? NOTIFICATION_PAUSED : NOTIFICATION_UNPAUSED);
}

void SceneTree::rebuild_order() {
    if (!_order_dirty) return;
    _order_nodes.clear();
    collect(_root.get(), _order_nodes);
    _order_ids.clear();
    _order_ids.reserve(_order_nodes.size());
    for (Node* n : _order_nodes) _order_ids.push_back(n->instance_id());
    _order_dirty = false;
}

template <class Visit>
void SceneTree::walk(bool reverse, Visit visit) {
    // A walk inside a walk (input pushed from a frame update, say) must not rebuild the cache that the
    // outer walk is reading, so it takes a fresh order of its own and checks every node.
    const bool nested = _walk_depth > 0;
    std::vector<Node*> nodes;
    std::vector<ObjectId> ids;
    if (nested) {
        collect(_root.get(), nodes);
        for (Node* n : nodes) ids.push_back(n->instance_id());
    } else {
        rebuild_order();
    }
    const std::vector<Node*>* node_list = nested ? &nodes : &_order_nodes;
    const std::vector<ObjectId>* id_list = nested ? &ids : &_order_ids;
    const uint64_t version = _structure_version;
    ++_walk_depth;
    const size_t count = node_list->size();
    for (size_t k = 0; k < count; ++k) {
        const size_t i = reverse ? count - 1 - k : k;
        if (nested || _structure_version != version) {
            // The tree changed under us: a node still listed may have been freed.
            if (Object::from_id((*id_list)[i]) == nullptr) continue;
        }
        Node* node = (*node_list)[i];
        if (node->_tree != this) continue;
        if (!visit(node)) break;
    }
    --_walk_depth;
}

void SceneTree::physics_step(double delta) {
    _start_physics_step(delta, false);
    finish_physics_step();
}

void SceneTree::start_physics_step(double delta) { _start_physics_step(delta, true); }

void SceneTree::_start_physics_step(double delta, bool open) {
    finish_physics_step();
    ++_physics_frames;
    walk(false, [delta](Node* node) {
        if (node->_physics_processing && node->can_process()) node->_physics_process(delta);
        return true;
    });
    _physics_pending = true;
    _physics_open = open;
    physics_frame.emit(delta);
}

void SceneTree::finish_physics_step() {
    if (!_physics_pending) return;
    // Cleared first: whatever the finish runs may ask the tree for more.
    _physics_pending = false;
    _physics_open = false;
    physics_frame_end.emit();
}

void SceneTree::process_frame(double delta) {
    finish_physics_step();
    ++_process_frames;
    _elapsed += delta;
    walk(false, [delta](Node* node) {
        if (node->_processing && node->can_process()) node->_process(delta);
        return true;
    });
    process_frame_done.emit(delta);
}

void SceneTree::flush_end_of_frame() {
    finish_physics_step();
    // A free may queue a deferred call and the other way round; a bound keeps a feedback loop finite.
    for (int round = 0; round < 64; ++round) {
        const size_t calls = DeferredQueue::main().flush();
        const size_t frees = Node::flush_free_queue();
        if (calls == 0 && frees == 0 && DeferredQueue::main().size() == 0) break;
    }
}

void SceneTree::push_input(InputEvent& event) {
    ++_inputs_pushed;
    finish_physics_step();
    walk(true, [&event](Node* node) {
        if (node->_process_input && node->can_process()) node->_input(event);
        return !event.is_handled();
    });
    if (!event.is_handled() && _gui_input && _gui_input(event)) event.set_handled();
    if (event.is_handled()) return;
    walk(true, [&event](Node* node) {
        if (node->_process_unhandled_input && node->can_process()) node->_unhandled_input(event);
        return !event.is_handled();
    });
}

void SceneTree::notify_application(int what) {
    finish_physics_step();
    _root->propagate_notification(what);
}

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
