#include "platform/render/software_rasterizer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/offscreen_renderer.h"
#include "platform/render/texture.h"

namespace khv::platform {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

uint32_t rgba(int r, int g, int b, int a = 255) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
}
int channel(uint32_t p, int k) { return static_cast<int>((p >> (8 * k)) & 0xFF); }

const uint32_t WHITE = rgba(255, 255, 255);
const uint32_t BLACK = rgba(0, 0, 0);

// Source-over of straight-alpha `src` on `dst`, each channel rounded to the nearest level.
uint32_t expected_blend(uint32_t dst, uint32_t src) {
    const double a = channel(src, 3);
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const double s = k == 3 ? 255.0 : channel(src, k);
        const double v = (s * a + channel(dst, k) * (255.0 - a)) / 255.0;
        out |= static_cast<uint32_t>(std::lround(v)) << (8 * k);
    }
    return out;
}

struct Corner {
    Vec2 p;
    uint32_t color;
    Vec2 uv{};
};

// Adds one triangle to `mesh` in the given corner order.
void add_triangle(Mesh& mesh, const Corner& a, const Corner& b, const Corner& c,
                  const Texture* texture = nullptr) {
    const uint32_t base = mesh.begin(texture, 3);
    for (const Corner* k : {&a, &b, &c}) mesh.vertices.push_back({k->p, k->color, k->uv});
    mesh.indices.append(
        {static_cast<uint16_t>(base), static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

// An axis-aligned quad of two triangles split along one diagonal.
void add_quad(Mesh& mesh, Vec2 lo, Vec2 hi, uint32_t color, bool other_diagonal = false,
              bool clockwise = false, const Texture* texture = nullptr, Vec2 uv_lo = {0, 0},
              Vec2 uv_hi = {1, 1}) {
    const Corner tl{lo, color, uv_lo}, tr{{hi.x, lo.y}, color, {uv_hi.x, uv_lo.y}}, br{hi, color, uv_hi},
        bl{{lo.x, hi.y}, color, {uv_lo.x, uv_hi.y}};
    auto tri = [&](const Corner& a, const Corner& b, const Corner& c) {
        if (clockwise)
            add_triangle(mesh, a, b, c, texture);
        else
            add_triangle(mesh, a, c, b, texture);
    };
    if (other_diagonal) {
        tri(tl, tr, bl);
        tri(tr, br, bl);
    } else {
        tri(tl, tr, br);
        tri(tl, br, bl);
    }
}

class Raster : public ::testing::Test {
protected:
    Raster() { raster.set_threads(1); }
    void draw(Mesh& mesh, uint32_t clear = WHITE) {
        mesh.close_batch();
        raster.render(mesh, clear);
    }
    // Pixels that differ from `clear`.
    int changed(uint32_t clear = WHITE) const {
        int n = 0;
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 0; x < raster.width(); ++x) n += raster.pixel(x, y) != clear;
        return n;
    }

    SoftwareRasterizer raster{64, 48};
};

TEST_F(Raster, QuadsCoverExactlyThePixelCentresInsideThemOnceWhateverTheSplitAndWinding) {
    // A pixel whose centre lies on a left or top edge belongs to the quad, one on a right or bottom
    // edge does not: so quads at x.5 bounds cover a predictable set, and abutting quads tile.
    struct Case {
        const char* name;
        Vec2 lo, hi;
        int x0, x1, y0, y1;  // covered pixels, inclusive
    };
    const Case cases[] = {
        {"centres on every edge", {10.5f, 5.5f}, {20.5f, 15.5f}, 10, 19, 5, 14},
        {"on pixel corners", {3, 4}, {9, 7}, 3, 8, 4, 6},
        {"fractional", {2.2f, 30.7f}, {11.9f, 33.1f}, 2, 11, 31, 32},
        {"one centre wide", {40.25f, 10.5f}, {41.25f, 20.5f}, 40, 40, 10, 19},
    };
    const uint32_t half = rgba(200, 0, 40, 128);
    for (const Case& c : cases)
        for (bool other : {false, true})
            for (bool clockwise : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (other ? ", other diagonal" : "") +
                             (clockwise ? ", clockwise" : ""));
                Mesh mesh;
                add_quad(mesh, c.lo, c.hi, half, other, clockwise);
                draw(mesh);
                int wrong = 0;
                for (int y = 0; y < raster.height(); ++y)
                    for (int x = 0; x < raster.width(); ++x) {
                        const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                        wrong += raster.pixel(x, y) != (inside ? expected_blend(WHITE, half) : WHITE);
                    }
                EXPECT_EQ(wrong, 0);
            }
}

TEST_F(Raster, FansAndNeighboursLeaveNoSeamAndBlendNothingTwice) {
    // A fan of thin triangles around a point on a pixel centre, and a grid of quads whose shared
    // corners sit on pixel centres: every pixel inside is blended exactly once.
    const uint32_t half = rgba(0, 0, 255, 100);
    const uint32_t once = expected_blend(WHITE, half);
    {
        Mesh mesh;
        const Vec2 centre{32.5f, 24.5f};
        constexpr int SLICES = 37;
        for (int i = 0; i < SLICES; ++i) {
            const float a0 = 2 * std::numbers::pi_v<float> * i / SLICES,
                        a1 = 2 * std::numbers::pi_v<float> * (i + 1) / SLICES;
            add_triangle(mesh, {centre, half}, {centre + Vec2{std::cos(a0), std::sin(a0)} * 20.0f, half},
                         {centre + Vec2{std::cos(a1), std::sin(a1)} * 20.0f, half});
        }
        draw(mesh);
        int inside = 0, other = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t p = raster.pixel(x, y);
                const float d = (Vec2{x + 0.5f, y + 0.5f} - centre).length();
                if (d < 19.5f) {
                    ++inside;
                    EXPECT_EQ(p, once) << x << "," << y;
                }
                other += p != once && p != WHITE;
            }
        EXPECT_GT(inside, 1100);
        EXPECT_EQ(other, 0);
    }
    {
        Mesh mesh;
        for (int gy = 0; gy < 4; ++gy)
            for (int gx = 0; gx < 5; ++gx)
                add_quad(mesh, {4.5f + 10 * gx, 2.5f + 10 * gy}, {14.5f + 10 * gx, 12.5f + 10 * gy}, half,
                         (gx + gy) % 2 == 1, gx % 2 == 0);
        draw(mesh);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= 4 && x < 54 && y >= 2 && y < 42;
                EXPECT_EQ(raster.pixel(x, y), inside ? once : WHITE) << x << "," << y;
            }
    }
}

