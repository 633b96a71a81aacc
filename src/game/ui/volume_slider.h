#pragma once

#include <string>

#include "platform/ui/h_slider.h"

namespace khv::game {

// A volume slider of the sound dialog: an HSlider that also follows one finger directly. The first
// touch that goes down on it (not a cancelled one) while it follows none is followed: the slider takes
// the keyboard focus and jumps under the finger, that finger's drags move it, and its release or cancel
// ends the following. The followed finger's events are consumed; other fingers' are left alone. It
// forgets the finger when its visibility changes or the application loses focus.
class VolumeSlider : public platform::HSlider {
public:
    explicit VolumeSlider(std::string name = {});

    // The finger index followed now, -1 for none.
    int followed_finger() const { return _finger; }
    void forget_finger() { _finger = -1; }
    // The value a finger at local x gives: the grabber's half width is margin at both ends, and the
    // far left end is the maximum when the layout runs right to left.
    double value_from_finger(float x) const;

protected:
    void _gui_input(platform::InputEvent& event) override;
    void _notification(int what) override;

private:
    int _finger = -1;
};

}  // namespace khv::game
