// The level canvas's picture of the draft's objects: blocks, then every house, then every dog (so a dog
// always stands in front of its house), then the weights, each through the game's own painters in a still
// pose.
#include "game/actors/dog_house.h"
#include "game/data/character_catalog.h"
#include "game/editor/level_canvas.h"
#include "game/visuals/block_visual.h"
#include "game/visuals/dog_house_visual.h"
#include "game/visuals/hanging_weight_visual.h"
#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

void LevelCanvas::paint_level(Canvas& canvas, const Transform2D& base) const {
    const LevelDefinition& d = *_draft;
    auto at = [&](Vec2 p) { canvas.set_transform(base * Transform2D::translation(p)); };
    for (size_t i = 0; i < d.block_positions.size(); ++i) {
        const Vec2 size = i < d.block_sizes.size() ? d.block_sizes[i] : BOX_SIZE;
        at(d.block_positions[i]);
        BlockVisual::paint(canvas, size, d.block_material_at(static_cast<int>(i)));
    }
    for (size_t i = 0; i < d.dog_positions.size(); ++i) {
        const std::string material = d.dog_house_material_at(static_cast<int>(i));
        if (material.empty()) continue;
        const std::string type = d.dog_house_type_at(static_cast<int>(i));
        at(d.dog_positions[i] - DogHouse::offset_for(type));
        DogHouseVisual::paint(canvas, material, 0.0f, type);
    }
    for (size_t i = 0; i < d.dog_positions.size(); ++i) {
        const std::string_view kind = i < d.dog_kinds.size() ? std::string_view(d.dog_kinds[i]) : "scout";
        const CharacterDefinition& dog = CharacterCatalog::find_dog(kind);
        at(d.dog_positions[i]);
        HeroVisual::paint(canvas, "dog", dog.id, dog.fur_color, dog.accent_color, 0.0, 0.0);
    }
    for (const Vec2& p : d.weight_positions) {
        at(p);
        HangingWeightVisual::paint(canvas, true);
    }
}

}  // namespace khv::game
