#pragma once

#include <string>

#include "platform/core/signal.h"
#include "platform/text/text_style.h"
#include "platform/ui/text_field.h"

namespace khv::platform {

// A single-line text field: placeholder, maximum length in code points, caret, selection with the
// mouse and Shift, Ctrl+A / C / X / V through the manager's clipboard, and the input method's
// composition shown in place (underlined) until committed. Enter emits `text_submitted`.
// Style boxes "normal", "focus", "read_only"; colours "font_color", "font_placeholder_color",
// "caret_color", "selection_color".
class LineEdit : public TextField {
public:
    explicit LineEdit(std::string name = {});
    std::string_view theme_type() const override { return "LineEdit"; }

    // Replaces the text without emitting `text_changed`.
    void set_text(std::string_view text);
    // Forces the direction of the text (codes and numbers stay left to right in every language).
    void set_text_direction(TextDirection direction);

    // The caret's x in the field's frame.
    float caret_x() const;
    // The caret offset nearest to a local x.
    size_t offset_at(float x) const;

    Signal<const std::string&> text_submitted;

protected:
    Vec2 _get_minimum_size() const override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;
    std::string filter_paste(std::string pasted) const override;
    void changed() override;

private:
    TextStyle text_style() const;
    // x of a byte offset in the unscrolled text line.
    float x_of(size_t offset) const;
    void keep_caret_visible();
    // How far right of the text area a right-to-left text shorter than the field is drawn (view units).
    float lead() const;

    TextDirection _direction = TextDirection::AUTO;
};

}  // namespace khv::platform
