/*
 * Checks how the display scale is chosen and what it does to rendered text. The first two tests
 * feed made-up settings and resource text to DisplayScale and compare the result. The last one
 * opens an offscreen window at scale 2, takes its pixel size, logical size and scale, and draws
 * the same two letters with those values and again at scale 1. Comparing the height of each glyph
 * on screen with its height in the texture shows whether text was rendered for the real pixels or
 * stretched.
 */
#include "platform/app/display_scale.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/display_server.h"
#include "platform/core/environment.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/node_2d.h"
#include "platform/render/texture.h"
#include "platform/render/viewport.h"
#include "platform/text/text_server.h"

namespace khv::platform {
namespace {

TEST(DisplayScale, TakesTheFirstSourceThatStatesAScale) {
    using Sources = DisplayScale::Sources;
    // Starts from a Sources that states nothing and lets the case fill in some fields, so what a
    // case does not mention stays unset.
    const auto with = [](std::function<void(Sources&)> set) {
        Sources s;
        set(s);
        return s;
    };
    struct Case {
        const char* what;
        Sources sources;
        float scale;
    };
    const Case cases[] = {
        {"nothing said", Sources{}, 1.0f},
        {"own setting over everything", with([](Sources& s) {
             // The sources that must lose would give 2, 3 and 288 / 96 = 3, so a wrong order shows
             // up as a wrong number.
             s.own = "1.5";
             s.pixel_ratio = 2.0f;
             s.gdk_scale = "3";
             s.xft_dpi = 288.0f;
         }),
         1.5f},
        {"a system that scales windows itself", with([](Sources& s) {
             s.pixel_ratio = 2.0f;
             s.gdk_scale = "3";
         }),
         2.0f},
        {"GTK's whole scale", with([](Sources& s) { s.gdk_scale = "2"; }), 2.0f},
        {"GTK's whole scale times its text factor", with([](Sources& s) {
             // The whole scale and the text factor multiply: 2 * 0.75 = 1.5. Using the dpi instead
             // would give 192 / 96 = 2.
             s.gdk_scale = "2";
             s.gdk_dpi_scale = "0.75";
             s.xft_dpi = 192.0f;
         }),
         1.5f},
        {"GTK's text factor alone", with([](Sources& s) { s.gdk_dpi_scale = "1.25"; }), 1.25f},
        {"Qt's factor", with([](Sources& s) {
             s.qt_scale_factor = "2";
             s.xft_dpi = 144.0f;
         }),
         2.0f},
        {"the X server's dpi", with([](Sources& s) { s.xft_dpi = 144.0f; }), 1.5f},
        {"a ratio of 1 says nothing", with([](Sources& s) {
             // A ratio of 1 is what a system reports when it does not scale windows itself, so the
             // search goes on to the dpi: 192 / 96 = 2.
             s.pixel_ratio = 1.0f;
             s.xft_dpi = 192.0f;
         }),
         2.0f},
        {"values that are no scale are passed over", with([](Sources& s) {
             // Text, NaN, negative numbers and zero count as unset rather than as errors, which
             // leaves the dpi to decide. NaN needs care because every ordered comparison with it
             // is false.
             s.own = "big";
             s.pixel_ratio = std::nanf("");
             s.gdk_scale = "-2";
             s.gdk_dpi_scale = "0";
             s.qt_scale_factor = "2x";
             s.xft_dpi = 192.0f;
         }),
         2.0f},
        {"spaces around a value", with([](Sources& s) { s.own = " 2 "; }), 2.0f},
        {"below 1 is kept at 1", with([](Sources& s) { s.xft_dpi = 72.0f; }), 1.0f},
        {"far above is kept at 4", with([](Sources& s) { s.own = "12"; }), 4.0f},
        {"an infinite dpi is no dpi", with([](Sources& s) { s.xft_dpi = INFINITY; }), 1.0f},
    };
    // The limits of 1 and 4 apply to the chosen value: 72 dpi gives 0.75 and becomes 1, and an own
    // setting of 12 becomes 4.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DisplayScale::choose(c.sources), c.scale) << c.what;
}

TEST(DisplayScale, ReadsXftDpiOutOfTheResourceList) {
    struct Case {
        const char* resources;
        std::optional<float> dpi;
    };
    // Blanks and tabs before the number and a carriage return after it are accepted. A missing,
    // unreadable or negative number yields no value instead of 0 or a default, so the caller can
    // move on to another source.
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192.0f},
        {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0f},
        {"Xft.dpi: 120.5", 120.5f},
        {"Xft.dpi:\t96\r\n", 96.0f},
        {"", std::nullopt},
        {"Xft.antialias:\t1\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\n", std::nullopt},
        // Only a line's start names the resource.
        {"Other.Xft.dpi:\t192\n", std::nullopt},
        {"*Xft.dpi:\t192\n", std::nullopt},
    };
    // Comparing optionals tells "no dpi" apart from any number. Exact equality is fine here
    // because 192, 144, 120.5 and 96 are all exact as floats.
    for (const Case& c : cases) EXPECT_EQ(DisplayScale::xft_dpi(c.resources), c.dpi) << c.resources;
}

// Draws two letters and nothing else, so a frame of it should hold exactly two textured quads.
class Lettering : public Node2D {
public:
    Lettering() {
        style.size = 24.0f;
        style.weight = 700;
    }
    TextStyle style;

protected:
    void _draw(Canvas& canvas) override { draw_string(canvas, {20, 20}, "ЖШ", style, {0, 0, 0, 1}); }
};

