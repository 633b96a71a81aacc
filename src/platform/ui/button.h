#pragma once

#include <string>

#include "platform/core/signal.h"
#include "platform/ui/label.h"

namespace khv::platform {

// A push button with a text and, optionally, an icon: any child control, placed before the text (its
// minimum size is kept). In toggle mode each press flips `is_pressed` and emits `toggled`.
//
// It acts on the release of a press that began on it, when the pointer is still over it; emulated
// mouse events from touches drive it like real ones. Enter or Space act when the focus reached it by
// the keyboard. Style boxes "normal", "hover", "pressed", "disabled", "focus"; colours "font_color",
// "font_hover_color", "font_pressed_color", "font_disabled_color".
class Button : public Control {
public:
    explicit Button(std::string text = {}, std::string name = {});
    std::string_view theme_type() const override { return "Button"; }

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    std::string display_text() const override { return _text; }
    bool is_toggle_mode() const { return _toggle_mode; }
    void set_toggle_mode(bool toggle) { _toggle_mode = toggle; }
    bool is_pressed() const { return _pressed; }
    // Sets the toggled state; emits `toggled` unless `silent`.
    void set_pressed(bool pressed, bool silent = false);
    bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);
    // Cut a too-long text with an ellipsis instead of growing.
    void set_clip_text(bool clip);
    void set_text_alignment(HorizontalAlignment align);
    // The icon placed before the text, if any.
    Control* icon() const;

    // Whether a press is being held on the button now.
    bool is_held() const { return _holding; }
    // Acts as if pressed by the player (emits pressed / toggled).
    void press();

    enum class DrawMode { NORMAL, HOVER, PRESSED, DISABLED, HOVER_PRESSED };
    DrawMode draw_mode() const;

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

protected:
    Vec2 _get_minimum_size() const override;
    Vec2 _get_preferred_size() const override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;
    void _layout_children() override;
    void _focus_changed(bool focused) override;
    // The rectangle left for the text and icon inside the current style box.
    Rect2 content_rect() const;
    // Room kept after the text for subclasses' own drawings (a switch).
    virtual float extra_width() const { return 0; }
    std::string_view style_name() const;
    Color font_color() const;

private:
    Label* _label;
    std::string _text;
    bool _toggle_mode = false;
    bool _pressed = false;
    bool _disabled = false;
    bool _holding = false;
    bool _inside = false;
};

}  // namespace khv::platform