TEST(SoftwareRasterizerCoverage, TrianglesOfEverySizeCoverTheCentresInsideThemAndNoneOutside) {
    // Corners on the 1/256-pixel grid, so the exact edge functions say which centres are inside;
    // centres exactly on an edge are left to the fill rule (the quad tests above). Sizes run from
    // slivers under a pixel through boxes small enough to test centre by centre and larger ones.
    struct Case {
        const char* name;
        float lo, hi;  // the spread of the corners around a point, in pixels
    };
    const Case cases[] = {
        {"under a pixel", 0.2f, 1.5f},
        {"a few pixels", 1.5f, 6},
        {"a box of a few dozen centres", 6, 16},
        {"up to the largest tested centre by centre", 16, 31},
        {"walked", 31, 110},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1);
    SoftwareRasterizer raster(160, 120);
    raster.set_threads(3);
    const uint32_t ink = rgba(20, 40, 60);
    auto on_grid = [](float v) { return std::round(v * 256) / 256; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int drawn = 0, wrong = 0;
        for (int n = 0; n < 60; ++n) {
            const float spread = c.lo + (c.hi - c.lo) * unit(rng);
            const Vec2 o{10 + 140 * unit(rng), 10 + 100 * unit(rng)};
            Vec2 p[3];
            for (Vec2& k : p)
                k = {on_grid(o.x + (unit(rng) - 0.5f) * spread),
                     on_grid(o.y + (unit(rng) - 0.5f) * spread * 2)};
            Mesh mesh;
            add_triangle(mesh, {p[0], ink}, {p[1], ink}, {p[2], ink});
            mesh.close_batch();
            raster.render(mesh, WHITE);
            int64_t X[3], Y[3];
            for (int i = 0; i < 3; ++i) {
                X[i] = std::lround(p[i].x * 256);
                Y[i] = std::lround(p[i].y * 256);
            }
            const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
            for (int y = 0; y < raster.height(); ++y)
                for (int x = 0; x < raster.width(); ++x) {
                    const int64_t px = 256 * x + 128, py = 256 * y + 128;
                    bool in = area != 0, out = area == 0;
                    for (int i = 0; i < 3; ++i) {
                        const int j = (i + 1) % 3;
                        const int64_t e =
                            ((X[j] - X[i]) * (py - Y[i]) - (Y[j] - Y[i]) * (px - X[i])) * (area > 0 ? 1 : -1);
                        in = in && e > 0;
                        out = out || e < 0;
                    }
                    const bool is_drawn = raster.pixel(x, y) == ink;
                    drawn += is_drawn;
                    if (in || out) wrong += is_drawn != in;
                }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(drawn, 0);
    }
}

TEST_F(Raster, ShadedSpansBlendEveryPixelExactlyWhateverTheirLength) {
    // Triangles with a span of every length from one pixel to most of the picture's width, shaded
    // in colour and alpha, over columns of different translucent colours. Drawn opaque they show
    // each pixel's colour, drawn black over nothing its alpha; drawn as they are, every pixel must
    // be exactly that colour at that alpha over its column.
    SoftwareRasterizer wide(256, 140);
    wide.set_threads(2);
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> byte(0, 255), opacity(40, 250);
    std::uniform_real_distribution<float> unit(0, 1);
    struct Shape {
        Vec2 p[3];
        uint32_t rgb[3];
        int alpha[3];
    };
    std::vector<Shape> shapes;
    for (int i = 0; i < 20; ++i) {
        const float w = 1 + 249 * std::pow(unit(rng), 2.0f), x0 = (255 - w) * unit(rng), y0 = 7.0f * i;
        Shape s{{{x0, y0}, {x0 + w, y0 + 1.5f}, {x0 + w * unit(rng), y0 + 6.5f}}, {}, {}};
        for (int k = 0; k < 3; ++k) {
            s.rgb[k] = rgba(byte(rng), byte(rng), byte(rng), 0);
            s.alpha[k] = byte(rng);
        }
        shapes.push_back(s);
    }
    auto render = [&](bool columns, auto corner_color, uint32_t clear) {
        Mesh mesh;
        if (columns)
            for (int x = 0; x < 256; ++x)
                add_quad(mesh, {static_cast<float>(x), 0}, {x + 1.0f, 140},
                         rgba(x, 255 - x, (x * 7) % 256, 40 + (x * 13) % 211));
        for (const Shape& s : shapes)
            add_triangle(mesh, {s.p[0], corner_color(s, 0)}, {s.p[1], corner_color(s, 1)},
                         {s.p[2], corner_color(s, 2)});
        mesh.close_batch();
        wide.render(mesh, clear);
        std::vector<uint32_t> out(wide.pixels(), wide.pixels() + 256 * 140);
        return out;
    };
    const uint32_t nothing = rgba(0, 0, 0, 0);
    const auto colour = render(
        false, [](const Shape& s, int k) { return s.rgb[k] | 0xFF000000u; }, nothing);
    const auto alpha = render(
        false, [](const Shape& s, int k) { return static_cast<uint32_t>(s.alpha[k]) << 24; }, nothing);
    const auto blended = render(
        true, [](const Shape& s, int k) { return s.rgb[k] | static_cast<uint32_t>(s.alpha[k]) << 24; },
        nothing);
    int covered = 0, wrong = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 256; ++x) {
            const size_t i = static_cast<size_t>(y) * 256 + x;
            uint32_t expected = expected_blend(nothing, rgba(x, 255 - x, (x * 7) % 256, 40 + (x * 13) % 211));
            if (channel(colour[i], 3) == 255) {
                ++covered;
                expected = expected_blend(expected, (colour[i] & 0x00FFFFFFu) | (alpha[i] & 0xFF000000u));
            }
            wrong += blended[i] != expected;
        }
    EXPECT_GT(covered, 4000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Raster, BlendsSourceOverExactly) {
    struct Case {
        uint32_t clear, src;
    };
    const Case cases[] = {
        {WHITE, rgba(255, 0, 0)},              // opaque replaces
        {rgba(10, 20, 30), rgba(0, 0, 0, 0)},  // transparent leaves alone
        {WHITE, rgba(0, 0, 0, 128)},
        {rgba(12, 200, 77), rgba(250, 3, 128, 77)},
        {rgba(0, 0, 0, 0), rgba(90, 180, 45, 128)},  // over a transparent picture the alpha adds up
        {rgba(40, 40, 40, 100), rgba(255, 255, 255, 1)},
        {rgba(1, 2, 3), rgba(254, 253, 252, 254)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.clear << " under " << c.src);
        Mesh mesh;
        add_quad(mesh, {0, 0}, {64, 48}, c.src);
        draw(mesh, c.clear);
        EXPECT_EQ(raster.pixel(30, 20), expected_blend(c.clear, c.src));
        EXPECT_EQ(raster.pixel(0, 0), expected_blend(c.clear, c.src));
        EXPECT_EQ(raster.pixel(63, 47), expected_blend(c.clear, c.src));
    }
    // Later triangles go over earlier ones, in order.
    Mesh mesh;
    add_quad(mesh, {0, 0}, {40, 40}, rgba(255, 0, 0, 200));
    add_quad(mesh, {20, 0}, {64, 40}, rgba(0, 0, 255, 90));
    draw(mesh);
    EXPECT_EQ(raster.pixel(30, 10),
              expected_blend(expected_blend(WHITE, rgba(255, 0, 0, 200)), rgba(0, 0, 255, 90)));
}

TEST_F(Raster, InterpolatesColourAndAlphaLinearlyAtPixelCentres) {
    // Red rises from 0 to 255 left to right, alpha from 0 at the top to 255 at the bottom, blue
    // falls along the other diagonal: every pixel close to the exact value at its centre.
    SoftwareRasterizer wide(256, 64);
    wide.set_threads(1);
    Mesh mesh;
    auto color = [](Vec2 p) {
        return rgba(static_cast<int>(std::lround(p.x * 255 / 256)), 0,
                    static_cast<int>(std::lround(255 - (p.x + p.y) * 255 / 320)),
                    static_cast<int>(std::lround(p.y * 255 / 64)));
    };
    const Vec2 tl{0, 0}, tr{256, 0}, br{256, 64}, bl{0, 64};
    add_triangle(mesh, {tl, color(tl)}, {tr, color(tr)}, {br, color(br)});
    add_triangle(mesh, {tl, color(tl)}, {br, color(br)}, {bl, color(bl)});
    mesh.close_batch();
    wide.render(mesh, BLACK);
    int off = 0, previous_red = -1, drops = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double r = cx * 255 / 256, b = 255 - (cx + cy) * 255 / 320, a = cy * 255 / 64;
            const uint32_t p = wide.pixel(x, y);
            // Each of colour and alpha is off by at most half a level, their product by one more.
            off += std::abs(channel(p, 0) - r * a / 255) > 1.5 || std::abs(channel(p, 2) - b * a / 255) > 1.5;
            if (y == 63) {
                drops += channel(p, 0) < previous_red;
                previous_red = channel(p, 0);
            }
        }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(drops, 0);
}

