#pragma once

#include <string>

#include "platform/core/signal.h"
#include "platform/text/text_style.h"
#include "platform/ui/control.h"
#include "platform/ui/text_buffer.h"

namespace khv::platform {

// A multi-line text field with word wrap: Enter starts a new line, Up / Down move between lines,
// Ctrl+A / C / X / V work through the manager's clipboard. It can be fixed to left to right
// (level codes) whatever the language. Its height is what the caller gives it; the text scrolls
// inside to keep the caret in view. Same theme items as LineEdit.
class TextEdit : public Control {
public:
    explicit TextEdit(std::string name = {});
    std::string_view theme_type() const override { return "TextEdit"; }

    const std::string& text() const { return _buffer.text(); }
    void set_text(std::string_view text);
    void set_placeholder(std::string text);
    bool is_editable() const { return _editable; }
    void set_editable(bool editable);
    void set_wrap(bool wrap);
    void set_fixed_left_to_right(bool fixed);
    void set_max_length(size_t code_points) { _buffer.set_max_length(code_points); }
    TextBuffer& buffer() { return _buffer; }
    const TextBuffer& buffer() const { return _buffer; }
    // How many lines the text takes at the current width.
    int line_count() const;

    Signal<const std::string&> text_changed;

protected:
    Vec2 _get_minimum_size() const override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;
    void _process(double delta) override;
    void _focus_changed(bool focused) override;

private:
    TextStyle text_style() const;
    Rect2 text_rect() const;
    // Caret position (top of its line) for a byte offset, in the text's frame.
    Vec2 position_of(size_t offset) const;
    size_t offset_at(Vec2 local) const;
    void move_line(int direction, bool select);
    void changed();

    TextBuffer _buffer;
    std::string _placeholder;
    std::string _composition;
    bool _editable = true;
    bool _wrap = true;
    bool _fixed_ltr = false;
    bool _selecting = false;
    float _scroll = 0.0f;
    double _blink = 0.0;
};

}  // namespace khv::platform
