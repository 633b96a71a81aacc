// The retained part of a frame: the items at the start of the drawing order that add what they
// added the frame before. The mesh must say exactly how far that part reaches, name it by what it
// holds, keep it in place in a kept mesh without changing the frame, and the software picture drawn
// from the kept part must be the picture drawn whole.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/node_2d.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"

namespace khv::platform {
namespace {

class Painted : public Node2D {
public:
    std::function<void(Canvas&)> paint;

protected:
    void _draw(Canvas& c) override { paint(c); }
};

const Color BACKGROUND{1, 1, 1, 1};
const Color RED{1, 0, 0, 0.8f};
const Color INK{0.16f, 0.27f, 0.28f, 0.9f};

// Overlapping translucent fills and strokes, so that any triangle drawn twice or left out shows.
void busy(Canvas& c, Color colour) {
    c.draw_polygon({{0, 0}, {40, 0}, {40, 30}, {20, 12}, {0, 30}}, colour);
    c.draw_circle({10, 10}, 14, INK.with_alpha(0.5f));
    c.draw_polyline({{-20, 25}, {5, 18}, {12, 40}, {45, 36}}, colour, 3.5f);
    c.draw_line({-25, -10}, {50, -6}, INK, 0.6f);
}

bool same_triangles(const Mesh& a, const Mesh& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices.size() != b.indices.size() ||
        a.batches.size() != b.batches.size())
        return false;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (!(a.vertices[i].position == b.vertices[i].position) || a.vertices[i].color != b.vertices[i].color)
            return false;
    for (size_t i = 0; i < a.indices.size(); ++i)
        if (a.indices[i] != b.indices[i]) return false;
    for (size_t k = 0; k < a.batches.size(); ++k)
        if (a.batches[k].texture != b.batches[k].texture ||
            a.batches[k].vertex_start != b.batches[k].vertex_start ||
            a.batches[k].index_start != b.batches[k].index_start ||
            a.batches[k].index_count != b.batches[k].index_count)
            return false;
    return true;
}

class CanvasRetained : public ::testing::Test {
protected:
    CanvasRetained() {
        Viewport::of(tree).set_stretched(false);
        Viewport::of(tree).set_screen_size({200, 120});
        for (int i = 0; i < 3; ++i) {
            Painted* item = tree.root()->create_child<Painted>();
            item->set_position(
                {30.0f + 55.0f * static_cast<float>(i), 40.0f + 10.0f * static_cast<float>(i)});
            item->paint = [this, i](Canvas& c) { busy(c, colours[static_cast<size_t>(i)]); };
            items.push_back(item);
        }
    }
    // Indices the first `count` visible items add, as a renderer of its own finds them.
    size_t indices_of_first(size_t count) {
        std::vector<bool> shown;
        size_t n = 0;
        for (Painted* item : items) {
            shown.push_back(item->is_visible());
            if (item->is_visible() && n++ >= count) item->hide();
        }
        CanvasRenderer own;
        Mesh part;
        own.build(tree, part);
        for (size_t i = 0; i < items.size(); ++i) items[i]->set_visible(shown[i]);
        return part.indices.size();
    }

    SceneTree tree;
    std::vector<Painted*> items;
    std::vector<Color> colours{RED, INK, Color(0.1f, 0.5f, 0.9f, 0.7f)};
};

TEST_F(CanvasRetained, TheMeshRetainsTheItemsThatAddWhatTheyAddedTheFrameBefore) {
    struct Step {
        const char* what;
        std::function<void()> apply;
        size_t retained_items;  // from the start of the drawing order
        const char* retained;   // names what they add: the same name, the same triangles
    };
    // Items a, b, c (and d), primed once they moved or were drawn again.
    const std::vector<Step> steps = {
        {"first frame", [] {}, 0, ""},
        {"nothing", [] {}, 3, "abc"},
        {"the last moves",
         [&] {
             items[2]->set_position({140, 70});
         },
         2, "ab"},
        {"the last moves again",
         [&] {
             items[2]->set_position({141, 71});
         },
         2, "ab"},
        {"nothing after the moves", [] {}, 3, "abc'"},
        {"the middle one draws the same again", [&] { items[1]->queue_redraw(); }, 3, "abc'"},
        {"the middle one draws another picture",
         [&] {
             colours[1] = Color(0.9f, 0.6f, 0.1f, 0.8f);
             items[1]->queue_redraw();
         },
         3, "ab2c'"},  // a third of the frame changed after standing still: likely to stand again
        {"the middle one fades",
         [&] {
             items[1]->set_modulate({1, 1, 1, 0.5f});
         },
         1, "a"},
        {"the first turns", [&] { items[0]->set_rotation(0.3f); }, 0, ""},
        {"nothing after the turn", [] {}, 3, "a'b'c'"},
        {"an item is added at the end",
         [&] {
             Painted* item = tree.root()->create_child<Painted>();
             item->set_position({100, 100});
             item->paint = [](Canvas& c) { busy(c, RED); };
             items.push_back(item);
         },
         4, "a'b'c'd"},  // the new item is a quarter of the frame
        {"the first hides", [&] { items[0]->hide(); }, 0, ""},
        {"nothing while it is hidden", [] {}, 3, "b'c'd"},
    };
    CanvasRenderer kept, alongside;
    OffscreenRenderer out(200, 120);
    Mesh mesh;
    std::vector<Mesh::Retained> seen;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply();
        kept.build(tree, mesh);
        // A renderer with the same history, building into a new mesh each frame, adds every item
        // again: the kept mesh, with its retained part left in place, must be the same frame.
        Mesh whole;
        alongside.build(tree, whole);
        EXPECT_TRUE(same_triangles(mesh, whole));
        EXPECT_EQ(whole.retained.index_count, mesh.retained.index_count);
        EXPECT_EQ(mesh.retained.key != 0, step.retained_items > 0);
        EXPECT_EQ(mesh.retained.index_count,
                  step.retained_items > 0 ? indices_of_first(step.retained_items) : 0);
        EXPECT_EQ(kept.stats().retained_triangles, mesh.retained.index_count / 3);
        // Keys name what is retained: the same triangles the same key, any others another.
        for (size_t k = 0; k < seen.size(); ++k) {
            if (mesh.retained.key == 0 || seen[k].key == 0) continue;
            EXPECT_EQ(seen[k].key == mesh.retained.key, std::string(steps[k].retained) == step.retained)
                << "against step " << k;
        }
        seen.push_back(mesh.retained);
        // The picture drawn from the kept part is the picture drawn whole.
        out.render(mesh, BACKGROUND);
        Mesh plain = mesh;
        plain.retained = {};
        OffscreenRenderer fresh(200, 120);
        fresh.render(plain, BACKGROUND);
        EXPECT_TRUE(out.pixels() == fresh.pixels());
    }
}

