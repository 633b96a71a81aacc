/*
 * Gives controls their geometry, layout pass, focus and hover queries, and theme lookup. A pass
 * enters through layout() or place(), which set the control's rectangle from its anchors or from
 * the caller, then go down through _layout_children(). Minimum sizes run the other way, from the
 * contents up, and are read from a cache only during a pass. Setters of layout inputs such as
 * anchors and size flags raise a file-wide generation counter, and update_minimum_size() also
 * marks the ancestors stale. This shared state has no locking, so controls must be used from one
 * thread.
 */
#include "platform/ui/control.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas_layer.h"
#include "platform/text/translation_server.h"
#include "platform/ui/container.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {

namespace {

// Minimum sizes are cached for the length of one layout pass, in which nothing that they depend on
// changes; outside a pass they are computed fresh.
uint64_t g_layout_pass = 1;
// True while the outermost LayoutPassScope is alive; minimum_size() uses its cache only then.
bool g_in_layout = false;
// Counts changes to layout inputs. Raising it runs no layout by itself; a caller of
// layout_generation() has to compare values.
uint64_t g_layout_generation = 1;

// Marks a layout pass for as long as it lives. layout() and place() each open one and call each
// other down the tree, so only the outermost scope may end the pass; otherwise the first child to
// finish would turn the cache off for its siblings.
struct LayoutPassScope {
    LayoutPassScope() : outer(g_in_layout) {
        if (!outer) {
            ++g_layout_pass;
            g_in_layout = true;
        }
    }
    ~LayoutPassScope() {
        if (!outer) {
            g_in_layout = false;
            ++g_layout_pass;
        }
    }
    // Whether a pass was already running when this scope opened, in which case the scope changes
    // nothing.
    bool outer;
};

}  // namespace

Control::Control(std::string name) : CanvasItem(std::move(name)) {
    visibility_changed.connect(this, [this] {
        // Raised here as well because a control without a parent control has no
        // update_minimum_size() call to do it. The parent needs one since containers leave hidden
        // children out of their minimum size.
        ++g_layout_generation;
        if (Control* p = parent_control()) p->update_minimum_size();
    });
}

uint64_t Control::layout_generation() { return g_layout_generation; }
void Control::invalidate_layout() { ++g_layout_generation; }

Control::~Control() = default;

// Raises no generation and queues no redraw, so layout code can call it during a pass without
// asking for another.
void Control::set_position(Vec2 position) { _position = position; }

// Never goes below the minimum size: with a minimum of 80x30, a request for 50x40 gives 80x40. The
// comparison comes after this clamping, so repeating a request that is too small emits nothing.
void Control::set_size(Vec2 size) {
    const Vec2 min = minimum_size();
    const Vec2 s{std::max(size.x, min.x), std::max(size.y, min.y)};
    if (s == _size) return;
    _size = s;
    queue_redraw();
    _resized();
    resized.emit();
}

void Control::set_rect(const Rect2& rect) {
    // The position goes first, so that _resized() and `resized` handlers see the whole new
    // rectangle.
    set_position(rect.position);
    set_size(rect.size);
}

// Returns the upright box around the four transformed corners, so a 100x20 control turned a
// quarter gives a box 20 wide and 100 high.
Rect2 Control::global_rect() const {
    const Transform2D t = global_transform();
    Rect2 r(t.xform({0, 0}), {});
    r = r.expanded_to(t.xform({_size.x, 0}));
    r = r.expanded_to(t.xform(_size));
    r = r.expanded_to(t.xform({0, _size.y}));
    return r;
}

void Control::set_custom_minimum_size(Vec2 size) {
    if (size == _custom_minimum_size) return;
    _custom_minimum_size = size;
    update_minimum_size();
}

Vec2 Control::preferred_size() const {
    const Vec2 m = minimum_size();
    const Vec2 content = _get_preferred_size();
    return {std::max(m.x, content.x), std::max(m.y, content.y)};
}

