#pragma once

#include <string>

#include "platform/core/signal.h"
#include "platform/ui/box_container.h"

namespace khv::platform {

class Button;
class LineEdit;

// A whole number in [min, max] in steps of `step`: typed into its field (taken on Enter or when the
// field loses the focus; anything that is not a number puts the last value back), or changed by its
// − and + buttons and the Up / Down keys. The field stays left to right in every language.
class SpinBox : public HBoxContainer {
public:
    explicit SpinBox(std::string name = {});
    std::string_view theme_type() const override { return "SpinBox"; }

    int value() const { return _value; }
    // Clamps and snaps to the step; emits `value_changed` when it changes, unless `silent`.
    void set_value(int value, bool silent = false);
    void set_range(int min, int max, int step = 1);
    int min_value() const { return _min; }
    int max_value() const { return _max; }
    int step() const { return _step; }
    void set_editable(bool editable);
    LineEdit* line_edit() const { return _field; }
    // Takes what was typed in the field now.
    void apply_text();

    Signal<int> value_changed;

protected:
    void _gui_input(InputEvent& event) override;

private:
    int snapped(long long value) const;
    void show_value();

    LineEdit* _field;
    Button* _down;
    Button* _up;
    int _min = 0;
    int _max = 100;
    int _step = 1;
    int _value = 0;
};

}  // namespace khv::platform
