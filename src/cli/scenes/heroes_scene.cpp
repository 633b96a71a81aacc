// Screenshot scene "heroes": every cat and dog kind in every expression it shows in the game, at two clock
// values, the armored dog with its shield up and down. A larger --size shows the whole sheet
// larger; `--zoom Z` magnifies its top-left corner; each hero's clock runs on with --frames.
#include <array>
#include <string>
#include <string_view>

#include "cli/scenes/sheet_kit.h"
#include "cli/screenshot_scene.h"
#include "game/data/character_catalog.h"
#include "game/visuals/hero_visual.h"
#include "platform/core/scene_tree.h"
#include "platform/render/node_2d.h"

namespace {

using khv::cli::take_zoom;
using khv::game::CharacterCatalog;
using khv::game::HeroVisual;
using khv::platform::Canvas;
using khv::platform::Color;
using khv::platform::Node2D;
using khv::platform::Vec2;

constexpr std::array<std::string_view, 6> CAT_EXPRESSIONS{"idle", "aim", "meow", "fly", "hit", "celebrate"};
constexpr std::array<std::string_view, 6> DOG_EXPRESSIONS{"idle", "alert",    "bark",
                                                          "hit",  "defeated", "celebrate"};

// One hero on its own clock, redrawn every frame as the game's heroes are.
class HeroSketch : public Node2D {
public:
    HeroSketch(std::string species, std::string kind, Color fur, Color accent, double time, double phase,
               std::string expression, bool shield)
        : _species(std::move(species)),
          _kind(std::move(kind)),
          _expression(std::move(expression)),
          _fur(fur),
          _accent(accent),
          _time(time),
          _phase(phase),
          _shield(shield) {
        set_process(true);
    }

protected:
    void _process(double delta) override {
        _time += delta;
        queue_redraw();
    }
    void _draw(Canvas& canvas) override {
        HeroVisual::paint(canvas, _species, _kind, _fur, _accent, _time, _phase, _expression, _shield);
    }

private:
    std::string _species, _kind, _expression;
    Color _fur, _accent;
    double _time, _phase;
    bool _shield;
};

bool build_heroes_scene(khv::cli::ScreenshotContext& ctx) {
    float zoom = 1.0f;
    if (!take_zoom(ctx, zoom)) return false;
    ctx.clear_color = Color::hex("e4efe9");
    auto* sheet = ctx.tree.root()->create_child<Node2D>("Sheet");
    sheet->set_scale({zoom, zoom});

    // The left block: ten cats, each expression at a still clock (time 0, phase 0, the editor's look) and
    // then at a running clock with its own phase.
    constexpr float CELL = 68.0f, ROW = 71.5f;
    const auto& cats = CharacterCatalog::CATS();
    for (size_t row = 0; row < cats.size(); ++row) {
        const auto& cat = cats[row];
        for (size_t column = 0; column < 12; ++column) {
            const bool still = column < 6;
            const std::string_view expression = CAT_EXPRESSIONS[column % 6];
            const double time = still ? 0.0 : 1.37 + 0.23 * static_cast<double>(row);
            const double phase = still ? 0.0 : static_cast<double>((row * 12 + column) % 997) * 0.061;
            auto* hero = sheet->create_child<HeroSketch>("cat", cat.id, cat.fur_color, cat.accent_color, time,
                                                         phase, std::string(expression), false);
            hero->set_position({38.0f + CELL * static_cast<float>(column) + (still ? 0.0f : 12.0f),
                                38.0f + ROW * static_cast<float>(row)});
        }
    }

    // The right block: the three dogs and the armored dog without its shield, at both clocks.
    const auto& dogs = CharacterCatalog::DOGS();
    for (int clock = 0; clock < 2; ++clock) {
        for (size_t row = 0; row < 4; ++row) {
            const auto& dog = dogs[row < 3 ? row : 1];
            const bool shield = row == 1;
            for (size_t column = 0; column < DOG_EXPRESSIONS.size(); ++column) {
                const double time = clock == 0 ? 0.0 : 2.11 + 0.17 * static_cast<double>(row);
                const double phase = clock == 0 ? 0.0 : static_cast<double>((row * 7 + column) % 997) * 0.061;
                auto* hero =
                    sheet->create_child<HeroSketch>("dog", dog.id, dog.fur_color, dog.accent_color, time,
                                                    phase, std::string(DOG_EXPRESSIONS[column]), shield);
                hero->set_position({880.0f + CELL * static_cast<float>(column),
                                    38.0f + ROW * static_cast<float>(clock * 5 + row)});
            }
        }
    }
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(heroes,
                     "every cat and dog kind in every expression, still and animated clocks [--zoom Z]",
                     build_heroes_scene);