Vec2 Control::minimum_size() const {
    // The stored value outlives the pass, and a later pass uses it again unless `_minimum_dirty`
    // was set. Whatever a _get_minimum_size() override reads must therefore call
    // update_minimum_size() when it changes. A negative x counts as not filled.
    if (g_in_layout && !_minimum_dirty && _cached_minimum.x >= 0) return _cached_minimum;
    const Vec2 content = _get_minimum_size();
    const Vec2 m{std::max(content.x, _custom_minimum_size.x), std::max(content.y, _custom_minimum_size.y)};
    // Outside a pass nothing is stored and the dirty flag stays, so the next pass still computes
    // its own value.
    if (g_in_layout) {
        _cached_minimum = m;
        _minimum_dirty = false;
    }
    return m;
}

void Control::update_minimum_size() {
    ++g_layout_generation;
    _minimum_dirty = true;
    // Ancestors build their minimum from their children's, so each cached value on the way up is
    // stale too. The walk ends where parent_control() finds none, and only this control emits the
    // signal.
    for (Control* c = parent_control(); c != nullptr; c = c->parent_control()) c->_minimum_dirty = true;
    minimum_size_changed.emit();
}

void Control::set_h_size_flags(int flags) {
    _h_flags = flags;
    ++g_layout_generation;
    // The flags leave this control's own minimum alone; it is the parent's arrangement that may
    // change.
    if (Control* p = parent_control()) p->update_minimum_size();
}

void Control::set_v_size_flags(int flags) {
    _v_flags = flags;
    ++g_layout_generation;
    if (Control* p = parent_control()) p->update_minimum_size();
}

void Control::set_stretch_ratio(float ratio) {
    // A negative ratio becomes 0. Unlike the size flags, the ratio marks no minimum size stale.
    _stretch_ratio = std::max(0.0f, ratio);
    ++g_layout_generation;
}

void Control::set_anchor(Side side, float anchor) {
    // The enum value is the array index, so Side must number left, top, right and bottom from 0 to
    // 3, the order in which apply_anchors() reads them.
    _anchors[static_cast<int>(side)] = anchor;
    ++g_layout_generation;
}

void Control::set_offset(Side side, float offset) {
    _offsets[static_cast<int>(side)] = offset;
    ++g_layout_generation;
}

// Sets only the anchors, as fractions of the parent's rectangle, and leaves the offsets alone.
// Equal anchors on an axis pin the control to one line; 0 and 1 stretch it across the parent.
void Control::set_anchors_preset(LayoutPreset preset) {
    float l = 0, t = 0, r = 0, b = 0;
    switch (preset) {
        case LayoutPreset::TOP_LEFT:
            break;
        case LayoutPreset::TOP_RIGHT:
            l = r = 1;
            break;
        case LayoutPreset::BOTTOM_LEFT:
            t = b = 1;
            break;
        case LayoutPreset::BOTTOM_RIGHT:
            l = r = t = b = 1;
            break;
        case LayoutPreset::CENTER:
            l = r = t = b = 0.5f;
            break;
        case LayoutPreset::TOP_WIDE:
            r = 1;
            break;
        case LayoutPreset::BOTTOM_WIDE:
            t = b = r = 1;
            break;
        case LayoutPreset::LEFT_WIDE:
            b = 1;
            break;
        case LayoutPreset::RIGHT_WIDE:
            l = r = b = 1;
            break;
        case LayoutPreset::FULL_RECT:
            r = b = 1;
            break;
    }
    _anchors[0] = l;
    _anchors[1] = t;
    _anchors[2] = r;
    _anchors[3] = b;
    ++g_layout_generation;
}

