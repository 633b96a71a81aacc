#pragma once

#include <string>

#include "platform/text/text_style.h"
#include "platform/ui/text_field.h"

namespace khv::platform {

// A multi-line text field with word wrap: Enter starts a new line, Up / Down move between lines,
// Ctrl+A / C / X / V work through the manager's clipboard. It can be fixed to left to right
// (level codes) whatever the language. Its height is what the caller gives it; the text scrolls
// inside to keep the caret in view. Same theme items as LineEdit.
class TextEdit : public TextField {
public:
    explicit TextEdit(std::string name = {});
    std::string_view theme_type() const override { return "TextEdit"; }

    void set_text(std::string_view text);
    void set_wrap(bool wrap);
    void set_fixed_left_to_right(bool fixed);
    // How many lines the text takes at the current width.
    int line_count() const;

protected:
    Vec2 _get_minimum_size() const override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;

private:
    TextStyle text_style() const;
    // Caret position (top of its line) for a byte offset, in the text's frame.
    Vec2 position_of(size_t offset) const;
    size_t offset_at(Vec2 local) const;
    void move_line(int direction, bool select);

    bool _wrap = true;
    bool _fixed_ltr = false;
};

}  // namespace khv::platform
