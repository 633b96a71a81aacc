#include "platform/render/sdl_renderer.h"

#include <cstdint>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/offscreen_renderer.h"

namespace khv::platform {
namespace {

// Lets the test read back what the window's renderer holds.
class ReadableRenderer : public SdlRenderer {
public:
    using SdlRenderer::sdl;
    using SdlRenderer::SdlRenderer;
};

// A window on SDL's dummy video driver gets only the software renderer: the frame is drawn by the
// engine's rasterizer and shown whole, the same picture the offscreen renderer makes.
TEST(SdlRenderer, ASoftwareOnlyWindowShowsTheEnginesOwnPicture) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 96, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        ReadableRenderer renderer(window, false);
        ASSERT_TRUE(renderer.is_valid());
        Mesh mesh;
        const uint32_t base = mesh.begin(nullptr, 4);
        const uint32_t half_red = Color(1, 0, 0, 0.5f).to_rgba8();
        for (Vec2 p : {Vec2{10.3f, 5.5f}, Vec2{70.7f, 5.5f}, Vec2{70.7f, 50.2f}, Vec2{10.3f, 50.2f}})
            mesh.vertices.push_back({p, half_red, {}});
        mesh.indices.append({static_cast<uint16_t>(base), static_cast<uint16_t>(base + 1),
                             static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base),
                             static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
        mesh.close_batch();
        const Color clear(0.2f, 0.4f, 0.9f, 1);
        renderer.render(mesh, clear);
        EXPECT_EQ(renderer.draw_calls(), 1);
        EXPECT_EQ(renderer.output_size(), (Vec2{96, 64}));
        std::vector<uint32_t> shown(96 * 64);
        ASSERT_EQ(SDL_RenderReadPixels(renderer.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), 96 * 4),
                  0)
            << SDL_GetError();
        OffscreenRenderer reference(96, 64);
        reference.render(mesh, clear);
        const std::vector<uint32_t> expected = reference.pixels();
        int differ = 0;
        for (size_t i = 0; i < shown.size(); ++i) differ += (shown[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0);
        EXPECT_NE(reference.pixel(40, 30), reference.pixel(5, 5));
        renderer.present();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace khv::platform
