/*
 * Runs layout, focus, hover, pointer capture, modal windows and tooltips for the controls of one
 * scene tree. Input enters through handle_input, which brings the layout up to date, picks a
 * target by hit-testing, capture or focus, and hands it to deliver, which climbs the parents until
 * a control takes the event. Its answer tells the tree whether the event was used. Controls are
 * remembered through weak references, since handlers may free them at any moment, and are
 * forgotten when they leave the tree. The frame step and the drawing step also ask for layout,
 * which costs little while nothing has changed.
 */
#include "platform/ui/gui_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/viewport.h"
#include "platform/text/translation_server.h"
#include "platform/ui/container.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace khv::platform {

namespace {

// One manager per tree, keyed by the instance id of the tree's root.
std::map<ObjectId, std::unique_ptr<GuiManager>>& managers() {
    static std::map<ObjectId, std::unique_ptr<GuiManager>> all;
    return all;
}

// A control and where it stands in drawing order.
struct Ranked {
    Control* control;
    int layer;
    int z;
    size_t order;
};

// Walks parents before children, so a higher order number means drawn later within the same layer
// and z. A nested canvas layer replaces the layer number it inherits instead of adding to it, and
// a hidden item or layer takes its whole branch out.
void collect_controls(Node* node, int layer, size_t& order, std::vector<Ranked>& out) {
    if (auto* l = dynamic_cast<CanvasLayer*>(node)) {
        if (!l->is_visible()) return;
        layer = l->layer();
    }
    if (auto* item = dynamic_cast<CanvasItem*>(node)) {
        if (!item->is_visible()) return;
        if (auto* c = dynamic_cast<Control*>(node))
            out.push_back({c, layer, c->effective_z_index(), order++});
    }
    for (Node* child : node->children()) collect_controls(child, layer, order, out);
}

// Event positions are in view units; controls get them in their own frame.
std::unique_ptr<InputEvent> localized(const InputEvent& event, const Control& control) {
    // Each receiver gets its own copy, so the original keeps its view coordinates for the next
    // control. Positions go through the full inverse transform, movements only through its basis,
    // because a shift of origin must not change a distance. For a control drawn at (100, 50) at
    // scale 2, the point (120, 70) becomes (10, 10) and a movement of (4, 0) becomes (2, 0).
    std::unique_ptr<InputEvent> copy = event.clone();
    const Transform2D to_local = control.global_transform_with_canvas().affine_inverse();
    if (auto* m = dynamic_cast<InputEventMouse*>(copy.get())) {
        m->position = to_local.xform(m->position);
        if (auto* motion = dynamic_cast<InputEventMouseMotion*>(m))
            motion->relative = to_local.basis_xform(motion->relative);
    } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(copy.get())) {
        t->position = to_local.xform(t->position);
    } else if (auto* d = dynamic_cast<InputEventScreenDrag*>(copy.get())) {
        d->position = to_local.xform(d->position);
        d->relative = to_local.basis_xform(d->relative);
    }
    return copy;
}

// The canvas layers under `node`, outermost only: the layout walk goes on from them.
void push_nested_layers(const Node* node, std::vector<Node*>& stack) {
    // Children are pushed last to first so that the stack gives them back in tree order.
    for (auto it = node->children().rbegin(); it != node->children().rend(); ++it) {
        if (dynamic_cast<CanvasLayer*>(*it) != nullptr)
            stack.push_back(*it);
        else
            push_nested_layers(*it, stack);
    }
}

bool visible_for_input(const Control* c) {
    if (!c->is_visible_in_tree()) return false;
    // Fully transparent controls still take input, like any drawn control; only hidden ones do not.
    return true;
}

}  // namespace

