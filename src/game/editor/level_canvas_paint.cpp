// The level canvas's picture of the draft's objects: blocks, then every house, then every dog (so a dog
// always stands in front of its house), then the weights, each through the game's own painters in a still
// pose; and the one object a drag is moving, which the overlay draws on its own.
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

// The pair of skip_kind and skip_index names one object to leave out, so a dragged object is not
// also drawn at its place in the draft. Both must match: block 2 stays visible when weight 2 is
// skipped, and a pair that matches nothing paints the whole level.
void LevelCanvas::paint_level(Canvas& canvas, const Transform2D& base, int skip_kind, int skip_index) const {
    const LevelDefinition& d = *_draft;
    auto skipped = [&](int kind, size_t i) { return kind == skip_kind && static_cast<int>(i) == skip_index; };
    // Sets a whole transform from base each time, so positions do not add up from one object to
    // the next. The canvas keeps the last one set when painting ends.
    auto at = [&](Vec2 p) { canvas.set_transform(base * Transform2D::translation(p)); };
    for (size_t i = 0; i < d.block_positions.size(); ++i) {
        if (skipped(SELECT_BLOCK, i)) continue;
        // The size list may be shorter than the position list: with three positions and two sizes,
        // the third block is drawn at BOX_SIZE.
        const Vec2 size = i < d.block_sizes.size() ? d.block_sizes[i] : BOX_SIZE;
        at(d.block_positions[i]);
        BlockVisual::paint(canvas, size, d.block_material_at(static_cast<int>(i)), 0.0f, _material_patterns);
    }
    for (size_t i = 0; i < d.dog_positions.size(); ++i) {
        const std::string material = d.dog_house_material_at(static_cast<int>(i));
        // An empty material means a dog without a house. The house has no selection kind of its
        // own, so skipping a dog skips its house too.
        if (material.empty() || skipped(SELECT_DOG, i)) continue;
        const std::string type = d.dog_house_type_at(static_cast<int>(i));
        // The draft stores the dog's position only; the house is placed from it by the offset of
        // its type.
        at(d.dog_positions[i] - DogHouse::offset_for(type));
        DogHouseVisual::paint(canvas, material, 0.0f, type, _material_patterns);
    }
    for (size_t i = 0; i < d.dog_positions.size(); ++i) {
        if (skipped(SELECT_DOG, i)) continue;
        const std::string_view kind = i < d.dog_kinds.size() ? std::string_view(d.dog_kinds[i]) : "scout";
        const CharacterDefinition& dog = CharacterCatalog::find_dog(kind);
        at(d.dog_positions[i]);
        HeroVisual::paint(canvas, "dog", dog.id, dog.fur_color, dog.accent_color, 0.0, 0.0);
    }
    for (size_t i = 0; i < d.weight_positions.size(); ++i) {
        if (skipped(SELECT_WEIGHT, i)) continue;
        at(d.weight_positions[i]);
        HangingWeightVisual::paint(canvas, true);
    }
}

// The index must be an existing entry in the position list of its kind, as it is used unchecked. A
// kind other than these three paints nothing.
void LevelCanvas::paint_object(Canvas& canvas, const Transform2D& base, int kind, int index) const {
    const LevelDefinition& d = *_draft;
    const auto i = static_cast<size_t>(index);
    auto at = [&](Vec2 p) { canvas.set_transform(base * Transform2D::translation(p)); };
    if (kind == SELECT_BLOCK) {
        at(d.block_positions[i]);
        BlockVisual::paint(canvas, i < d.block_sizes.size() ? d.block_sizes[i] : BOX_SIZE,
                           d.block_material_at(index), 0.0f, _material_patterns);
    } else if (kind == SELECT_WEIGHT) {
        at(d.weight_positions[i]);
        HangingWeightVisual::paint(canvas, true);
    } else if (kind == SELECT_DOG) {
        // House first, then dog, with the same offset and fallback kind as in paint_level, so the
        // pair looks the same while it is dragged.
        const std::string material = d.dog_house_material_at(index);
        if (!material.empty()) {
            const std::string type = d.dog_house_type_at(index);
            at(d.dog_positions[i] - DogHouse::offset_for(type));
            DogHouseVisual::paint(canvas, material, 0.0f, type, _material_patterns);
        }
        const std::string_view id = i < d.dog_kinds.size() ? std::string_view(d.dog_kinds[i]) : "scout";
        const CharacterDefinition& dog = CharacterCatalog::find_dog(id);
        at(d.dog_positions[i]);
        HeroVisual::paint(canvas, "dog", dog.id, dog.fur_color, dog.accent_color, 0.0, 0.0);
    }
}

}  // namespace khv::game
