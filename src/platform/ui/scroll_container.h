#pragma once

#include "platform/core/signal.h"
#include "platform/ui/container.h"

namespace khv::platform {

// A vertical scroll area: its child control (the content) is as wide as the area and as tall as it
// needs; the part that does not fit scrolls by the wheel, by dragging the scroll bar, and by dragging
// a finger. A finger drag starts only past DRAG_THRESHOLD, so a tap on a button inside still presses
// it; once it starts, the button's press is dropped and the area follows the finger.
class ScrollContainer : public Container {
public:
    static constexpr float DRAG_THRESHOLD = 12.0f;
    static constexpr float WHEEL_STEP = 56.0f;
    static constexpr float BAR_WIDTH = 8.0f;

    explicit ScrollContainer(std::string name = {});
    std::string_view theme_type() const override { return "ScrollContainer"; }

    float scroll() const { return _scroll; }
    void set_scroll(float scroll);
    float max_scroll() const;
    // Scrolls just enough to show `rect` (in the content's frame).
    void ensure_visible(const Rect2& rect);
    bool is_dragging() const { return _finger_dragging || _bar_dragging; }

    Signal<float> scrolled;

protected:
    Vec2 _get_minimum_size() const override;
    void _layout_children() override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;
    bool _intercepts_pointer() const override { return true; }
    bool _pointer_preview(const InputEvent& event) override;
    void _pointer_canceled() override;

private:
    Control* content() const;
    Rect2 bar_rect() const;
    Rect2 grabber_rect() const;

    float _scroll = 0.0f;
    bool _finger_down = false;
    bool _finger_dragging = false;
    bool _bar_dragging = false;
    Vec2 _press_at;
    float _press_scroll = 0.0f;
};

}  // namespace khv::platform
