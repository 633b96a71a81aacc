#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/transform2d.h"
#include "platform/render/draw_list.h"

namespace khv::platform {

class Canvas;
class CanvasLayer;
class Viewport;

// A node that draws: visibility, a draw layer, modulation, and a picture recorded by `_draw`.
//
// The picture is recorded into the item's draw list the first time the item is rendered and again
// only after `queue_redraw`; every other frame the recorded list is replayed at the item's current
// transform (so moving, turning or fading an item never needs a redraw, changing what it looks like
// does). Drawing order: canvas layer, then draw layer (z index), then tree order, where a parent draws
// before its children unless a child asks to be drawn behind it.
//
// Transforms, visibility, modulate and z index are inherited from the nearest canvas item above
// (plain nodes in between pass them through); a CanvasLayer above starts a fresh, camera-free canvas.
class CanvasItem : public Node {
public:
    // Draw layers run from Z_MIN to Z_MAX; ordinary nodes are at 0.
    static constexpr int Z_MIN = -4096;
    static constexpr int Z_MAX = 4096;

    explicit CanvasItem(std::string name = {});
    ~CanvasItem() override;

    // --- Visibility ---
    bool is_visible() const { return _visible; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every canvas item above it (and inside a tree).
    bool is_visible_in_tree() const;

    // --- Draw layer ---
    int z_index() const { return _z_index; }
    void set_z_index(int z);
    // Relative (the default): the layer adds to the parent item's effective layer.
    bool is_z_relative() const { return _z_relative; }
    void set_z_as_relative(bool relative) { _z_relative = relative; }
    int effective_z_index() const;
    bool draw_behind_parent() const { return _behind_parent; }
    void set_draw_behind_parent(bool behind) { _behind_parent = behind; }

    // --- Colour ---
    // Multiplies this item and every item below it.
    Color modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }
    // Multiplies this item's own picture only.
    Color self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color c) { _self_modulate = c; }
    // The colour this item's picture is multiplied by: every modulate above, times its own.
    Color effective_modulate() const;

    // --- Picture ---
    // Asks for `_draw` to run again before the next frame is rendered. Cheap; repeated calls merge.
    void queue_redraw() { _redraw_queued = true; }
    bool is_redraw_queued() const { return _redraw_queued; }
    // Records the picture now if a redraw is queued (the renderer calls this once per frame).
    void update_picture();
    const DrawList& draw_list() const { return _draw_list; }
    // Grows by one each time the picture is recorded.
    uint64_t picture_version() const { return _picture_version; }
    // Grows by one each time a recording differs from the picture before it: renderers keep geometry
    // made from the picture while this stays the same, so a redraw that draws the same again costs
    // only the recording.
    uint64_t content_version() const { return _content_version; }

    // --- Transforms ---
    // Item to parent item. A plain canvas item does not move; Node2D and controls override this.
    virtual Transform2D transform() const { return {}; }
    // Item to its canvas (the world, or the canvas layer it sits in).
    Transform2D global_transform() const;
    // Canvas to view: the camera's view for the world, the layer's own transform inside a layer.
    Transform2D canvas_transform() const;
    // Item to view units (the viewport's coordinates, what input event positions use).
    Transform2D global_transform_with_canvas() const { return canvas_transform() * global_transform(); }
    // Item to screen pixels: the full transform that the fringes are computed in.
    Transform2D screen_transform() const;

    // A rectangle (item frame) outside which this item and everything below it is cut away, if any.
    virtual std::optional<Rect2> clip_rect() const { return std::nullopt; }

    // The viewport this item is shown in (of its tree), nullptr outside a tree.
    Viewport* viewport() const;
    // Position and size of the viewport in view units; empty outside a tree.
    Rect2 viewport_rect() const;
    // The nearest canvas item above (through plain nodes), nullptr at the top of a canvas.
    CanvasItem* parent_item() const;
    // The canvas layer this item is drawn in, nullptr for the world canvas.
    CanvasLayer* canvas_layer() const;

    // Emitted just before `_draw` records the picture.
    Signal<> draw;
    Signal<> visibility_changed;

protected:
    // Records the picture. Runs during rendering, after the frame's updates; never call it directly.
    virtual void _draw(Canvas& /*canvas*/) {}

private:
    DrawList _draw_list;
    uint64_t _picture_version = 0;
    uint64_t _content_version = 0;
    Color _modulate{1, 1, 1, 1};
    Color _self_modulate{1, 1, 1, 1};
    int _z_index = 0;
    bool _z_relative = true;
    bool _behind_parent = false;
    bool _visible = true;
    bool _redraw_queued = true;
};

}  // namespace khv::platform
