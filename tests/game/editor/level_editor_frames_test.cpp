// Frames of the editor screen as a window draws them, one after another: while an object is dragged
// the rest of the level stays as drawn and each frame starts from the kept picture of it. Every
// frame, kept picture or not, must be the very picture of drawing the whole frame afresh.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"
#include "platform/text/text_server.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// A yard of every kind of object: blocks of each material on the ground, dogs of each kind (every
// other one in a house of each type) and hanging weights above them.
LevelDefinition yard() {
    LevelDefinition level;
    level.title = "Двор";
    const char* materials[] = {"wood", "glass", "stone", "metal"};
    const char* houses[] = {"classic", "barrel", "igloo", "fortress"};
    const char* dogs[] = {"scout", "armored", "jumper"};
    for (int i = 0; i < 8; ++i) {
        const float x = 450.0f + 100.0f * static_cast<float>(i);
        level.block_positions.push_back({x, 590});
        level.block_sizes.push_back({60, 60});
        level.block_materials.emplace_back(materials[i % 4]);
        level.dog_positions.push_back({x + 20, 470});
        level.dog_house_materials.emplace_back(i % 2 == 0 ? materials[(i / 2) % 4] : "");
        level.dog_house_types.emplace_back(i % 2 == 0 ? houses[(i / 2) % 4] : "");
        level.dog_kinds.emplace_back(dogs[i % 3]);
        level.weight_positions.push_back({x - 20, 300});
    }
    return level;
}

class LevelEditorFrames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(TextServer::singleton().load_fonts(&error)) << error;
        auto made = std::make_unique<LevelEditor>();
        made->recovery_path.clear();  // nothing is written
        editor = ui.tree.root()->add_child(std::move(made));
        ui.frames();
        editor->replace_draft(yard(), {});
        ui.frames();
        canvas = editor->canvas();
    }
    void TearDown() override {
        if (editor != nullptr) ui.tree.root()->remove_child(editor).reset();
    }
    // The pointer at a world point of the canvas, the left button held or just let go.
    void pointer_to(Vec2 world, bool held) {
        const Vec2 at = canvas->global_transform_with_canvas().xform(canvas->world_to_local(world));
        if (held) {
            InputEventMouseMotion motion;
            motion.position = at;
            motion.button_mask = mouse_button_bit(MouseButton::LEFT);
            ui.tree.push_input(motion);
        } else {
            InputEventMouseButton release;
            release.position = at;
            release.button = MouseButton::LEFT;
            ui.tree.push_input(release);
        }
    }
    // One frame as the window draws it, checked against the same frame drawn afresh.
    void frame() {
        ui.frames();
        painter.build(ui.tree, mesh);
        window.render(mesh, CREAM);
        Mesh plain = mesh;
        plain.retained = {};
        OffscreenRenderer fresh(window.width(), window.height());
        fresh.render(plain, CREAM);
        ASSERT_TRUE(window.pixels() == fresh.pixels());
    }

    const Color CREAM = Color::hex("fff7df");
    UiFixture ui;
    LevelEditor* editor = nullptr;
    LevelCanvas* canvas = nullptr;
    CanvasRenderer painter;
    Mesh mesh;
    OffscreenRenderer window{1280, 720};
};

TEST_F(LevelEditorFrames, DragFramesStartFromTheKeptLevelAndMatchFramesDrawnWhole) {
    ASSERT_EQ(Viewport::of(ui.tree).screen_size(), (Vec2{1280, 720}));
    struct Step {
        const char* what;
        std::function<void()> apply;
        bool from_kept;            // drawn from a kept picture
        bool mostly_kept = false;  // of everything but the dragged object
    };
    const Vec2 block = editor->draft().block_positions[3];
    const Vec2 dog = editor->draft().dog_positions[4];
    // The press and the release record the level's picture again; the frame after a press starts from
    // it at once, being the likely still part of the frames to come.
    const std::vector<Step> steps = {
        {"the editor as it opens", [] {}, false},
        {"a moment later", [] {}, false},
        {"a block is taken", [&] { ASSERT_TRUE(canvas->press_at_world(block)); }, false},
        {"it moves",
         [&] {
             pointer_to(block + Vec2{40, -30}, true);
         },
         true, true},
        {"it moves on",
         [&] {
             pointer_to(block + Vec2{90, -120}, true);
         },
         true, true},
        {"over the dogs and weights",
         [&] {
             pointer_to(block + Vec2{150, -200}, true);
         },
         true, true},
        {"back below them",
         [&] {
             pointer_to(block + Vec2{20, -10}, true);
         },
         true, true},
        {"it is let go",
         [&] {
             pointer_to(block + Vec2{20, -10}, false);
         },
         false},
        {"a moment after", [] {}, false},
        {"a dog in its house is taken", [&] { ASSERT_TRUE(canvas->press_at_world(dog)); }, false},
        {"the dog moves",
         [&] {
             pointer_to(dog + Vec2{-60, 40}, true);
         },
         true, true},
        {"the dog moves on",
         [&] {
             pointer_to(dog + Vec2{-130, 70}, true);
         },
         true, true},
        {"the drag is cancelled", [&] { canvas->cancel_drag(); }, false},
        // The level drawn again two frames running: only what stayed before it is retained.
        {"the grid is switched off", [&] { canvas->set_grid_enabled(false); }, false},
        {"the grid stays off", [] {}, false},  // the whole frame is retained now: kept anew
        {"and still off", [] {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply();
        frame();
        EXPECT_EQ(window.reused_retained(), step.from_kept);
        if (step.mostly_kept) {
            // Most of the frame comes from the kept picture: every object but the one dragged.
            EXPECT_GT(painter.stats().retained_triangles, mesh.triangle_count() * 3 / 4);
        }
    }
    EXPECT_NE(editor->draft().block_positions[3], block);
    EXPECT_EQ(editor->draft().dog_positions[4], dog);
}

}  // namespace
}  // namespace khv::game
