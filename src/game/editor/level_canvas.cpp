/*
 * Turns pointer presses into edits of the draft and paints the result in two layers. A press
 * reaches `press_at_world`, which either adds an object with the current tool or hits one and
 * starts a drag; later moves and the release arrive through `_input`, not `_gui_input`. `_pointer`
 * is the shared switch: while it holds a pointer, the canvas's picture leaves the selected object
 * out and the overlay draws it. Positions are stored as reference points, while limits apply to
 * box centres, so moves convert between the two. Each edit ends any running drag before it opens
 * its own `edit_started` / `edit_finished` pair.
 */
#include "game/editor/level_canvas.h"

#include <algorithm>
#include <cmath>

#include "game/actors/dog_house.h"
#include "game/data/character_catalog.h"
#include "game/editor/building_templates.h"
#include "game/world/backdrop.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

namespace {

// An index outside the list is ignored, because a draft's parallel lists may be shorter than its
// positions; `dog_kinds`, for one, may be empty.
template <class T>
void erase_at(std::vector<T>& list, int index) {
    if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
}

// Halves go towards the larger number, also below zero: 14.9 gives 10, 15 gives 20 and -15 gives
// -10.
float grid_round(float v) { return std::floor(v / LevelCanvas::GRID_STEP + 0.5f) * LevelCanvas::GRID_STEP; }

}  // namespace

// Draws what changes while a drag runs: the dragged object and the selection's outline, over the
// canvas's own picture, so a move re-records only this small picture.
class LevelCanvas::Overlay : public CanvasItem {
public:
    explicit Overlay(LevelCanvas& owner) : CanvasItem("Overlay"), _owner(owner) {}

protected:
    void _draw(Canvas& canvas) override { _owner.paint_overlay(canvas); }

private:
    LevelCanvas& _owner;
};

LevelCanvas::LevelCanvas(std::string name) : Control(std::move(name)) {
    set_cursor_shape(CursorShape::CROSS);
    set_focus_mode(FocusMode::NONE);
    // Drags are followed in `_input`, so the canvas has to ask for those events.
    set_process_input(true);
    auto backdrop = std::make_unique<Backdrop>();
    // A still picture: the backdrop and its ambient life never advance inside the editor.
    backdrop->set_process_mode(ProcessMode::DISABLED);
    // Only the backdrop reaches past the canvas's rectangle; everything else stands inside the world's
    // letterboxed rectangle. So only the backdrop is clipped: clipping hundreds of objects again every
    // frame would cost more than drawing them.
    auto clip = std::make_unique<Control>("BackdropClip");
    clip->set_clip_contents(true);
    clip->set_mouse_filter(MouseFilter::IGNORE);
    clip->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // The canvas paints the grid and objects itself, so its child with the backdrop must be drawn
    // before it, not over it.
    clip->set_draw_behind_parent(true);
    // The tree owns the backdrop; the raw pointer stays good when `clip` is moved, since only the
    // ownership changes hands.
    _backdrop = clip->add_child(std::move(backdrop));
    add_child(std::move(clip));
    _overlay = add_child(std::make_unique<Overlay>(*this));
    // Comes last because it positions the backdrop through `_backdrop`. Inside a constructor the
    // virtual `view_bounds_for_layout` resolves to this class's own version, even for a derived
    // canvas.
    update_transform();
}

LevelCanvas::~LevelCanvas() = default;

void LevelCanvas::redraw() {
    queue_redraw();
    if (_overlay != nullptr) _overlay->queue_redraw();
}

// --- The level and the settings ---

void LevelCanvas::set_draft(LevelDefinition* draft) {
    // Must run before the swap: it writes the dragged object's old place back into the draft the
    // drag began in.
    cancel_drag();
    _draft = draft;
    if (_draft != nullptr) _backdrop->set_biome(_draft->biome);
    // A selection survives the swap if its index still fits the new draft. With no draft
    // `count_of` gives 0, so it is dropped.
    if (_selected_kind != SELECT_NOTHING && _selected_index >= count_of(_selected_kind)) {
        _selected_kind = SELECT_NOTHING;
        _selected_index = -1;
    }
    redraw();
}

void LevelCanvas::set_tool(Tool tool) {
    cancel_drag();
    _tool = tool;
    tool_changed.emit();
    redraw();
}

void LevelCanvas::set_grid_enabled(bool on) {
    _grid_enabled = on;
    redraw();
}

