// The kept picture of a mesh's retained triangles: a frame that starts from it must be the very
// picture that drawing every triangle again gives, and anything that changes what the retained
// triangles look like (their key, their count, the clear colour, a texture's texels) draws them anew.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/software_rasterizer.h"
#include "platform/render/texture.h"

namespace khv::platform {
namespace {

constexpr int W = 160, H = 120;
constexpr uint32_t CREAM = 0xFFDFF7FFu;
constexpr uint32_t SKY = 0xFFE4C8A0u;

uint32_t random_colour(std::mt19937& rng, bool translucent) {
    std::uniform_int_distribution<int> byte(0, 255);
    const auto alpha = static_cast<uint32_t>(translucent ? 30 + byte(rng) % 200 : 255);
    return static_cast<uint32_t>(byte(rng)) | static_cast<uint32_t>(byte(rng)) << 8 |
           static_cast<uint32_t>(byte(rng)) << 16 | alpha << 24;
}

// Appends `count` triangles scattered over (and past) the picture: translucent ones of every size,
// shaded and flat, every fourth one textured when a texture is given, so that a single triangle
// drawn twice or out of order changes some blend.
void scatter(Mesh& mesh, unsigned seed, int count, const Texture* texture = nullptr) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-10, W + 10), y(-10, H + 10), unit(-0.5f, 0.5f), uv(0, 1);
    for (int i = 0; i < count; ++i) {
        const Vec2 o{x(rng), y(rng)};
        const float size = i % 97 == 0 ? 90.0f : (i % 7 == 0 ? 14.0f : 3.0f);
        const Texture* t = texture != nullptr && i % 4 == 0 ? texture : nullptr;
        const uint32_t flat = random_colour(rng, true);
        const uint32_t base = mesh.begin(t, 3);
        for (int k = 0; k < 3; ++k)
            mesh.vertices.push_back({o + Vec2{unit(rng), unit(rng)} * size,
                                     i % 3 == 0 ? flat : random_colour(rng, true),
                                     {uv(rng), uv(rng)}});
        for (uint32_t k = 0; k < 3; ++k) mesh.indices.push_back(static_cast<uint16_t>(base + k));
    }
}

// A frame: `head` triangles of one seed, promised as retained under `key`, then `tail` others.
Mesh frame(unsigned head_seed, int head, unsigned tail_seed, int tail, uint64_t key,
           const Texture* texture = nullptr) {
    Mesh mesh;
    scatter(mesh, head_seed, head, texture);
    const size_t retained = mesh.indices.size();
    scatter(mesh, tail_seed, tail, texture);
    mesh.close_batch();
    mesh.retained = {key, retained};
    return mesh;
}

// The picture of `mesh` drawn from nothing by a rasterizer that keeps nothing.
std::vector<uint32_t> drawn_afresh(const Mesh& mesh, uint32_t clear) {
    Mesh plain = mesh;
    plain.retained = {};
    SoftwareRasterizer fresh(W, H);
    fresh.set_threads(1);
    fresh.render(plain, clear);
    return {fresh.pixels(), fresh.pixels() + W * H};
}

std::vector<uint32_t> picture(const SoftwareRasterizer& r) { return {r.pixels(), r.pixels() + W * H}; }

std::shared_ptr<Texture> checker() {
    auto texture = Texture::create(4, 4);
    for (int i = 0; i < 16; ++i) texture->set_pixel(i % 4, i / 4, i % 2 == 0 ? 0xC0FF8040u : 0x8020A0FFu);
    return texture;
}

