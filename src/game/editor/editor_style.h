#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class Button;
class Control;
class Label;
class OptionButton;
}  // namespace khv::platform

namespace khv::game {

// The look shared by the editor's screen and dialogs: its palette, its buttons (highlighted actions in
// orange with dark text, ordinary ones in teal with light text, disabled ones pale grey-green), labels,
// dialog sizes, and the larger, finger-sized controls of small touch screens.
class EditorStyle {
public:
    EditorStyle() = delete;

    static constexpr platform::Color DISABLED{0xdb / 255.0f, 0xe1 / 255.0f, 0xce / 255.0f};

    // Whether the controls take their finger-sized form: a phone or tablet, or a screen under 560 px tall.
    static bool compact(const platform::Control& control);
    // The height of the screen's buttons and fields, and its text size (the screen's own units).
    static constexpr float CONTROL_HEIGHT = 40.0f;
    static constexpr int FONT_SIZE = 16;
    // How much larger the whole screen is drawn on small touch screens (it lays out in the view divided
    // by this).
    static constexpr float COMPACT_SCALE = 1.3f;
    static float ui_scale(const platform::Control& control);
    // The height of a dialog's buttons and fields (the dialogs' layer is scaled like the screen).
    static float dialog_control_height(const platform::Control& control);

    // A button with the editor's look; `highlighted` for the orange actions.
    static platform::Button* button(platform::Control* parent, const std::string& text,
                                    std::string_view name = {}, bool highlighted = false);
    static void style_button(platform::Button* button, bool highlighted);
    // A picker whose open list has finger-sized rows on small touch screens (the lists open in the
    // toolkit's own layer, which the screen's scale does not reach); `screen` tells which form is wanted.
    static void fit_list(platform::OptionButton* picker, const platform::Control& screen);
    // A switch with a light background and the editor's ink for its text.
    static void style_switch(platform::Button* toggle);
    // A label in the editor's ink that lets the pointer through.
    static platform::Label* label(platform::Control* parent, const std::string& text, int font_size,
                                  int weight = 400, std::string_view name = {});
    // A dialog of `wanted` size, but 40 units smaller than the view when the view is smaller.
    static platform::Vec2 dialog_size(const platform::Control& inside, platform::Vec2 wanted);
};

}  // namespace khv::game
