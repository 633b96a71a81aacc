/*
 * Checks the process-wide TextServer: its cache of laid-out texts, the glyph atlas behind its
 * drawing, and the quads it puts in a DrawList. A layout is asked for by text and style, then
 * drawn through a Canvas, which renders glyphs into the atlas where they are not there yet. The
 * tests tell a cached result from a new one by comparing returned pointers and the growth of the
 * miss and render counters. One test goes on through the tessellator and software rasterizer to
 * measure the spacing in real pixels.
 */
#include "platform/text/text_server.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/tessellator.h"
#include "platform/text/font_library.h"
#include "platform/text/translation_server.h"

namespace khv::platform {
namespace {

// The server and the locale are singletons that outlive a test, so the fixture puts both into a
// known state before a test and restores what tests change afterwards.
class TextServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(TextServer::singleton().load_fonts(&error)) << error;
        // Glyphs or layouts left by an earlier test would otherwise count as hits and hide the
        // renders and misses expected here.
        TextServer::singleton().clear_caches();
        TranslationServer::singleton().set_locale("ru");
    }
    void TearDown() override {
        // Restored here rather than at the end of a test, so that a test left early by a failed
        // ASSERT cannot pass its small cache on to the next one.
        TextServer::singleton().set_cache_capacity(TextServer::DEFAULT_CACHE_CAPACITY);
        TranslationServer::singleton().set_locale("ru");
    }
    // Leaves the language unset, so the active locale has a say in the layout.
    static TextStyle style(float size = 18.0f, int weight = 400) {
        TextStyle s;
        s.size = size;
        s.weight = weight;
        return s;
    }
    static std::size_t quad_count(const DrawList& list) { return list.quads.size(); }
};

TEST_F(TextServerTest, CachesLayoutsByTextStyleAndLocale) {
    TextServer& server = TextServer::singleton();
    // Holding this pointer keeps the first layout alive, so a newly made one cannot turn up at the
    // same address and pass for a hit.
    const auto a = server.layout("Хвостобой", style());
    EXPECT_EQ(server.layout("Хвостобой", style()), a);
    EXPECT_NE(server.layout("Хвостобой", style(18.0f, 900)), a);
    EXPECT_NE(server.layout("Хвостобой", style(24.0f)), a);
    EXPECT_NE(server.layout("Хвостобоя", style()), a);
    TextStyle rtl = style();
    rtl.direction = TextDirection::RTL;
    EXPECT_NE(server.layout("Хвостобой", rtl), a);
    // The active locale takes part when the style names no language.
    TranslationServer::singleton().set_locale("ar");
    // Digits have no strong direction of their own, so the paragraph takes its direction from the
    // locale.
    const auto in_arabic = server.layout("12", style());
    TranslationServer::singleton().set_locale("ru");
    const auto in_russian = server.layout("12", style());
    EXPECT_NE(in_arabic, in_russian);
    EXPECT_TRUE(in_arabic->lines[0].rtl);
    EXPECT_FALSE(in_russian->lines[0].rtl);
}

TEST_F(TextServerTest, DropsTheLeastRecentlyUsedLayout) {
    TextServer& server = TextServer::singleton();
    server.set_cache_capacity(2);
    const auto one = server.layout("один", style());
    const auto two = server.layout("два", style());
    EXPECT_EQ(server.layout("один", style()), one);  // "два" is now the oldest
    // Read after the hit above, so the later differences count just "три" (+1) and the remade
    // "два" (+2).
    const uint64_t misses = server.layout_misses();
    server.layout("три", style());
    EXPECT_EQ(server.cached_layouts(), 2u);
    EXPECT_EQ(server.layout("один", style()), one);
    EXPECT_EQ(server.layout_misses(), misses + 1);
    EXPECT_NE(server.layout("два", style()), two);  // made again
    EXPECT_EQ(server.layout_misses(), misses + 2);
}

