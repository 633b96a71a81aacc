#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/signal.h"
#include "platform/math/rect2.h"
#include "platform/render/canvas_item.h"
#include "platform/render/style_box.h"
#include "platform/ui/theme.h"

namespace khv::platform {

class InputEvent;
class GuiManager;

// How a control takes the room a container gives it. Combine FILL or a SHRINK_* with EXPAND.
enum SizeFlags : int {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_EXPAND_FILL = 3,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
};

// What a control does with pointer input over it: STOP takes it (the passes after the controls never
// see it), PASS offers it to the control and then to its parents, IGNORE lets it through as if the
// control were not there (its children still get their chance).
enum class MouseFilter { STOP, PASS, IGNORE };
enum class FocusMode { NONE, CLICK, ALL };
enum class LayoutDirection { INHERITED, LOCALE, LTR, RTL };
enum class CursorShape { ARROW, IBEAM, POINTING_HAND, DRAG, HSIZE, FORBIDDEN, CROSS };
enum class Side { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };
enum class LayoutPreset {
    TOP_LEFT,
    TOP_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_RIGHT,
    CENTER,
    TOP_WIDE,
    BOTTOM_WIDE,
    LEFT_WIDE,
    RIGHT_WIDE,
    FULL_RECT
};

// The base of every user-interface control: a rectangle in its parent's coordinates, a minimum size,
// size flags for containers, anchors for everything else, a mouse filter, keyboard focus, a tooltip,
// theme look-ups, scale about a pivot and a layout direction.
//
// Layout runs once per frame before drawing (and before input is dispatched), from the top-level
// controls down: a control whose parent is a container is placed by that container; any other
// control is placed by its anchors and offsets inside its parent control's rectangle, or inside the
// viewport when it has no parent control. Positions and sizes are in view units.
class Control : public CanvasItem {
public:
    explicit Control(std::string name = {});
    ~Control() override;

    // --- Geometry (parent control's frame) ---
    Vec2 position() const { return _position; }
    Vec2 size() const { return _size; }
    Rect2 rect() const { return {_position, _size}; }
    void set_position(Vec2 position);
    // Never smaller than the minimum size.
    void set_size(Vec2 size);
    void set_rect(const Rect2& rect);
    // The control's rectangle in canvas coordinates (its layer's, for controls in a canvas layer).
    Rect2 global_rect() const;
    Vec2 global_position() const { return global_transform().origin; }
    // A point of the canvas in this control's frame.
    Vec2 to_local(Vec2 canvas_point) const { return global_transform().affine_inverse().xform(canvas_point); }

    Vec2 custom_minimum_size() const { return _custom_minimum_size; }
    void set_custom_minimum_size(Vec2 size);
    // The larger of the custom minimum size and what the content needs.
    Vec2 minimum_size() const;
    // The size the control would take given room: its minimum, or more for one that can cut its
    // content short (a label or button that ends in an ellipsis wants its whole text). Rows hand it
    // out while they can and shrink such controls toward their minimum before they overflow.
    Vec2 preferred_size() const;
    // Call when what `_get_minimum_size` answers changed; the containers above re-layout.
    void update_minimum_size();

    int h_size_flags() const { return _h_flags; }
    int v_size_flags() const { return _v_flags; }
    void set_h_size_flags(int flags);
    void set_v_size_flags(int flags);
    float stretch_ratio() const { return _stretch_ratio; }
    void set_stretch_ratio(float ratio);

    // --- Anchors and offsets (for controls not placed by a container) ---
    float anchor(Side side) const { return _anchors[static_cast<int>(side)]; }
    float offset(Side side) const { return _offsets[static_cast<int>(side)]; }
    void set_anchor(Side side, float anchor);
    void set_offset(Side side, float offset);
    // Sets anchors and offsets for a preset, `margin` inside the parent's rectangle; offsets keep the
    // current minimum size for presets that do not stretch.
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);
    void set_anchors_preset(LayoutPreset preset);

