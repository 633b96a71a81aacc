// Screenshot scene "structures": each material as upright and lying blocks at damage 0, 0.4 and 0.6, stone
// blocks 50, 56 and 84 px tall, the four house types in the four materials without and with cracks, and the
// hanging weight suspended and released. A larger --size shows the whole sheet larger; `--zoom Z` magnifies
// its top-left corner; `--patterns` draws the materials' patterns.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "cli/scenes/sheet_kit.h"
#include "cli/screenshot_scene.h"
#include "game/data/block_materials.h"
#include "game/data/dog_house_types.h"
#include "game/visuals/block_visual.h"
#include "game/visuals/dog_house_visual.h"
#include "game/visuals/hanging_weight_visual.h"
#include "platform/core/scene_tree.h"
#include "platform/render/node_2d.h"

namespace {

using khv::cli::Painting;
using khv::cli::take_zoom;
using khv::game::BlockMaterials;
using khv::game::BlockVisual;
using khv::game::DogHouseTypes;
using khv::game::DogHouseVisual;
using khv::game::HangingWeightVisual;
using khv::platform::Canvas;
using khv::platform::Color;
using khv::platform::Node2D;
using khv::platform::Vec2;

bool build_structures_scene(khv::cli::ScreenshotContext& ctx) {
    float zoom = 1.0f;
    if (!take_zoom(ctx, zoom)) return false;
    const bool patterns = ctx.args.take_flag("--patterns");
    ctx.clear_color = Color::hex("dfe9e4");
    auto* sheet = ctx.tree.root()->create_child<Node2D>("Sheet");
    sheet->set_scale({zoom, zoom});
    auto add = [&](Vec2 position, float scale, std::function<void(Canvas&)> paint) {
        auto* node = sheet->create_child<Painting>(std::move(paint));
        node->set_position(position);
        node->set_scale({scale, scale});
    };

    // Blocks: per material three upright posts and three lying planks, damage 0, 0.4 and 0.6.
    constexpr std::array<float, 3> DAMAGE{0.0f, 0.4f, 0.6f};
    for (size_t m = 0; m < BlockMaterials::IDS.size(); ++m) {
        const std::string material(BlockMaterials::IDS[m]);
        const float left = 24.0f + 262.0f * static_cast<float>(m);
        for (size_t d = 0; d < DAMAGE.size(); ++d) {
            const float damage = DAMAGE[d];
            add({left + 18.0f + 40.0f * static_cast<float>(d), 84.0f}, 1.0f, [=](Canvas& c) {
                BlockVisual::paint(c, {32, 128}, material, damage, patterns);
            });
            add({left + 186.0f, 38.0f + 44.0f * static_cast<float>(d)}, 1.0f, [=](Canvas& c) {
                BlockVisual::paint(c, {124, 34}, material, damage, patterns);
            });
        }
    }
    // Stone courses: one below 56 px, two from 56, three from 84.
    for (size_t k = 0; k < 3; ++k) {
        const float height = std::array<float, 3>{50, 56, 84}[k];
        add({1090.0f + 62.0f * static_cast<float>(k), 84.0f}, 1.0f, [=](Canvas& c) {
            BlockVisual::paint(c, {52, height}, "stone", 0.0f, patterns);
        });
    }

    // Houses: a row per material, each type intact and then cracked (0.6 shows both cracks).
    for (size_t m = 0; m < BlockMaterials::IDS.size(); ++m) {
        const std::string material(BlockMaterials::IDS[m]);
        for (size_t t = 0; t < DogHouseTypes::IDS.size(); ++t) {
            const std::string type(DogHouseTypes::IDS[t]);
            for (int cracked = 0; cracked < 2; ++cracked) {
                const float damage = cracked ? 0.6f : 0.0f;
                add({70.0f + 232.0f * static_cast<float>(t) + 110.0f * static_cast<float>(cracked),
                     232.0f + 124.0f * static_cast<float>(m)},
                    0.6f, [=](Canvas& c) { DogHouseVisual::paint(c, material, damage, type, patterns); });
            }
        }
    }

    // The weight on its rope and after the rope broke.
    add({1000.0f, 400.0f}, 1.0f, [](Canvas& c) { HangingWeightVisual::paint(c, true); });
    add({1092.0f, 400.0f}, 1.0f, [](Canvas& c) { HangingWeightVisual::paint(c, false); });

    // Three houses larger, each with a single crack, to look at the detail.
    add({1206.0f, 330.0f}, 0.62f,
        [=](Canvas& c) { DogHouseVisual::paint(c, "stone", 0.3f, "fortress", patterns); });
    add({1040.0f, 600.0f}, 0.72f,
        [=](Canvas& c) { DogHouseVisual::paint(c, "glass", 0.3f, "igloo", patterns); });
    add({1200.0f, 600.0f}, 0.72f,
        [=](Canvas& c) { DogHouseVisual::paint(c, "metal", 0.3f, "barrel", patterns); });
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(
    structures, "blocks, dog houses and hanging weights in every material and damage [--zoom Z] [--patterns]",
    build_structures_scene);