TEST_F(Raster, AntialiasedFringeFadesAcrossItsWidth) {
    // The engine's antialiasing: an opaque core with a fringe whose outer corners are transparent.
    Mesh mesh;
    const uint32_t solid = rgba(0, 0, 0), clear_edge = rgba(0, 0, 0, 0);
    add_quad(mesh, {10, 10}, {30, 30}, solid);
    add_triangle(mesh, {{30, 10}, solid}, {{40, 10}, clear_edge}, {{40, 30}, clear_edge});
    add_triangle(mesh, {{30, 10}, solid}, {{40, 30}, clear_edge}, {{30, 30}, solid});
    draw(mesh);
    int previous = -1;
    EXPECT_EQ(raster.pixel(40, 20), WHITE);
    for (int x = 29; x < 40; ++x) {
        const int v = channel(raster.pixel(x, 20), 0);
        EXPECT_GT(v, previous) << x;
        const double expected = x < 30 ? 0 : 255 * (x + 0.5 - 30) / 10;
        EXPECT_NEAR(v, expected, 1.01) << x;
        previous = v;
    }
}

class TextureSampling : public Raster {
protected:
    // A 4 x 4 texture of distinct colours, one alpha-free texel in the corner.
    static std::shared_ptr<Texture> palette(bool linear) {
        auto t = Texture::create(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                t->set_pixel(x, y, rgba(60 * x, 60 * y, 255 - 40 * (x + y), x == 3 && y == 3 ? 0 : 255));
        t->set_filter(linear);
        return t;
    }
};

TEST_F(TextureSampling, NearestTakesTheTexelUnderEachCentreTimesTheVertexColour) {
    auto tex = palette(false);
    struct Case {
        const char* name;
        uint32_t color;
    };
    for (const Case& c :
         {Case{"white", WHITE}, Case{"tinted", rgba(255, 128, 0)}, Case{"half", rgba(255, 255, 255, 128)}}) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        add_quad(mesh, {0, 0}, {40, 40}, c.color, false, false, tex.get());
        draw(mesh);
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint32_t texel = tex->pixel(x / 10, y / 10);
                uint32_t modulated = 0;
                for (int k = 0; k < 4; ++k)
                    modulated |=
                        static_cast<uint32_t>(std::lround(channel(texel, k) * channel(c.color, k) / 255.0))
                        << (8 * k);
                wrong += raster.pixel(x, y) != expected_blend(WHITE, modulated);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(raster.pixel(35, 35), WHITE);  // the transparent texel
        EXPECT_EQ(raster.pixel(45, 20), WHITE);
    }
}

