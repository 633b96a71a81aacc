// Screenshot scene "campaign": the 20 campaign yards as they stand before the first throw, five to a row,
// each the whole 1280 x 720 world with its ground line, the slingshot post, blocks, dog houses, dogs and
// hanging weights, and the level's number, shots and par beside it. For checking the layouts by eye.
#include <functional>
#include <string>

#include "cli/scenes/sheet_kit.h"
#include "cli/screenshot_scene.h"
#include "game/data/character_catalog.h"
#include "game/data/dog_house_types.h"
#include "game/levels/campaign_catalog.h"
#include "game/visuals/block_visual.h"
#include "game/visuals/dog_house_visual.h"
#include "game/visuals/hanging_weight_visual.h"
#include "game/visuals/hero_visual.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/node_2d.h"

namespace {

using khv::cli::Painting;
using khv::game::BlockVisual;
using khv::game::CampaignCatalog;
using khv::game::CharacterCatalog;
using khv::game::DogHouseTypes;
using khv::game::DogHouseVisual;
using khv::game::HangingWeightVisual;
using khv::game::HeroVisual;
using khv::game::LevelDefinition;
using khv::platform::Canvas;
using khv::platform::Color;
using khv::platform::Node2D;
using khv::platform::Rect2;
using khv::platform::Vec2;

// Every biome besides the two named falls through to the green tint, an empty or misspelt one
// included, so a new biome draws without an error but looks like the default.
Color sky_of(const std::string& biome) {
    if (biome == "mountain") return Color::hex("e9e1d2");
    if (biome == "glacier") return Color::hex("e3f1f7");
    return Color::hex("e7f0dc");
}

// Each level becomes one scaled cell whose children are placed in world pixels. The order of the
// add calls is the stacking order: background, weights, blocks, then each house followed by its
// dog. The paint functions are called directly, with no actors or physics, so the yards cannot
// settle or collapse.
bool build_campaign_scene(khv::cli::ScreenshotContext& ctx) {
    ctx.clear_color = Color::hex("f6f1e2");
    auto* sheet = ctx.tree.root()->create_child<Node2D>("Sheet");
    constexpr float SCALE = 0.195f;  // a 1280 x 720 world in 250 x 140 px
    constexpr int COLUMNS = 5;

    const auto& levels = CampaignCatalog::LEVELS();
    for (size_t i = 0; i < levels.size(); ++i) {
        // Normalizing changes the level, and the catalogue is held by const reference, so it is
        // done on a copy. The material lookups below read that copy.
        const LevelDefinition level = [&] {
            LevelDefinition copy = levels[i];
            copy.normalize_materials();
            return copy;
        }();
        auto* cell = sheet->create_child<Node2D>("Level" + std::to_string(i + 1));
        // Row and column come from integer arithmetic before the casts: i = 7 is column 2, row 1,
        // at (516, 186). A cell is about 250 x 140, so the steps leave 4 px between columns and 38
        // px between rows.
        cell->set_position({8.0f + 254.0f * static_cast<float>(i % COLUMNS),
                            8.0f + 178.0f * static_cast<float>(i / COLUMNS)});
        cell->set_scale({SCALE, SCALE});
        // Painters capture by value because level and the other locals end with the iteration,
        // while the node keeps the callback.
        auto add = [&](Vec2 position, std::function<void(Canvas&)> paint) {
            cell->create_child<Painting>(std::move(paint))->set_position(position);
        };
        const Color sky = sky_of(level.biome);
        const int par = level.par_shots, shots = level.shots;
        add({0, 0}, [=](Canvas& c) {
            c.draw_rect(Rect2(0, 0, 1280, 720), sky);
            c.draw_rect(Rect2(0, 620, 1280, 100), Color::hex("8fb06a"));
            c.draw_rect(Rect2(400, 100, 840, 520), Color::hex("284448").with_alpha(0.25f), false, 3.0f);
            // The post is drawn from literal coordinates, a trunk and two prongs 28 px either side
            // of x = 235, so moving the game's slingshot does not move it here.
            c.draw_line({235, 609}, {235, 510}, Color::hex("b98149"), 22);
            c.draw_line({235, 510}, {207, 451}, Color::hex("b98149"), 17);
            c.draw_line({235, 510}, {263, 451}, Color::hex("b98149"), 17);
            // Shots as dots, the par ones filled.
            for (int s = 0; s < shots; ++s) {
                // With 5 shots and par 3, the dots at x = 60, 104 and 148 are gold and those at
                // 192 and 236 white.
                const Vec2 at{60.0f + 44.0f * static_cast<float>(s), 60.0f};
                c.draw_circle(at, 16, s < par ? Color::hex("e9b84c") : Color::hex("ffffff"));
            }
        });
        for (size_t w = 0; w < level.weight_positions.size(); ++w) {
            add(level.weight_positions[w], [](Canvas& c) { HangingWeightVisual::paint(c, true); });
        }
        for (size_t b = 0; b < level.block_positions.size(); ++b) {
            // Sizes run parallel to positions: there must be one for each block, as the index is
            // not checked.
            const Vec2 size = level.block_sizes[b];
            const std::string material = level.block_material_at(static_cast<int>(b));
            add(level.block_positions[b], [=](Canvas& c) { BlockVisual::paint(c, size, material, 0.0f); });
        }
        for (size_t d = 0; d < level.dog_positions.size(); ++d) {
            // An empty kind list makes every dog a scout. A list that is not empty must cover all
            // the dogs.
            const std::string kind = level.dog_kinds.empty() ? "scout" : level.dog_kinds[d];
            // The [=] capture below copies the object behind this reference, so the painter holds
            // its own dog entry.
            const auto& dog = CharacterCatalog::find_dog(kind);
            const std::string house_material = level.dog_house_material_at(static_cast<int>(d));
            const std::string house_type = level.dog_house_type_at(static_cast<int>(d));
            const Vec2 seat = level.dog_positions[d];
            if (!house_material.empty()) {
                // The level stores the dog's seat, so the house centre is found backwards: a seat
                // at (700, 580) with an offset of (0, 12) gives (700, 568). An empty house
                // material means a dog in the open.
                const Vec2 centre = seat - DogHouseTypes::get_definition(house_type).dog_offset;
                add(centre, [=](Canvas& c) { DogHouseVisual::paint(c, house_material, 0.0f, house_type); });
            }
            // The sheltered dog sits in its doorway, drawn over the house.
            add(seat, [=](Canvas& c) {
                HeroVisual::paint(c, "dog", dog.id, dog.fur_color, dog.accent_color, 0.4, 0.0, "idle",
                                  dog.id == "armored");
            });
        }
    }
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(campaign, "the 20 campaign yards before the first throw, shots and par as dots",
                     build_campaign_scene);
