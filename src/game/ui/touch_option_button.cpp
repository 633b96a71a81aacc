#include "game/ui/touch_option_button.h"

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
        if (open != _was_open) {
            _was_open = open;
            _finger = -1;
        }
        if (!open) return;
        if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
            if (_finger < 0 && touch->pressed && !touch->canceled) _finger = touch->index;
            if (touch->index == _finger) {
                if (touch->canceled) {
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
        if (tree()) tree()->push_input(event);
    }

    PopupMenu* _list;
    int _finger = -1;
    bool _was_open = false;
};

TouchOptionButton::TouchOptionButton(std::string name) : OptionButton(std::move(name)) {
    _bridge = popup_menu()->add_child(std::make_unique<TouchBridge>(popup_menu()));
}

int TouchOptionButton::followed_finger() const { return _bridge->finger(); }

void TouchOptionButton::_notification(int what) {
    if (what == NOTIFICATION_APPLICATION_FOCUS_OUT && popup_menu()->is_visible_in_tree())
        popup_menu()->close();
    OptionButton::_notification(what);
}

}  // namespace khv::game