TEST_F(TextureSampling, LinearBlendsBetweenTexelCentresAndClampsAtTheEdges) {
    auto tex = Texture::create(2, 1);
    tex->set_pixel(0, 0, BLACK);
    tex->set_pixel(1, 0, WHITE);
    SoftwareRasterizer wide(200, 4);
    wide.set_threads(1);
    Mesh mesh;
    add_quad(mesh, {0, 0}, {200, 4}, rgba(255, 255, 255), false, false, tex.get());
    mesh.close_batch();
    wide.render(mesh, rgba(255, 0, 0));
    // Texel centres land at x = 50 and x = 150; beyond them the edge texels hold.
    for (int x = 0; x < 200; ++x) {
        const double t = std::clamp((x + 0.5 - 50) / 100, 0.0, 1.0);
        EXPECT_NEAR(channel(wide.pixel(x, 2), 0), 255 * t, 1.25) << x;
        EXPECT_EQ(channel(wide.pixel(x, 2), 0), channel(wide.pixel(x, 2), 2)) << x;
    }
    // The same texture sampled nearest shows two flat halves.
    tex->set_filter(false);
    wide.render(mesh, rgba(255, 0, 0));
    EXPECT_EQ(wide.pixel(99, 1), BLACK);
    EXPECT_EQ(wide.pixel(100, 1), WHITE);
}

