// Kept triangles: the renderer replays an item's geometry between frames, carries it along rigid
// motions, tessellates it again when the picture or the on-screen scale changes, and leaves out
// items that are wholly off screen. Every replayed frame must match a renderer that keeps nothing.
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/render/camera_2d.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/node_2d.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/viewport.h"

namespace khv::platform {
namespace {

class Painted : public Node2D {
public:
    explicit Painted(std::function<void(Canvas&)> paint) : _paint(std::move(paint)) {}
    std::optional<Rect2> clip;
    std::optional<Rect2> clip_rect() const override { return clip; }
    void set_paint(std::function<void(Canvas&)> paint) {
        _paint = std::move(paint);
        queue_redraw();
    }

protected:
    void _draw(Canvas& c) override { _paint(c); }

private:
    std::function<void(Canvas&)> _paint;
};

const Color BACKGROUND{1, 1, 1, 1};
const Color RED{1, 0, 0, 1};
const Color INK{0.16f, 0.27f, 0.28f, 1};

// A picture with every kind of edge: a concave fill, a gradient, a disc, open and closed strokes
// with sharp and gentle joins, a thin line and an arc, some under a squashing drawing transform.
void busy_picture(Canvas& c) {
    c.draw_polygon({{0, 0}, {30, 0}, {30, 20}, {15, 8}, {0, 20}}, RED);
    const Vec2 tri[3] = {{-20, -20}, {0, -25}, {-10, -5}};
    const Color cols[3] = {RED, INK, Color(0, 0, 1, 1)};
    c.draw_polygon(std::span<const Vec2>(tri, 3), std::span<const Color>(cols, 3));
    c.draw_circle({-15, 15}, 9.5f, INK);
    c.draw_polyline({{-25, 30}, {0, 22}, {5, 40}, {30, 38}}, INK, 3.5f);
    c.draw_polyline({{10, -20}, {28, -18}, {20, -6}}, RED, 2.0f, true);
    c.draw_line({-30, -30}, {30, -28}, INK, 0.4f);
    c.set_transform({5, 5}, 0.3f, {1.3f, 0.7f});
    c.draw_arc({0, 0}, 12, 0.2f, 4.0f, 14, Color(0, 0.5f, 0.2f, 1), 2.2f);
    c.draw_circle({20, 0}, 4, RED);
}

// Vertex for vertex: the same triangles, positions within `tolerance` screen pixels.
void expect_same_mesh(const Mesh& got, const Mesh& want, float tolerance) {
    ASSERT_EQ(got.vertices.size(), want.vertices.size());
    ASSERT_EQ(got.indices.size(), want.indices.size());
    ASSERT_EQ(got.batches.size(), want.batches.size());
    ASSERT_GT(want.vertices.size(), 0u);
    for (size_t i = 0; i < want.indices.size(); ++i)
        ASSERT_EQ(got.vertex_of(i), want.vertex_of(i)) << "index " << i;
    float worst = 0;
    for (size_t i = 0; i < want.vertices.size(); ++i) {
        worst = std::max(worst, (got.vertices[i].position - want.vertices[i].position).length());
        ASSERT_EQ(got.vertices[i].color, want.vertices[i].color) << "vertex " << i;
    }
    EXPECT_LE(worst, tolerance);
}

class CanvasCache : public ::testing::Test {
protected:
    CanvasCache() {
        size_viewport(tree);
        fresh.set_caching(false);
    }
    // The fixture's screen: 200 x 120, unstretched.
    static void size_viewport(SceneTree& t) {
        Viewport::of(t).set_stretched(false);
        Viewport::of(t).set_screen_size({200, 120});
    }
    // A tree of a case's own, sized like the fixture's, under a camera centred on (100, 60).
    static Camera2D* centred_camera(SceneTree& t) {
        size_viewport(t);
        auto* cam = t.root()->create_child<Camera2D>();
        cam->set_position({100, 60});
        return cam;
    }
    Painted* add(Node* parent, std::function<void(Canvas&)> paint) {
        return parent->create_child<Painted>(std::move(paint));
    }
    // Builds with the keeping renderer, then with one that keeps nothing, and renders the first.
    void frame() {
        kept.build(tree, mesh);
        fresh.build(tree, reference);
        out.render(mesh, BACKGROUND);
    }
    bool is(int x, int y, Color c) const {
        const uint32_t p = out.pixel(x, y), e = c.to_rgba8();
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }
    int red_at(int x, int y) const { return static_cast<int>(out.pixel(x, y) & 0xFF); }

