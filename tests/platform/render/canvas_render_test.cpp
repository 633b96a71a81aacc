// The canvas end to end: nodes draw, the renderer orders and tessellates, the software renderer
// rasterises offscreen, and the pixels say where things landed.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/main_loop.h"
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

// The closure is kept for the node's whole life and runs when the picture is recorded, not when
// the node is made. Anything it captures by reference must therefore outlive the last render of
// its tree.
class Painted : public Node2D {
public:
    explicit Painted(std::function<void(Canvas&)> paint) : _paint(std::move(paint)) {}
    // Counts recordings, not frames: a render that replays the stored picture leaves it unchanged.
    int draws = 0;

protected:
    void _draw(Canvas& c) override {
        ++draws;
        _paint(c);
    }

private:
    std::function<void(Canvas&)> _paint;
};

struct Rgba {
    int r, g, b, a;
};
// Red sits in the lowest byte and alpha in the highest, so 0xFF0000FF unpacks to r 255, g 0, b 0,
// a 255. The signed fields let callers subtract channels without wrapping round.
Rgba unpack(uint32_t p) {
    return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF),
            static_cast<int>(p >> 24)};
}

// The three colours are opaque, so a pixel well inside a shape holds that shape's colour whatever
// lies beneath it.
const Color BACKGROUND{1, 1, 1, 1};
const Color RED{1, 0, 0, 1};
const Color BLUE{0, 0, 1, 1};

class CanvasRender : public ::testing::Test {
protected:
    // With stretching off, one view unit is one screen pixel, so the tests can use drawing
    // coordinates directly as pixel coordinates. The screen size has to match the size of `out`,
    // or the view centre and the picture's edges would no longer agree.
    CanvasRender() {
        Viewport::of(tree).set_stretched(false);
        Viewport::of(tree).set_screen_size({200, 120});
    }
    // The parent owns the new node. The returned pointer is for changing it later and is good only
    // while the node lives.
    Painted* add(Node* parent, std::function<void(Canvas&)> paint) {
        return parent->create_child<Painted>(std::move(paint));
    }
    // The mesh is new in each call, while the canvas renderer and the nodes' recorded pictures
    // carry over. Tests call this again after changing a node to see the next frame.
    void render() {
        Mesh mesh;
        canvas.build(tree, mesh);
        out.render(mesh, BACKGROUND);
    }
    Rgba at(int x, int y) const { return unpack(out.pixel(x, y)); }
    // Allows a difference of 2 per channel for rounding in blending and colour conversion. Alpha
    // is not compared, so a match speaks for red, green and blue alone.
    bool is(int x, int y, Color c) const {
        const Rgba p = at(x, y);
        const uint32_t e = c.to_rgba8();
        const Rgba q = unpack(e);
        return std::abs(p.r - q.r) <= 2 && std::abs(p.g - q.g) <= 2 && std::abs(p.b - q.b) <= 2;
    }

    SceneTree tree;
    CanvasRenderer canvas;
    OffscreenRenderer out{200, 120};
};

// A black disc on white makes the red channel a direct measure of coverage: 0 is fully covered,
// 255 untouched. The radius 30.3 gives an area of pi * 30.3 * 30.3, about 2884, and a rim of 2 *
// pi * 30.3, about 190.
TEST_F(CanvasRender, AntialiasedEdgeHasIntermediateCoverage) {
    ASSERT_TRUE(out.is_valid());
    add(tree.root(), [](Canvas& c) { c.draw_circle({100, 60}, 30.3f, Color(0, 0, 0, 1)); });
    render();
    int solid = 0, partial = 0, empty = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            // A margin of 3 at either end keeps rounding noise out of the partial count.
            const int v = at(x, y).r;
            if (v <= 3)
                ++solid;
            else if (v >= 252)
                ++empty;
            else
                ++partial;
        }
    // The disc's area is about 2884 px; its rim about 190 px long gets the in-between shades.
    EXPECT_NEAR(solid, 2884, 200);
    // Hard edges would give almost no partial pixels and fail here. The upper bound fails a
    // blurred rim: 420 pixels along a rim of 190 is a ramp a little over two pixels wide.
    EXPECT_GT(partial, 120);
    EXPECT_LT(partial, 420);
    EXPECT_TRUE(is(100, 60, Color(0, 0, 0)));
    // This pixel lies 35 above the centre, clear of both the radius and its soft rim.
    EXPECT_TRUE(is(100, 25, BACKGROUND));
}