TEST_F(Raster, TrianglesReachingOutsideThePictureDrawOnlyTheirInsidePart) {
    struct Case {
        const char* name;
        Vec2 a, b, c;
        Vec2 inside, outside;  // a pixel centre covered and one not (negative: none)
        int covered;           // -1: just check the two pixels
    };
    const float big = 1e6f, huge = 1e30f;
    const Case cases[] = {
        {"partly left and above", {-30, -30}, {40, -30}, {-30, 40}, {2, 2}, {30, 30}, -1},
        {"wholly right", {70, 0}, {90, 0}, {70, 40}, {-1, -1}, {10, 10}, 0},
        {"wholly below", {0, 50}, {64, 50}, {0, 90}, {-1, -1}, {10, 47}, 0},
        {"covering everything", {-big, -big}, {big, -big}, {0, big}, {10, 10}, {-1, -1}, 64 * 48},
        {"astronomically large", {-huge, -huge}, {huge, -huge}, {0, huge}, {63, 47}, {-1, -1}, 64 * 48},
        {"an edge across the picture", {-big, -big}, {big, big}, {-big, big}, {10, 30}, {30, 10}, -1},
        {"a huge sliver through it", {-big, 20}, {big, 20}, {big, 30}, {60, 22}, {60, 27}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        add_triangle(mesh, {c.a, BLACK}, {c.b, BLACK}, {c.c, BLACK});
        draw(mesh);
        if (c.inside.x >= 0) {
            EXPECT_EQ(raster.pixel(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)), BLACK);
        }
        if (c.outside.x >= 0) {
            EXPECT_EQ(raster.pixel(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)), WHITE);
        }
        if (c.covered >= 0) {
            EXPECT_EQ(changed(), c.covered);
        }
    }
}

