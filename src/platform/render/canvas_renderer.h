#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math/rect2.h"

#include "platform/math/color.h"
#include "platform/math/transform2d.h"
#include "platform/render/mesh.h"

namespace khv::platform {

class CanvasItem;
class Node;
class SceneTree;
class Tessellator;

// Gathers the visible canvas items of a tree into one frame of triangles: records the pictures that
// asked for a redraw, orders the items (canvas layer, then draw layer, then tree order with
// behind-parent children first) and tessellates them at their transforms to the screen. Backends then
// draw the mesh with one call per batch.
class CanvasRenderer {
public:
    // Replaces `mesh` with the frame of `tree` (positions in screen pixels of its viewport).
    void build(SceneTree& tree, Mesh& mesh);

    CanvasRenderer();
    ~CanvasRenderer();
    // Off: no fringes (for debugging; the game always antialiases).
    void set_antialiased(bool on) { _antialiased = on; }
    // Canvas items drawn by the last build.
    size_t item_count() const { return _entries.size(); }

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
    void visit(Node* node, const State& state);
    void visit_item(CanvasItem* item, const State& state);

    std::vector<Entry> _entries;
    std::unique_ptr<Tessellator> _tessellator;  // kept: its scratch space stays warm between frames
    Transform2D _screen;
    Transform2D _world;
    bool _antialiased = true;
};

// How large a mesh was at some moment.
struct MeshMark {
    size_t vertices = 0;
    size_t indices = 0;
    size_t batches = 0;
};

// Cuts the triangles added to `mesh` since `mark` to `clip` (screen pixels), interpolating colours
// and texture coordinates along the cuts.
void clip_triangles(Mesh& mesh, const MeshMark& mark, const Rect2& clip);

}  // namespace khv::platform
