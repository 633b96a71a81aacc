#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

// Paints the dog-house types ("classic", "barrel", "igloo", "fortress"; any other id is a "classic") in
// any material, with cracks, and owns each type's collision outline. No state; drawn around the body's
// centre, x right, y down, in pixels.
class DogHouseVisual {
public:
    static constexpr platform::Color DOOR_COLOR{0x29 / 255.0f, 0x3d / 255.0f, 0x3d / 255.0f};
    static constexpr platform::Color SIGN_COLOR{0xff / 255.0f, 0xf1 / 255.0f, 0xca / 255.0f};

    DogHouseVisual() = delete;

    // Draws one house. `material_id` is looked up in the materials catalog (an unknown id draws wood);
    // `damage` in 0..1 adds cracks placed by the type record's size. `patterns` adds the material's
    // pattern (MaterialPattern) over the walls, the barrel and the dome, under their details.
    static void paint(platform::Canvas& canvas, std::string_view material_id, float damage = 0.0f,
                      std::string_view house_type = "classic", bool patterns = false);

    // The house's convex outline in the house frame, the shape its physics body takes.
    static std::vector<platform::Vec2> collision_outline(std::string_view house_type);

    // The dome over a floor: 25 points from (-rx, floor) over the top (0, floor - ry) to (rx, floor).
    static std::array<platform::Vec2, 25> dome_outline(float rx, float ry, float floor);

    // Whether `house_type` is drawn by rules of its own; every other id is drawn and shaped as "classic".
    static std::string_view drawn_type(std::string_view house_type);
};

}  // namespace khv::game
