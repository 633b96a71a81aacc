#pragma once

#include <string>

#include "game/levels/level_definition.h"
#include "platform/core/signal.h"
#include "platform/math/rect2.h"
#include "platform/ui/control.h"

namespace khv::game {

class Backdrop;

// The editor's view of the level being edited: the whole 1280 x 720 world letterboxed into the control,
// with the draft's biome backdrop behind it, the grid and the build area's outline, a drawn slingshot and
// every block, dog house, dog and hanging weight of the draft. Its tools add one object per tap, select
// and drag objects (one pointer from press to release, snapped to a 10 px grid, kept inside the build
// area) and enforce the object limits. It edits the draft in place and brackets every change with
// `edit_started` / `edit_finished`, so the editor screen can keep its history; a drag is one edit.
//
// World points are in world px; local points in the control's own px. Main thread only.
class LevelCanvas : public platform::Control {
public:
    using Vec2 = platform::Vec2;
    using Rect2 = platform::Rect2;

    enum class Tool { SELECT, DOG, POST, BEAM, BOX, DOG_HOUSE, TOWER, HANGING_WEIGHT, BUILDING };

    // Selection kinds, shared with the editor screen.
    static constexpr int SELECT_NOTHING = -1;
    static constexpr int SELECT_DOG = 0;
    static constexpr int SELECT_BLOCK = 1;
    static constexpr int SELECT_WEIGHT = 2;

    static constexpr Vec2 WORLD_SIZE{1280.0f, 720.0f};
    static constexpr Rect2 BUILD_AREA{400.0f, 100.0f, 840.0f, 520.0f};
    static constexpr Vec2 TOWER_SIZE{180.0f, 160.0f};
    static constexpr Vec2 DOG_BOX{50.0f, 50.0f};
    static constexpr Vec2 WEIGHT_BOX{76.0f, 212.0f};
    // From a weight's point to the centre of its box.
    static constexpr Vec2 WEIGHT_OFFSET{0.0f, -74.0f};
    static constexpr Vec2 POST_SIZE{40.0f, 140.0f};
    static constexpr Vec2 BEAM_SIZE{180.0f, 20.0f};
    static constexpr Vec2 BOX_SIZE{80.0f, 80.0f};
    static constexpr float GRID_STEP = 10.0f;
    // A drag that stays this close (world px) to where it began leaves the object where it was.
    static constexpr float DRAG_DEADZONE = 2.0f;
    static constexpr float HIT_TOLERANCE = 8.0f;    // screen px around every box
    static constexpr float DOG_HIT_RADIUS = 30.0f;  // world px
    static constexpr float DOG_HIT_SCREEN = 22.0f;  // screen px
    static constexpr int NO_POINTER = -2;
    static constexpr int MOUSE_POINTER = -1;

    explicit LevelCanvas(std::string name = "LevelCanvas");
    ~LevelCanvas() override;

    // --- The level ---
    // The level shown and edited; the caller owns it and keeps it alive while it is set (nullptr for
    // none). Cancels a drag and gives the backdrop the level's biome.
    void set_draft(LevelDefinition* draft);
    LevelDefinition* draft() const { return _draft; }

    // --- Settings ---
    Tool tool() const { return _tool; }
    // Cancels a drag, sets the tool, emits `tool_changed`, redraws.
    void set_tool(Tool tool);
    std::string material_id = "wood";    // new blocks and new houses
    std::string house_type = "classic";  // new houses
    int building_index = 0;
    bool grid_enabled() const { return _grid_enabled; }
    void set_grid_enabled(bool on);
    bool show_guides() const { return _show_guides; }
    void set_show_guides(bool on);
    // Whether blocks and houses show their materials' patterns (the player's option); redraws.
    bool material_patterns() const { return _material_patterns; }
    void set_material_patterns(bool on);
    // Ignores all pointer input.
    bool read_only = false;

