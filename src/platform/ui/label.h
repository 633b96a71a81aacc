#pragma once

#include <memory>
#include <string>

#include "platform/text/text_style.h"
#include "platform/ui/control.h"

namespace khv::platform {

class TextLayout;

enum class HorizontalAlignment { START, CENTER, END, LEFT, RIGHT };
enum class VerticalAlignment { TOP, CENTER, BOTTOM };

// A text. Shown exactly as given: callers pass texts already through the translation lookup.
// With wrapping on it breaks into lines to fit its width (its minimum width is then what the
// custom minimum size says); with the ellipsis cut on, a line too long ends in "…". At most
// `max_lines` lines are shown (0: all). Theme items: "font_color", "font_size", font weight "font".
class Label : public Control {
public:
    explicit Label(std::string text = {}, std::string name = {});
    std::string_view theme_type() const override { return "Label"; }

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    std::string display_text() const override { return _text; }
    bool autowrap() const { return _wrap; }
    void set_autowrap(bool wrap);
    bool ellipsis() const { return _ellipsis; }
    void set_ellipsis(bool cut);
    int max_lines() const { return _max_lines; }
    void set_max_lines(int lines);
    HorizontalAlignment horizontal_alignment() const { return _h_align; }
    void set_horizontal_alignment(HorizontalAlignment align);
    VerticalAlignment vertical_alignment() const { return _v_align; }
    void set_vertical_alignment(VerticalAlignment align);
    // Forces a base direction for the text itself (AUTO: from its letters, then the layout direction).
    void set_text_direction(TextDirection direction);

    // The text as laid out at the current width.
    std::shared_ptr<const TextLayout> text_layout() const;
    // How many lines are shown, and whether the text was cut to fit.
    int visible_line_count() const;
    bool is_truncated() const;

protected:
    Vec2 _get_minimum_size() const override;
    Vec2 _get_preferred_size() const override;
    void _draw(Canvas& canvas) override;
    void _resized() override;

private:
    TextStyle style_for_width(float width) const;

    std::string _text;
    bool _wrap = false;
    bool _ellipsis = false;
    int _max_lines = 0;
    HorizontalAlignment _h_align = HorizontalAlignment::START;
    VerticalAlignment _v_align = VerticalAlignment::TOP;
    TextDirection _direction = TextDirection::AUTO;
};

}  // namespace khv::platform