// Finds the tree's manager or makes it on first use. Managers whose root no longer exists are
// dropped only when a new one is made, so a plain look-up never destroys one.
GuiManager& GuiManager::of(SceneTree& tree) {
    auto& all = managers();
    const ObjectId key = tree.root()->instance_id();
    if (auto it = all.find(key); it != all.end()) return *it->second;
    std::erase_if(all, [](const auto& entry) { return Object::from_id(entry.first) == nullptr; });
    auto [it, inserted] = all.emplace(key, std::make_unique<GuiManager>(tree));
    return *it->second;
}

GuiManager::GuiManager(SceneTree& tree) : _tree(tree) {
    // Until other functions are set, the clipboard is a string in memory. Both functions share its
    // ownership, so it lives as long as either of them.
    auto clipboard = std::make_shared<std::string>();
    set_clipboard = [clipboard](const std::string& text) { *clipboard = text; };
    get_clipboard = [clipboard] { return *clipboard; };
    _tree.set_gui_input_handler([this](InputEvent& e) { return handle_input(e); });
    _tree.process_frame_done.connect(this, [this](double delta) { on_frame(delta); });
    // Changes made after the frame step are still laid out before they are drawn.
    _tree.about_to_draw.connect(this, [this] { update_layout(); });
    _tree.node_removed.connect(this, [this](Node* n) { on_node_removed(n); });
    Viewport::of(_tree).size_changed.connect(this, [this] { force_layout(); });
}

GuiManager::~GuiManager() = default;

namespace {

// The view in the frame of the canvas layer that holds a top-level control: a layer drawn larger (a
// screen's finger-sized form on a small touch screen) lays its controls out in the room it shows, so a
// full-screen dialog under it covers the screen and no more.
Rect2 view_in_layer(const Control& control, const Rect2& view) {
    // Only the first canvas item or canvas layer above the control decides. The view is mapped
    // back through the layer's offset and scale: a view of 800 by 600 at the origin, in a layer at
    // scale 2 with offset (100, 0), becomes 400 by 300 at (-50, 0). The check for positive scales
    // also keeps the division defined.
    for (const Node* p = control.parent(); p != nullptr; p = p->parent()) {
        if (dynamic_cast<const CanvasItem*>(p) != nullptr) return view;
        if (const auto* layer = dynamic_cast<const CanvasLayer*>(p)) {
            const Vec2 s = layer->scale();
            if (layer->rotation() != 0.0f || s.x <= 0.0f || s.y <= 0.0f || s == Vec2{1, 1}) return view;
            return Rect2(
                {(view.position.x - layer->offset().x) / s.x, (view.position.y - layer->offset().y) / s.y},
                {view.size.x / s.x, view.size.y / s.y});
        }
    }
    return view;
}

}  // namespace

// Finds the top-level controls and lets each place its own subtree, unless nothing that layout
// depends on has changed since the last run. Calling it often is therefore cheap, and code that
// reads rectangles can call it first.
void GuiManager::update_layout() {
    // The reading direction comes from the locale, which may change under the controls.
    const bool rtl = TranslationServer::singleton().is_layout_rtl();
    if (rtl != _laid_out_rtl) {
        _laid_out_rtl = rtl;
        // A new locale need not touch any control, so the remembered generation is cleared to keep
        // the old layout from passing as current.
        _laid_out_generation = 0;
    }
    if (_laid_out_generation == Control::layout_generation()) return;
    const Rect2 view = Viewport::of(_tree).visible_rect();
    // Top-level controls: those without a control above them.
    std::vector<Control*> tops;
    std::vector<Node*> stack{_tree.root()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* c = dynamic_cast<Control*>(n)) {
            if (c->parent_control() == nullptr && !c->is_placed_by_container()) {
                tops.push_back(c);
                // Its subtree is laid out through it, except for canvas layers inside it (a control's
                // own dialog or pop-up), whose controls start afresh in the view.
                push_nested_layers(c, stack);
                continue;
            }
        }
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(*it);
    }
    // Wrapped texts learn their width in one pass and ask for their height in the next: repeat while
    // a pass changed what the controls ask for (a few passes at most).
    for (int pass = 0; pass < 4; ++pass) {
        // layout itself may raise the generation, which is how a pass shows that sizes have not
        // settled. After the fourth pass the result is accepted as it stands.
        const uint64_t before = Control::layout_generation();
        for (Control* c : tops)
            if (c->is_visible()) c->layout(view_in_layer(*c, view));
        if (Control::layout_generation() == before) break;
    }
    // The generation is read again after the passes. Storing the value from before them would make
    // the changes caused by layout itself start another layout on the next call.
    _laid_out_generation = Control::layout_generation();
}