// Each case probes one point the square must cover and one it must not. Scaled by {4, 2} from (20,
// 30), it covers x 20..60 and y 30..50, so (55, 48) is red and (65, 35) is not. Mirrored by -3
// from x 100, it covers x 70..100, which also shows that triangles with reversed winding are still
// filled.
TEST_F(CanvasRender, ShapesLandWhereTheirTransformsSay) {
    struct Case {
        const char* name;
        Vec2 position;
        float rotation;
        Vec2 scale;
        Vec2 inside, outside;  // screen pixels
    };
    // A 10 x 10 square at the node's origin.
    const Case cases[] = {
        {"moved", {20, 30}, 0, {1, 1}, {25, 35}, {35, 35}},
        {"scaled", {20, 30}, 0, {4, 2}, {55, 48}, {65, 35}},
        {"mirrored", {100, 30}, 0, {-3, 1}, {75, 35}, {105, 35}},
        {"turned a quarter", {100, 60}, 1.5707964f, {2, 2}, {90, 70}, {110, 70}},
    };
    // The quarter turn takes (x, y) to (-y, x) because y points down. With scale 2 at (100, 60)
    // the square then covers x 80..100 and y 60..80, so a turn the other way would colour the
    // outside point instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tree per case keeps the earlier squares out of the picture. The fixture's renderers
        // are shared by all the cases, so they must also cope with being handed a different tree.
        SceneTree local;
        Viewport::of(local).set_stretched(false);
        Viewport::of(local).set_screen_size({200, 120});
        auto* n = local.root()->create_child<Painted>([](Canvas& cv) { cv.draw_rect({0, 0, 10, 10}, RED); });
        n->set_position(c.position);
        n->set_rotation(c.rotation);
        n->set_scale(c.scale);
        Mesh mesh;
        canvas.build(local, mesh);
        out.render(mesh, BACKGROUND);
        EXPECT_TRUE(is(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y), RED));
        EXPECT_TRUE(is(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y), BACKGROUND));
    }
}

// The transform belongs to the recording, not the node. Scale 2 at (100, 0) puts the red square on
// x 100..120 and y 0..20, so (115, 15) is inside and (115, 25) is below it. Without the reset, the
// blue square would land on top of the red one.
TEST_F(CanvasRender, DrawingTransformAppliesUntilReset) {
    add(tree.root(), [](Canvas& c) {
        c.set_transform({100, 0}, 0, {2, 2});
        c.draw_rect({0, 0, 10, 10}, RED);  // screen 100..120
        c.reset_transform();
        c.draw_rect({0, 0, 10, 10}, BLUE);  // screen 0..10
    });
    render();
    EXPECT_TRUE(is(115, 15, RED));
    EXPECT_TRUE(is(5, 5, BLUE));
    EXPECT_TRUE(is(115, 25, BACKGROUND));
}

// The camera maps its position to the view centre (100, 60), and zoom 2 makes the 5 x 5 square
// cover x 100..110 and y 60..70. The same camera would push a square at the world origin to (-500,
// -340), off the screen, so blue at (5, 5) proves that the layer ignores it.
TEST_F(CanvasRender, CameraMovesTheWorldButNotCanvasLayers) {
    Viewport::of(tree).set_screen_size({200, 120});
    auto* cam = tree.root()->create_child<Camera2D>();
    cam->set_position({300, 200});
    cam->set_zoom(2);
    // World square at (300,200)..(305,205) shows at the view centre, twice as large.
    add(tree.root(), [](Canvas& c) { c.draw_rect({300, 200, 5, 5}, RED); });
    auto* hud = tree.root()->create_child<CanvasLayer>();
    add(hud, [](Canvas& c) { c.draw_rect({0, 0, 10, 10}, BLUE); });
    render();
    EXPECT_TRUE(is(105, 65, RED));
    EXPECT_TRUE(is(112, 65, BACKGROUND));
    EXPECT_TRUE(is(5, 5, BLUE));
    // The inverse mapping has to agree with the drawing: the view centre leads back to the
    // camera's own position.
    EXPECT_EQ(Viewport::of(tree).view_to_world({100, 60}).x, 300.0f);
}

