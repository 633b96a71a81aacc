#pragma once

#include <string>

#include "platform/io/record_schema.h"
#include "platform/math/color.h"

namespace khv::game {

// One block material: how heavy and tough a block of it is, and the four colours it is drawn with.
struct BlockMaterialDefinition {
    std::string id = "wood";
    std::string display_name = "Дерево";
    float mass = 1.4f;                // of a block of this material, whatever its size
    float impact_threshold = 345.0f;  // px/s of impact strength from which a block takes a hit
    int hit_points = 1;               // 1 to 10
    float friction = 0.9f;            // 0 to 1
    platform::Color base_color = platform::Color::hex("c78a50");
    platform::Color edge_color = platform::Color::hex("785035");
    platform::Color detail_color = platform::Color::hex("a46c41");
    platform::Color highlight_color = platform::Color::hex("edb678");

    bool operator==(const BlockMaterialDefinition&) const = default;

    // Whether the numbers lie in their ranges (a positive mass and threshold, hit points 1 to 10,
    // friction 0 to 1).
    bool is_in_range() const;
    // The record class "BlockMaterialDefinition" of the game's content (materials).
    static const platform::RecordSchema<BlockMaterialDefinition>& schema();
};

}  // namespace khv::game