// Picks offsets that keep the control's size, or its minimum if larger, on the axes that aren't
// stretched. BOTTOM_RIGHT with margin 10 and size 100x40 gives offsets -110, -50, -10, -10, so in
// an 800x600 parent it spans (690, 550) to (790, 590). The size is read now, so later changes
// don't alter the offsets.
void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    set_anchors_preset(preset);
    const Vec2 m = minimum_size();
    const Vec2 s{std::max(m.x, _size.x), std::max(m.y, _size.y)};
    float l = margin, t = margin, r = -margin, b = -margin;
    switch (preset) {
        case LayoutPreset::TOP_LEFT:
            r = l + s.x;
            b = t + s.y;
            break;
        case LayoutPreset::TOP_RIGHT:
            l = r - s.x;
            b = t + s.y;
            break;
        case LayoutPreset::BOTTOM_LEFT:
            r = l + s.x;
            t = b - s.y;
            break;
        case LayoutPreset::BOTTOM_RIGHT:
            l = r - s.x;
            t = b - s.y;
            break;
        // The margin has no effect here: the offsets are half the size on either side of the
        // parent's centre.
        case LayoutPreset::CENTER:
            l = -s.x / 2;
            r = s.x / 2;
            t = -s.y / 2;
            b = s.y / 2;
            break;
        case LayoutPreset::TOP_WIDE:
            b = t + s.y;
            break;
        case LayoutPreset::BOTTOM_WIDE:
            t = b - s.y;
            break;
        case LayoutPreset::LEFT_WIDE:
            r = l + s.x;
            break;
        case LayoutPreset::RIGHT_WIDE:
            l = r - s.x;
            break;
        case LayoutPreset::FULL_RECT:
            break;
    }
    _offsets[0] = l;
    _offsets[1] = t;
    _offsets[2] = r;
    _offsets[3] = b;
    ++g_layout_generation;
}

// Scale, pivot and rotation feed transform() only; they raise no layout generation, so the control
// keeps its place in the layout.
void Control::set_scale(Vec2 scale) { _scale = scale; }
void Control::set_pivot_offset(Vec2 pivot) { _pivot = pivot; }
void Control::set_rotation(float radians) { _rotation = radians; }

// Plain nodes between two controls are skipped in the search, but the container flag looks at the
// direct parent alone. A control below a plain node inside a container thus has that container as
// its parent control, yet is positioned by its own anchors.
void Control::refresh_parent_cache() const {
    _parent_control_cache = nullptr;
    for (Node* p = parent(); p != nullptr; p = p->parent()) {
        if (auto* c = dynamic_cast<Control*>(p)) {
            _parent_control_cache = c;
            break;
        }
        // A canvas item of another kind (a Node2D) or a canvas layer starts a new frame of reference.
        if (dynamic_cast<CanvasItem*>(p) != nullptr || dynamic_cast<CanvasLayer*>(p) != nullptr) break;
    }
    _placed_by_container_cache = dynamic_cast<Container*>(parent()) != nullptr;
    // Outside a tree the result isn't kept, because the notifications that reset the cache come
    // with entering and leaving one.
    _parent_cache_valid = is_inside_tree();
}

Transform2D Control::transform() const {
    if (_scale == Vec2{1, 1} && _rotation == 0.0f) return Transform2D::translation(_position);
    // Scale and turn about the pivot, then move.
    return Transform2D::translation(_position + _pivot) * Transform2D::from_parts({}, _rotation, _scale) *
           Transform2D::translation(-_pivot);
}

bool Control::has_point(Vec2 local) const { return Rect2({0, 0}, _size).has_point(local); }

void Control::accept_event() {
    if (SceneTree* t = tree()) GuiManager::of(*t).accept_event();
}

bool Control::is_hovered() const {
    SceneTree* t = tree();
    return t != nullptr && GuiManager::of(*t).hovered() == this;
}

void Control::set_focus_mode(FocusMode mode) {
    _focus_mode = mode;
    // A control that can't take focus mustn't keep it.
    if (mode == FocusMode::NONE && has_focus()) release_focus();
}

void Control::grab_focus() {
    if (SceneTree* t = tree(); t != nullptr && _focus_mode != FocusMode::NONE)
        GuiManager::of(*t).set_focus(this);
}

void Control::release_focus() {
    // Without the has_focus() check this would take the focus away from another control.
    if (SceneTree* t = tree(); t != nullptr && has_focus()) GuiManager::of(*t).set_focus(nullptr);
}