void LevelCanvas::set_material_patterns(bool on) {
    if (on == _material_patterns) return;
    _material_patterns = on;
    redraw();
}

void LevelCanvas::set_show_guides(bool on) {
    _show_guides = on;
    redraw();
}

// --- Geometry ---

void LevelCanvas::update_transform() {
    const Rect2 bounds = view_bounds_for_layout();
    const Vec2 sz = size();
    // The floor keeps the scale above zero for a control without a size; `local_to_world`, the hit
    // tolerances and the line widths all divide by it.
    _scale = std::max(0.01f, std::min(sz.x / bounds.size.x, sz.y / bounds.size.y));
    _origin = (sz - bounds.size * _scale) * 0.5f - bounds.position * _scale;
    _backdrop->set_position(_origin);
    _backdrop->set_scale({_scale, _scale});
    redraw();
}

void LevelCanvas::_resized() { update_transform(); }

// Clamps the centre half a box inside each edge: an 80 x 80 box may stand at x 440 to 1200 and y
// 140 to 580. The comparison of the limits is also needed because `std::clamp` is undefined when
// the lower one exceeds the upper.
LevelCanvas::Vec2 LevelCanvas::constrain_position(Vec2 centre, Vec2 box) {
    const float min_x = BUILD_AREA.left() + box.x * 0.5f;
    const float max_x = BUILD_AREA.right() - box.x * 0.5f;
    const float min_y = BUILD_AREA.top() + box.y * 0.5f;
    const float max_y = BUILD_AREA.bottom() - box.y * 0.5f;
    // A box wider than the area is centred in it rather than pushed past one edge.
    return {min_x <= max_x ? std::clamp(centre.x, min_x, max_x) : BUILD_AREA.center().x,
            min_y <= max_y ? std::clamp(centre.y, min_y, max_y) : BUILD_AREA.center().y};
}

LevelCanvas::Vec2 LevelCanvas::snapped(Vec2 point) const {
    if (!_grid_enabled) return point;
    return {grid_round(point.x), grid_round(point.y)};
}

// Doubles as the null check: without a draft, or for an unknown kind, it gives 0, so a caller that
// tests its index against this may then use `_draft` directly.
int LevelCanvas::count_of(int kind) const {
    if (_draft == nullptr) return 0;
    switch (kind) {
        case SELECT_DOG:
            return static_cast<int>(_draft->dog_positions.size());
        case SELECT_BLOCK:
            return static_cast<int>(_draft->block_positions.size());
        case SELECT_WEIGHT:
            return static_cast<int>(_draft->weight_positions.size());
        default:
            return 0;
    }
}

LevelCanvas::Vec2 LevelCanvas::reference_point(int kind, int index) const {
    if (index < 0 || index >= count_of(kind)) return {};
    switch (kind) {
        case SELECT_DOG:
            return _draft->dog_positions[static_cast<size_t>(index)];
        case SELECT_BLOCK:
            return _draft->block_positions[static_cast<size_t>(index)];
        case SELECT_WEIGHT:
            return _draft->weight_positions[static_cast<size_t>(index)];
        default:
            return {};
    }
}

// Writes the raw point with no snapping, limits or signals; those are up to the caller.
void LevelCanvas::set_reference_point(int kind, int index, Vec2 point) {
    if (index < 0 || index >= count_of(kind)) return;
    switch (kind) {
        case SELECT_DOG:
            _draft->dog_positions[static_cast<size_t>(index)] = point;
            break;
        case SELECT_BLOCK:
            _draft->block_positions[static_cast<size_t>(index)] = point;
            break;
        case SELECT_WEIGHT:
            _draft->weight_positions[static_cast<size_t>(index)] = point;
            break;
        default:
            break;
    }
}

// Derives the box from the reference point, which is the centre only for blocks and dogs without a
// house. A weight at (800, 300) has its centre at (800, 226), so its box runs from y 120 to 332.
Rect2 LevelCanvas::object_box(int kind, int index) const {
    if (index < 0 || index >= count_of(kind)) return {};
    const Vec2 p = reference_point(kind, index);
    Vec2 box = DOG_BOX;
    Vec2 centre = p;
    if (kind == SELECT_BLOCK) {
        // A block without a stored size counts as a standard box.
        box = index < static_cast<int>(_draft->block_sizes.size())
                  ? _draft->block_sizes[static_cast<size_t>(index)]
                  : BOX_SIZE;
    } else if (kind == SELECT_WEIGHT) {
        box = WEIGHT_BOX;
        centre = p + WEIGHT_OFFSET;
    } else if (!_draft->dog_house_material_at(index).empty()) {
        const std::string type = _draft->dog_house_type_at(index);
        box = DogHouse::size_for(type);
        // The inverse of the step in `add_object`, which stores the dog at the house's centre plus
        // this offset; the two must change together.
        centre = p - DogHouse::offset_for(type);
    }
    return {centre - box * 0.5f, box};
}

