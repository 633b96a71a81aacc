#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/transform2d.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"

namespace khv::platform {

class CanvasItem;
class Node;
class SceneTree;
class Tessellator;
class ThreadPool;

// How large a mesh was at some moment.
struct MeshMark {
    size_t vertices = 0;
    size_t indices = 0;
    size_t batches = 0;
};

// One batch of a mesh placed at the end of another by place_mesh: where its vertices and indices go
// and how they change on the way. copy_placed then writes them, at any time and on any thread,
// as long as both meshes stay as they are.
struct MeshBatchCopy {
    const Vertex* from;
    const uint16_t* indices_from;
    uint32_t vertex_count;
    uint32_t index_count;
    size_t vertex_at;  // in the mesh placed into
    size_t index_at;
    uint32_t base;  // added to every index: the batch's first vertex within the batch it joins
    bool identity;  // positions copied as they are
    Transform2D transform;
};

// Gathers the visible canvas items of a tree into one frame of triangles: records the pictures that
// asked for a redraw, orders the items (canvas layer, then draw layer, then tree order with
// behind-parent children first) and tessellates them at their transforms to the screen. Backends then
// draw the mesh with one call per batch.
//
// Each item's triangles are kept between frames with the transform and modulate they were made at.
// While the picture stays the same they are replayed: copied when nothing moved, carried along by the
// difference when the item only moved or turned on screen at the same scale (fringes are built in
// screen pixels, which a rigid motion keeps), and tessellated afresh when the picture, the modulate or
// the on-screen scale changed. Items whose picture lies wholly outside the screen add nothing (their
// children are judged on their own).
//
// Pictures are recorded on the calling thread; the items that need fresh triangles are then
// tessellated on a thread pool, each into its own kept triangles, and everything is appended in
// drawing order, so the mesh does not depend on the number of threads.
//
// The items at the start of the drawing order that add the very triangles they added to the frame
// before (the same kept triangles, carried the same way, clipped the same way) are the mesh's
// retained part (Mesh::retained): a backend may keep its picture of them. A large picture (a quarter
// of the frame or more) that changed after standing still is retained at once, with what follows it
// up to the next changed picture: it will likely stand still again. Into the mesh the last
// build filled, and nobody touched since, the retained part is not copied again; only what follows
// it is. So a screen where one thing moves above a large still picture (an editor dragging one
// object above everything else) costs about what the moving thing costs.
class CanvasRenderer {
public:
    // What the last build did and how long its phases took.
    struct Stats {
        double walk_ms = 0;             // gathering and ordering the items
        double record_ms = 0;           // the items' drawing callbacks
        double tessellate_ms = 0;       // fresh tessellation, replays and clipping
        double fresh_ms = 0;            // of that, making fresh triangles (on the thread pool)
        double append_ms = 0;           // of that, adding every item's triangles to the mesh, with clipping
        size_t retained_triangles = 0;  // at the start of the mesh, the same as the frame before
        size_t items = 0;               // canvas items with a picture
        size_t culled = 0;              // of those, wholly off screen
        size_t replayed = 0;            // drawn from kept triangles
        size_t tessellated = 0;         // tessellated afresh
    };

    // Replaces `mesh` with the frame of `tree` (positions in screen pixels of its viewport). A mesh that
    // the last build filled and nobody touched since is left as it is when the frame has not changed
    // (see changed()): a still screen costs a walk over its items, not a new mesh.
    void build(SceneTree& tree, Mesh& mesh);

    CanvasRenderer();
    ~CanvasRenderer();
    // Off: no fringes (for debugging; the game always antialiases).
    void set_antialiased(bool on) { _antialiased = on; }
    // Off: every item is tessellated afresh each frame and nothing is culled (for comparisons).
    void set_caching(bool on) { _caching = on; }
    // How many threads tessellate (the calling one included): 1 keeps everything on the calling
    // thread; 0 (the default) uses the process's shared pool.
    void set_threads(int threads);
    // Canvas items drawn by the last build.
    size_t item_count() const { return _entries.size(); }
    // Whether the last build may differ from the one before it: some picture, placement, modulate, clip,
    // order or the screen changed (or it is the first build). A window that shows the same frame again
    // need not draw or present it.
    bool changed() const { return _signature != _previous_signature || _frame <= 1; }
    const Stats& stats() const { return _stats; }