TEST_F(Raster, HugeTrianglesMeetTheirNeighboursWithoutASeam) {
    // Two triangles sharing an edge that runs across the picture, their far corners way outside.
    const uint32_t half = rgba(0, 90, 0, 128);
    Mesh mesh;
    const Vec2 p{-5e5f, -3e5f}, q{6e5f, 4e5f};
    add_triangle(mesh, {p, half}, {q, half}, {{-5e5f, 4e5f}, half});
    add_triangle(mesh, {p, half}, {{6e5f, -3e5f}, half}, {q, half});
    draw(mesh);
    EXPECT_EQ(changed(expected_blend(WHITE, half)), 0);
}

TEST_F(Raster, DegenerateAndInvalidTrianglesDrawNothing) {
    struct Case {
        const char* name;
        Vec2 a, b, c;
    };
    const Case cases[] = {
        {"a point", {10, 10}, {10, 10}, {10, 10}},
        {"collinear", {1, 1}, {30, 20}, {59, 39}},
        {"between pixel centres", {10.6f, 10.6f}, {11.4f, 10.6f}, {10.6f, 11.4f}},
        {"not a number", {NaN, 10}, {50, 10}, {10, 40}},
        {"infinite", {-INF, -INF}, {INF, 0}, {0, INF}},
        {"infinite and not a number", {INF, 5}, {NaN, NaN}, {3, -INF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        add_triangle(mesh, {c.a, BLACK}, {c.b, BLACK}, {c.c, BLACK});
        // Still drawn: the centres of three pixels, the fourth and fifth on its bottom-right edge.
        add_triangle(mesh, {{0, 0}, rgba(255, 0, 0)}, {{3, 0}, rgba(255, 0, 0)}, {{0, 3}, rgba(255, 0, 0)});
        draw(mesh);
        EXPECT_EQ(changed(), 3);
        EXPECT_EQ(raster.pixel(0, 0), rgba(255, 0, 0));
    }
    // Texture coordinates that are not numbers sample something, without reading outside.
    auto tex = Texture::create(2, 2);
    for (int i = 0; i < 4; ++i) tex->set_pixel(i % 2, i / 2, BLACK);
    Mesh mesh;
    add_quad(mesh, {0, 0}, {20, 20}, WHITE, false, false, tex.get(), {NaN, -INF}, {INF, 1e30f});
    draw(mesh);
    EXPECT_EQ(raster.pixel(10, 10), BLACK);
    // Indices past their batch's vertices are skipped.
    Mesh bad;
    add_triangle(bad, {{0, 0}, BLACK}, {{60, 0}, BLACK}, {{0, 40}, BLACK});
    bad.indices[2] = 7;
    draw(bad);
    EXPECT_EQ(changed(), 0);
}

TEST(SoftwareRasterizerThreads, AnyThreadCountGivesTheSamePictureBitForBit) {
    // A busy frame: overlapping translucent triangles of every size and both windings, shaded and
    // flat, crossing band borders and the picture's edges, plus a textured batch on top.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-40, 240), size(0.3f, 60), unit(0, 1);
    std::uniform_int_distribution<int> byte(0, 255);
    auto tex = Texture::create(8, 8);
    for (int i = 0; i < 64; ++i)
        tex->set_pixel(i % 8, i / 8, rgba(byte(rng), byte(rng), byte(rng), byte(rng)));
    Mesh mesh;
    for (int i = 0; i < 3000; ++i) {
        const Vec2 o{pos(rng), pos(rng) * 0.8f};
        const float s = size(rng) * (i % 50 == 0 ? 8 : 1);
        Corner c[3];
        const bool flat = i % 3 == 0;
        const uint32_t base = rgba(byte(rng), byte(rng), byte(rng), byte(rng));
        for (Corner& k : c) {
            k.p = o + Vec2{unit(rng) - 0.5f, unit(rng) - 0.5f} * s;
            k.color = flat ? base : rgba(byte(rng), byte(rng), byte(rng), byte(rng));
            k.uv = {unit(rng) * 2 - 0.5f, unit(rng) * 2 - 0.5f};
        }
        add_triangle(mesh, c[0], c[1], c[2], i > 2500 ? tex.get() : nullptr);
    }
    mesh.close_batch();
    std::vector<uint32_t> reference;
    for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        OffscreenRenderer out(200, 150);
        out.set_threads(threads);
        EXPECT_EQ(out.threads(), threads);
        out.render(mesh, Color(0.2f, 0.3f, 0.4f, 1));
        if (reference.empty()) {
            reference = out.pixels();
            int touched = 0;
            for (uint32_t p : reference) touched += p != Color(0.2f, 0.3f, 0.4f, 1).to_rgba8();
            EXPECT_GT(touched, 200 * 150 / 2);
        } else {
            EXPECT_TRUE(out.pixels() == reference);
        }
        // A second frame on the same workers gives the same again.
        out.render(mesh, Color(0.2f, 0.3f, 0.4f, 1));
        EXPECT_TRUE(out.pixels() == reference);
    }
}

TEST(SoftwareRasterizerThreads, FramesOfManyRunsBlendInDrawingOrderWhateverTheLastFrame) {
    // Tens of thousands of small translucent triangles, most of them fringes, piled on one another, so
    // any triangle drawn out of order changes a blend; the frames alternate between a picture busy at
    // the top and one busy at the bottom, so each is drawn after a frame that loaded other bands.
    const auto busy = [](unsigned seed, float top, float bottom) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(-5, 205), y(top, bottom), offset(-2.5f, 2.5f);
        std::uniform_int_distribution<int> byte(0, 255);
        Mesh mesh;
        for (int i = 0; i < 30000; ++i) {
            const Vec2 o{x(rng), y(rng)};
            const uint32_t base = rgba(byte(rng), byte(rng), byte(rng), 40 + byte(rng) % 200);
            Corner c[3];
            for (int k = 0; k < 3; ++k) {
                c[k].p = o + Vec2{offset(rng), offset(rng)} * (i % 40 == 0 ? 8.0f : 1.0f);
                // Fringes fade to nothing on one corner; every tenth triangle is flat.
                c[k].color = i % 10 == 0 || k < 2 ? base : (base & 0x00FFFFFFu);
            }
            add_triangle(mesh, c[0], c[1], c[2]);
        }
        mesh.close_batch();
        return mesh;
    };
    const Mesh frames[2] = {busy(5, -5, 60), busy(6, 70, 155)};
    std::vector<uint32_t> reference[2];
    for (int f = 0; f < 2; ++f) {
        OffscreenRenderer one(200, 150);
        one.set_threads(1);
        one.render(frames[f], Color(1, 1, 1, 1));
        reference[f] = one.pixels();
    }
    EXPECT_FALSE(reference[0] == reference[1]);
    for (int threads : {2, 5, 12}) {
        OffscreenRenderer out(200, 150);
        out.set_threads(threads);
        for (int f : {0, 1, 0, 1}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, frame " + std::to_string(f));
            out.render(frames[f], Color(1, 1, 1, 1));
            EXPECT_TRUE(out.pixels() == reference[f]);
        }
    }
}

