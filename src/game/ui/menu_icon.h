#pragma once
#include <algorithm>
#include <string>

#include "platform/math/color.h"
#include "platform/ui/control.h"

namespace khv::game {

// A line icon drawn in code in one colour: "map", "trophy", "tools", "paw", "play" or "star". Drawn in
// a 48 x 48 box scaled by the smaller side and centred; takes no pointer input.
class MenuIcon : public platform::Control {
public:
    static constexpr float BOX = 48.0f;

    explicit MenuIcon(std::string kind = "map", std::string name = {});

    const std::string& kind() const { return _kind; }
    void set_kind(std::string kind);
    platform::Color color() const { return _color; }
    void set_color(platform::Color color);

    static bool is_known_kind(std::string_view kind);
    // The scale and the top-left corner of the icon's box inside a widget of `size`.
    static float scale_for(platform::Vec2 size) { return std::min(size.x, size.y) / BOX; }

protected:
    void _draw(platform::Canvas& canvas) override;
    void _resized() override { queue_redraw(); }

private:
    std::string _kind;
    platform::Color _color = platform::Color::hex("28584c");
};

}  // namespace khv::game