// The probe (40, 40) lies in the overlap of the two squares, x and y 25..50, so its colour tells
// which was drawn last.
TEST_F(CanvasRender, DrawLayersAndBehindParentOrderThePicture) {
    // Later siblings draw over earlier ones unless a draw layer lifts the earlier one.
    auto* low = add(tree.root(), [](Canvas& c) { c.draw_rect({0, 0, 50, 50}, RED); });
    add(tree.root(), [](Canvas& c) { c.draw_rect({25, 25, 50, 50}, BLUE); });
    render();
    EXPECT_TRUE(is(40, 40, BLUE));
    // No redraw is queued here: the order is taken from the nodes at build time, so changing it
    // needs no new recording.
    low->set_z_index(1);
    render();
    EXPECT_TRUE(is(40, 40, RED));

    SceneTree t2;
    Viewport::of(t2).set_stretched(false);
    Viewport::of(t2).set_screen_size({200, 120});
    auto* parent = t2.root()->create_child<Painted>([](Canvas& c) { c.draw_rect({0, 0, 50, 50}, RED); });
    auto* child = parent->create_child<Painted>([](Canvas& c) { c.draw_rect({25, 25, 50, 50}, BLUE); });
    Mesh mesh;
    canvas.build(t2, mesh);
    out.render(mesh, BACKGROUND);
    EXPECT_TRUE(is(40, 40, BLUE));
    // The child goes beneath its parent but is still drawn. The parent's square ends at 50, so the
    // child shows at (60, 60), where nothing covers it.
    child->set_draw_behind_parent(true);
    canvas.build(t2, mesh);
    out.render(mesh, BACKGROUND);
    EXPECT_TRUE(is(40, 40, RED));
    EXPECT_TRUE(is(60, 60, BLUE));
}

// Alphas multiply down the tree. Black at 0.5 over white leaves 255 * 0.5, about 128. The child's
// own 0.5 brings the alpha to 0.25 and leaves 255 * 0.75, about 191.
TEST_F(CanvasRender, ModulateAndVisibilityAreInherited) {
    auto* parent = add(tree.root(), [](Canvas&) {});
    auto* child = add(parent, [](Canvas& c) { c.draw_rect({0, 0, 40, 40}, Color(0, 0, 0, 1)); });
    parent->set_modulate(Color(1, 1, 1, 0.5f));
    render();
    EXPECT_NEAR(at(20, 20).r, 128, 3);
    child->set_self_modulate(Color(1, 1, 1, 0.5f));
    render();
    EXPECT_NEAR(at(20, 20).r, 191, 3);
    // The child's own flag is untouched. It disappears because an ancestor is hidden, which is
    // what `is_visible_in_tree` reports.
    parent->hide();
    EXPECT_FALSE(child->is_visible_in_tree());
    render();
    EXPECT_TRUE(is(20, 20, BACKGROUND));
}

// The closure reads `x` by reference, so changing it alters what the next recording would hold but
// not the stored picture. That makes a replay and a fresh recording distinguishable by where the
// square lands.
TEST_F(CanvasRender, PicturesAreRecordedOnlyWhenARedrawIsAsked) {
    float x = 0;
    auto* n = add(tree.root(), [&x](Canvas& c) { c.draw_rect({x, 0, 10, 10}, RED); });
    render();
    render();
    EXPECT_EQ(n->draws, 1);
    x = 50;
    render();
    EXPECT_TRUE(is(5, 5, RED));  // the old picture is replayed
    n->queue_redraw();
    render();
    EXPECT_EQ(n->draws, 2);
    EXPECT_TRUE(is(55, 5, RED));
    EXPECT_TRUE(is(5, 5, BACKGROUND));
    // Moving the node needs no redraw.
    n->set_position({0, 50});
    // The stored square at x 50..60 is replayed under the new position, moving it to y 50..60
    // without another call to `_draw`.
    render();
    EXPECT_EQ(n->draws, 2);
    EXPECT_TRUE(is(55, 55, RED));
}