TEST_F(CanvasRetained, APictureHoldingMostOfTheFrameIsRetainedAsSoonAsItChangesAfterStandingStill) {
    // The first item becomes a large picture (most of the frame), the middle one a small one that
    // changes with it, as an editor's level and the object dragged above it do.
    int level = 0;
    items[0]->paint = [&level](Canvas& c) {
        for (int k = 0; k < 12; ++k) busy(c, Color(0.1f * static_cast<float>(k % 8), 0.4f, 0.2f, 0.8f));
        c.draw_circle({static_cast<float>(level), 0}, 5, RED);
    };
    items[0]->queue_redraw();
    int moved = 0;
    items[1]->paint = [&moved](Canvas& c) { c.draw_rect({static_cast<float>(moved), 0, 8, 8}, INK); };
    items[1]->queue_redraw();
    struct Step {
        const char* what;
        std::function<void()> apply;
        size_t retained_items;
        bool from_kept;  // the software picture starts from the one kept the frame before
    };
    auto change_level = [&] {
        ++level;
        items[0]->queue_redraw();
    };
    auto move = [&] {
        ++moved;
        items[1]->queue_redraw();
    };
    const std::vector<Step> steps = {
        {"first frame", [] {}, 0, false},
        {"nothing", [] {}, 3, false},
        {"nothing again", [] {}, 3, true},
        {"the large picture and the small one change",
         [&] {
             change_level();
             move();
         },
         1, false},
        {"the small one changes", move, 1, true},
        {"and again", move, 1, true},
        {"the large picture alone changes", change_level, 3, false},
        {"it changes again at once", change_level, 0, false},
        {"nothing", [] {}, 3, false},
        {"the large picture changes after a still frame", change_level, 3, false},
        {"nothing after it", [] {}, 3, true},
    };
    CanvasRenderer kept;
    OffscreenRenderer out(200, 120);
    Mesh mesh;
    ASSERT_TRUE(items[0]->is_visible());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply();
        kept.build(tree, mesh);
        ASSERT_GT(mesh.triangle_count(), 0u);
        EXPECT_EQ(mesh.retained.index_count,
                  step.retained_items > 0 ? indices_of_first(step.retained_items) : 0);
        out.render(mesh, BACKGROUND);
        EXPECT_EQ(out.reused_retained(), step.from_kept);
        Mesh plain = mesh;
        plain.retained = {};
        OffscreenRenderer fresh(200, 120);
        fresh.render(plain, BACKGROUND);
        EXPECT_TRUE(out.pixels() == fresh.pixels());
    }
}

TEST_F(CanvasRetained, AMeshTheCallerChangedIsFilledWholeAgain) {
    CanvasRenderer kept;
    Mesh mesh;
    kept.build(tree, mesh);
    items[2]->set_position({150, 80});
    kept.build(tree, mesh);
    const Mesh frame = mesh;
    ASSERT_GT(frame.retained.index_count, 0u);
    struct Case {
        const char* what;
        std::function<void(Mesh&)> touch;
    };
    const Case cases[] = {
        {"emptied", [](Mesh& m) { m.clear(); }},
        {"cut short", [](Mesh& m) { m.truncate(3, 3, 1); }},
        {"grown", [](Mesh& m) { m.vertices.push_back({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.touch(mesh);
        kept.build(tree, mesh);
        EXPECT_TRUE(same_triangles(mesh, frame));
        EXPECT_EQ(mesh.retained.index_count, frame.indices.size());
    }
}

}  // namespace
}  // namespace khv::platform