TEST_F(TextServerTest, RendersEachGlyphOnceThenDrawsOnlyQuads) {
    TextServer& server = TextServer::singleton();
    const std::string text = "Хвостобой — معركة الذيول — 尾巴大战 — पूँछ की लड़ाई";
    DrawList first;
    Canvas canvas(first);
    server.draw_string(canvas, {10, 10}, text, style(), Color{1, 1, 1, 1});
    const uint64_t renders = server.atlas().renders();
    EXPECT_GT(renders, 10u);
    EXPECT_GT(quad_count(first), 20u);
    EXPECT_FALSE(first.textures.empty());

    // The same text at the same place must give identical quads, texture coordinates included,
    // since the atlas has not changed.
    DrawList second;
    Canvas again(second);
    server.draw_string(again, {10, 10}, text, style(), Color{1, 1, 1, 1});
    EXPECT_EQ(server.atlas().renders(), renders) << "a cached frame renders nothing";
    ASSERT_EQ(quad_count(second), quad_count(first));
    for (std::size_t i = 0; i < second.quads.size(); ++i) {
        EXPECT_EQ(second.quads[i].rect.position, first.quads[i].rect.position);
        EXPECT_EQ(second.quads[i].uv.position, first.quads[i].uv.position);
    }

    // A layout kept by its user across a cache clear finds its glyphs again in the new atlas.
    const auto kept = server.layout(text, style());
    server.clear_caches();
    const uint64_t after_clear = server.atlas().renders();
    DrawList third;
    Canvas once_more(third);
    server.draw(once_more, *kept, {10, 10}, Color{1, 1, 1, 1});
    EXPECT_GT(server.atlas().renders(), after_clear);
    ASSERT_EQ(third.quads.size(), first.quads.size());
    // Only positions on screen are compared: the rebuilt atlas is free to place a glyph elsewhere,
    // so texture coordinates may differ.
    for (std::size_t i = 0; i < third.quads.size(); ++i) {
        EXPECT_EQ(third.quads[i].rect.position, first.quads[i].rect.position);
    }
    EXPECT_NE(third.textures.front(), first.textures.front()) << "drawn from the new atlas page";
}

TEST_F(TextServerTest, RendersForTheScreenScaleKeepingTheDrawnSize) {
    TextServer& server = TextServer::singleton();
    const auto layout = server.layout("Ж", style(20.0f));
    // Gives the rect of the single quad in the drawing frame, before the screen transform. An
    // ASSERT cannot be used in a lambda that returns a value, hence the empty rect when nothing
    // was drawn.
    auto bounds = [&](const Transform2D& to_screen) {
        DrawList list;
        Canvas canvas(list, to_screen);
        server.draw(canvas, *layout, {0, 0}, Color{0, 0, 0, 1});
        EXPECT_EQ(list.quads.size(), 1u);
        return list.quads.empty() ? Rect2{} : list.quads[0].rect;
    };
    const uint64_t before = server.atlas().renders();
    const Rect2 small = bounds(Transform2D{});
    const Rect2 scaled = bounds(Transform2D::scaling({3.0f, 3.0f}));
    // One render for 20 pixels and one for 60: the atlas keeps a glyph separately for each
    // rendered size.
    EXPECT_EQ(server.atlas().renders(), before + 2) << "a new screen scale renders the glyph again";
    // Same size in the drawing frame, once the one-pixel pad around each glyph is taken off (within
    // a pixel of hinting).
    EXPECT_NEAR(scaled.size.x - 2.0f / 3.0f, small.size.x - 2.0f, 1.0f);
    // The pad is counted in atlas pixels, two across both sides: 2 units at scale 1, but 2/3 of a
    // unit at scale 3.
    EXPECT_NEAR(scaled.size.y - 2.0f / 3.0f, small.size.y - 2.0f, 1.0f);
    EXPECT_GT(small.size.y, 10.0f);
    // Turned text is drawn too, from the same atlas entries as upright text at that scale.
    const Rect2 turned = bounds(Transform2D::rotation(0.7f));
    // The rect is taken before the turn, and a rotation leaves the scale at 1, so the size must
    // match the upright one.
    EXPECT_NEAR(turned.size.x, small.size.x, 0.01f);
}