// There are two counters: `picture_version` rises with each recording here, and `content_version`
// rises only if the recording differs from the one just before. Over the five cases the first
// gains 5 and the second 4.
TEST_F(CanvasRender, APictureRecordedAgainTheSameKeepsItsContentVersion) {
    float x = 0;
    auto texture = Texture::create(2, 2);
    // The closure draws whatever this points to, so a case can swap the texture. `texture` keeps
    // the first one alive so that a later case can return to the same object.
    std::shared_ptr<const Texture> shown = texture;
    auto* n = add(tree.root(), [&](Canvas& c) {
        c.draw_rect({x, 0, 10, 10}, RED);
        c.draw_texture_rect(shown, {0, 20, 8, 8});
    });
    render();
    const uint64_t content = n->content_version();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool differs;
    };
    // The cases run in order and each starts from what the last one left. Returning to an earlier
    // value counts as a change, since the comparison is with the previous recording, not with
    // older ones. A texture counts by identity: another of the same size is different content.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a point", [&] { x = 0.25f; }, true},
        {"the point back", [&] { x = 0; }, true},
        {"an equal texture of its own", [&] { shown = Texture::create(2, 2); }, true},
        {"the first texture again", [&] { shown = texture; }, true},
    };
    // A running total, because `content_version` never goes back when old content returns.
    uint64_t expected = content;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t recorded = n->picture_version();
        c.change();
        n->queue_redraw();
        render();
        EXPECT_EQ(n->picture_version(), recorded + 1);
        expected += c.differs ? 1 : 0;
        EXPECT_EQ(n->content_version(), expected);
    }
}

// The smaller of the two axis ratios becomes the scale, and the spare room on the other axis
// enlarges the view. At 640 x 720 the ratios are 0.5 and 1, so the scale is 0.5 and the view is
// 1280 x 1440. Screen point (320, 360) is then (640, 720) in the view.
TEST(Viewport, StretchesTheDesignSizeAndTellsWhenTheViewChanges) {
    SceneTree tree;
    Viewport& vp = Viewport::of(tree);
    int changes = 0;
    // The signal follows the view size, not the screen size: going to 1920 x 1080 changes the
    // scale to 1.5 but leaves the view, and so the count, alone.
    vp.size_changed.connect([&] { ++changes; });
    vp.set_screen_size({1920, 1080});  // same aspect: the view stays 1280 x 720
    EXPECT_EQ(vp.size(), (Vec2{1280, 720}));
    EXPECT_EQ(changes, 0);
    EXPECT_FLOAT_EQ(vp.screen_transform().x_axis.x, 1.5f);
    vp.set_screen_size({2000, 720});  // wider: more world shows sideways
    EXPECT_EQ(vp.size(), (Vec2{2000, 720}));
    EXPECT_EQ(changes, 1);
    vp.set_screen_size({640, 720});  // taller: more shows up and down
    EXPECT_FLOAT_EQ(vp.size().x, 1280);
    EXPECT_FLOAT_EQ(vp.size().y, 1440);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(vp.screen_to_view({320, 360}), (Vec2{640, 720}));
}

// The first tree is gone before the second exists, so view state must not outlast its tree. A
// leaked view would be 1280 x 1280 here, from fitting the design size into 300 x 300.
TEST(Viewport, EachTreeHasItsOwnView) {
    auto a = std::make_unique<SceneTree>();
    Viewport::of(*a).set_screen_size({300, 300});
    a.reset();
    SceneTree b;
    EXPECT_EQ(Viewport::of(b).size(), Viewport::DEFAULT_SIZE);
}

