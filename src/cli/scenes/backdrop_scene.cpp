// Screenshot scene "backdrop": the round's scenery of the three biomes, each cell showing the 1280 x 720
// playfield at half size, and in the fourth cell the whole backyard world (sky, landforms and ground as far
// as they reach). `--biome ID` shows that one biome's playfield full size instead. `--frames N` shows the
// living layer as it stands after N frames.
#include <optional>
#include <string>

#include "cli/screenshot_scene.h"
#include "game/world/backdrop.h"
#include "platform/core/scene_tree.h"
#include "platform/render/node_2d.h"

namespace {

using khv::game::Backdrop;
using khv::platform::Rect2;
using khv::platform::Vec2;

// A cell that cuts its content to its own rectangle.
class Cell : public khv::platform::Node2D {
public:
    explicit Cell(Vec2 size) : Node2D("Cell"), _size(size) {}
    std::optional<Rect2> clip_rect() const override { return Rect2{{0, 0}, _size}; }

private:
    Vec2 _size;
};

void add_cell(khv::platform::Node& root, Vec2 at, Vec2 size, const std::string& biome, float scale,
              Vec2 world_origin) {
    auto* cell = root.create_child<Cell>(size);
    cell->set_position(at);
    auto* backdrop = cell->create_child<Backdrop>();
    backdrop->set_scale({scale, scale});
    backdrop->set_position(-world_origin * scale);
    backdrop->set_biome(biome);
}

bool build_backdrop_scene(khv::cli::ScreenshotContext& ctx) {
    khv::platform::Node& root = *ctx.tree.root();
    if (const auto biome = ctx.args.take_value("--biome")) {
        add_cell(root, {0, 0}, {1280, 720}, *biome, 1.0f, {0, 0});
        return true;
    }
    add_cell(root, {0, 0}, {638, 358}, "backyard", 0.5f, {0, 0});
    add_cell(root, {642, 0}, {638, 358}, "mountain", 0.5f, {0, 0});
    add_cell(root, {0, 362}, {638, 358}, "glacier", 0.5f, {0, 0});
    // The whole extent: from the sky's top-left corner to the ground's bottom-right one.
    const float scale = 358.0f / (Backdrop::GROUND_Y + Backdrop::GROUND_DEPTH - Backdrop::SKY_TOP);
    add_cell(root, {642, 362}, {638, 358}, "backyard", scale, {Backdrop::WORLD_LEFT, Backdrop::SKY_TOP});
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(
    backdrop, "the round backdrop of each biome and the whole world it covers [--biome ID] [--frames N]",
    build_backdrop_scene);