// Zero for blocks and dogs without a house, (0, -74) for a weight.
LevelCanvas::Vec2 LevelCanvas::selection_offset() const {
    if (_selected_kind == SELECT_NOTHING) return {};
    return object_box(_selected_kind, _selected_index).center() -
           reference_point(_selected_kind, _selected_index);
}

// --- Selection ---

void LevelCanvas::select(int kind, int index) {
    if (index < 0 || index >= count_of(kind)) {
        kind = SELECT_NOTHING;
        index = -1;
    }
    _selected_kind = kind;
    _selected_index = index;
    selection_changed.emit();
    redraw();
}

void LevelCanvas::clear_selection() { select(SELECT_NOTHING, -1); }

LevelCanvas::Vec2 LevelCanvas::selected_position() const {
    return reference_point(_selected_kind, _selected_index);
}

LevelCanvas::Vec2 LevelCanvas::selected_size() const {
    if (_selected_kind == SELECT_NOTHING || _selected_index >= count_of(_selected_kind)) return DOG_BOX;
    return object_box(_selected_kind, _selected_index).size;
}

std::string LevelCanvas::selected_material() const {
    if (_selected_index < 0 || _selected_index >= count_of(_selected_kind)) return {};
    if (_selected_kind == SELECT_BLOCK) return _draft->block_material_at(_selected_index);
    if (_selected_kind == SELECT_DOG) return _draft->dog_house_material_at(_selected_index);
    return {};
}

std::string LevelCanvas::selected_house_type() const {
    if (_selected_kind != SELECT_DOG || _selected_index < 0 || _selected_index >= count_of(SELECT_DOG))
        return {};
    if (_draft->dog_house_material_at(_selected_index).empty()) return {};
    return _draft->dog_house_type_at(_selected_index);
}

// Shifts the point to the box centre, clamps that, and shifts back, so the whole box stays inside.
// A weight sent to y 100 has its centre at 26, which is clamped to 206, so the stored point
// becomes y 280. It opens no edit of its own: the methods here that call it do that.
void LevelCanvas::move_selected(Vec2 point) {
    if (_selected_kind == SELECT_NOTHING || _selected_index >= count_of(_selected_kind)) return;
    const Vec2 offset = selection_offset();
    const Vec2 centre = constrain_position(point + offset, selected_size());
    set_reference_point(_selected_kind, _selected_index, centre - offset);
    selection_changed.emit();
    // While dragged, the object is drawn by the overlay alone: the rest of the picture stays as recorded.
    if (is_dragging())
        _overlay->queue_redraw();
    else
        redraw();
}

void LevelCanvas::set_selected_material(const std::string& id) {
    if (!LevelDefinition::is_known_material(id)) return;
    const std::string current = selected_material();
    // Empty means nothing selected, a weight, or a dog without a house, none of which has a
    // material to change. Picking the current material again makes no edit either.
    if (current.empty() || current == id) return;
    // A running drag has an open edit, which must be finished before the next one starts; the
    // object goes back to where the drag began.
    cancel_drag();
    edit_started.emit();
    // The indexing below is unchecked and counts on the material lists reaching this object, so
    // this call has to stay ahead of it.
    _draft->normalize_materials();
    const auto i = static_cast<size_t>(_selected_index);
    if (_selected_kind == SELECT_BLOCK)
        _draft->block_materials[i] = id;
    else
        _draft->dog_house_materials[i] = id;
    selection_changed.emit();
    edit_finished.emit();
    redraw();
}

void LevelCanvas::set_selected_house_type(const std::string& id) {
    if (!LevelDefinition::is_known_house_type(id)) return;
    const std::string current = selected_house_type();
    if (current.empty() || current == id) return;
    cancel_drag();
    edit_started.emit();
    _draft->normalize_materials();
    _draft->dog_house_types[static_cast<size_t>(_selected_index)] = id;
    // Another house type may have another size and offset, so the dog is moved to its own place
    // again to apply the limits. This also emits `selection_changed`.
    move_selected(selected_position());
    edit_finished.emit();
}