// Creating a second camera does not take over from the first. Disabling the current one falls back
// to another enabled camera in the tree, and a disabled one is not picked even when it is the last
// left.
TEST(Camera2D, FirstEnabledCameraIsCurrentUntilAnotherIsMadeCurrent) {
    SceneTree tree;
    auto* a = tree.root()->create_child<Camera2D>();
    auto* b = tree.root()->create_child<Camera2D>();
    EXPECT_TRUE(a->is_current());
    b->make_current();
    EXPECT_TRUE(b->is_current());
    b->set_enabled(false);
    EXPECT_TRUE(a->is_current());
    // `remove_child` hands back ownership and the result is dropped, so the camera is destroyed
    // here and `a` must not be used afterwards.
    tree.root()->remove_child(a);
    EXPECT_EQ(Viewport::of(tree).camera(), nullptr);
    // With no camera the world shows untransformed.
    EXPECT_EQ(Viewport::of(tree).canvas_transform(), Transform2D{});
}

// The default view is 1280 x 720 with its centre at (640, 360). Ten world units from the camera
// become twenty at zoom 2, so (650, 370) maps to (660, 380).
TEST(Camera2D, ZoomAndOffsetPlaceTheWorld) {
    SceneTree tree;
    auto* cam = tree.root()->create_child<Camera2D>();
    cam->set_position({640, 360});
    cam->set_zoom(2);
    const Transform2D t = Viewport::of(tree).canvas_transform();
    EXPECT_EQ(t.xform({640, 360}), (Vec2{640, 360}));
    EXPECT_EQ(t.xform({650, 370}), (Vec2{660, 380}));
    // The offset is in world units and is not divided by the zoom: the camera now looks at x 650,
    // which therefore maps to the view centre.
    cam->set_offset({10, 0});
    EXPECT_EQ(Viewport::of(tree).canvas_transform().xform({650, 360}), (Vec2{640, 360}));
    cam->set_zoom(0);  // ignored
    EXPECT_EQ(cam->zoom(), 2.0f);
}

// A plain `Node` has no transform and is passed through when looking for the parent item. Position
// (10, 5) under scale 2 at (100, 0) gives (120, 10), and setting (140, 20) globally solves back to
// (20, 10).
TEST(Node2D, GlobalTransformsComposeThroughPlainNodes) {
    SceneTree tree;
    auto* a = tree.root()->create_child<Node2D>();
    a->set_position({100, 0});
    a->set_scale({2, 2});
    auto* plain = a->create_child<Node>();
    auto* b = plain->create_child<Node2D>();
    b->set_position({10, 5});
    EXPECT_EQ(b->global_position(), (Vec2{120, 10}));
    b->set_global_position({140, 20});
    EXPECT_EQ(b->position(), (Vec2{20, 10}));
    EXPECT_EQ(b->to_local({140, 20}), (Vec2{0, 0}));
    // A canvas layer starts a fresh frame.
    auto* layer = a->create_child<CanvasLayer>();
    auto* c = layer->create_child<Node2D>();
    c->set_position({1, 1});
    // Had the layer not cut the chain, `a` would have moved this node to (102, 2).
    EXPECT_EQ(c->global_position(), (Vec2{1, 1}));
    EXPECT_EQ(c->parent_item(), nullptr);
}

