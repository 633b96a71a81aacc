/*
 * Checks that handing a frame to the renderer with `submit` gives the same picture as drawing it
 * with `render`, and that no one can disturb a frame still being drawn. Helpers build meshes and
 * small solid textures; the tests submit them, then at once touch the texture, free it or destroy
 * the renderer. `RenderFence::busy` shows whether drawing is still under way, and reading the
 * pixels gives the finished picture. Because `submit` swaps mesh buffers with the renderer, a mesh
 * no longer holds its frame after the call.
 */
#include "platform/render/offscreen_renderer.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/render_fence.h"
#include "platform/render/texture.h"

namespace khv::platform {
namespace {

constexpr uint32_t RED = 0xFF0000FFu;  // R, G, B, A in memory
constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t BLUE = 0xFFFF0000u;

// An axis-aligned quad, textured over its whole area when `texture` is given.
void add_quad(Mesh& mesh, Vec2 lo, Vec2 hi, uint32_t color, const Texture* texture = nullptr) {
    // Has to come before the vertices are added: it opens room for four in a batch with this
    // texture and gives the number of the first, from which the indices below are counted.
    const uint32_t base = mesh.begin(texture, 4);
    mesh.vertices.push_back({lo, color, {0, 0}});
    mesh.vertices.push_back({{hi.x, lo.y}, color, {1, 0}});
    mesh.vertices.push_back({hi, color, {1, 1}});
    mesh.vertices.push_back({{lo.x, hi.y}, color, {0, 1}});
    // Indices are 16 bits wide, so `base + k` must stay below 65536.
    const auto i = [base](uint32_t k) { return static_cast<uint16_t>(base + k); };
    mesh.indices.append({i(0), i(1), i(2), i(0), i(2), i(3)});
}

// A busy frame: many small translucent triangles of every colour, over a textured backdrop.
Mesh busy_frame(const Texture* texture, unsigned seed) {
    // The same seed gives the same mesh on each call, which a comparison of pixels relies on.
    // Centres reach 20 units beyond the 320 x 200 picture, so some triangles are clipped at its
    // edges.
    Mesh mesh;
    add_quad(mesh, {0, 0}, {320, 200}, 0xFFFFFFFFu, texture);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-20, 340), y(-20, 220), d(-12, 12);
    for (int t = 0; t < 3000; ++t) {
        const Vec2 a{x(random), y(random)};
        const uint32_t base = mesh.begin(nullptr, 3);
        // Values inside braces are evaluated left to right, so the random numbers are drawn in a
        // fixed order. With an ordinary function call's arguments the order would be unspecified
        // and could vary between compilers.
        for (int k = 0; k < 3; ++k)
            mesh.vertices.push_back({a + Vec2{d(random), d(random)}, static_cast<uint32_t>(random()), {}});
        mesh.indices.append(
            {static_cast<uint16_t>(base), static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    }
    mesh.close_batch();
    return mesh;
}

// A picture large enough that drawing it takes a while: every pixel from the texture, many times over.
Mesh slow_textured_frame(const Texture* texture) {
    Mesh mesh;
    // Forty layers of 1024 x 1024 are about 42 million textured pixels. A small frame could finish
    // before the test's next statement, and the waiting would go untested.
    for (int layer = 0; layer < 40; ++layer) add_quad(mesh, {0, 0}, {1024, 1024}, 0xFFFFFFFFu, texture);
    mesh.close_batch();
    return mesh;
}

std::shared_ptr<Texture> solid_texture(uint32_t rgba) {
    auto texture = Texture::create(4, 4);
    // Without filtering, samples are exact texel values, so the tests can compare whole pixels
    // with no tolerance.
    texture->set_filter(false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->set_pixel(x, y, rgba);
    texture->mark_changed();
    return texture;
}

bool all_pixels(const OffscreenRenderer& renderer, uint32_t rgba) {
    for (uint32_t p : renderer.pixels())
        if (p != rgba) return false;
    return true;
}

TEST(OffscreenSubmit, DrawsTheSamePictureAsRenderAndHandsBackTheOlderBuffers) {
    const auto texture = solid_texture(0xFF336699u);
    const Mesh first = busy_frame(texture.get(), 1), second = busy_frame(texture.get(), 2);
    OffscreenRenderer direct(320, 200), submitted(320, 200);

    // `submit` takes the mesh's buffers, so it gets a copy and `first` stays whole for the direct
    // drawing and the size check below.
    Mesh mesh = first;
    submitted.submit(mesh, Color::hex("bfe3ef"));
    EXPECT_TRUE(mesh.vertices.empty());  // nothing drawn before: empty buffers come back
    direct.render(first, Color::hex("bfe3ef"));
    EXPECT_EQ(submitted.pixels(), direct.pixels());
    EXPECT_EQ(submitted.draw_calls(), direct.draw_calls());

    mesh = second;
    submitted.submit(mesh, Color::hex("bfe3ef"));
    EXPECT_EQ(mesh.vertices.size(), first.vertices.size());  // the first frame's buffers, to build into
    direct.render(second, Color::hex("bfe3ef"));
    EXPECT_EQ(submitted.pixels(), direct.pixels());
    EXPECT_GT(submitted.last_render_ms(), 0.0);
}

TEST(OffscreenSubmit, FramesAreDrawnInTheOrderSubmittedAndRenderWaitsForThem) {
    OffscreenRenderer renderer(64, 64);
    // The quads are opaque and fill the picture, so the last one drawn decides every pixel. Each
    // mesh is destroyed at the end of its round, so the renderer must hold what it needs to draw
    // the frame.
    for (const uint32_t colour : {RED, GREEN, BLUE}) {
        Mesh mesh;
        add_quad(mesh, {0, 0}, {64, 64}, colour);
        mesh.close_batch();
        renderer.submit(mesh, Color::hex("000000"));
    }
    EXPECT_TRUE(all_pixels(renderer, BLUE));
    Mesh red;
    add_quad(red, {0, 0}, {64, 64}, RED);
    red.close_batch();
    renderer.render(red, Color::hex("000000"));
    EXPECT_TRUE(all_pixels(renderer, RED));
}

// The frame reads the texture as it was when submitted: writing to it waits for the drawing.
TEST(OffscreenSubmit, ChangingATextureWaitsForTheFrameThatReadsIt) {
    const auto texture = solid_texture(RED);
    OffscreenRenderer renderer(1024, 1024);
    for (int round = 0; round < 5; ++round) {
        // The round before left the texels green, so they are set back to red before the new frame
        // is submitted.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) texture->set_pixel(x, y, RED);
        texture->mark_changed();
        Mesh mesh = slow_textured_frame(texture.get());
        renderer.submit(mesh, Color::hex("000000"));
        // The pointer must be fetched after `submit`. Writes through a raw pointer cannot wait for
        // anything, so the wait has to happen in this call; a pointer kept from earlier would let
        // green reach the frame.
        uint32_t* texels = texture->pixels();
        for (int i = 0; i < 16; ++i) texels[i] = GREEN;
        texture->mark_changed();
        // Asked before the pixels are read, since reading them waits for the frame as well and
        // would hide a missing wait.
        EXPECT_FALSE(RenderFence::busy());
        EXPECT_TRUE(all_pixels(renderer, RED)) << "round " << round;
    }
}

TEST(OffscreenSubmit, FreeingATextureWaitsForTheFrameThatReadsIt) {
    auto texture = solid_texture(GREEN);
    OffscreenRenderer renderer(1024, 1024);
    Mesh mesh = slow_textured_frame(texture.get());
    renderer.submit(mesh, Color::hex("000000"));
    // The mesh holds a plain pointer that does not keep the texture alive, so its destruction has
    // to wait until the frame has stopped reading it.
    texture.reset();
    EXPECT_FALSE(RenderFence::busy());
    EXPECT_TRUE(all_pixels(renderer, GREEN));
}

TEST(OffscreenSubmit, DestroyingTheRendererFinishesItsFrame) {
    const auto texture = solid_texture(GREEN);
    {
        // The inner scope destroys the renderer while its frame may still be drawing. The texture
        // is declared outside it and so outlives the frame.
        OffscreenRenderer renderer(1024, 1024);
        Mesh mesh = slow_textured_frame(texture.get());
        renderer.submit(mesh, Color::hex("000000"));
    }
    EXPECT_FALSE(RenderFence::busy());
}

}  // namespace
}  // namespace khv::platform