void LevelCanvas::set_selected_block_size(Vec2 size) {
    if (_selected_kind != SELECT_BLOCK || _selected_index >= count_of(SELECT_BLOCK)) return;
    // Clamped before the comparison below, so asking for 500 on a side already at 400 changes
    // nothing and opens no edit.
    const Vec2 clamped{std::clamp(size.x, 10.0f, 400.0f), std::clamp(size.y, 10.0f, 400.0f)};
    if (_selected_index >= static_cast<int>(_draft->block_sizes.size())) return;
    if (_draft->block_sizes[static_cast<size_t>(_selected_index)] == clamped) return;
    cancel_drag();
    edit_started.emit();
    _draft->block_sizes[static_cast<size_t>(_selected_index)] = clamped;
    // Growth happens around the centre and may cross an edge: a block at x 1200 widened from 80 to
    // 200 is moved back to x 1140.
    move_selected(selected_position());
    edit_finished.emit();
}

void LevelCanvas::delete_selected() {
    if (_selected_kind == SELECT_NOTHING || _selected_index >= count_of(_selected_kind)) return;
    cancel_drag();
    edit_started.emit();
    _draft->normalize_materials();
    const int i = _selected_index;
    // Lists of one kind are matched by index, so the same index leaves each of them; missing one
    // would hand every later object its neighbour's data.
    if (_selected_kind == SELECT_DOG) {
        erase_at(_draft->dog_positions, i);
        erase_at(_draft->dog_kinds, i);
        erase_at(_draft->dog_house_materials, i);
        erase_at(_draft->dog_house_types, i);
    } else if (_selected_kind == SELECT_BLOCK) {
        erase_at(_draft->block_positions, i);
        erase_at(_draft->block_sizes, i);
        erase_at(_draft->block_materials, i);
    } else {
        erase_at(_draft->weight_positions, i);
    }
    // Done before `edit_finished`, so its listeners don't find a selection that names the removed
    // object or the one that took its index.
    clear_selection();
    edit_finished.emit();
}

void LevelCanvas::rotate_selected() {
    if (_selected_kind != SELECT_BLOCK || _selected_index >= count_of(SELECT_BLOCK)) return;
    if (_selected_index >= static_cast<int>(_draft->block_sizes.size())) return;
    cancel_drag();
    edit_started.emit();
    Vec2& size = _draft->block_sizes[static_cast<size_t>(_selected_index)];
    size = {size.y, size.x};
    // Swapped sides can reach past an edge: a 40 x 140 post at x 420 needs at least x 470 once it
    // lies flat.
    move_selected(selected_position());
    edit_finished.emit();
}

// --- Adding objects ---

bool LevelCanvas::press_at_world(Vec2 world, int pointer) {
    if (_draft == nullptr || read_only || is_dragging()) return false;
    // Adding needs a point inside the build area, while selecting works from anywhere, as a box's
    // hit margin reaches past the area's edge.
    if (_tool != Tool::SELECT) {
        if (!BUILD_AREA.has_point(world)) return false;
        add_object(world);
        return true;
    }
    _selected_kind = SELECT_NOTHING;
    _selected_index = -1;
    int kind = SELECT_NOTHING;
    const int index = hit_test(world, &kind);
    _selected_kind = kind;
    _selected_index = index;
    selection_changed.emit();
    redraw();
    if (kind == SELECT_NOTHING) return false;
    // Sent while the object still stands in its old place, so a listener can record the draft as
    // it was before the drag.
    edit_started.emit();
    _pointer = pointer;
    _drag_origin = world;
    // Both origins are kept so that `drag_point` can work from the whole distance, and
    // `cancel_drag` can restore the exact place.
    _object_origin = reference_point(kind, index);
    // The drag is on from here, so the canvas's picture has to be recorded without this object,
    // which the overlay now draws.
    redraw();
    return true;
}