    // How far (relative) the on-screen scale may drift from the one an item was tessellated at before
    // it is tessellated again: fringes and thin lines then differ by at most this fraction of a pixel.
    static constexpr float SCALE_TOLERANCE = 0.01f;

private:
    struct Entry {
        CanvasItem* item;
        Transform2D transform;
        Color modulate;
        int layer;
        int z;
        uint32_t order;
        std::optional<Rect2> clip;  // screen pixels
    };
    struct State {
        Transform2D canvas;  // canvas to screen pixels
        Transform2D item;    // item to canvas
        Color modulate;
        int layer;
        int z;
        std::optional<Rect2> clip;
    };
    // One item's kept triangles.
    struct Cache {
        uint64_t version = 0;  // of the picture they were made from
        bool valid = false;
        bool antialiased = true;
        Transform2D transform;  // item to screen when they were made
        Color modulate;
        std::optional<Rect2> bounds;  // the picture's bounds in the item's frame, padded for strokes
        Mesh mesh;                    // screen pixels at `transform`
        uint64_t seen = 0;            // the last build that visited the item
        uint64_t generation = 0;      // names `mesh`: a new number each time it is made afresh
        // The builds that last made it afresh, and the time before (0: never).
        uint64_t fresh_frame = 0;
        uint64_t previous_fresh_frame = 0;
    };
    // An item to add to the mesh: its kept triangles carried by `carry` to where it is now.
    struct Step {
        const Entry* entry;
        Cache* cache;
        Transform2D carry;
        bool fresh = false;    // tessellated this frame (on the pool)
        bool measure = false;  // a new picture: its bounds are found (on the pool) before it is judged
        bool drawn = true;     // false once measuring finds it empty or off screen
    };
    void visit(Node* node, const State& state);
    void visit_item(CanvasItem* item, const State& state);
    // Decides how an item is drawn this frame: adds a step (and a fresh tessellation when needed)
    // or nothing when it is empty, invisible or culled.
    void plan_entry(const Entry& e);
    // Whether an item whose picture has these bounds adds nothing to the screen.
    bool culled(const Entry& e, const Rect2& bounds) const;
    void tessellate_fresh();
    // Adds the triangles of every step from `first` on to the mesh, in drawing order, and notes where
    // each step ends.
    void append_steps(Mesh& mesh, size_t first);
    // How many steps from the start add what the same steps added to the frame before.
    size_t stable_steps();
    // How many steps from the start the next frame will likely add as this one did, beyond the
    // stable ones; 0 when there is no such guess.
    size_t steps_likely_to_stay() const;
    void draw_uncached(const Entry& e, Mesh& mesh);
    uint64_t frame_signature() const;
    ThreadPool* pool();

    std::vector<Entry> _entries;
    std::vector<Step> _steps;
    std::vector<Step*> _fresh;  // the steps whose triangles are made this frame
    // Per step that draws, a digest of what it and every step before it add to the mesh, and where
    // the mesh ends after it: this build's and the build before's.
    std::vector<uint64_t> _step_digests;
    std::vector<uint64_t> _previous_digests;
    std::vector<MeshMark> _step_ends;
    std::vector<MeshBatchCopy> _copies;
    std::vector<uint32_t> _runs;  // the copies each thread task takes, as starts
    // One per thread, kept: their scratch space stays warm between frames.
    std::vector<std::unique_ptr<Tessellator>> _tessellators;
    std::unique_ptr<ThreadPool> _own_pool;
    int _threads = 0;
    std::unordered_map<uint64_t, Cache> _caches;  // by the item's instance id
    Transform2D _screen;
    Transform2D _world;
    Rect2 _screen_rect;
    Stats _stats;
    uint64_t _frame = 0;
    // A digest of what the build drew (see changed()), this build's and the one before.
    uint64_t _signature = 0;
    uint64_t _previous_signature = 0;
    // The mesh the last build filled, as it left it.
    struct KeptMesh {
        const Mesh* mesh = nullptr;
        const Vertex* vertices = nullptr;
        size_t vertex_count = 0;
        size_t index_count = 0;
        size_t batch_count = 0;
    };
    KeptMesh _kept;
    bool _antialiased = true;
    bool _caching = true;
};

// The bounds of a recorded picture in its item's frame: every point through its drawing transform,
// strokes grown by their reach at joins. Screen-space fringes (at most a few pixels) are not included.
// Empty when the picture draws nothing.
std::optional<Rect2> picture_bounds(const DrawList& list);

// Appends `source` to `mesh` with every position taken through `transform` (batches and textures kept).
void append_mesh(Mesh& mesh, const Mesh& source, const Transform2D& transform);

// Like append_mesh, but only makes room (batches opened, vertices and indices left unwritten) and
// adds to `out` what copy_placed must write.
void place_mesh(Mesh& mesh, const Mesh& source, const Transform2D& transform,
                std::vector<MeshBatchCopy>& out);
// Writes one placed batch into `mesh`.
void copy_placed(Mesh& mesh, const MeshBatchCopy& copy);

// Cuts the triangles added to `mesh` since `mark` to `clip` (screen pixels), interpolating colours
// and texture coordinates along the cuts.
void clip_triangles(Mesh& mesh, const MeshMark& mark, const Rect2& clip);

}  // namespace khv::platform
