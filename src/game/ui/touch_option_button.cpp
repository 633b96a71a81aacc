/*
 * Lets a finger work the drop-down list by turning its touches into left-button mouse events. A
 * helper node under the list catches touch and drag events in _input, keeps one finger index, and
 * pushes the mouse events it makes back into the tree. Those come round to the same _input, match
 * neither touch type and travel on to the list. The button picks the row spacing in _gui_input,
 * before the base class can open the list.
 */
#include "game/ui/touch_option_button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/ui/popup_menu.h"

namespace khv::game {

using namespace platform;

// Lives under the list and sees every event first while the list is open.
class TouchOptionButton::TouchBridge : public Node {
public:
    explicit TouchBridge(PopupMenu* list) : Node("TouchBridge"), _list(list) {
        set_process_input(true);
        set_process_mode(ProcessMode::ALWAYS);
        list->closed.connect(this, [this] { _finger = -1; });
    }
    int finger() const { return _finger; }

protected:
    void _input(InputEvent& event) override {
        const bool open = _list->is_visible_in_tree();
        // Any change between open and closed drops the finger, so an index left from an earlier
        // opening can't capture the next one.
        if (open != _was_open) {
            _was_open = open;
            _finger = -1;
        }
        if (!open) return;
        if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
            // A press adopted here falls straight into the next test. Finger 0 going down becomes
            // the followed one and is fed as a mouse press; finger 1 going down meanwhile matches
            // nothing and is swallowed below.
            if (_finger < 0 && touch->pressed && !touch->canceled) _finger = touch->index;
            if (touch->index == _finger) {
                if (touch->canceled) {
                    // A cancelled touch closes the list and feeds no mouse release, so no row can
                    // be picked by it.
                    _finger = -1;
                    event.set_handled();
                    _list->close();
                    return;
                }
                InputEventMouseButton mouse;
                mouse.position = touch->position;
                mouse.button = MouseButton::LEFT;
                mouse.pressed = touch->pressed;
                mouse.button_mask = touch->pressed ? mouse_button_bit(MouseButton::LEFT) : 0;
                mouse.emulated_from_touch = true;
                // Cleared before the release is fed, so whatever that release sets off already
                // sees no followed finger.
                if (!touch->pressed) _finger = -1;
                event.set_handled();
                feed(mouse);
                return;
            }
            event.set_handled();
        } else if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
            if (drag->index == _finger) {
                InputEventMouseMotion motion;
                motion.position = drag->position;
                motion.relative = drag->relative;
                motion.button_mask = mouse_button_bit(MouseButton::LEFT);
                motion.emulated_from_touch = true;
                event.set_handled();
                feed(motion);
                return;
            }
            event.set_handled();
        }
    }

private:
    // Touch and mouse positions are both in view units, so the passed-on event keeps its position.
    void feed(InputEvent& event) {
        // Outside a tree there is nowhere to send the event, and it is dropped.
        if (tree()) tree()->push_input(event);
    }

    PopupMenu* _list;
    int _finger = -1;
    bool _was_open = false;
};

TouchOptionButton::TouchOptionButton(std::string name) : OptionButton(std::move(name)) {
    // The list owns the bridge; _bridge only points at it and is valid as long as the list keeps
    // that child.
    _bridge = popup_menu()->add_child(std::make_unique<TouchBridge>(popup_menu()));
}

int TouchOptionButton::followed_finger() const { return _bridge->finger(); }

void TouchOptionButton::_gui_input(InputEvent& event) {
    // The list opens on the release of a press over the button: the kind of that press sets its rows.
    if (auto* m = dynamic_cast<InputEventMouseButton*>(&event);
        m != nullptr && m->button == MouseButton::LEFT)
        use_finger_rows(m->emulated_from_touch);
    else if (auto* k = dynamic_cast<InputEventKey*>(&event); k != nullptr && k->pressed)
        use_finger_rows(false);
    OptionButton::_gui_input(event);
}

void TouchOptionButton::use_finger_rows(bool finger) {
    PopupMenu* list = popup_menu();
    if (list->is_visible_in_tree()) return;
    // Read once, before the first override, because a later read could return the finger spacing
    // instead.
    if (_desktop_separation < 0) _desktop_separation = list->theme_constant("v_separation");
    // The item height includes the separation. With height 30 and separation 4 the text row is 26,
    // so a finger needs ceil(46 - 26) = 20. A text row of 50 would give -4, and the maximum keeps
    // the list's own 4.
    const float text_row = list->item_height() - static_cast<float>(list->theme_constant("v_separation"));
    const int separation =
        finger ? std::max(_desktop_separation, static_cast<int>(std::ceil(FINGER_ROW_HEIGHT - text_row)))
               : _desktop_separation;
    list->add_theme_constant_override("v_separation", separation);
}

void TouchOptionButton::_notification(int what) {
    if (what == NOTIFICATION_APPLICATION_FOCUS_OUT && popup_menu()->is_visible_in_tree())
        popup_menu()->close();
    OptionButton::_notification(what);
}

}  // namespace khv::game
