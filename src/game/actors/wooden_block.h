#pragma once

#include <string>

#include "game/actors/destructible_body.h"

namespace khv::game {

// A block of any material: it takes its mass, threshold, hit points and friction from the material record,
// loses hit points by the strength of each hit, cracks, and breaks at 0.
class WoodenBlock : public DestructibleBody {
public:
    explicit WoodenBlock(std::string name = {});

    platform::Vec2 size{34.0f, 140.0f};  // px, set before entering the tree
    std::string material_id = "wood";    // set before entering the tree; unknown ids become "wood"
    // Whether the material's pattern is drawn over the block (the "material patterns" option). Only the
    // picture changes: shape, mass and strength stay as they are.
    bool material_patterns() const { return _material_patterns; }
    void set_material_patterns(bool on);

    int hits_left() const { return _hits_left; }
    int full_hit_points() const { return _full_hit_points; }
    // 0 intact, toward 1 as hit points are lost.
    float damage_ratio() const;

    void receive_hit(float strength) override;

    platform::Signal<> destroyed;
    platform::Signal<std::string> material_hit;

protected:
    void _enter_tree() override;
    void _destroyed_hook() override;
    void _draw(platform::Canvas& canvas) override;
    // Looks the material up and takes its values; used on entering the tree.
    void _apply_material();

    int _hits_left = 1;
    int _full_hit_points = 1;
    bool _material_patterns = false;
};

}  // namespace khv::game