    SceneTree tree;
    CanvasRenderer kept, fresh;
    Mesh mesh, reference;
    OffscreenRenderer out{200, 120};
};

TEST_F(CanvasCache, RigidMotionsReplayTheKeptTrianglesAndMatchFreshTessellation) {
    struct Case {
        const char* name;
        Vec2 position;
        float rotation;
        Vec2 camera;  // the world's pan
    };
    // From a first frame at (100, 60), unturned.
    const Case cases[] = {
        {"still", {100, 60}, 0.0f, {}},
        {"moved by whole pixels", {130, 45}, 0.0f, {}},
        {"moved by a fraction", {100.37f, 61.71f}, 0.0f, {}},
        {"turned", {100, 60}, 0.9f, {}},
        {"turned backwards and moved", {80.5f, 70.25f}, -2.7f, {}},
        {"the camera panned", {100, 60}, 0.0f, {23.5f, -7.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree local;
        auto* cam = centred_camera(local);
        auto* parent = local.root()->create_child<Node2D>();
        auto* n = parent->create_child<Painted>(busy_picture);
        n->set_position({100, 60});
        kept.build(local, mesh);
        ASSERT_EQ(kept.stats().tessellated, 1u);
        n->set_position(c.position);
        n->set_rotation(c.rotation);
        cam->set_position(Vec2{100, 60} + c.camera);
        kept.build(local, mesh);
        EXPECT_EQ(kept.stats().replayed, 1u);
        EXPECT_EQ(kept.stats().tessellated, 0u);
        fresh.build(local, reference);
        expect_same_mesh(mesh, reference, 2e-3f);
    }
}

TEST_F(CanvasCache, ScaleChangesAndNewPicturesTessellateAfresh) {
    struct Case {
        const char* name;
        std::function<void(Painted&, Camera2D&)> change;
        bool replayed;
    };
    const Case cases[] = {
        {"grown by half",
         [](Painted& n, Camera2D&) {
             n.set_scale({1.5f, 1.5f});
         },
         false},
        {"shrunk",
         [](Painted& n, Camera2D&) {
             n.set_scale({0.6f, 0.6f});
         },
         false},
        {"squashed",
         [](Painted& n, Camera2D&) {
             n.set_scale({1.0f, 0.8f});
         },
         false},
        {"mirrored",
         [](Painted& n, Camera2D&) {
             n.set_scale({-1.0f, 1.0f});
         },
         false},
        {"the camera zoomed", [](Painted&, Camera2D& cam) { cam.set_zoom(1.25f); }, false},
        {"a redraw that draws the same", [](Painted& n, Camera2D&) { n.queue_redraw(); }, true},
        {"a redraw that draws more",
         [](Painted& n, Camera2D&) {
             n.set_paint([](Canvas& c) {
                 busy_picture(c);
                 c.draw_circle({0, 0}, 3, RED);
             });
         },
         false},
        {"the modulate changed", [](Painted& n, Camera2D&) { n.set_modulate(Color(1, 1, 1, 0.5f)); }, false},
        {"a scale within the tolerance",
         [](Painted& n, Camera2D&) {
             n.set_scale({1.004f, 1.004f});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree local;
        auto* cam = centred_camera(local);
        auto* n = local.root()->create_child<Painted>(busy_picture);
        n->set_position({100, 60});
        kept.build(local, mesh);
        c.change(*n, *cam);
        kept.build(local, mesh);
        EXPECT_EQ(kept.stats().replayed, c.replayed ? 1u : 0u);
        EXPECT_EQ(kept.stats().tessellated, c.replayed ? 0u : 1u);
        if (!c.replayed) {
            fresh.build(local, reference);
            expect_same_mesh(mesh, reference, 0.0f);
        }
    }
}

TEST_F(CanvasCache, AChangedPictureReplacesTheKeptOne) {
    float x = 10;
    Color color = RED;
    auto* n = add(tree.root(), [&](Canvas& c) { c.draw_rect({x, 10, 20, 20}, color); });
    frame();
    EXPECT_TRUE(is(20, 20, RED));
    x = 120;
    color = INK;
    n->queue_redraw();
    n->set_position({5, 5});  // moved as well: the new picture, not the old one carried along
    frame();
    EXPECT_EQ(kept.stats().tessellated, 1u);
    EXPECT_TRUE(is(20, 20, BACKGROUND));
    EXPECT_TRUE(is(135, 25, INK));
    expect_same_mesh(mesh, reference, 0.0f);
    frame();  // and the new picture is what is kept
    EXPECT_EQ(kept.stats().replayed, 1u);
    EXPECT_TRUE(is(135, 25, INK));
}

TEST_F(CanvasCache, ItemsOffScreenAreLeftOutAndComeBackWhenTheyReturn) {
    int draws = 0;
    Color color = RED;
    auto* parent = add(tree.root(), [&](Canvas& c) {
        ++draws;
        c.draw_rect({0, 0, 30, 30}, color);
    });
    // The child hangs far from its parent: it stays on screen when the parent leaves.
    auto* child = add(parent, [](Canvas& c) { c.draw_circle({0, 0}, 10, INK); });
    child->set_position({-250, 50});
    parent->set_position({300, 20});  // child at (50, 70)
    frame();
    EXPECT_EQ(kept.stats().items, 2u);
    EXPECT_EQ(kept.stats().culled, 1u);
    EXPECT_TRUE(is(50, 70, INK));
    EXPECT_LT(mesh.vertices.size(), reference.vertices.size());

    // While away the picture changes; it comes back with the new one.
    color = Color(0, 0, 1, 1);
    parent->queue_redraw();
    frame();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(kept.stats().culled, 1u);
    parent->set_position({150, 20});  // parent's square 150..180, child at (-100, 70): off screen
    frame();
    EXPECT_EQ(kept.stats().culled, 1u);
    EXPECT_TRUE(is(165, 35, Color(0, 0, 1, 1)));
    EXPECT_TRUE(is(50, 70, BACKGROUND));
    parent->set_position({300, 20});
    frame();
    parent->set_position({10, 10});  // the square at 10..40
    child->set_position({40, 40});   // the child at (50, 50)
    frame();
    EXPECT_EQ(kept.stats().culled, 0u);
    EXPECT_TRUE(is(25, 25, Color(0, 0, 1, 1)));
    EXPECT_TRUE(is(50, 50, INK));
    expect_same_mesh(mesh, reference, 2e-3f);
}

TEST_F(CanvasCache, PicturesReachingIntoTheScreenAreNeverCulled) {
    struct Case {
        const char* name;
        std::function<void(Canvas&)> paint;
        Vec2 position;
        float rotation;
    };
    // Each picture sits mostly off screen and shows only through the part named.
    const Case cases[] = {
        {"a disc's rim",
         [](Canvas& c) {
             c.draw_circle({0, 0}, 25, RED);
         },
         {-22, 60},
         0.0f},
        {"a thick line's side",
         [](Canvas& c) {
             c.draw_line({0, -50}, {0, 50}, RED, 10);
         },
         {-3, 60},
         0.0f},
        {"a mitre's tip",
         [](Canvas& c) {
             c.draw_polyline({{-40, -40}, {0, 0}, {-40, 40}}, RED, 8);
         },
         {-4, 60},
         0.0f},
        {"a feathered end",
         [](Canvas& c) {
             c.draw_line({-40, 0}, {0, 0}, RED, 4);
         },
         {-0.2f, 60},
         0.0f},
        {"a hairline",
         [](Canvas& c) {
             c.draw_line({0, -40}, {0, 40}, RED, 0.1f);
         },
         {-0.3f, 60},
         0.0f},
        {"a turned bar's corner",
         [](Canvas& c) {
             c.draw_rect({-40, -5, 40, 10}, RED);
         },
         {8, 60},
         0.785f},
        {"a scaled drawing transform",
         [](Canvas& c) {
             c.set_transform({}, 0.0f, {6, 6});
             c.draw_circle({0, 0}, 4, RED);
         },
         {-20, 60},
         0.0f},
        {"a style box's shadow",
         [](Canvas& c) {
             StyleBox st;
             st.bg_color = RED;
             st.shadow_color = INK;
             st.shadow_size = 6;
             st.shadow_offset = {8, 0};
             c.draw_style_box(st, {-30, -10, 30, 20});
         },
         {-4, 60},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree local;
        size_viewport(local);
        auto* n = local.root()->create_child<Painted>(c.paint);
        n->set_position(c.position);
        n->set_rotation(c.rotation);
        kept.build(local, mesh);
        EXPECT_EQ(kept.stats().culled, 0u);
        fresh.build(local, reference);
        expect_same_mesh(mesh, reference, 0.0f);
        // Pushed a little further out, the same picture is culled.
        n->set_position(c.position - Vec2{60, 0});
        kept.build(local, mesh);
        EXPECT_EQ(kept.stats().culled, 1u);
        fresh.build(local, reference);
        out.render(reference, BACKGROUND);
        for (int y = 0; y < 120; ++y)
            ASSERT_TRUE(is(0, y, BACKGROUND)) << "a culled picture was visible at y " << y;
    }
}

TEST_F(CanvasCache, ClipsAndModulatesApplyToReplayedItems) {
    auto* holder = add(tree.root(), [](Canvas&) {});
    holder->clip = Rect2{0, 0, 50, 50};
    auto* n = add(holder, [](Canvas& c) { c.draw_rect({0, 0, 80, 30}, RED); });
    holder->set_position({20, 20});
    frame();
    EXPECT_TRUE(is(60, 30, RED));
    EXPECT_TRUE(is(80, 30, BACKGROUND));  // cut at x = 70
    // The clip moves with its item; the kept rectangle is cut afresh where it is now.
    holder->set_position({40, 40});
    n->set_position({-20, 0});
    frame();
    EXPECT_EQ(kept.stats().tessellated, 0u);
    EXPECT_TRUE(is(45, 50, RED));
    EXPECT_TRUE(is(35, 50, BACKGROUND));  // cut at x = 40
    EXPECT_TRUE(is(95, 50, BACKGROUND));  // cut at x = 90
    expect_same_mesh(mesh, reference, 2e-3f);
    // A shrinking clip cuts a replayed picture as well.
    holder->clip = Rect2{0, 0, 20, 50};
    frame();
    EXPECT_EQ(kept.stats().tessellated, 0u);
    EXPECT_TRUE(is(55, 50, RED));
    EXPECT_TRUE(is(65, 50, BACKGROUND));
    expect_same_mesh(mesh, reference, 2e-3f);

    // Fading the holder fades the kept picture; fading to nothing and back brings it back.
    holder->set_modulate(Color(1, 1, 1, 0.5f));
    frame();
    EXPECT_NEAR(static_cast<int>((out.pixel(55, 50) >> 8) & 0xFF), 128, 3);
    expect_same_mesh(mesh, reference, 2e-3f);
    holder->set_modulate(Color(1, 1, 1, 0.0f));
    frame();
    EXPECT_TRUE(is(55, 50, BACKGROUND));
    holder->set_modulate(Color(1, 1, 1, 1));
    frame();
    EXPECT_TRUE(is(55, 50, RED));
    expect_same_mesh(mesh, reference, 2e-3f);
}

TEST_F(CanvasCache, HiddenAndFreedItemsDropOut) {
    auto* a = add(tree.root(), [](Canvas& c) { c.draw_rect({0, 0, 20, 20}, RED); });
    auto* b = add(tree.root(), [](Canvas& c) { c.draw_rect({50, 0, 20, 20}, INK); });
    frame();
    EXPECT_TRUE(is(10, 10, RED));
    a->hide();
    frame();
    EXPECT_TRUE(is(10, 10, BACKGROUND));
    a->show();
    b->queue_free();
    tree.flush_end_of_frame();
    frame();
    EXPECT_TRUE(is(10, 10, RED));
    EXPECT_TRUE(is(60, 10, BACKGROUND));
    expect_same_mesh(mesh, reference, 0.0f);
}

// Byte for byte: the same vertices, indices and batches.
void expect_identical_mesh(const Mesh& got, const Mesh& want) {
    ASSERT_EQ(got.vertices.size(), want.vertices.size());
    ASSERT_EQ(got.indices.size(), want.indices.size());
    ASSERT_EQ(got.batches.size(), want.batches.size());
    EXPECT_EQ(std::memcmp(got.vertices.data(), want.vertices.data(), want.vertices.size() * sizeof(Vertex)),
              0);
    EXPECT_EQ(std::memcmp(got.indices.data(), want.indices.data(), want.indices.size() * sizeof(uint16_t)),
              0);
    for (size_t b = 0; b < want.batches.size(); ++b) {
        EXPECT_EQ(got.batches[b].texture, want.batches[b].texture) << "batch " << b;
        EXPECT_EQ(got.batches[b].vertex_start, want.batches[b].vertex_start) << "batch " << b;
        EXPECT_EQ(got.batches[b].index_start, want.batches[b].index_start) << "batch " << b;
        EXPECT_EQ(got.batches[b].index_count, want.batches[b].index_count) << "batch " << b;
    }
}

TEST_F(CanvasCache, TheMeshIsTheSameForAnyNumberOfThreads) {
    // A crowd big enough to overflow a 16-bit batch, two textured items among the plain ones so
    // batches break at texture changes too, and every way an item can be drawn in a frame: made
    // afresh, replayed still, carried along, cut by a clip, and left out off screen.
    SceneTree local;
    Viewport::of(local).set_stretched(false);
    Viewport::of(local).set_screen_size({640, 360});
    auto texture = Texture::create(4, 4);
    auto* holder = local.root()->create_child<Painted>([](Canvas& c) { c.draw_rect({0, 0, 10, 10}, INK); });
    holder->clip = Rect2{0, 0, 200, 120};
    holder->set_position({400, 200});
    int frame = 0;
    std::vector<Painted*> crowd;
    for (int i = 0; i < 120; ++i) {
        Node* parent = i % 9 == 4 ? static_cast<Node*>(holder) : local.root();
        auto* n = parent->create_child<Painted>([i, texture, &frame](Canvas& c) {
            if (i == 70 || i == 71) {
                c.draw_texture_rect(texture, {-20, -10, 40, 20});
                return;
            }
            for (int k = 0; k < 24; ++k)
                c.draw_circle(
                    {static_cast<float>(k) * 3.0f, 0}, 30.0f + static_cast<float>((i + k + frame) % 5) * 7.0f,
                    Color(0.2f, 0.01f * static_cast<float>(i), 0.05f * static_cast<float>(k), 0.9f));
            busy_picture(c);
        });
        n->set_position({static_cast<float>(i % 12) * 55.0f, static_cast<float>(i / 12) * 40.0f});
        crowd.push_back(n);
    }
    CanvasRenderer renderers[4];
    const int threads[4] = {1, 2, 5, 0};
    for (int k = 0; k < 4; ++k) renderers[k].set_threads(threads[k]);
    Mesh meshes[4];
    for (frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        if (frame > 0) {
            for (size_t i = 0; i < crowd.size(); ++i) {
                Painted* n = crowd[i];
                switch (i % 6) {
                    case 0:
                        n->queue_redraw();
                        break;
                    case 1:
                        break;  // still
                    case 2:
                        n->set_position(n->position() + Vec2{3.25f, -1.5f});
                        break;
                    case 3:
                        n->set_rotation(n->rotation() + 0.3f);
                        break;
                    case 4:  // away and back, with a new picture now and then
                        n->set_position(n->position() + Vec2{frame % 2 ? 900.0f : -900.0f, 0});
                        if (i % 12 == 4) n->queue_redraw();
                        break;
                    default:
                        n->set_scale(n->scale() * 1.1f);
                        break;
                }
            }
            holder->set_position(holder->position() + Vec2{-7.5f, 2.0f});
        }
        for (int k = 0; k < 4; ++k) renderers[k].build(local, meshes[k]);
        const CanvasRenderer::Stats& serial = renderers[0].stats();
        // Some batch was closed for being full rather than for a new texture.
        bool full = false;
        for (size_t b = 1; b < meshes[0].batches.size(); ++b)
            full = full || meshes[0].batches[b].texture == meshes[0].batches[b - 1].texture;
        EXPECT_TRUE(full);
        EXPECT_GT(serial.tessellated, 0u);
        if (frame > 0) {
            EXPECT_GT(serial.replayed, 0u);
        }
        if (frame % 2 == 1) {
            EXPECT_GT(serial.culled, 0u);
        }
        for (int k = 1; k < 4; ++k) {
            SCOPED_TRACE(threads[k]);
            expect_identical_mesh(meshes[k], meshes[0]);
            EXPECT_EQ(renderers[k].stats().tessellated, serial.tessellated);
            EXPECT_EQ(renderers[k].stats().replayed, serial.replayed);
            EXPECT_EQ(renderers[k].stats().culled, serial.culled);
        }
    }
}

// A frame said to be unchanged must be the very mesh of the frame before: that is what lets a window skip
// drawing and presenting it. Every kind of change must be noticed.
TEST_F(CanvasCache, AFrameIsUnchangedOnlyWhenItsMeshIsTheFrameBefore) {
    auto* a = add(tree.root(), busy_picture);
    a->set_position({60, 50});
    Color b_colour = RED;
    auto* b = add(tree.root(), [&b_colour](Canvas& c) { c.draw_rect({0, 0, 20, 20}, b_colour); });
    b->set_position({120, 40});
    struct Step {
        const char* what;
        std::function<void()> apply;
        bool changes;
    };
    const std::vector<Step> steps = {
        {"first frame", [] {}, true},
        {"nothing", [] {}, false},
        {"a moves",
         [&] {
             a->set_position({62, 50});
         },
         true},
        {"nothing after a move", [] {}, false},
        {"b turns", [&] { b->set_rotation(0.2f); }, true},
        {"b draws the same picture again", [&] { b->queue_redraw(); }, false},
        {"b draws another picture",
         [&] {
             b_colour = INK;
             b->queue_redraw();
         },
         true},
        {"b fades",
         [&] {
             b->set_modulate({1, 1, 1, 0.5f});
         },
         true},
        {"b goes in front of a", [&] { b->set_z_index(3); }, true},
        {"a hides", [&] { a->hide(); }, true},
        {"nothing while hidden", [] {}, false},
        {"a shows", [&] { a->show(); }, true},
        {"the screen grows",
         [&] {
             Viewport::of(tree).set_screen_size({240, 120});
         },
         true},
        {"b is freed",
         [&] {
             b->queue_free();
             tree.flush_end_of_frame();
         },
         true},
        {"nothing at last", [] {}, false},
    };
    Mesh before;
    for (const Step& step : steps) {
        step.apply();
        kept.build(tree, mesh);
        EXPECT_EQ(kept.changed(), step.changes) << step.what;
        if (!kept.changed()) expect_identical_mesh(mesh, before);
        before = mesh;
    }
}

// An unchanged frame leaves the mesh the last build filled as it is; a mesh the caller emptied or another
// mesh is filled afresh, since it does not hold that frame.
TEST_F(CanvasCache, AnUnchangedFrameKeepsOnlyTheMeshThatHoldsIt) {
    add(tree.root(), busy_picture)->set_position({60, 50});
    kept.build(tree, mesh);
    const Mesh first = mesh;
    ASSERT_FALSE(first.vertices.empty());
    kept.build(tree, mesh);
    EXPECT_FALSE(kept.changed());
    expect_identical_mesh(mesh, first);
    mesh.clear();
    kept.build(tree, mesh);
    expect_identical_mesh(mesh, first);
    Mesh other;
    kept.build(tree, other);
    expect_identical_mesh(other, first);
    kept.build(tree, mesh);
    expect_identical_mesh(mesh, first);
}

}  // namespace
}  // namespace khv::platform