bool Control::has_focus() const {
    SceneTree* t = tree();
    return t != nullptr && GuiManager::of(*t).focused() == this;
}

void Control::set_layout_direction(LayoutDirection direction) {
    if (_direction == direction) return;
    _direction = direction;
    // Goes to the whole subtree, since descendants with an inherited direction change along with
    // this control.
    propagate_notification(NOTIFICATION_LAYOUT_DIRECTION_CHANGED);
}

bool Control::is_layout_rtl() const {
    switch (_direction) {
        case LayoutDirection::LTR:
            return false;
        case LayoutDirection::RTL:
            return true;
        case LayoutDirection::LOCALE:
            return TranslationServer::singleton().is_layout_rtl();
        case LayoutDirection::INHERITED:
            break;
    }
    // An inherited direction climbs the parent controls until one sets its own; without a parent
    // control the locale decides.
    if (const Control* p = parent_control()) return p->is_layout_rtl();
    return TranslationServer::singleton().is_layout_rtl();
}

void Control::set_theme(std::shared_ptr<const Theme> theme) {
    _theme = std::move(theme);
    // Descendants may resolve their looks through this theme, so each has to measure and draw
    // itself again.
    propagate_notification(NOTIFICATION_THEME_CHANGED);
}

// An override set again to the value it has changes nothing: no redraw, no new layout. Controls set
// their children's looks on every layout pass.
void Control::add_theme_color_override(std::string_view name, Color color) {
    if (!_overrides) _overrides = std::make_unique<Theme>();
    if (_overrides->color("", name) == color) return;
    _overrides->set_color("", name, color);
    // A colour affects no size, so unlike the other overrides this one leaves the minimum size
    // alone.
    queue_redraw();
}
void Control::add_theme_stylebox_override(std::string_view name, const StyleBox& box) {
    if (!_overrides) _overrides = std::make_unique<Theme>();
    if (const StyleBox* current = _overrides->stylebox("", name); current != nullptr && *current == box)
        return;
    _overrides->set_stylebox("", name, box);
    queue_redraw();
    update_minimum_size();
}
void Control::add_theme_font_size_override(std::string_view name, int size) {
    if (!_overrides) _overrides = std::make_unique<Theme>();
    if (_overrides->font_size("", name) == size) return;
    _overrides->set_font_size("", name, size);
    queue_redraw();
    update_minimum_size();
}
void Control::add_theme_font_weight_override(std::string_view name, int weight) {
    if (!_overrides) _overrides = std::make_unique<Theme>();
    if (_overrides->font_weight("", name) == weight) return;
    _overrides->set_font_weight("", name, weight);
    queue_redraw();
    update_minimum_size();
}
void Control::add_theme_constant_override(std::string_view name, int value) {
    if (!_overrides) _overrides = std::make_unique<Theme>();
    if (_overrides->constant("", name) == value) return;
    _overrides->set_constant("", name, value);
    queue_redraw();
    update_minimum_size();
}
void Control::remove_theme_overrides() {
    _overrides.reset();
    queue_redraw();
    update_minimum_size();
}

// Starts at the control itself and stops at the first theme. An entry missing there isn't looked
// for in themes further up; the lookups below go straight to the default theme.
const Theme* Control::nearest_theme() const {
    for (const Control* c = this; c != nullptr; c = c->parent_control())
        if (c->_theme) return c->_theme.get();
    return nullptr;
}

// The control's own overrides win, then the nearest theme, then the default theme, and opaque
// black is the last resort. The other lookups keep the same order and differ in their fallback.
Color Control::theme_color(std::string_view name, std::string_view type) const {
    if (type.empty()) type = theme_type();
    if (_overrides)
        if (auto c = _overrides->color("", name)) return *c;
    if (const Theme* t = nearest_theme())
        if (auto c = t->color(type, name)) return *c;
    if (auto c = Theme::default_theme()->color(type, name)) return *c;
    return Color{0, 0, 0, 1};
}

