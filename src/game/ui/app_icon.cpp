/*
 * Paints the application icon and returns it as pixels or writes it as a PNG. Rendering builds a
 * private scene tree holding one painting node, turns that tree into a mesh and draws the mesh
 * offscreen. The node works in design units and scales them itself, so one drawing serves each
 * accepted size.
 */
#include "game/ui/app_icon.h"

#include "game/data/character_catalog.h"
#include "game/visuals/hero_visual.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/node_2d.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/render/style_box.h"
#include "platform/render/viewport.h"

namespace khv::game {

using namespace platform;

namespace {

// The icon is designed on a 256-unit tile and scaled to the picture.
constexpr float DESIGN = 256.0f;

class IconPainting : public Node2D {
public:
    explicit IconPainting(float size) : Node2D("IconPainting"), _scale(size / DESIGN) {}

protected:
    void _draw(Canvas& canvas) override {
        canvas.set_transform({0, 0}, 0.0f, {_scale, _scale});
        StyleBox tile;
        tile.bg_color = Color::hex("fff6db");
        tile.set_corner_radius_all(54);
        tile.set_border_width_all(10);
        tile.border_color = Color::hex("347b62");
        // The tile is inset 8 design units on each side, which leaves a margin of 8 pixels at size
        // 256 but only half a pixel at size 16.
        canvas.draw_style_box(tile, {{8, 8}, {DESIGN - 16, DESIGN - 16}});
        // A soft sun behind the cat's head.
        canvas.draw_circle({168, 92}, 58, Color::hex("f7bc55").with_alpha(0.55f));
        const CharacterDefinition& cat = CharacterCatalog::find_cat("classic");
        // The hero's frame is about 50 units across its body: shown large, its face fills the tile.
        canvas.set_transform(Transform2D::scaling({_scale, _scale}) *
                             Transform2D::from_parts({126, 140}, -0.1f, {2.55f, 2.55f}));
        // The colours come from the catalog entry, so a change to the classic cat there also
        // changes the icon.
        HeroVisual::paint(canvas, "cat", cat.id, cat.fur_color, cat.accent_color, 0.6, 0.0, "idle");
        canvas.reset_transform();
    }

private:
    float _scale;
};

}  // namespace

std::vector<uint32_t> AppIcon::render(int size) {
    if (size < MIN_SIZE || size > MAX_SIZE) return {};
    SceneTree tree;
    Viewport& view = Viewport::of(tree);
    view.set_stretched(false);
    view.set_screen_size({static_cast<float>(size), static_cast<float>(size)});
    tree.root()->add_child(std::make_unique<IconPainting>(static_cast<float>(size)));
    OffscreenRenderer renderer(size, size);
    // Checked before the mesh is built; an empty result tells the caller that no picture was made.
    if (!renderer.is_valid()) return {};
    CanvasRenderer canvas;
    Mesh mesh;
    canvas.build(tree, mesh);
    // Clearing to zero alpha keeps the margin and the area beyond the rounded corners transparent.
    renderer.render(mesh, Color{0, 0, 0, 0});
    return renderer.pixels();
}

bool AppIcon::write(const std::string& path, int size) {
    const std::vector<uint32_t> pixels = render(size);
    if (pixels.size() != static_cast<size_t>(size) * static_cast<size_t>(size)) return false;
    return write_png(path, size, size, pixels.data());
}

}  // namespace khv::game
