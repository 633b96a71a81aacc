#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/signal.h"

namespace khv::platform {

class InputEvent;

// The tree of nodes under one root, with the tree-wide pause, the frame and physics updates, the input
// passes, and the end-of-frame flush. The main loop drives it; tests may drive it directly.
class SceneTree {
public:
    // Seconds per physics step.
    static constexpr double PHYSICS_STEP = 1.0 / 60.0;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The root node, named "root"; it is always inside this tree.
    Node* root() const { return _root.get(); }

    // --- Pause. ---
    void set_paused(bool paused);
    bool is_paused() const { return _paused; }

    // --- Time scale. ---
    // How many physics steps the main loop runs per 1/60 s of frame time: 1 normally, below 1 for slow
    // motion (0.25 steps once every four 1/60 s frames), above 1 to fast-forward. Frame updates get
    // the frame's time scaled the same. Values are clamped to [MIN_TIME_SCALE, MAX_TIME_SCALE].
    static constexpr double MIN_TIME_SCALE = 0.05;
    static constexpr double MAX_TIME_SCALE = 32.0;
    void set_time_scale(double scale);
    double time_scale() const { return _time_scale; }

    // --- One frame, in the order the main loop calls them. ---
    // One physics step: every physics-processing node in tree order, then `physics_frame` (the physics
    // world steps there), then `physics_frame_end`. Advances the physics-step counter.
    void physics_step(double delta = PHYSICS_STEP);
    // The same step left open, for a frame loop that draws while the physics world solves on its own
    // thread: the nodes' physics updates and `physics_frame` run here, `physics_frame_end` in
    // finish_physics_step. Anything else asked of the tree meanwhile (another step, the frame update,
    // the flush, input, pause, notices, the tree's end) finishes the step first, so it gives the same
    // results as physics_step; only reading the tree (drawing it) belongs in between.
    void start_physics_step(double delta = PHYSICS_STEP);
    // Finishes the open step (nothing when none is open).
    void finish_physics_step();
    // Between start_physics_step and the step's finish.
    bool is_physics_step_open() const { return _physics_open; }
    // The frame update: every processing node in tree order. Advances the frame counter.
    void process_frame(double delta);
    // The end of the frame: deferred calls, then frees, repeated until both queues are empty.
    void flush_end_of_frame();

    uint64_t physics_frames() const { return _physics_frames; }
    uint64_t process_frames() const { return _process_frames; }
    // Total game time advanced by process_frame, in seconds.
    double elapsed_seconds() const { return _elapsed; }

    // --- Input. ---
    // Dispatches an event: the `_input` pass (last node in tree order first), then the controls'
    // pass (set_gui_input_handler), then the `_unhandled_input` pass; each stops once it is handled.
    void push_input(InputEvent& event);
    // How many events push_input has been given so far, handled or not: a node that sleeps while
    // nobody touches anything compares it between frames.
    uint64_t inputs_pushed() const { return _inputs_pushed; }
    // The controls' pass; it returns true when a control consumed the event.
    void set_gui_input_handler(std::function<bool(InputEvent&)> handler) { _gui_input = std::move(handler); }

    // --- Application notices, sent from the root down. ---
    void notify_application(int what);
    void request_quit() { _quit_requested = true; }
    bool quit_requested() const { return _quit_requested; }

    // --- Groups, in tree order. ---
    std::vector<Node*> nodes_in_group(std::string_view group) const;
    // Every node of the tree in tree order (parents before children, children in order).
    std::vector<Node*> all_nodes() const;
    size_t node_count() const;

    // Emitted for every node that enters or leaves this tree (any depth).
    Signal<Node*> node_added;
    Signal<Node*> node_removed;
    // Emitted after the nodes' physics updates of each step, with the step's seconds.
    Signal<double> physics_frame;
    // Emitted when the step must be complete: right after `physics_frame` in physics_step, in
    // finish_physics_step for an open one.
    Signal<> physics_frame_end;
    // Emitted after the nodes' frame updates, with the frame's seconds.
    Signal<double> process_frame_done;
    // Emitted by the renderer just before it draws the tree (controls lay themselves out here).
    Signal<> about_to_draw;

private:
    friend class Node;

    void mark_dirty() {
        _order_dirty = true;
        ++_structure_version;
    }
    void rebuild_order();
    void _start_physics_step(double delta, bool open);
    // Calls `visit` for each node of the tree-order cache. When the tree changes meanwhile, the nodes
    // still to come are checked against the object registry first, so none freed meanwhile is touched.
    template <class Visit>
    void walk(bool reverse, Visit visit);

    std::unique_ptr<Node> _root;
    std::vector<Node*> _order_nodes;  // tree order cache, rebuilt when the tree changes
    std::vector<ObjectId> _order_ids;
    bool _order_dirty = true;
    uint64_t _structure_version = 0;
    int _walk_depth = 0;
    bool _paused = false;
    double _time_scale = 1.0;
    bool _physics_pending = false;  // physics_frame emitted, physics_frame_end not yet
    bool _physics_open = false;     // ... and the step was started by start_physics_step
    bool _quit_requested = false;
    uint64_t _physics_frames = 0;
    uint64_t _process_frames = 0;
    uint64_t _inputs_pushed = 0;
    double _elapsed = 0.0;
    std::function<bool(InputEvent&)> _gui_input;
};

}  // namespace khv::platform