    // --- Selection ---
    int selected_kind() const { return _selected_kind; }
    int selected_index() const { return _selected_index; }
    // Makes an object the selection (kind and index of its lists); out-of-range indices select nothing.
    void select(int kind, int index);
    void clear_selection();
    // The selected object's reference point; (0, 0) with nothing selected.
    Vec2 selected_position() const;
    // The selected object's box size; 50 x 50 with nothing selected.
    Vec2 selected_size() const;
    // A block's material or a dog's house material; empty otherwise.
    std::string selected_material() const;
    // A dog's house type; empty for a dog without a house and for other kinds.
    std::string selected_house_type() const;
    void set_selected_material(const std::string& id);
    void set_selected_house_type(const std::string& id);
    // Sets the selected block's box size (each side 10 to 400) and re-applies the constrained move.
    void set_selected_block_size(Vec2 size);
    void move_selected(Vec2 point);
    void delete_selected();
    void rotate_selected();

    // --- Drag ---
    bool is_dragging() const { return _pointer != NO_POINTER; }
    int drag_pointer() const { return _pointer; }
    // Ends a drag, puts the object back where the drag began and emits `edit_finished`.
    void cancel_drag();

    // --- Geometry ---
    float view_scale() const { return _scale; }
    Vec2 view_origin() const { return _origin; }
    Vec2 world_to_local(Vec2 world) const { return _origin + world * _scale; }
    Vec2 local_to_world(Vec2 local) const { return (local - _origin) / _scale; }
    // A box centre clamped so that the whole box lies in the build area.
    static Vec2 constrain_position(Vec2 centre, Vec2 box_size);
    // Rounded to the grid on each axis (halfway rounds up) when the grid is on; unchanged otherwise.
    Vec2 snapped(Vec2 point) const;
    // Box of an object (world px): its rectangle in the build area.
    Rect2 object_box(int kind, int index) const;

    // Taps with the current tool at a world point, as a press of the pointer there would; false when
    // nothing happened. Used by the pointer handler and by scripted editing.
    bool press_at_world(Vec2 world, int pointer = MOUSE_POINTER);
    // Moves (and with `release`, ends) the current drag to a world point.
    void drag_to_world(Vec2 world, bool release);

    // Asks for the whole picture (objects, grid, selection) to be recorded again.
    void redraw();

    // --- Signals ---
    platform::Signal<> edit_started;
    platform::Signal<> edit_finished;
    platform::Signal<> selection_changed;
    platform::Signal<> tool_changed;
    platform::Signal<const std::string&> placement_rejected;

protected:
    // The transform maps the world into the given bounds (the whole world for the editor).
    virtual Rect2 view_bounds_for_layout() const { return {{0.0f, 0.0f}, WORLD_SIZE}; }
    void update_transform();

    void _draw(platform::Canvas& canvas) override;
    void _gui_input(platform::InputEvent& event) override;
    void _input(platform::InputEvent& event) override;
    void _resized() override;
    void _notification(int what) override;

    Backdrop* _backdrop = nullptr;

private:
    class Overlay;
    Overlay* _overlay = nullptr;
    void add_object(Vec2 world);
    void drag_point(Vec2 world);
    void end_drag();
    // The selection offset: from the reference point to the box centre.
    Vec2 selection_offset() const;
    Vec2 reference_point(int kind, int index) const;
    void set_reference_point(int kind, int index, Vec2 point);
    int hit_test(Vec2 world, int* kind) const;
    int count_of(int kind) const;
    // Every object but the one named by `skip_kind`, `skip_index` (houses before all dogs).
    void paint_level(platform::Canvas& canvas, const platform::Transform2D& base, int skip_kind,
                     int skip_index) const;
    void paint_object(platform::Canvas& canvas, const platform::Transform2D& base, int kind, int index) const;
    void paint_overlay(platform::Canvas& canvas) const;

    LevelDefinition* _draft = nullptr;
    Tool _tool = Tool::SELECT;
    bool _grid_enabled = true;
    bool _show_guides = true;
    bool _material_patterns = false;
    int _selected_kind = SELECT_NOTHING;
    int _selected_index = -1;
    int _pointer = NO_POINTER;
    Vec2 _drag_origin;
    Vec2 _object_origin;
    float _scale = 1.0f;
    Vec2 _origin;
};

}  // namespace khv::game
