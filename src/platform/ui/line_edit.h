#pragma once

#include <string>

#include "platform/core/signal.h"
#include "platform/text/text_style.h"
#include "platform/ui/control.h"
#include "platform/ui/text_buffer.h"

namespace khv::platform {

// A single-line text field: placeholder, maximum length in code points, caret, selection with the
// mouse and Shift, Ctrl+A / C / X / V through the manager's clipboard, and the input method's
// composition shown in place (underlined) until committed. Enter emits `text_submitted`.
// Style boxes "normal", "focus", "read_only"; colours "font_color", "font_placeholder_color",
// "caret_color", "selection_color".
class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = {});
    std::string_view theme_type() const override { return "LineEdit"; }

    const std::string& text() const { return _buffer.text(); }
    // Replaces the text without emitting `text_changed`.
    void set_text(std::string_view text);
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(std::string text);
    size_t max_length() const { return _buffer.max_length(); }
    void set_max_length(size_t code_points) { _buffer.set_max_length(code_points); }
    bool is_editable() const { return _editable; }
    void set_editable(bool editable);
    // Forces the direction of the text (codes and numbers stay left to right in every language).
    void set_text_direction(TextDirection direction);

    TextBuffer& buffer() { return _buffer; }
    const TextBuffer& buffer() const { return _buffer; }
    const std::string& composition() const { return _composition; }
    // The caret's x in the field's frame.
    float caret_x() const;
    // The caret offset nearest to a local x.
    size_t offset_at(float x) const;

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

protected:
    Vec2 _get_minimum_size() const override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;
    void _process(double delta) override;
    void _focus_changed(bool focused) override;

private:
    TextStyle text_style() const;
    Rect2 text_rect() const;
    // x of a byte offset in the unscrolled text line.
    float x_of(size_t offset) const;
    void changed();
    void keep_caret_visible();

    TextBuffer _buffer;
    std::string _placeholder;
    std::string _composition;
    TextDirection _direction = TextDirection::AUTO;
    bool _editable = true;
    bool _selecting = false;
    float _scroll = 0.0f;
    double _blink = 0.0;
};

}  // namespace khv::platform