void GuiManager::on_frame(double delta) {
    update_layout();
    update_tooltip(delta);
    repeat_pad(delta);
}

void GuiManager::on_node_removed(Node* node) {
    // Forget controls that leave the tree (or whose ancestor does).
    auto gone = [node](const WeakRef<Control>& ref) {
        Control* c = ref.get();
        return c != nullptr && (c == node || node->is_ancestor_of(c));
    };
    // The references are dropped silently: a control that leaves the tree gets no _focus_changed
    // or _hover_changed call from here, and focus_exited and mouse_exited are not emitted.
    if (gone(_focused)) _focused.reset();
    if (gone(_hovered)) _hovered.reset();
    if (gone(_pressed)) _pressed.reset();
    if (gone(_tooltip_owner)) hide_tooltip();
    std::erase_if(_modals, [&](const Modal& m) { return !m.window || gone(m.window); });
    std::erase_if(_touches, [&](const auto& entry) { return !entry.second || gone(entry.second); });
}

Control* GuiManager::focused() const { return _focused.get(); }
Control* GuiManager::hovered() const { return _hovered.get(); }
Control* GuiManager::pressed_control() const { return _pressed.get(); }

// Moves the focus, or clears it for nullptr. The new holder is stored before anyone is told, so
// handlers already see it, and the old control hears of the change before the new one. Setting the
// focus where it already is emits nothing, though from_keyboard still turns the visible focus on.
void GuiManager::set_focus(Control* control, bool from_keyboard) {
    if (from_keyboard) _focus_visible = true;
    Control* old = _focused.get();
    if (old == control) return;
    _focused = WeakRef<Control>(control);
    if (old != nullptr) {
        old->_focus_changed(false);
        old->queue_redraw();
        old->focus_exited.emit();
    }
    if (control != nullptr) {
        control->_focus_changed(true);
        control->queue_redraw();
        control->focus_entered.emit();
        // A focus moved by the keys or a pad may land on a control scrolled out of sight: the scroll
        // areas around it scroll just enough to show it (a click lands on what is already in sight).
        if (_focus_visible) reveal(control);
    }
}

// Works outward from the innermost scroll area, carrying the control's rectangle in canvas
// coordinates.
void GuiManager::reveal(Control* control) {
    Rect2 rect = control->global_rect();
    for (Control* a = control->parent_control(); a != nullptr; a = a->parent_control()) {
        auto* scroll = dynamic_cast<ScrollContainer*>(a);
        if (scroll == nullptr) continue;
        // The content stands at -scroll in the area: its frame is the area's, moved down by the scroll.
        const Vec2 origin = scroll->global_rect().position;
        const float before = scroll->scroll();
        // The area wants a rectangle in its content's frame. With the area at y 100, scrolled by
        // 50, a control at y 400 stands at 400 - 100 + 50 = 350 in the content.
        scroll->ensure_visible(
            {{rect.position.x - origin.x, rect.position.y - origin.y + before}, rect.size});
        // The rectangle follows the content by hand: if the scroll went from 50 to 200, the
        // control moved from y 400 to 250.
        rect.position.y += before - scroll->scroll();
        // Outer areas show the part of the rectangle this one lets through.
        const Rect2 shown = scroll->global_rect();
        const float top = std::max(rect.position.y, shown.position.y);
        const float bottom = std::min(rect.position.y + rect.size.y, shown.position.y + shown.size.y);
        rect = {{rect.position.x, top}, {rect.size.x, std::max(0.0f, bottom - top)}};
    }
}

