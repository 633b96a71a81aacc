#include "platform/render/sdl_renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/offscreen_renderer.h"
#include "platform/render/texture.h"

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

// A renderer over SDL's software renderer of a surface: the same drawing path a window's graphics card
// takes, read back pixel for pixel.
struct SurfaceRenderer {
    SurfaceRenderer(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(std::make_unique<Taking>(SDL_CreateSoftwareRenderer(surface))) {}
    ~SurfaceRenderer() {
        renderer.reset();
        SDL_FreeSurface(surface);
    }
    std::vector<uint32_t> pixels() {
        std::vector<uint32_t> out(static_cast<size_t>(surface->w) * surface->h);
        EXPECT_EQ(SDL_RenderReadPixels(renderer->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(),
                                       surface->w * 4),
                  0)
            << SDL_GetError();
        return out;
    }
    struct Taking : SdlRenderer {
        using SdlRenderer::sdl;
        explicit Taking(SDL_Renderer* r) : SdlRenderer(r) {}
    };
    SDL_Surface* surface;
    std::unique_ptr<Taking> renderer;
};

// Adds a quad of one colour (straight alpha) with `texture` (nullptr: untextured).
void quad(Mesh& mesh, Rect2 r, Color color, const Texture* texture = nullptr) {
    const uint32_t base = mesh.begin(texture, 4);
    const uint32_t c = color.to_rgba8();
    mesh.vertices.push_back({r.position, c, {0, 0}});
    mesh.vertices.push_back({{r.right(), r.top()}, c, {1, 0}});
    mesh.vertices.push_back({r.end(), c, {1, 1}});
    mesh.vertices.push_back({{r.left(), r.bottom()}, c, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(static_cast<uint16_t>(base + i));
}

// A frame: a still part of many overlapping translucent quads (and a textured one among them), then a
// part that moves with `t`.
Mesh frame(const Texture& texture, float t, float first_x = 0.0f) {
    Mesh mesh;
    for (int i = 0; i < 2600; ++i) {
        const float x = static_cast<float>((i * 37) % 150) + (i == 0 ? first_x : 0.0f);
        const float y = static_cast<float>((i * 53) % 90);
        quad(mesh, {x, y, 13.5f, 9.25f}, Color(0.1f + 0.3f * (i % 3), 0.5f, 0.9f - 0.2f * (i % 4), 0.35f));
        if (i == 1300) quad(mesh, {20, 20, 64, 40}, Color(1, 1, 1, 0.8f), &texture);
    }
    quad(mesh, {10 + t, 30, 40, 25}, Color(0.9f, 0.2f, 0.1f, 0.6f));
    quad(mesh, {100 - t, 10, 30, 60}, Color(0.2f, 0.8f, 0.3f, 0.5f), &texture);
    mesh.close_batch();
    return mesh;
}

// The still part of a frame is kept and shown from its texture while it stays the same, and the frames
// look exactly as if everything were drawn each time, also when the still part changes.
TEST(SdlRenderer, KeepsTheStillPartOfFramesWithoutChangingThePicture) {
    auto texture = Texture::create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->set_pixel(x, y, Color(x / 3.0f, y / 3.0f, 0.5f, 1).to_rgba8());
    const Color clear(0.95f, 0.9f, 0.8f, 1);
    SurfaceRenderer kept(160, 100);
    ASSERT_TRUE(kept.renderer->is_valid()) << SDL_GetError();
    const struct {
        float t, first_x;
        bool from_kept;  // whether the still part is shown from its texture
    } frames[] = {{0, 0, false},  {0, 0, false},  {5, 0, true},  {9, 0, true},
                  {12, 3, false}, {14, 3, false}, {15, 3, true}, {15, 3, true}};
    int n = 0;
    for (const auto& f : frames) {
        const Mesh mesh = frame(*texture, f.t, f.first_x);
        kept.renderer->render(mesh, clear);
        EXPECT_EQ(kept.renderer->kept_triangles() > 0, f.from_kept) << "frame " << n;
        SurfaceRenderer fresh(160, 100);
        fresh.renderer->render(mesh, clear);
        const std::vector<uint32_t> a = kept.pixels(), b = fresh.pixels();
        int differ = 0;
        for (size_t i = 0; i < a.size(); ++i) differ += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << "frame " << n;
        ++n;
    }
}

// A texture that grew in a small region (a glyph atlas filling in glyphs) is uploaded again in that
// region only, and shows exactly what a renderer that uploads it whole shows.
TEST(SdlRenderer, UploadsOnlyTheGrownRegionOfATextureAndShowsTheSamePicture) {
    auto texture = Texture::create(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) texture->set_pixel(x, y, Color(0.2f, 0.3f, 0.4f, 1).to_rgba8());
    texture->mark_changed();
    texture->set_filter(false);
    const Color clear(1, 1, 1, 1);
    Mesh mesh;
    quad(mesh, {0, 0, 128, 128}, Color(1, 1, 1, 1), texture.get());
    mesh.close_batch();
    SurfaceRenderer kept(128, 128);
    kept.renderer->render(mesh, clear);
    for (const Rect2 region : {Rect2{3, 5, 7, 4}, Rect2{20, 0, 12, 1}, Rect2{0, 28, 1, 4}}) {
        for (int y = static_cast<int>(region.top()); y < region.bottom(); ++y)
            for (int x = static_cast<int>(region.left()); x < region.right(); ++x)
                texture->set_pixel(x, y, Color(x / 31.0f, y / 31.0f, 0.9f, 1).to_rgba8());
        texture->mark_grown(region);
        kept.renderer->render(mesh, clear);
        SurfaceRenderer fresh(128, 128);
        fresh.renderer->render(mesh, clear);
        const std::vector<uint32_t> a = kept.pixels(), b = fresh.pixels();
        int differ = 0;
        for (size_t i = 0; i < a.size(); ++i) differ += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << region.position.x << "," << region.position.y;
    }
}

}  // namespace
}  // namespace khv::platform
