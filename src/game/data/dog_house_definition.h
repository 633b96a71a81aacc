#pragma once

#include <string>

#include "platform/io/record_schema.h"
#include "platform/math/vec2.h"

namespace khv::game {

// One dog-house type. The house is built from a block material; this record adds its shape and
// how much tougher and heavier than a block of that material it is.
struct DogHouseDefinition {
    std::string id = "classic";
    std::string display_name = "Классическая";
    std::string description = "Конура с двускатной крышей и обычной прочностью.";
    // Width and height in px: the collision rectangle of a "classic" house, and the rectangle the editor
    // and the layout review use for every type.
    platform::Vec2 size{140.0f, 124.0f};
    platform::Vec2 dog_offset{0.0f, 37.0f};  // the sheltered dog's centre, from the house's centre
    int extra_hit_points = 1;                // 0 to 10, added to the material's hit points
    float mass_multiplier = 2.0f;            // 0.1 to 10, on the material's mass

    bool operator==(const DogHouseDefinition&) const = default;

    // Whether the numbers lie in their ranges (a positive size, extra hit points 0 to 10, mass
    // multiplier 0.1 to 10).
    bool is_in_range() const;
    // The record class "DogHouseDefinition" of the game's content (houses).
    static const platform::RecordSchema<DogHouseDefinition>& schema();
};

}  // namespace khv::game
