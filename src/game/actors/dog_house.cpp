/*
 * Sizes, strengthens and shapes a wooden block from its house type's definition as it enters the
 * tree, after the material gave it its base values.
 */
#include "game/actors/dog_house.h"

#include "game/data/dog_house_types.h"
#include "game/visuals/dog_house_visual.h"

namespace khv::game {

platform::Vec2 DogHouse::size_for(std::string_view type) { return DogHouseTypes::get_definition(type).size; }

platform::Vec2 DogHouse::offset_for(std::string_view type) {
    return DogHouseTypes::get_definition(type).dog_offset;
}

void DogHouse::_enter_tree() {
    const DogHouseDefinition& t = DogHouseTypes::get_definition(house_type);
    house_type = t.id;
    size = t.size;
    _apply_material();
    set_mass(mass() * t.mass_multiplier);
    _hits_left += t.extra_hit_points;
    _full_hit_points = _hits_left;
    if (house_type != "classic")
        set_shape(platform::CollisionShape::convex_polygon(DogHouseVisual::collision_outline(house_type)));
    // Calls past WoodenBlock::_enter_tree on purpose: that would apply the material again and wipe
    // out the multiplied mass, extra hit points and outline.
    DestructibleBody::_enter_tree();
}

void DogHouse::_draw(platform::Canvas& canvas) {
    DogHouseVisual::paint(canvas, material_id, damage_ratio(), house_type, _material_patterns);
}

}  // namespace khv::game
