// Screenshot scene "sun": the sun face in each mood, looking different ways, and a reaction caught as it
// eases in over the mood and out again. A larger --size shows the whole sheet larger; `--zoom Z` magnifies
// its top-left corner.
#include <string>

#include "cli/scenes/sheet_kit.h"
#include "cli/screenshot_scene.h"
#include "game/visuals/sun_face.h"
#include "platform/core/scene_tree.h"
#include "platform/render/node_2d.h"

namespace {

using khv::cli::take_zoom;
using khv::game::SunFace;
using khv::platform::Color;
using khv::platform::Node2D;
using khv::platform::Vec2;

// Advances a sun for `seconds` at 60 frames per second, as its owner would.
void run(SunFace* sun, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) sun->advance(1.0 / 60.0);
}

bool build_sun_scene(khv::cli::ScreenshotContext& ctx) {
    float zoom = 1.0f;
    if (!take_zoom(ctx, zoom)) return false;
    ctx.clear_color = Color::hex("a9d8e6");
    auto* sheet = ctx.tree.root()->create_child<Node2D>("Sheet");
    sheet->set_scale({zoom, zoom});

    // Top row: the five moods, settled, each watching a different spot.
    const Vec2 looks[] = {{-300, 200}, {0, 260}, {300, -100}, {250, 200}, {-200, 300}};
    for (size_t i = 0; i < SunFace::MOODS.size(); ++i) {
        auto* sun = sheet->create_child<SunFace>();
        sun->set_position({128.0f + 256.0f * static_cast<float>(i), 180.0f});
        sun->set_scale({1.5f, 1.5f});
        sun->set_mood(SunFace::MOODS[i]);
        sun->focus_on(sun->position() + looks[i]);
        run(sun, 2.0);
    }

    // Bottom row: a happy sun delighted for a second (caught at 0.05, 0.2 and 0.6 s, then eased back 0.6 s
    // after it ended), a sad one surprised for a moment, and a blink.
    const double delighted_at[] = {0.05, 0.2, 0.6, 1.6};
    for (size_t i = 0; i < 4; ++i) {
        auto* sun = sheet->create_child<SunFace>();
        sun->set_position({128.0f + 256.0f * static_cast<float>(i), 530.0f});
        sun->set_scale({1.5f, 1.5f});
        sun->focus_on(sun->position() + Vec2{200, 120});
        run(sun, 1.0);
        sun->react("delighted", 1.0);
        run(sun, delighted_at[i]);
    }
    auto* blinking = sheet->create_child<SunFace>();
    blinking->set_position({1152.0f, 530.0f});
    blinking->set_scale({1.5f, 1.5f});
    blinking->set_mood("sad");
    blinking->focus_on(blinking->position() + Vec2{-200, -100});
    run(blinking, 3.1);
    blinking->react("surprised", 0.5);
    run(blinking, 0.18);  // and, 3.28 s in, half-way through the first blink
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(sun, "the sun face in each mood and during a reaction [--zoom Z]", build_sun_scene);
