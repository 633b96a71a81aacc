// Clipping on screen: what a clipping control holds is cut at its edges, colours and all.
#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"
#include "platform/ui/control.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {
namespace {

// A control that fills a rectangle much larger than its parent.
class Spill : public Control {
protected:
    void _draw(Canvas& c) override { c.draw_rect({-50, -50, 400, 400}, Color{1, 0, 0, 1}); }
};

TEST(CanvasRenderer, ClippingControlsCutWhatTheirChildrenDraw) {
    SceneTree tree;
    Viewport::of(tree).set_stretched(false);
    Viewport::of(tree).set_screen_size({200, 120});
    auto* frame = tree.root()->create_child<Control>();
    frame->set_clip_contents(true);
    frame->set_anchors_preset(LayoutPreset::TOP_LEFT);
    frame->set_offset(Side::LEFT, 40);
    frame->set_offset(Side::TOP, 30);
    frame->set_offset(Side::RIGHT, 100);
    frame->set_offset(Side::BOTTOM, 70);
    frame->create_child<Spill>();
    GuiManager::of(tree).update_layout();
    CanvasRenderer canvas;
    Mesh mesh;
    canvas.build(tree, mesh);
    OffscreenRenderer out(200, 120);
    out.render(mesh, Color{1, 1, 1, 1});
    auto red = [&](int x, int y) { return (out.pixel(x, y) & 0xFFFFFF) == 0x0000FF; };
    auto white = [&](int x, int y) { return (out.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    EXPECT_TRUE(red(41, 31));
    EXPECT_TRUE(red(98, 68));
    EXPECT_TRUE(red(70, 50));
    for (auto [x, y] : {std::pair{39, 50}, {101, 50}, {70, 29}, {70, 71}, {5, 5}, {190, 110}})
        EXPECT_TRUE(white(x, y)) << x << "," << y;
    // Without the clip the same child covers the whole picture around the frame.
    frame->set_clip_contents(false);
    canvas.build(tree, mesh);
    out.render(mesh, Color{1, 1, 1, 1});
    EXPECT_TRUE(red(5, 5));
}

}  // namespace
}  // namespace khv::platform