// Runs each way of changing a transform against a node whose transforms were already read, so a
// value remembered from before the change would show up as stale.
TEST(Node2D, TransformFollowsEveryChangeAfterBeingRead) {
    const std::vector<std::pair<const char*, std::function<void(Node2D&)>>> changes = {
        {"set_position",
         [](Node2D& n) {
             n.set_position({7, -3});
         }},
        {"translate",
         [](Node2D& n) {
             n.translate({2, 5});
         }},
        {"set_rotation", [](Node2D& n) { n.set_rotation(0.7f); }},
        {"rotate", [](Node2D& n) { n.rotate(-0.2f); }},
        {"set_scale",
         [](Node2D& n) {
             n.set_scale({2, 0.5f});
         }},
        {"set_transform",
         [](Node2D& n) {
             n.set_transform(Transform2D::from_parts({4, 4}, 1.1f, {1.5f, 1.5f}));
         }},
        {"set_global_position",
         [](Node2D& n) {
             n.set_global_position({50, 60});
         }},
        {"set_global_transform",
         [](Node2D& n) {
             n.set_global_transform(Transform2D::from_parts({9, 1}, -0.4f, {1, 1}));
         }},
    };
    for (const auto& [name, change] : changes) {
        SceneTree tree;
        auto* parent = tree.root()->create_child<Node2D>();
        parent->set_position({10, 20});
        parent->set_rotation(0.3f);
        auto* n = parent->create_child<Node2D>();
        n->set_position({1, 2});
        // These reads must come before the change. Without them nothing could have been
        // remembered, and the test would pass even if a setter forgot to refresh.
        const Transform2D before = n->transform();
        (void)n->global_transform();
        change(*n);
        // Rebuilding from position, rotation and scale checks that the parts and the whole agree,
        // also for the setters that take a whole transform and must split it.
        const Transform2D expected = Transform2D::from_parts(n->position(), n->rotation(), n->scale());
        EXPECT_EQ(n->transform(), expected) << name;
        // Catches a setter that does nothing, which the comparison above would let through.
        EXPECT_FALSE(n->transform() == before) << name;
        EXPECT_EQ(n->global_transform(), parent->transform() * expected) << name;
    }
}

// Each step reads the global position before the next change, so an ancestor's move, a removal and
// a new parent each have to reach a child that was already read.
TEST(Node2D, GlobalTransformFollowsAncestorsAndReparenting) {
    SceneTree tree;
    auto* a = tree.root()->create_child<Node2D>();
    auto* b = tree.root()->create_child<Node2D>();
    b->set_position({500, 0});
    auto* child = a->create_child<Node2D>();
    child->set_position({1, 1});
    EXPECT_EQ(child->global_position(), (Vec2{1, 1}));
    a->set_position({100, 0});
    EXPECT_EQ(child->global_position(), (Vec2{101, 1}));
    // `moved` owns the detached child, which keeps the raw pointer valid until `b` takes over.
    // Without a parent, its global position is its local one.
    std::unique_ptr<Node> moved = a->remove_child(child);
    EXPECT_EQ(child->global_position(), (Vec2{1, 1}));
    b->add_child(std::move(moved));
    EXPECT_EQ(child->global_position(), (Vec2{501, 1}));
    // Behind a plain node, then cut off from the world canvas by a layer.
    auto* plain = b->create_child<Node>();
    auto* layer = plain->create_child<CanvasLayer>();
    auto* deep = layer->create_child<Node2D>();
    deep->set_position({3, 3});
    EXPECT_EQ(deep->global_position(), (Vec2{3, 3}));
    EXPECT_EQ(deep->canvas_layer(), layer);
    EXPECT_EQ(child->canvas_layer(), nullptr);
}

// Records which canvas item it hangs under as it leaves the tree.
class ExitWatcher : public Node2D {
public:
    // `seen` points at a variable of the test, which must still exist when this node leaves the
    // tree.
    explicit ExitWatcher(const CanvasItem** seen) : _seen(seen) {}

protected:
    void _exit_tree() override { *_seen = parent_item(); }

private:
    const CanvasItem** _seen;
};

TEST(CanvasItem, AParentBeingDestroyedIsNoLongerAnItemToItsChildren) {
    SceneTree tree;
    auto* top = tree.root()->create_child<Node2D>();
    auto* middle = top->create_child<Node2D>();
    // Starts as `middle`, so the test fails both if the exit hook never runs and if the dying
    // parent is still reported. The right answer skips it and finds `top`, the next item up.
    const CanvasItem* seen = middle;
    middle->create_child<ExitWatcher>(&seen);
    // The middle item's children leave from Node's destructor, when the middle is only a Node any more.
    delete middle;
    EXPECT_EQ(seen, top);
}

}  // namespace
}  // namespace khv::platform
