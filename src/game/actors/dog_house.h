#pragma once

#include <string>
#include <string_view>

#include "game/actors/wooden_block.h"

namespace khv::game {

// A dog house: a block of a material shaped and strengthened by its house type.
class DogHouse : public WoodenBlock {
public:
    explicit DogHouse(std::string name = {}) : WoodenBlock(std::move(name)) {}

    std::string house_type = "classic";  // set before entering the tree; unknown types become "classic"

    // The sheltered dog's centre from the house's centre (px, the house's frame).
    platform::Vec2 dog_offset() const { return offset_for(house_type); }
    static platform::Vec2 size_for(std::string_view type);
    static platform::Vec2 offset_for(std::string_view type);

protected:
    void _enter_tree() override;
    void _draw(platform::Canvas& canvas) override;
};

}  // namespace khv::game
