#include "platform/app/sdl_event_translator.h"

#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/viewport.h"

namespace khv::platform {
namespace {

// Pointer positions reach the game in view units whatever the screen's density: the pixels of a window
// that X11 made larger by the desktop's scale (pixel ratio 1), the window coordinates of a system that
// scales windows itself (pixel ratio 2), and the fractions of a touch.
TEST(SdlEventTranslator, MapsPointersToTheSameViewPlaceOnEveryScreenDensity) {
    struct Case {
        const char* what;
        Vec2 screen_pixels;
        float pixel_ratio;
        Vec2 window_point;  // SDL's mouse coordinates
    };
    const Case cases[] = {
        {"ordinary screen", {1280, 720}, 1.0f, {640, 180}},
        {"X11 window made twice as large", {2560, 1440}, 1.0f, {1280, 360}},
        {"system scaling by 2", {2560, 1440}, 2.0f, {640, 180}},
        {"system scaling by 1.5", {1920, 1080}, 1.5f, {640, 180}},
        {"a small window at 2x", {1280, 720}, 2.0f, {320, 90}},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        Viewport& viewport = Viewport::of(tree);
        viewport.set_screen_size(c.screen_pixels);
        // The 1280 x 720 view fills each screen: every case points at the same place of it.
        const Vec2 expected{640, 180};
        SdlEventTranslator translator;
        std::vector<std::unique_ptr<InputEvent>> out;

        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Sint32>(c.window_point.x);
        motion.motion.y = static_cast<Sint32>(c.window_point.y);
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.button = SDL_BUTTON_LEFT;
        press.button.x = motion.motion.x;
        press.button.y = motion.motion.y;
        SDL_Event touch{};
        touch.type = SDL_FINGERDOWN;
        touch.tfinger.fingerId = 7;
        touch.tfinger.x = 0.5f;
        touch.tfinger.y = 0.25f;
        for (const SDL_Event* ev : {&motion, &press, &touch})
            translator.translate(*ev, viewport, c.pixel_ratio, out);
        ASSERT_EQ(out.size(), 3u) << c.what;
        const auto* moved = dynamic_cast<const InputEventMouseMotion*>(out[0].get());
        const auto* pressed = dynamic_cast<const InputEventMouseButton*>(out[1].get());
        const auto* touched = dynamic_cast<const InputEventScreenTouch*>(out[2].get());
        ASSERT_TRUE(moved && pressed && touched) << c.what;
        EXPECT_NEAR(moved->position.x, expected.x, 0.01f) << c.what;
        EXPECT_NEAR(moved->position.y, expected.y, 0.01f) << c.what;
        EXPECT_NEAR(pressed->position.x, expected.x, 0.01f) << c.what;
        EXPECT_NEAR(pressed->position.y, expected.y, 0.01f) << c.what;
        EXPECT_NEAR(touched->position.x, expected.x, 0.01f) << c.what;
        EXPECT_NEAR(touched->position.y, expected.y, 0.01f) << c.what;
    }
}

}  // namespace
}  // namespace khv::platform