// Weights win over dogs and dogs over blocks, and within a kind the later object wins, as the
// lists are searched from the end. Writes SELECT_NOTHING to `kind` and returns -1 on a miss.
int LevelCanvas::hit_test(Vec2 world, int* kind) const {
    // Screen px become world px, so the margin feels the same at any zoom: 8 px at scale 0.5 is 16
    // world px.
    const float tolerance = HIT_TOLERANCE / _scale;
    for (int i = count_of(SELECT_WEIGHT) - 1; i >= 0; --i) {
        if (object_box(SELECT_WEIGHT, i).grown(tolerance).has_point(world)) {
            *kind = SELECT_WEIGHT;
            return i;
        }
    }
    // The world radius of 30 holds until the view gets small; at scale 0.5 the screen minimum
    // takes over with 22 / 0.5 = 44.
    const float dog_radius = std::max(DOG_HIT_RADIUS, DOG_HIT_SCREEN / _scale);
    for (int i = count_of(SELECT_DOG) - 1; i >= 0; --i) {
        const bool housed = !_draft->dog_house_material_at(i).empty();
        const bool hit = housed
                             ? object_box(SELECT_DOG, i).grown(tolerance).has_point(world)
                             : world.distance_to(_draft->dog_positions[static_cast<size_t>(i)]) <= dog_radius;
        if (hit) {
            *kind = SELECT_DOG;
            return i;
        }
    }
    for (int i = count_of(SELECT_BLOCK) - 1; i >= 0; --i) {
        if (object_box(SELECT_BLOCK, i).grown(tolerance).has_point(world)) {
            *kind = SELECT_BLOCK;
            return i;
        }
    }
    *kind = SELECT_NOTHING;
    return -1;
}

// Checks the limits first, then edits, so a refused tap sends no `edit_started` and leaves the
// tool on. Needs a draft; `press_at_world` has checked for one.
void LevelCanvas::add_object(Vec2 world) {
    LevelDefinition& d = *_draft;
    const int dogs = static_cast<int>(d.dog_positions.size());
    const int blocks = static_cast<int>(d.block_positions.size());
    const int weights = static_cast<int>(d.weight_positions.size());
    constexpr int LIMIT = LevelDefinition::MAX_OBJECTS;
    switch (_tool) {
        case Tool::BUILDING: {
            // The whole building or nothing: a refused place leaves the tool on for another tap.
            const LevelDefinition building = BuildingTemplates::at_position(building_index, snapped(world));
            if (const std::string error = BuildingTemplates::placement_error(d, building); !error.empty()) {
                placement_rejected.emit(error);
                return;
            }
            edit_started.emit();
            BuildingTemplates::append_to(d, building);
            _selected_kind = count_of(SELECT_BLOCK) > 0 ? SELECT_BLOCK : SELECT_NOTHING;
            _selected_index = _selected_kind == SELECT_BLOCK ? count_of(SELECT_BLOCK) - 1 : -1;
            _tool = Tool::SELECT;
            tool_changed.emit();
            selection_changed.emit();
            edit_finished.emit();
            queue_redraw();
            return;
        }
        case Tool::DOG:
        case Tool::DOG_HOUSE:
            if (dogs >= LIMIT) return;
            break;
        case Tool::HANGING_WEIGHT:
            if (weights >= LIMIT) return;
            break;
        case Tool::TOWER:
            // A tower is three blocks and goes in whole or not at all.
            if (blocks + 3 > LIMIT) return;
            break;
        default:
            if (blocks + 1 > LIMIT) return;
            break;
    }
    edit_started.emit();
    d.normalize_materials();
    // Snapped first, limited afterwards, so an object at the edge can stand off the grid: a dog
    // tapped at x 402 snaps to 400 and ends at 425.
    const Vec2 p = snapped(world);
    auto add_block = [&](Vec2 centre, Vec2 size) {
        d.block_positions.push_back(centre);
        d.block_sizes.push_back(size);
        d.block_materials.push_back(material_id);
    };
    // A dog without a house still gets an empty material and type, which keeps the house lists
    // matched to the dogs by index.
    auto add_dog = [&](Vec2 at, const std::string& house_material, const std::string& type) {
        // An explicit dog-kind list stays parallel to the dogs.
        if (!d.dog_kinds.empty()) d.dog_kinds.push_back("scout");
        d.dog_positions.push_back(at);
        d.dog_house_materials.push_back(house_material);
        d.dog_house_types.push_back(type);
    };
    int kind = SELECT_BLOCK;
    switch (_tool) {
        case Tool::HANGING_WEIGHT: {
            const Vec2 centre = constrain_position(p + WEIGHT_OFFSET, WEIGHT_BOX);
            d.weight_positions.push_back(centre - WEIGHT_OFFSET);
            kind = SELECT_WEIGHT;
            break;
        }
        case Tool::DOG:
            add_dog(constrain_position(p, DOG_BOX), {}, {});
            kind = SELECT_DOG;
            break;
        case Tool::DOG_HOUSE: {
            const Vec2 offset = DogHouse::offset_for(house_type);
            // The house has to fit, not the dog, so the tapped point is turned into the house's
            // centre for the limits and back for storing.
            const Vec2 centre = constrain_position(p - offset, DogHouse::size_for(house_type));
            add_dog(centre + offset, material_id, house_type);
            kind = SELECT_DOG;
            break;
        }
        case Tool::TOWER: {
            // The parts fill the 180 x 160 box exactly: the posts span y -60 to 80 around the
            // centre, and the beam lies on top of them from -80 to -60.
            const Vec2 c = constrain_position(p, TOWER_SIZE);
            add_block(c + Vec2{-70.0f, 10.0f}, POST_SIZE);
            add_block(c + Vec2{70.0f, 10.0f}, POST_SIZE);
            add_block(c + Vec2{0.0f, -70.0f}, BEAM_SIZE);
            break;
        }
        case Tool::POST:
            add_block(constrain_position(p, POST_SIZE), POST_SIZE);
            break;
        case Tool::BEAM:
            add_block(constrain_position(p, BEAM_SIZE), BEAM_SIZE);
            break;
        default:
            add_block(constrain_position(p, BOX_SIZE), BOX_SIZE);
            break;
    }
    _selected_kind = kind;
    // The newest object of its kind; for a tower that is the beam, which was added last.
    _selected_index = count_of(kind) - 1;
    _tool = Tool::SELECT;
    tool_changed.emit();
    selection_changed.emit();
    edit_finished.emit();
    redraw();
}

