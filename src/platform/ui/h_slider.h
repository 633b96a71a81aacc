#pragma once

#include <string>

#include "platform/core/signal.h"
#include "platform/ui/control.h"

namespace khv::platform {

// A horizontal slider over [min, max] in steps of `step` (0: continuous). Mouse and one finger set
// the value from the pointer's x (the minimum is on the right in a right-to-left layout); Left and
// Right step it (mirrored in right to left), Home and End jump to the ends.
class HSlider : public Control {
public:
    static constexpr float GRABBER_RADIUS = 11.0f;

    explicit HSlider(std::string name = {});
    std::string_view theme_type() const override { return "HSlider"; }

    double min_value() const { return _min; }
    double max_value() const { return _max; }
    double step() const { return _step; }
    double value() const { return _value; }
    void set_range(double min, double max, double step);
    // Clamps and snaps; emits `value_changed` when the value changes, unless `silent`.
    void set_value(double value, bool silent = false);
    // The value a pointer at local x gives.
    double value_at(float x) const;
    bool is_editable() const { return _editable; }
    void set_editable(bool editable);
    bool is_dragging() const { return _dragging; }

    Signal<double> value_changed;
    Signal<bool> drag_ended;  // true when the drag changed the value

protected:
    Vec2 _get_minimum_size() const override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;
    void _pointer_canceled() override { _dragging = false; }

private:
    double snapped(double value) const;
    float track_left() const { return GRABBER_RADIUS + 2; }
    float track_right() const { return size().x - GRABBER_RADIUS - 2; }

    double _min = 0.0;
    double _max = 100.0;
    double _step = 1.0;
    double _value = 0.0;
    double _drag_start_value = 0.0;
    bool _editable = true;
    bool _dragging = false;
};

}  // namespace khv::platform