// Lists what the keys can reach, in tree order rather than by layer. Controls that take the focus
// only by click are left out, and so is whatever lies outside the top modal window.
std::vector<Control*> GuiManager::focusable_controls() const {
    std::vector<Ranked> ranked;
    size_t order = 0;
    collect_controls(_tree.root(), 0, order, ranked);
    std::vector<Control*> result;
    for (const Ranked& r : ranked) {
        Control* c = r.control;
        if (c->focus_mode() == FocusMode::ALL && visible_for_input(c) && in_modal_scope(c))
            result.push_back(c);
    }
    return result;
}

void GuiManager::focus_next(bool backward) {
    const std::vector<Control*> list = focusable_controls();
    if (list.empty()) return;
    Control* current = _focused.get();
    auto it = std::find(list.begin(), list.end(), current);
    size_t index;
    // The current control may be missing from the list, for instance when nothing has the focus or
    // the holder is focusable only by click. The walk then starts at the end it would have come
    // from.
    if (it == list.end()) {
        index = backward ? list.size() - 1 : 0;
    } else {
        const size_t at = static_cast<size_t>(it - list.begin());
        // Going back adds size - 1 instead of subtracting 1, which would wrap below zero in an
        // unsigned type: with three controls, from 0 back gives (0 + 2) % 3 = 2.
        index = backward ? (at + list.size() - 1) % list.size() : (at + 1) % list.size();
    }
    // This has to be set before set_focus, which scrolls the control into sight only while the
    // focus is visible.
    _focus_visible = true;
    set_focus(list[index]);
}

// Moves the focus to the best control lying in the given direction, comparing centres. The
// direction should have length 1, so that the distances along and across it are in canvas units.
// When nothing lies that way, the focus stays where it is.
void GuiManager::focus_toward(Vec2 direction) {
    Control* current = _focused.get();
    const std::vector<Control*> list = focusable_controls();
    if (current == nullptr) {
        if (!list.empty()) {
            _focus_visible = true;
            set_focus(list.front());
        }
        return;
    }
    const Rect2 from = current->global_rect();
    const Vec2 origin = from.center();
    Control* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Control* c : list) {
        if (c == current || c->canvas_layer() != current->canvas_layer()) continue;
        const Vec2 d = c->global_rect().center() - origin;
        const float along = d.dot(direction);
        // Leaves out controls behind the current one and those level with it.
        if (along <= 1.0f) continue;
        // Prefer what lies straight ahead: sideways distance weighs more than distance along.
        const float across = std::abs(d.cross(direction));
        // Going right, a control 100 straight ahead scores 100, while one 60 ahead and 30 to the
        // side scores 60 + 2 * 30 = 120, so the farther one wins.
        const float score = along + across * 2.0f;
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    if (best != nullptr) {
        _focus_visible = true;
        set_focus(best);
    }
}

// While a modal window is visible, only that window and its descendants take part in pointer input
// and in moving the focus. Without one, all controls are in scope.
bool GuiManager::in_modal_scope(const Control* control) const {
    const Control* top = top_modal();
    return top == nullptr || top == control || top->is_ancestor_of(control);
}

// Finds the topmost control under a point of the view. Candidates are tried from front to back,
// each in its own frame, so scale and rotation are taken into account. Controls that ignore the
// mouse are passed over, but their children are candidates of their own.
Control* GuiManager::control_at(Vec2 view_position) const {
    std::vector<Ranked> ranked;
    size_t order = 0;
    collect_controls(_tree.root(), 0, order, ranked);
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.z != b.z) return a.z > b.z;
        return a.order > b.order;
    });
    for (const Ranked& r : ranked) {
        Control* c = r.control;
        if (c->mouse_filter() == MouseFilter::IGNORE || !in_modal_scope(c)) continue;
        const Vec2 local = c->global_transform_with_canvas().affine_inverse().xform(view_position);
        if (!c->has_point(local)) continue;
        // Clipping ancestors hide what lies outside them.
        bool clipped = false;
        for (Control* p = c->parent_control(); p != nullptr && !clipped; p = p->parent_control()) {
            if (!p->clips_contents()) continue;
            const Vec2 pl = p->global_transform_with_canvas().affine_inverse().xform(view_position);
            clipped = !p->has_point(pl);
        }
        if (!clipped) return c;
    }
    return nullptr;
}