// --- Dragging ---

void LevelCanvas::drag_point(Vec2 world) {
    const Vec2 destination = _object_origin + (world - _drag_origin);
    if (destination.distance_to(_object_origin) > DRAG_DEADZONE)
        move_selected(snapped(destination));
    else if (selected_position() != _object_origin)
        move_selected(_object_origin);
}

// The pointer is cleared first, so the new picture includes the object again and listeners of
// `edit_finished` see no drag.
void LevelCanvas::end_drag() {
    _pointer = NO_POINTER;
    redraw();
    edit_finished.emit();
}

void LevelCanvas::drag_to_world(Vec2 world, bool release) {
    if (!is_dragging() || read_only) return;
    drag_point(world);
    if (release) end_drag();
}

void LevelCanvas::cancel_drag() {
    if (!is_dragging()) return;
    // Cleared before any signal goes out, so a listener that leads back here finds no drag and
    // returns at once.
    _pointer = NO_POINTER;
    redraw();
    // Straight back, without snapping: the object stood exactly there.
    if (_selected_kind != SELECT_NOTHING) {
        set_reference_point(_selected_kind, _selected_index, _object_origin);
        selection_changed.emit();
        redraw();
    }
    // Sent although the object is back in place, since the press already sent `edit_started` and
    // the pair has to close.
    edit_finished.emit();
}

// Handles presses only. With a drag running, further presses are ignored, so a second finger can't
// take the object over.
void LevelCanvas::_gui_input(InputEvent& event) {
    if (read_only || is_dragging() || _draft == nullptr) return;
    if (auto* mouse = dynamic_cast<InputEventMouseButton*>(&event)) {
        // A touch reaches the canvas as a touch; the mouse events made from it are left alone.
        if (mouse->emulated_from_touch || !mouse->pressed || mouse->button != MouseButton::LEFT) return;
        accept_event();
        press_at_world(local_to_world(mouse->position), MOUSE_POINTER);
    } else if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (!touch->pressed || touch->canceled) return;
        accept_event();
        press_at_world(local_to_world(touch->position), touch->index);
    }
}