StyleBox Control::theme_stylebox(std::string_view name, std::string_view type) const {
    if (type.empty()) type = theme_type();
    if (_overrides)
        if (const StyleBox* b = _overrides->stylebox("", name)) return *b;
    if (const Theme* t = nearest_theme())
        if (const StyleBox* b = t->stylebox(type, name)) return *b;
    if (const StyleBox* b = Theme::default_theme()->stylebox(type, name)) return *b;
    // A style box found nowhere becomes one with no fill, so callers can draw the result without a
    // check; has_theme_stylebox() tells the two cases apart.
    StyleBox empty;
    empty.draw_center = false;
    empty.bg_color = Color{0, 0, 0, 0};
    return empty;
}

bool Control::has_theme_stylebox(std::string_view name, std::string_view type) const {
    if (type.empty()) type = theme_type();
    if (_overrides && _overrides->stylebox("", name)) return true;
    if (const Theme* t = nearest_theme(); t && t->stylebox(type, name)) return true;
    return Theme::default_theme()->stylebox(type, name) != nullptr;
}

int Control::theme_font_size(std::string_view name, std::string_view type) const {
    if (type.empty()) type = theme_type();
    if (_overrides)
        if (auto v = _overrides->font_size("", name)) return *v;
    const Theme* t = nearest_theme();
    if (t)
        if (auto v = t->font_size(type, name)) return *v;
    if (auto v = Theme::default_theme()->font_size(type, name)) return *v;
    // The general default size comes last, after the default theme's entry for this type, and is
    // taken from the nearest theme if there is one.
    return t ? t->default_font_size() : Theme::default_theme()->default_font_size();
}

int Control::theme_font_weight(std::string_view name, std::string_view type) const {
    if (type.empty()) type = theme_type();
    if (_overrides)
        if (auto v = _overrides->font_weight("", name)) return *v;
    const Theme* t = nearest_theme();
    if (t)
        if (auto v = t->font_weight(type, name)) return *v;
    if (auto v = Theme::default_theme()->font_weight(type, name)) return *v;
    return t ? t->default_font_weight() : Theme::default_theme()->default_font_weight();
}

int Control::theme_constant(std::string_view name, std::string_view type) const {
    if (type.empty()) type = theme_type();
    if (_overrides)
        if (auto v = _overrides->constant("", name)) return *v;
    if (const Theme* t = nearest_theme())
        if (auto v = t->constant(type, name)) return *v;
    // A missing constant reads as 0, the same as one set to 0.
    return Theme::default_theme()->constant(type, name).value_or(0);
}

Control* Control::parent_control() const {
    if (!_parent_cache_valid) refresh_parent_cache();
    return _parent_control_cache;
}

bool Control::is_placed_by_container() const {
    if (!_parent_cache_valid) refresh_parent_cache();
    return _placed_by_container_cache;
}

void Control::layout(const Rect2& parent_rect) {
    LayoutPassScope scope;
    // A container's child keeps the rectangle that the container gave it; anchors count only for
    // other controls.
    if (!is_placed_by_container()) apply_anchors(parent_rect);
    _layout_children();
}

// Sets the rectangle directly, ignoring anchors, then lays out the contents. The scope opens first
// so that the minimum size asked for by set_size() is cached too.
void Control::place(const Rect2& rect) {
    LayoutPassScope scope;
    set_rect(rect);
    _layout_children();
}