TEST(OffscreenRenderer, ReportsItsSizeAndRefusesPicturesTooLargeToHold) {
    OffscreenRenderer ok(320, 200);
    EXPECT_TRUE(ok.is_valid());
    EXPECT_EQ(ok.output_size(), (Vec2{320, 200}));
    EXPECT_EQ(ok.pixels().size(), 320u * 200u);
    Mesh mesh;
    add_quad(mesh, {0, 0}, {10, 10}, rgba(0, 0, 255));
    add_quad(mesh, {0, 0}, {10, 10}, WHITE, false, false, nullptr);
    mesh.close_batch();
    ok.render(mesh, Color(1, 1, 1, 1));
    EXPECT_EQ(ok.draw_calls(), 1);
    EXPECT_EQ(ok.pixel(5, 5), WHITE);
    EXPECT_EQ(ok.pixel(-1, 5), 0u);
    EXPECT_EQ(ok.pixel(5, 200), 0u);

    OffscreenRenderer too_large(SoftwareRasterizer::MAX_SIZE + 1, 10);
    EXPECT_FALSE(too_large.is_valid());
    too_large.render(mesh, Color(1, 1, 1, 1));
    EXPECT_TRUE(too_large.pixels().empty());
    EXPECT_EQ(too_large.pixel(0, 0), 0u);
    EXPECT_FALSE(too_large.save_png(testing::TempDir() + "/never.png"));
}

}  // namespace
}  // namespace khv::platform