void GuiManager::push_modal(Control* window, bool close_on_outside_press) {
    // Removing first keeps one entry per window and moves a window that is pushed again to the
    // top. It also clears out entries whose window has died.
    remove_modal(window);
    _modals.push_back({WeakRef<Control>(window), close_on_outside_press});
}

void GuiManager::remove_modal(Control* window) {
    std::erase_if(_modals, [window](const Modal& m) { return !m.window || m.window.get() == window; });
}

std::vector<Control*> GuiManager::open_modals() const {
    std::vector<Control*> open;
    for (const Modal& m : _modals)
        if (Control* c = m.window.get(); c != nullptr && c->is_visible_in_tree()) open.push_back(c);
    return open;
}

Control* GuiManager::top_modal() const {
    // The newest visible window wins. A hidden one keeps its place in the list but blocks nothing.
    for (auto it = _modals.rbegin(); it != _modals.rend(); ++it) {
        Control* c = it->window.get();
        if (c != nullptr && c->is_visible_in_tree()) return c;
    }
    return nullptr;
}

CursorShape GuiManager::cursor_shape() const {
    const Control* c = _hovered.get();
    return c != nullptr ? c->cursor_shape() : CursorShape::ARROW;
}

// Moves the hover, with the new control stored before the callbacks run, as set_focus does. The
// tooltip delay starts again for each newly hovered control.
void GuiManager::set_hovered(Control* control) {
    Control* old = _hovered.get();
    if (old == control) return;
    _hovered = WeakRef<Control>(control);
    _hover_time = 0.0;
    hide_tooltip();
    if (old != nullptr) {
        old->_hover_changed(false);
        old->queue_redraw();
        old->mouse_exited.emit();
    }
    if (control != nullptr) {
        control->_hover_changed(true);
        control->queue_redraw();
        control->mouse_entered.emit();
    }
}

// Offers the event to the target and, with bubble, to the controls above it until one takes it.
// Listeners of gui_input come first and can consume the event before the control's own _gui_input
// sees it. A null target answers false.
bool GuiManager::deliver(Control* target, InputEvent& event, bool bubble) {
    // Held weakly because a handler may free the control; the reference is tested again after each
    // call into it.
    WeakRef<Control> ref(target);
    while (Control* c = ref.get()) {
        std::unique_ptr<InputEvent> local = localized(event, *c);
        // The flag is shared by the whole manager, so it is cleared for each control; accept_event
        // marks the event for the control being served.
        _accepted = false;
        c->gui_input.emit(*local);
        if (!_accepted && ref) c->_gui_input(*local);
        if (_accepted) return true;
        if (!ref) return true;  // freed by its own handler: whatever it was, it was taken
        const bool pointer = dynamic_cast<InputEventMouse*>(&event) != nullptr ||
                             dynamic_cast<InputEventScreenTouch*>(&event) != nullptr ||
                             dynamic_cast<InputEventScreenDrag*>(&event) != nullptr;
        // A STOP control ends the climb even when its handlers did not accept the event, so
        // nothing behind it sees the pointer.
        if (pointer && c->mouse_filter() == MouseFilter::STOP) return true;
        if (!bubble) return false;
        Control* next = c->parent_control();
        // Pointer events climb only through PASS controls; keys climb to every control above.
        while (pointer && next != nullptr && next->mouse_filter() == MouseFilter::IGNORE)
            next = next->parent_control();
        ref = WeakRef<Control>(next);
    }
    return false;
}