// Follows the drag from here so that it continues when the pointer leaves the canvas. Only the
// pointer that started it counts: a mouse drag ignores touches, and a touch drag ignores the mouse
// and other fingers.
void LevelCanvas::_input(InputEvent& event) {
    if (read_only || !is_dragging()) return;
    // Screen points reach this handler in view units: through the canvas's whole transform on the screen.
    const Transform2D to_local = global_transform_with_canvas().affine_inverse();
    if (_pointer == MOUSE_POINTER) {
        if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event)) {
            if (motion->emulated_from_touch) return;
            drag_point(local_to_world(to_local.xform(motion->position)));
            event.set_handled();
        } else if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
            if (button->emulated_from_touch || button->pressed || button->button != MouseButton::LEFT) return;
            // The release carries its own position, which is applied before the drag ends, so the
            // object lands there even without a last motion event.
            drag_point(local_to_world(to_local.xform(button->position)));
            end_drag();
            // The release goes on to the controls' pass, which took the press to this canvas and must
            // see it end; the canvas itself ignores releases there.
        }
        return;
    }
    if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
        if (drag->index != _pointer) return;
        drag_point(local_to_world(to_local.xform(drag->position)));
        event.set_handled();
    } else if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (touch->index != _pointer) return;
        // A touch the system takes away is no release: the object goes back instead of being
        // dropped.
        if (touch->canceled) {
            cancel_drag();
            event.set_handled();
        } else if (!touch->pressed) {
            drag_point(local_to_world(to_local.xform(touch->position)));
            end_drag();
            // Left to the controls' pass as well, so it forgets which control took this finger.
        }
    }
}

// The release may never arrive once the focus is lost or the canvas leaves the tree, so the drag
// is undone rather than left hanging.
void LevelCanvas::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_APPLICATION_FOCUS_OUT || what == NOTIFICATION_WM_WINDOW_FOCUS_OUT ||
        what == NOTIFICATION_EXIT_TREE)
        cancel_drag();
}

// --- Drawing ---

void LevelCanvas::_draw(Canvas& canvas) {
    const Transform2D base = Transform2D::from_parts(_origin, 0.0f, {_scale, _scale});
    canvas.set_transform(base);
    const Color line_colour{0.2f, 0.4f, 0.35f, 1.0f};
    // One px of the control in world units, which keeps the grid lines equally thin at any scale.
    const float px = 1.0f / _scale;
    if (_grid_enabled) {
        // These loops repeat the edges of BUILD_AREA and GRID_STEP as plain numbers, so a change
        // there has to be made here too. Every second line, at multiples of 20, is drawn stronger.
        for (int x = 400; x <= 1240; x += 10) {
            const Color c = line_colour.with_alpha(x % 20 == 0 ? 0.13f : 0.06f);
            canvas.draw_line({static_cast<float>(x), 100.0f}, {static_cast<float>(x), 620.0f}, c, px);
        }
        for (int y = 100; y <= 620; y += 10) {
            const Color c = line_colour.with_alpha(y % 20 == 0 ? 0.13f : 0.06f);
            canvas.draw_line({400.0f, static_cast<float>(y)}, {1240.0f, static_cast<float>(y)}, c, px);
        }
    }
    if (_show_guides) canvas.draw_rect(BUILD_AREA, line_colour.with_alpha(0.35f), false, 2.0f * px);

    const Color wood = Color::hex("b98149");
    // Fixed world coordinates left of the build area, which starts at x 400. The widths are world
    // px and so grow with the view, unlike the grid's.
    canvas.draw_line({235, 609}, {235, 510}, wood, 22.0f);
    canvas.draw_line({235, 510}, {207, 451}, wood, 17.0f);
    canvas.draw_line({235, 510}, {263, 451}, wood, 17.0f);
    canvas.draw_line({207, 451}, {263, 451}, Color::hex("765b4d"), 6.0f);

    if (_draft != nullptr)
        paint_level(canvas, base, is_dragging() ? _selected_kind : SELECT_NOTHING, _selected_index);
    canvas.reset_transform();
}

void LevelCanvas::paint_overlay(Canvas& canvas) const {
    if (_draft == nullptr || _selected_kind == SELECT_NOTHING || _selected_index >= count_of(_selected_kind))
        return;
    // The overlay has no position or scale of its own, so it needs the same transform as `_draw`
    // for both pictures to line up.
    const Transform2D base = Transform2D::from_parts(_origin, 0.0f, {_scale, _scale});
    if (is_dragging()) paint_object(canvas, base, _selected_kind, _selected_index);
    canvas.set_transform(base);
    // The gap of 7 is in world px and scales with the object, while the line stays 3 px wide on
    // the control.
    canvas.draw_rect(object_box(_selected_kind, _selected_index).grown(7.0f), Color::hex("efa05a"), false,
                     3.0f / _scale);
    canvas.reset_transform();
}

}  // namespace khv::game