// Equal heights mean the glyph is shown at one texel per pixel; a screen height above the texel
// height means a stretched bitmap.
struct GlyphQuad {
    float screen_height;  // pixels
    float texel_height;   // texels of the atlas page it shows
};

// The textured quads of a frame drawn into a screen of `pixels` showing a view of `view` units.
std::vector<GlyphQuad> glyph_quads(Vec2 pixels, Vec2 view, float content_scale) {
    // Each call has its own tree, canvas and mesh, so the two scales compared below share no view
    // settings. The results are plain numbers and stay valid when these objects go away at the
    // return.
    SceneTree tree;
    Viewport& viewport = Viewport::of(tree);
    viewport.set_base_size(view);
    viewport.set_content_scale(content_scale);
    viewport.set_screen_size(pixels);
    tree.root()->create_child<Lettering>();
    CanvasRenderer canvas;
    Mesh mesh;
    canvas.build(tree, mesh);
    // The loop below relies on the index count of every batch, so the batch still open after
    // building is closed first.
    mesh.close_batch();
    std::vector<GlyphQuad> quads;
    for (const MeshBatch& batch : mesh.batches) {
        // Batches without a texture hold no glyphs and have no texture height to measure against.
        if (batch.texture == nullptr) continue;
        // Each quad is two triangles over four vertices: its extent on screen and in the texture.
        for (uint32_t i = 0; i + 5 < batch.index_count; i += 6) {
            // The bounds start inside out, so the first vertex replaces them whatever its
            // position.
            float top = 1e9f, bottom = -1e9f, v_top = 1e9f, v_bottom = -1e9f;
            for (uint32_t k = 0; k < 6; ++k) {
                // Indices count from the start of their batch, so the batch's first vertex has to
                // be added to reach the right place in the shared vertex array.
                const Vertex& v = mesh.vertices[batch.vertex_start + mesh.indices[batch.index_start + i + k]];
                top = std::min(top, v.position.y);
                bottom = std::max(bottom, v.position.y);
                v_top = std::min(v_top, v.uv.y);
                v_bottom = std::max(v_bottom, v.uv.y);
            }
            // Texture coordinates are fractions of the page, so the span times the page height
            // gives texels: a span of 0.03125 on a page 1024 high is 32 texels.
            quads.push_back({bottom - top, (v_bottom - v_top) * static_cast<float>(batch.texture->height())});
        }
    }
    return quads;
}

// A window on a screen the system scales by 2 has twice the pixels of its size, and text in it is
// rendered for those pixels: one texel of a glyph per screen pixel, twice as many as at scale 1, not
// the scale-1 bitmaps stretched.
TEST(DenseScreen, AWindowAtScaleTwoHasTwiceThePixelsAndTextRenderedForThem) {
    const std::string scale_variable = Environment::prefix() + "SCALE";
    // The variable's name is built from this prefix; an empty one would make it plain "SCALE",
    // which is not the application's own setting.
    ASSERT_FALSE(Environment::prefix().empty());
    // The video driver, the scale and the permission for an offscreen window all have to be in
    // place before open_window, which is where they take effect.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv(scale_variable.c_str(), "2", 1);
    DisplayServer::allow_offscreen_window(true);
    DisplayServer& display = DisplayServer::main();
    std::string error;
    const bool opened = display.open_window("scale", {400, 300}, &error);
    // Removed before the assertion, because a failed ASSERT leaves the function at once and the
    // forced scale would carry over into later tests.
    unsetenv(scale_variable.c_str());
    ASSERT_TRUE(opened) << error;
    // The three values are copied while the window is open, and the checks wait until it is
    // closed, so a failure does not leave it open.
    const Vec2 pixels = display.window_size();
    const float scale = display.content_scale();
    const Vec2 logical = display.window_logical_size();
    display.close_window();
    DisplayServer::allow_offscreen_window(false);
    EXPECT_FLOAT_EQ(scale, 2.0f);
    EXPECT_EQ(pixels, (Vec2{800, 600}));
    EXPECT_EQ(logical, (Vec2{400, 300}));

    ASSERT_TRUE(TextServer::singleton().load_fonts(&error)) << error;
    // Both calls show the same 400 x 300 view, the first on 800 x 600 pixels at scale 2 and the
    // second on 400 x 300 at scale 1.
    const std::vector<GlyphQuad> dense = glyph_quads(pixels, logical, scale);
    const std::vector<GlyphQuad> plain = glyph_quads(logical, logical, 1.0f);
    ASSERT_EQ(dense.size(), 2u);
    ASSERT_EQ(plain.size(), dense.size());
    for (size_t g = 0; g < dense.size(); ++g) {
        EXPECT_NEAR(dense[g].screen_height, dense[g].texel_height, 0.01f) << "one texel per pixel";
        EXPECT_NEAR(plain[g].screen_height, plain[g].texel_height, 0.01f);
        // Twice as tall on screen, from bitmaps twice as tall (within the pad around each glyph).
        EXPECT_NEAR(dense[g].texel_height, 2.0f * plain[g].texel_height, 3.0f);
        // Rules out the scale-1 bitmaps being used again, in which case the two heights would be
        // equal. The slack of 3 above is for the pad: if it stays p texels at both scales, 2h + p
        // is compared with 2(h + p), a difference of p.
        EXPECT_GT(dense[g].texel_height, plain[g].texel_height + 10.0f);
    }
}

}  // namespace
}  // namespace khv::platform
