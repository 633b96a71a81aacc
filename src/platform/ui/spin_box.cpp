/*
 * Builds a row of minus button, text field and plus button around one integer. Buttons, keys and
 * typed text all go through set_value(), which snaps the number, writes it back to the field and
 * emits the change. The field's text is only a draft until apply_text() reads it on submit, on
 * loss of focus or before a key step.
 */
#include "platform/ui/spin_box.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/input/input_event.h"
#include "platform/ui/button.h"
#include "platform/ui/line_edit.h"

namespace khv::platform {

SpinBox::SpinBox(std::string name) : HBoxContainer(std::move(name)) {
    add_theme_constant_override("separation", 4);
    _down = create_child<Button>("−", "Down");
    _field = create_child<LineEdit>("Field");
    _up = create_child<Button>("+", "Up");
    for (Button* b : {_down, _up}) {
        b->set_custom_minimum_size({40, 40});
        // The buttons take no focus, so the field is the row's only stop for the keyboard.
        b->set_focus_mode(FocusMode::NONE);
    }
    _field->set_h_size_flags(SIZE_EXPAND_FILL);
    _field->set_custom_minimum_size({64, 0});
    _field->set_text_direction(TextDirection::LTR);
    // In right-to-left layouts the row mirrors but − must stay where the smaller numbers are: with
    // the field left to right, that is its left.
    set_layout_direction(LayoutDirection::LTR);
    _down->pressed.connect(this, [this] { set_value(_value - _step); });
    _up->pressed.connect(this, [this] { set_value(_value + _step); });
    _field->text_submitted.connect(this, [this](const std::string&) { apply_text(); });
    _field->focus_exited.connect(this, [this] { apply_text(); });
    show_value();
}

// Clamps, then rounds to the nearest step counted from the minimum. The second clamp keeps the
// maximum reachable when it is off the grid: for 0 to 10 in steps of 4, 10 rounds to 12 and comes
// back to 10, while 6 becomes 8.
int SpinBox::snapped(long long value) const {
    value = std::clamp<long long>(value, _min, _max);
    if (_step > 1) {
        const long long steps = (value - _min + _step / 2) / _step;
        value = std::clamp<long long>(_min + steps * _step, _min, _max);
    }
    return static_cast<int>(value);
}

// A maximum below the minimum is raised to it and the step is at least 1, which snapped() relies
// on for its clamp and division. The value is fitted to the new range without a signal.
void SpinBox::set_range(int min, int max, int step) {
    _min = min;
    _max = std::max(min, max);
    _step = std::max(1, step);
    set_value(_value, true);
    show_value();
}

void SpinBox::set_value(int value, bool silent) {
    const int v = snapped(value);
    const bool changed = v != _value;
    _value = v;
    // Runs even when the number is the same, so that a typed "007" turns back into "7".
    show_value();
    if (changed && !silent) value_changed.emit(_value);
}

void SpinBox::show_value() {
    _field->set_text(std::to_string(_value));
    _down->set_disabled(_value <= _min);
    _up->set_disabled(_value >= _max);
}

void SpinBox::apply_text() {
    std::string text = _field->text();
    // Trim, and accept the typographic minus too.
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? std::string{} : text.substr(first, last - first + 1);
    // The typographic minus takes several bytes in UTF-8, so its whole length is replaced by the
    // ASCII sign that from_chars() understands.
    if (text.rfind("−", 0) == 0) text = "-" + text.substr(std::string("−").size());
    long long parsed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    // The number must use up the whole text: "12a" stops early and is refused, as are an empty
    // field and a number too large for long long.
    if (text.empty() || ec != std::errc() || ptr != end) {
        show_value();
        return;
    }
    // Clamped before the cast so it fits an int: 3000000000 becomes 2147483647, and set_value()
    // then limits it to the range.
    set_value(static_cast<int>(std::clamp<long long>(parsed, INT32_MIN, INT32_MAX)));
}

void SpinBox::set_editable(bool editable) {
    _field->set_editable(editable);
    _down->set_disabled(!editable || _value <= _min);
    _up->set_disabled(!editable || _value >= _max);
}

void SpinBox::_gui_input(InputEvent& event) {
    auto* k = dynamic_cast<InputEventKey*>(&event);
    if (k == nullptr || !k->pressed || k->modifiers.any() || !_field->is_editable()) return;
    if (k->physical_key == Key::UP) {
        // Takes the typed text first, so typing 20 and pressing Up gives 21 with a step of 1, not
        // a step from the older value.
        apply_text();
        set_value(_value + _step);
        accept_event();
    } else if (k->physical_key == Key::DOWN) {
        apply_text();
        set_value(_value - _step);
        accept_event();
    }
}

}  // namespace khv::platform