void Control::apply_anchors(const Rect2& parent_rect) {
    const float l = parent_rect.position.x + parent_rect.size.x * _anchors[0] + _offsets[0];
    const float t = parent_rect.position.y + parent_rect.size.y * _anchors[1] + _offsets[1];
    const float r = parent_rect.position.x + parent_rect.size.x * _anchors[2] + _offsets[2];
    const float b = parent_rect.position.y + parent_rect.size.y * _anchors[3] + _offsets[3];
    const Vec2 min = minimum_size();
    Vec2 pos{l, t};
    Vec2 size{r - l, b - t};
    // Grow from the anchored side: a control anchored to the right or centred grows leftward or both ways.
    if (size.x < min.x) {
        // With both anchors at 1, edges at 140 and 190 and a minimum of 80, the missing 30 moves
        // the left edge to 110 and the right stays at 190. Centred, it moves by 15. Anchored at 0
        // or stretched, the position stays and the control grows rightward.
        const float grow = min.x - size.x;
        if (_anchors[0] == _anchors[2] && _anchors[0] >= 1.0f)
            pos.x -= grow;
        else if (_anchors[0] == _anchors[2] && _anchors[0] > 0.0f)
            pos.x -= grow / 2;
        size.x = min.x;
    }
    if (size.y < min.y) {
        const float grow = min.y - size.y;
        if (_anchors[1] == _anchors[3] && _anchors[1] >= 1.0f)
            pos.y -= grow;
        else if (_anchors[1] == _anchors[3] && _anchors[1] > 0.0f)
            pos.y -= grow / 2;
        size.y = min.y;
    }
    set_position(pos);
    set_size(size);
}

void Control::_layout_children() {
    // Children are positioned relative to this control, so the rectangle they anchor to starts at
    // zero.
    const Rect2 own({0, 0}, _size);
    for (Node* n : children()) {
        auto* c = dynamic_cast<Control*>(n);
        if (c != nullptr && c->is_visible()) c->layout(own);
    }
}

// Without SIZE_FILL the child gets its minimum size: in a rectangle at x 10 and 100 wide, a 40
// wide child lands at 70 for the end, 40 for the centre and 10 with neither flag. Only the child's
// rectangle is set, so its own contents still need laying out afterwards, as
// layout_placed_children() does.
void Control::fit_child_in_rect(Control* child, const Rect2& rect) const {
    const Vec2 min = child->minimum_size();
    Vec2 pos = rect.position;
    Vec2 size = rect.size;
    const int h = child->h_size_flags(), v = child->v_size_flags();
    if (!(h & SIZE_FILL)) {
        size.x = min.x;
        if (h & SIZE_SHRINK_END)
            pos.x += rect.size.x - min.x;
        else if (h & SIZE_SHRINK_CENTER)
            pos.x += std::floor((rect.size.x - min.x) / 2);
    }
    if (!(v & SIZE_FILL)) {
        size.y = min.y;
        if (v & SIZE_SHRINK_END)
            pos.y += rect.size.y - min.y;
        else if (v & SIZE_SHRINK_CENTER)
            pos.y += std::floor((rect.size.y - min.y) / 2);
    }
    child->set_position(pos);
    child->set_size(size);
}

void Control::_notification(int what) {
    switch (what) {
        case NOTIFICATION_ENTER_TREE:
            // The tree's controls need their manager (layout, input) as soon as the first one arrives.
            if (SceneTree* t = tree()) GuiManager::of(*t);
            [[fallthrough]];
        case NOTIFICATION_EXIT_TREE:
            // The parent may have changed: look it up again (the cache stays off outside a tree).
            _parent_cache_valid = false;
            ++g_layout_generation;
            // The parent gains or loses a child here, so its minimum size may change.
            if (Control* p = parent_control()) p->update_minimum_size();
            // The lookup above may have filled the cache again while the control still counted as
            // inside the tree, and that pointer must not outlive the exit.
            if (what == NOTIFICATION_EXIT_TREE) _parent_cache_valid = false;
            break;
        case NOTIFICATION_CHILD_ORDER_CHANGED:
            ++g_layout_generation;
            break;
        case NOTIFICATION_THEME_CHANGED:
        case NOTIFICATION_TRANSLATION_CHANGED:
        case NOTIFICATION_LAYOUT_DIRECTION_CHANGED:
            // Fonts, margins, texts or sides may differ now, so both the size and the picture are
            // out of date.
            update_minimum_size();
            queue_redraw();
            break;
        default:
            break;
    }
}

}  // namespace khv::platform