TEST(SoftwareRasterizerRetained, FramesStartedFromTheKeptPictureEqualFramesDrawnWhole) {
    // A few frames sharing their first triangles and nothing else: from the second on, each starts
    // from the picture kept by the first. Small and large meshes (one chunk, several, more chunks
    // than a frame is cut into), for one thread and several.
    const auto texture = checker();
    struct Case {
        int head, tail, threads;
    };
    for (const Case c : {Case{300, 40, 1}, Case{300, 40, 4}, Case{9000, 5000, 3}, Case{9000, 0, 2},
                         Case{200000, 90000, 8}}) {
        SCOPED_TRACE(std::to_string(c.head) + " + " + std::to_string(c.tail) + " triangles, " +
                     std::to_string(c.threads) + " threads");
        SoftwareRasterizer raster(W, H);
        raster.set_threads(c.threads);
        for (unsigned f = 0; f < 3; ++f) {
            const Mesh mesh = frame(1, c.head, 100 + f, c.tail, 77, texture.get());
            raster.render(mesh, CREAM);
            EXPECT_EQ(raster.reused_retained(), f > 0) << "frame " << f;
            ASSERT_TRUE(picture(raster) == drawn_afresh(mesh, CREAM)) << "frame " << f;
        }
    }
}

TEST(SoftwareRasterizerRetained, WhatChangesTheRetainedPictureDrawsItAnew) {
    // After a frame that kept its picture, each of these frames must be drawn whole, and right; a
    // texture that only grew (texels nothing drawn reads) keeps the picture.
    const auto texture = checker();
    struct Case {
        const char* what;
        unsigned head_seed;
        int head;
        uint64_t key;
        uint32_t clear;
        bool repaint_texture;
        bool grow_texture = false;
    };
    const Case cases[] = {
        {"another key with other triangles", 2, 2000, 78, CREAM, false},
        {"the same key over fewer triangles", 1, 1500, 77, CREAM, false},
        {"the same key over more triangles", 1, 2500, 77, CREAM, false},
        {"another clear colour", 1, 2000, 77, SKY, false},
        {"texels of a texture they use drawn again", 1, 2000, 77, CREAM, true},
        {"no promise at all", 1, 2000, 0, CREAM, false},
        {"a texture they use grown", 1, 2000, 77, CREAM, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto own = checker();
        SoftwareRasterizer raster(W, H);
        raster.set_threads(3);
        raster.render(frame(1, 2000, 50, 300, 77, own.get()), CREAM);
        raster.render(frame(1, 2000, 51, 300, 77, own.get()), CREAM);
        ASSERT_TRUE(raster.reused_retained());
        if (c.repaint_texture) {
            for (int i = 0; i < 16; ++i) own->set_pixel(i % 4, i / 4, 0xFF00FF00u);
            own->mark_changed();
        }
        if (c.grow_texture) own->mark_grown();
        const Mesh next = frame(c.head_seed, c.head, 52, 300, c.key, own.get());
        raster.render(next, c.clear);
        EXPECT_EQ(raster.reused_retained(), c.grow_texture);
        EXPECT_TRUE(picture(raster) == drawn_afresh(next, c.clear));
        // And the frame after it starts from what this one kept (when it promised anything).
        const Mesh after = frame(c.head_seed, c.head, 53, 300, c.key, own.get());
        raster.render(after, c.clear);
        EXPECT_EQ(raster.reused_retained(), c.key != 0);
        EXPECT_TRUE(picture(raster) == drawn_afresh(after, c.clear));
    }
}

TEST(SoftwareRasterizerRetained, APromiseReachingPastTheMeshCoversWhatItHas) {
    // A count beyond the mesh's triangles (a broken promise from outside) retains the whole mesh,
    // reads nothing past it and draws nothing twice, the first time and from the kept picture.
    SoftwareRasterizer raster(W, H);
    raster.set_threads(2);
    Mesh whole = frame(4, 500, 0, 0, 9);
    whole.retained.index_count += 300;
    for (int f = 0; f < 2; ++f) {
        raster.render(whole, CREAM);
        EXPECT_EQ(raster.reused_retained(), f == 1);
        EXPECT_TRUE(picture(raster) == drawn_afresh(whole, CREAM));
    }
}

}  // namespace
}  // namespace khv::platform
