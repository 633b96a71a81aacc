#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/input/joypad.h"
#include "platform/input/key.h"
#include "platform/math/vec2.h"
#include "platform/ui/control.h"

namespace khv::platform {

class SceneTree;
class Label;
class PanelContainer;

// The controls' side of one scene tree: the layout pass, the controls' input pass (hover, press
// capture, focus, modal windows and pop-ups), keyboard and game pad focus navigation and tooltips.
//
// A game pad moves the focus as the arrow keys do: its D-pad, or its left stick pushed past half way,
// steps once and again every PAD_REPEAT_INTERVAL after PAD_REPEAT_DELAY while held; A acts as Enter on
// the focused control. The first of these while no focus ring shows only shows it (on the focused
// control, else the first one), so a press never acts on a control the player cannot see chosen.
//
// Pointer events go to the topmost control under the pointer (canvas layer, then draw layer, then
// tree order, last drawn first), or while a button is held to the control that took the press.
// A control that does not consume an event passes it on to its parents when its filter is PASS;
// a STOP control consumes every pointer event over it. While a modal window or a pop-up is open, only
// it and its descendants get pointer events; a press outside a pop-up closes it.
class GuiManager : public Object {
public:
    static constexpr double TOOLTIP_DELAY = 0.6;
    // Canvas layers at or above this one belong to the toolkit's own pop-ups.
    static constexpr int POPUP_LAYER = 100;
    static constexpr int TOOLTIP_LAYER = 128;
    // Seconds a held D-pad direction or stick waits before stepping again, and then between steps.
    static constexpr double PAD_REPEAT_DELAY = 0.45;
    static constexpr double PAD_REPEAT_INTERVAL = 0.15;
    // A stick's length (after its dead zone) that counts as pushed, and the one below which it is back.
    static constexpr float PAD_STICK_PUSH = 0.5f;
    static constexpr float PAD_STICK_BACK = 0.3f;

    // The manager of `tree`, made on first use; it installs itself as the tree's controls pass.
    static GuiManager& of(SceneTree& tree);

    explicit GuiManager(SceneTree& tree);
    ~GuiManager() override;

    // Places every control (runs before each frame is drawn and before input is dispatched); does
    // nothing while nothing that layout depends on has changed since the last pass.
    void update_layout();
    // Lays out again at the next update whatever the generation says.
    void force_layout() { _laid_out_generation = 0; }
    // The controls' input pass; true when a control consumed the event.
    bool handle_input(InputEvent& event);
    // Called by Control::accept_event during delivery.
    void accept_event() { _accepted = true; }

    Control* focused() const;
    // Moves the focus; `from_keyboard` shows the focus ring as keyboard navigation does. With the ring
    // shown, the scroll areas around the control scroll to show it.
    void set_focus(Control* control, bool from_keyboard = false);
    // Moves the focus to the next (or previous) focusable control in tree order, wrapping around.
    void focus_next(bool backward = false);
    // Moves the focus to the nearest focusable control in a direction (arrow keys).
    void focus_toward(Vec2 direction);

    Control* hovered() const;
    Control* pressed_control() const;
    // The topmost control that would take pointer input at a view position.
    Control* control_at(Vec2 view_position) const;

    // Modal windows and pop-ups, innermost last. A pop-up closes on a press outside it.
    void push_modal(Control* window, bool close_on_outside_press);
    void remove_modal(Control* window);
    Control* top_modal() const;
    // The visible modal windows and pop-ups, in the order they were opened (innermost last).
    std::vector<Control*> open_modals() const;

    // The clipboard the text fields use; the application installs the system's. Until then it is a
    // string kept in the process.
    std::function<void(const std::string&)> set_clipboard;
    std::function<std::string()> get_clipboard;
    // A text field gained (true) or lost (false) the focus: the platform starts or stops text input
    // and the input method; `text_input_area` is where the field is, in view units.
    Signal<bool> text_input_wanted;
    Rect2 text_input_area;

    // Whether the focus was last moved by the keyboard (controls draw their focus ring only then).
    bool focus_visible() const { return _focus_visible; }

    // The cursor shape of the hovered control.
    CursorShape cursor_shape() const;
    // The tooltip being shown, if any (a control under the manager's own layer).
    Control* tooltip() const;

private:
    void on_frame(double delta);
    void on_node_removed(Node* node);
    bool deliver(Control* target, InputEvent& event, bool bubble);
    // Offers an emulated mouse event to the scroll areas above `target`; the one that takes it over.
    Control* intercept(Control* target, InputEvent& event);
    void set_hovered(Control* control);
    void update_tooltip(double delta);
    void show_tooltip(Control* owner);
    void hide_tooltip();
    std::vector<Control*> focusable_controls() const;
    bool in_modal_scope(const Control* control) const;
    // Scrolls the scroll areas around `control` until it shows.
    void reveal(Control* control);
    // Game pad navigation (gui_manager_pad.cpp).
    bool handle_pad(InputEvent& event);
    void repeat_pad(double delta);
    // One step toward an arrow key's direction; false when nothing can take the focus.
    bool pad_step(Key arrow, bool echo);
    // The focused control if it can take keys now (visible, in the modal scope), else nothing.
    Control* pad_target() const;
    // Shows the focus ring, on the focused control or else the first focusable one.
    bool show_pad_focus();

    SceneTree& _tree;
    WeakRef<Control> _focused;
    WeakRef<Control> _hovered;
    WeakRef<Control> _pressed;  // took the press of the button held now
    struct Modal {
        WeakRef<Control> window;
        bool close_on_outside_press;
    };
    std::vector<Modal> _modals;
    std::map<int, WeakRef<Control>> _touches;  // finger index to the control that took its press
    uint64_t _laid_out_generation = 0;
    bool _laid_out_rtl = false;
    bool _accepted = false;
    bool _focus_visible = false;
    Vec2 _pointer;
    double _hover_time = 0.0;
    Vec2 _pad_stick;
    Key _pad_held = Key::UNKNOWN;  // the arrow a held D-pad direction or stick repeats
    bool _pad_held_by_stick = false;
    int _pad_device = 0;                         // the pad that holds it
    JoyButton _pad_button = JoyButton::INVALID;  // the D-pad button held, when not the stick
    double _pad_repeat = 0.0;                    // seconds to the next repeated step
    WeakRef<Node> _tooltip_layer;
    WeakRef<Control> _tooltip_owner;
};

}  // namespace khv::platform