TEST_F(TextServerTest, SmallTextKeepsItsGlyphSpacing) {
    // A row of one narrow glyph drawn at phone scale: each glyph's ink lands where the layout puts its
    // pen, so neighbours stand evenly apart (pens rounded to whole pixels made gaps of 3 and 4 pixels,
    // and words such as "Пауза" fell apart).
    TextServer& server = TextServer::singleton();
    const auto layout = server.layout("l l l l l l l l l l l l l l l l", style(22.0f));
    ASSERT_EQ(layout->glyphs.size(), 31u);
    // Glyph 1 is the space, so glyphs 0 and 2 are neighbouring letters and this is the advance of
    // a letter plus a space.
    const float advance = layout->glyphs[2].origin.x - layout->glyphs[0].origin.x;
    for (float scale : {0.5f, 0.37f, 1.0f}) {
        SCOPED_TRACE(scale);
        DrawList list;
        Canvas canvas(list, Transform2D::scaling({scale, scale}));
        // The fractional origin makes pens fall between whole pixels, where rounding would show.
        server.draw(canvas, *layout, {1.3f, 4.0f}, Color{0, 0, 0, 1});
        Mesh mesh;
        Tessellator tessellator(mesh);
        // The list holds rects in the drawing frame, so the tessellator needs the same scale the
        // canvas was given.
        tessellator.set_transform(Transform2D::scaling({scale, scale}));
        tessellator.draw_list(list);
        mesh.close_batch();
        SoftwareRasterizer raster(256, 64);
        // The row must end well inside the 256 columns: a run is recorded only when a blank column
        // follows it.
        ASSERT_LT((1.3f + layout->size.x) * scale, 250.0f);
        raster.set_threads(1);
        raster.render(mesh, 0xFFFFFFFFu);
        // Ink per column, then the centre of each run of inked columns.
        std::vector<float> ink(256, 0.0f);
        // Black text on white: a channel's distance from 255 is its ink.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x)
                ink[x] += static_cast<float>(255 - (raster.pixels()[y * 256 + x] & 0xFF));
        std::vector<float> centres;
        float sum = 0, moment = 0;
        for (int x = 0; x < 256; ++x) {
            // Columns with hardly any ink count as gaps, so faint edges do not join two letters.
            if (ink[x] > 8.0f) {
                sum += ink[x];
                // Weighted by ink to find the centre within a pixel: 100 at column 10 and 300 at
                // column 11 give (1050 + 3450) / 400 = 11.25.
                moment += ink[x] * (x + 0.5f);
            } else if (sum > 0) {
                centres.push_back(moment / sum);
                sum = moment = 0;
            }
        }
        // Sixteen letters, sixteen runs; merged or lost ones would make the distances below
        // meaningless.
        ASSERT_EQ(centres.size(), 16u);
        float worst = 0;
        for (size_t i = 1; i < centres.size(); ++i)
            worst = std::max(worst, std::fabs(centres[i] - centres[i - 1] - advance * scale));
        // Whole-pixel pens would fail this: with an advance of 3.5, gaps of 3 and 4 are each 0.5
        // off.
        EXPECT_LT(worst, 0.3f) << "pixels between neighbours differ from the advance of " << advance * scale;
    }
}

TEST_F(TextServerTest, QuantizesGlyphSizes) {
    struct Case {
        float wanted, rendered;
    };
    // Steps are finer for small text: 18.3 goes to the half pixel 18.5, while 40.4 goes to 40.0
    // and not 40.5. Sizes outside the range are clamped to 1 or to the maximum.
    for (const Case c : {Case{18.2f, 18.0f}, Case{18.3f, 18.5f}, Case{40.4f, 40.0f}, Case{0.1f, 1.0f},
                         Case{10000.0f, GlyphAtlas::MAX_PIXEL_SIZE}}) {
        EXPECT_FLOAT_EQ(GlyphAtlas::quantize(c.wanted), c.rendered) << c.wanted;
    }
    // For large sizes the bound is relative: 1.28 pixels at 64, nearly 5 near the end of the loop.
    for (float s = 64.0f; s < 250.0f; s += 7.3f) {
        EXPECT_NEAR(GlyphAtlas::quantize(s), s, s * 0.02f) << s;
    }
}

}  // namespace
}  // namespace khv::platform