// Lets the controls above the target look at a pointer event, nearest first, and take the pointer
// over. The target is told to forget its press, and the taker becomes the pressed control, so the
// following movement and the release go to it. The caller still has to deliver the current event.
Control* GuiManager::intercept(Control* target, InputEvent& event) {
    for (Control* a = target != nullptr ? target->parent_control() : nullptr; a != nullptr;
         a = a->parent_control()) {
        if (!a->_intercepts_pointer()) continue;
        std::unique_ptr<InputEvent> local = localized(event, *a);
        if (a->_pointer_preview(*local)) {
            if (target != nullptr) target->_pointer_canceled();
            _pressed = WeakRef<Control>(a);
            return a;
        }
    }
    return nullptr;
}

bool GuiManager::handle_input(InputEvent& event) {
    // Hit-testing below relies on current rectangles.
    update_layout();
    if (dynamic_cast<InputEventJoypadButton*>(&event) != nullptr ||
        dynamic_cast<InputEventJoypadMotion*>(&event) != nullptr)
        return handle_pad(event);
    if (auto* mouse = dynamic_cast<InputEventMouse*>(&event);
        mouse != nullptr && mouse->emulated_from_touch) {
        // Scroll areas watch finger drags over their children and may take them over.
        Control* target = _pressed.get();
        auto* button = dynamic_cast<InputEventMouseButton*>(mouse);
        // On the first press nothing is captured yet, so the target is looked up; later events of
        // the same drag use the control that holds the press.
        if (target == nullptr && button != nullptr && button->pressed && !button->is_wheel())
            target = control_at(mouse->position);
        // A target that intercepts by itself already gets these events directly. This also holds
        // after a takeover, so an outer area cannot take the drag from an inner one.
        if (target != nullptr && !target->_intercepts_pointer()) {
            if (Control* taker = intercept(target, event)) {
                deliver(taker, event, false);
                return true;
            }
        }
    }
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
        _pointer = button->position;
        if (button->is_wheel()) {
            Control* target = control_at(button->position);
            // A scroll area above the control under the pointer scrolls first (a list of buttons
            // scrolls under the wheel); otherwise the control and its parents may take it.
            for (Control* a = target != nullptr ? target->parent_control() : nullptr; a != nullptr;
                 a = a->parent_control()) {
                if (!a->_intercepts_pointer()) continue;
                // The area has already used the wheel step in its preview, so the event counts as
                // taken whatever deliver answers.
                if (a->_pointer_preview(*localized(event, *a))) return deliver(a, event, false) || true;
            }
            return target != nullptr && deliver(target, event, true);
        }
        if (button->pressed) {
            Control* target = control_at(button->position);
            Control* modal = top_modal();
            if (modal != nullptr && (target == nullptr || !in_modal_scope(target))) {
                // A press outside the open pop-up closes it and goes no further.
                for (auto it = _modals.rbegin(); it != _modals.rend(); ++it) {
                    Control* w = it->window.get();
                    if (w == modal && it->close_on_outside_press) {
                        w->hide();
                        // Erasing invalidates the iterator, so the loop must be left at once.
                        remove_modal(w);
                        return true;
                    }
                }
                return true;  // a modal window swallows presses outside it
            }
            hide_tooltip();
            if (target == nullptr) {
                // A press on empty space drops the focus but stays unconsumed, so it can go on to
                // whatever comes after the controls.
                if (Control* f = _focused.get(); f != nullptr && f->focus_mode() != FocusMode::NONE)
                    set_focus(nullptr);
                return false;
            }
            // The focus moves before the press is delivered, so the control's handler already
            // finds itself focused. Pressing a control that takes no focus leaves the focus where
            // it was.
            if (target->focus_mode() != FocusMode::NONE) {
                _focus_visible = false;
                set_focus(target);
            }
            const bool taken = deliver(target, event, true);
            // A second button pressed while the first is held does not change which control owns
            // the pointer.
            if (taken && _pressed.get() == nullptr) _pressed = WeakRef<Control>(target);
            return taken;
        }
        // A release goes to the control that took the press.
        if (Control* p = _pressed.get()) {
            // The capture ends only with the last of the three buttons: with left and right held,
            // releasing left leaves the right bit in the mask and the owner keeps the pointer.
            if ((button->button_mask &
                 (mouse_button_bit(MouseButton::LEFT) | mouse_button_bit(MouseButton::RIGHT) |
                  mouse_button_bit(MouseButton::MIDDLE))) == 0)
                _pressed.reset();
            deliver(p, event, false);
            // Hover stood still during the press, so it is looked up again where the pointer
            // ended.
            set_hovered(control_at(button->position));
            return true;
        }
        Control* target = control_at(button->position);
        return target != nullptr && deliver(target, event, true);
    }
    if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event)) {
        _pointer = motion->position;
        // While a press is held, movement goes to its owner even outside its rectangle, which is
        // what lets a drag leave the control.
        if (Control* p = _pressed.get()) {
            deliver(p, event, false);
            return true;
        }
        Control* target = control_at(motion->position);
        set_hovered(target);
        return target != nullptr && deliver(target, event, true);
    }
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            Control* target = control_at(touch->position);
            // With a modal window open, a touch that hits nothing is swallowed; otherwise it is
            // left for others.
            if (target == nullptr) return top_modal() != nullptr;
            // Each finger has its own owner, recorded before delivery, and its drags and release
            // follow that owner wherever the finger goes.
            _touches[touch->index] = WeakRef<Control>(target);
            return deliver(target, event, true);
        }
        const auto it = _touches.find(touch->index);
        if (it == _touches.end()) return false;
        Control* owner = it->second.get();
        // The entry goes before delivery, because a handler that removes nodes can change the map
        // and invalidate the iterator.
        _touches.erase(it);
        if (owner == nullptr) return false;
        deliver(owner, event, false);
        return true;
    }
    if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
        const auto it = _touches.find(drag->index);
        if (it == _touches.end()) return false;
        Control* owner = it->second.get();
        if (owner == nullptr) return false;
        deliver(owner, event, false);
        return true;
    }
    if (auto* key = dynamic_cast<InputEventKey*>(&event)) {
        Control* target = _focused.get();
        // A holder of the focus that is hidden or outside the top modal window gets no keys; they
        // go to that window instead.
        if (target != nullptr && (!visible_for_input(target) || !in_modal_scope(target))) target = nullptr;
        if (target == nullptr) target = top_modal();
        if (target != nullptr && deliver(target, event, true)) return true;
        // Key releases are offered to the target but never move the focus.
        if (!key->pressed) return false;
        // Tab moves the focus only after the target and its parents have declined it. With nothing
        // to focus, it stays unconsumed.
        if (key->physical_key == Key::TAB && !key->modifiers.ctrl && !key->modifiers.alt &&
            !focusable_controls().empty()) {
            focus_next(key->modifiers.shift);
            return true;
        }
        // Arrows need a focused control to start from. They count as used even when no control
        // lies in that direction.
        if (_focused.get() != nullptr && !key->modifiers.any()) {
            // Arrows move on screen, whatever the reading direction.
            switch (key->physical_key) {
                case Key::UP:
                    focus_toward({0, -1});
                    return true;
                case Key::DOWN:
                    focus_toward({0, 1});
                    return true;
                case Key::LEFT:
                    focus_toward({-1.0f, 0});
                    return true;
                case Key::RIGHT:
                    focus_toward({1.0f, 0});
                    return true;
                default:
                    break;
            }
        }
        return false;
    }
    if (dynamic_cast<InputEventText*>(&event) != nullptr ||
        dynamic_cast<InputEventTextComposition*>(&event) != nullptr) {
        Control* target = _focused.get();
        // Text goes to the focused control alone and does not climb to its parents.
        return target != nullptr && visible_for_input(target) && deliver(target, event, false);
    }
    return false;
}

}  // namespace khv::platform