    // --- Scale about a pivot (drawing and hit-testing, not layout) ---
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 scale);
    Vec2 pivot_offset() const { return _pivot; }
    void set_pivot_offset(Vec2 pivot);
    float rotation() const { return _rotation; }
    void set_rotation(float radians);
    Transform2D transform() const override;

    // Children are only hit (and, where the renderer clips, only drawn) inside this control's rectangle.
    bool clips_contents() const { return _clip_contents; }
    void set_clip_contents(bool clip) { _clip_contents = clip; }
    std::optional<Rect2> clip_rect() const override {
        return _clip_contents ? std::optional<Rect2>(Rect2({0, 0}, _size)) : std::nullopt;
    }

    // --- Input ---
    MouseFilter mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter filter) { _mouse_filter = filter; }
    CursorShape cursor_shape() const { return _cursor; }
    void set_cursor_shape(CursorShape cursor) { _cursor = cursor; }
    // Whether a point of the control's frame is on the control (its rectangle by default).
    virtual bool has_point(Vec2 local) const;
    // Marks the event being delivered to `_gui_input` as consumed.
    void accept_event();
    bool is_hovered() const;

    // --- Focus ---
    FocusMode focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode mode);
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    // --- Tooltip ---
    const std::string& tooltip_text() const { return _tooltip; }
    void set_tooltip_text(std::string text) { _tooltip = std::move(text); }

    // --- Layout direction ---
    LayoutDirection layout_direction() const { return _direction; }
    void set_layout_direction(LayoutDirection direction);
    // INHERITED follows the parent control (the active locale at the top); LOCALE follows the locale.
    bool is_layout_rtl() const;

    // --- Theme ---
    void set_theme(std::shared_ptr<const Theme> theme);
    const std::shared_ptr<const Theme>& theme() const { return _theme; }
    // The type name under which this control's items are looked up ("Button").
    virtual std::string_view theme_type() const { return "Control"; }
    void add_theme_color_override(std::string_view name, Color color);
    void add_theme_stylebox_override(std::string_view name, const StyleBox& box);
    void add_theme_font_size_override(std::string_view name, int size);
    void add_theme_font_weight_override(std::string_view name, int weight);
    void add_theme_constant_override(std::string_view name, int value);
    void remove_theme_overrides();
    // Look-ups: own overrides, then the nearest theme above, then the default theme. An empty `type`
    // means this control's own theme_type().
    Color theme_color(std::string_view name, std::string_view type = {}) const;
    StyleBox theme_stylebox(std::string_view name, std::string_view type = {}) const;
    bool has_theme_stylebox(std::string_view name, std::string_view type = {}) const;
    int theme_font_size(std::string_view name = "font_size", std::string_view type = {}) const;
    int theme_font_weight(std::string_view name = "font", std::string_view type = {}) const;
    int theme_constant(std::string_view name, std::string_view type = {}) const;

    // The nearest control above (through plain nodes), nullptr at the top.
    Control* parent_control() const;
    // Whether a parent container places this control.
    bool is_placed_by_container() const;

    // The text a player reads on this control (a label's text, a button's caption, a field's text), ""
    // when it shows none. What the control tree dump and the script driver match against; a control that
    // paints a text of its own answers it here.
    virtual std::string display_text() const { return {}; }

    // --- Signals ---
    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<InputEvent&> gui_input;

    // Grows whenever something that layout depends on changes (sizes asked for, anchors, flags, texts,
    // the tree's shape, visibility); the manager skips the layout pass while it stays the same.
    static uint64_t layout_generation();
    static void invalidate_layout();

    // Places this control and its descendants (the layout pass). `parent_rect` is the rectangle its
    // anchors refer to, in the parent's frame.
    void layout(const Rect2& parent_rect);
    // Puts this control at `rect` (parent's frame) whatever its anchors, and lays out its descendants:
    // for controls that place children of their own by hand.
    void place(const Rect2& rect);

protected:
    // What the content needs at least (text, children); the custom minimum size is applied on top.
    virtual Vec2 _get_minimum_size() const { return {}; }
    // The content's size with room to spare; the minimum's content unless the control can be cut.
    virtual Vec2 _get_preferred_size() const { return _get_minimum_size(); }
    // Input over this control or, for keys and text, while it has the focus. Positions are in the
    // control's own frame. Call accept_event() to consume.
    virtual void _gui_input(InputEvent& /*event*/) {}
    // A container places its children here; the default places them by their anchors.
    virtual void _layout_children();
    // The size changed (after `resized` is queued for emission).
    virtual void _resized() {}
    virtual void _focus_changed(bool /*focused*/) {}
    // The pointer press that this control took was taken over by a control above it (a scroll area
    // that saw a drag begin): forget the press without acting on it.
    virtual void _pointer_canceled() {}
    // Controls above the one under the pointer see each emulated mouse event first (in their own
    // frame) and may take the pointer over by answering true (scroll areas do on a drag).
    virtual bool _intercepts_pointer() const { return false; }
    virtual bool _pointer_preview(const InputEvent& /*local_event*/) { return false; }
    virtual void _hover_changed(bool /*hovered*/) {}
    void _notification(int what) override;

    // Places a child inside `rect` by its size flags (what containers call).
    void fit_child_in_rect(Control* child, const Rect2& rect) const;

private:
    friend class GuiManager;

    void apply_anchors(const Rect2& parent_rect);
    const Theme* nearest_theme() const;
    void refresh_parent_cache() const;

    Vec2 _position;
    Vec2 _size;
    Vec2 _custom_minimum_size;
    mutable Vec2 _cached_minimum;
    mutable bool _minimum_dirty = true;
    int _h_flags = SIZE_FILL;
    int _v_flags = SIZE_FILL;
    float _stretch_ratio = 1.0f;
    float _anchors[4] = {0, 0, 0, 0};
    float _offsets[4] = {0, 0, 0, 0};
    Vec2 _scale{1, 1};
    Vec2 _pivot;
    float _rotation = 0.0f;
    bool _clip_contents = false;
    MouseFilter _mouse_filter = MouseFilter::STOP;
    FocusMode _focus_mode = FocusMode::NONE;
    CursorShape _cursor = CursorShape::ARROW;
    LayoutDirection _direction = LayoutDirection::INHERITED;
    std::string _tooltip;
    std::shared_ptr<const Theme> _theme;
    std::unique_ptr<Theme> _overrides;
    // Valid while inside the tree (reset on entering and leaving it).
    mutable Control* _parent_control_cache = nullptr;
    mutable bool _placed_by_container_cache = false;
    mutable bool _parent_cache_valid = false;
};

}  // namespace khv::platform
