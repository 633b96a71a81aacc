/*
 * Sorts the slider's input by kind: touches and drags are handled here through the one followed
 * index, mouse events made from touch are consumed, and the rest goes to HSlider. Every finger
 * position becomes a value through the same SoundControls mapping, so a press and a drag at the
 * same x agree.
 */
#include "game/ui/volume_slider.h"

#include "game/ui/sound_controls.h"
#include "platform/core/node.h"
#include "platform/input/input_event.h"

namespace khv::game {

using namespace platform;

VolumeSlider::VolumeSlider(std::string name) : HSlider(std::move(name)) {
    visibility_changed.connect(this, [this] { forget_finger(); });
}

double VolumeSlider::value_from_finger(float x) const {
    return SoundControls::value_from_finger(x, size().x, GRABBER_RADIUS, min_value(), max_value(),
                                            is_layout_rtl());
}

void VolumeSlider::_gui_input(InputEvent& event) {
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            // These returns leave the event unaccepted, and HSlider doesn't get it either.
            if (_finger >= 0 || touch->canceled || !is_editable()) return;
            _finger = touch->index;
            accept_event();
            grab_focus();
            set_value(value_from_finger(touch->position.x));
        } else if (touch->index == _finger) {
            // The value stays where the last press or drag put it.
            _finger = -1;
            accept_event();
        }
        return;
    }
    if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
        if (drag->index != _finger) return;
        accept_event();
        set_value(value_from_finger(drag->position.x));
        return;
    }
    // The mouse events the platform makes from a finger would move the slider a second time by the
    // mouse's rule; the finger itself drives it.
    if (auto* mouse = dynamic_cast<InputEventMouse*>(&event);
        mouse != nullptr && mouse->emulated_from_touch) {
        accept_event();
        return;
    }
    HSlider::_gui_input(event);
}

void VolumeSlider::_notification(int what) {
    HSlider::_notification(what);
    // A finger whose release never arrives would stay followed, and the test for _finger >= 0
    // would then refuse every new touch.
    if (what == NOTIFICATION_APPLICATION_FOCUS_OUT || what == NOTIFICATION_WM_WINDOW_FOCUS_OUT ||
        what == NOTIFICATION_EXIT_TREE)
        forget_finger();
}

}  // namespace khv::game