namespace khv::platform {

// Counts the time over the hovered control and shows its tooltip once the delay has passed.
// Comparing with the tooltip's owner keeps it from being built again on each frame.
void GuiManager::update_tooltip(double delta) {
    Control* hovered = _hovered.get();
    if (hovered == nullptr || hovered->tooltip_text().empty() || _pressed.get() != nullptr) {
        hide_tooltip();
        return;
    }
    _hover_time += delta;
    if (_hover_time < TOOLTIP_DELAY || _tooltip_owner.get() == hovered) return;
    show_tooltip(hovered);
}

void GuiManager::show_tooltip(Control* owner) {
    hide_tooltip();
    auto layer = std::make_unique<CanvasLayer>("TooltipLayer");
    layer->set_layer(TOOLTIP_LAYER);
    auto* panel = layer->create_child<PanelContainer>("Tooltip");
    // The tooltip must not catch the pointer, or it would take the hover from its own owner.
    panel->set_mouse_filter(MouseFilter::IGNORE);
    // The panel sits in a layer of its own, outside the owner's branch, so colours, font size and
    // reading direction are copied from the owner.
    panel->add_theme_stylebox_override("panel", owner->theme_stylebox("panel", "TooltipPanel"));
    auto* label = panel->create_child<Label>(owner->tooltip_text());
    label->add_theme_color_override("font_color", owner->theme_color("font_color", "TooltipLabel"));
    label->add_theme_font_size_override("font_size", owner->theme_font_size("font_size", "TooltipLabel"));
    label->set_layout_direction(owner->is_layout_rtl() ? LayoutDirection::RTL : LayoutDirection::LTR);
    // Below and right of the pointer, moved back inside the view where it would stick out.
    const Vec2 view = Viewport::of(_tree).size();
    Vec2 size = panel->minimum_size();
    // The first measure is of the text without wrapping. In a view 1000 wide, a tooltip wider than
    // 600 is made to wrap at 600 and measured again, now with its real height.
    if (size.x > view.x * 0.6f) {
        label->set_autowrap(true);
        label->set_custom_minimum_size({view.x * 0.6f, 0});
        size = panel->minimum_size();
    }
    Vec2 at = _pointer + Vec2{14, 20};
    // With a view 800 wide, a tooltip 200 wide and the pointer at 700, 714 + 200 passes 796, so it
    // moves to 596. At the bottom it goes above the pointer instead, so that it does not cover it.
    // The lower bound of 4 keeps the start of an oversized tooltip in view.
    if (at.x + size.x > view.x - 4) at.x = std::max(4.0f, view.x - 4 - size.x);
    if (at.y + size.y > view.y - 4) at.y = std::max(4.0f, _pointer.y - 8 - size.y);
    panel->set_position(at);
    panel->set_size(size);
    // Layout places the panel by its anchors and offsets, not by the position just set. The
    // anchors are 0, so the offsets count from the view's top left corner; without them the next
    // layout would move the panel.
    panel->set_offset(Side::LEFT, at.x);
    panel->set_offset(Side::TOP, at.y);
    panel->set_offset(Side::RIGHT, at.x + size.x);
    panel->set_offset(Side::BOTTOM, at.y + size.y);
    _tooltip_layer = WeakRef<Node>(_tree.root()->add_child(std::move(layer)));
    _tooltip_owner = WeakRef<Control>(owner);
}

void GuiManager::hide_tooltip() {
    // The layer is freed later, not on the spot, as this can run in the middle of input handling.
    // The references are cleared at once, so tooltip() stops reporting it immediately.
    if (Node* layer = _tooltip_layer.get()) layer->queue_free();
    _tooltip_layer.reset();
    _tooltip_owner.reset();
}

Control* GuiManager::tooltip() const {
    Node* layer = _tooltip_layer.get();
    return layer != nullptr && layer->child_count() > 0 ? dynamic_cast<Control*>(layer->child(0)) : nullptr;
}

}  // namespace khv::platform
