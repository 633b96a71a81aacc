#pragma once

#include "platform/ui/button.h"

namespace khv::platform {

// A switch: a toggle button that draws an on/off track with a knob after its text (before it, in a
// right-to-left layout). Colours "switch_on", "switch_off", "switch_knob".
class CheckButton : public Button {
public:
    static constexpr float SWITCH_WIDTH = 46.0f;
    static constexpr float SWITCH_HEIGHT = 26.0f;

    explicit CheckButton(std::string text = {}, std::string name = {});
    std::string_view theme_type() const override { return "CheckButton"; }

protected:
    float extra_width() const override { return SWITCH_WIDTH + 10.0f; }
    Vec2 _get_minimum_size() const override;
    void _draw(Canvas& canvas) override;
};

}  // namespace khv::platform
