// Screenshot scene "canvas": every canvas primitive at several scales and rotations.
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "cli/screenshot_scene.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/node_2d.h"
#include "platform/render/texture.h"

namespace {

using namespace khv::platform;
// Kept in single precision so that the angle arithmetic below stays in float.
constexpr float PI = std::numbers::pi_v<float>;

// A node whose picture is a callback.
class Sketch : public Node2D {
public:
    // The node owns the callback and may call it long after the builder has returned, so a painter
    // must not capture the builder's locals by reference.
    explicit Sketch(std::function<void(Canvas&)> paint) : _paint(std::move(paint)) {}

protected:
    // Calling an empty std::function throws, so each Sketch needs a real painter.
    void _draw(Canvas& canvas) override { _paint(canvas); }

private:
    std::function<void(Canvas&)> _paint;
};

const Color INK = Color::hex("284448");

// Points start at the right-hand end and run clockwise on screen, since y grows downwards. With n
// = 4 and radii (2, 1) the offsets are (2, 0), (0, 1), (-2, 0), (0, -1). The first point is not
// repeated at the end, so an outline has to close itself.
std::vector<Vec2> ellipse(Vec2 c, Vec2 r, int n = 40) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * PI * i / n;
        p.push_back(c + Vec2{std::cos(a) * r.x, std::sin(a) * r.y});
    }
    return p;
}

// Outer and inner points alternate, 2 * tips in all. Five tips at r = 42 give ten points 36
// degrees apart, the inner ones at radius 17.64. The default rotation puts the first tip straight
// up.
std::vector<Vec2> star(Vec2 c, float r, int tips, float inner = 0.42f, float rot = -PI / 2) {
    std::vector<Vec2> p;
    for (int i = 0; i < 2 * tips; ++i) {
        const float a = rot + PI * i / tips;
        p.push_back(c + Vec2::from_angle(a) * (i % 2 ? r * inner : r));
    }
    return p;
}

// A small hero-like figure: body, ear, eye, outline, all in a 25 px frame.
void figure(Canvas& c) {
    const Color fur = Color::hex("f0a04b");
    // The ear goes first so that the body drawn after it hides its base.
    c.draw_polygon({{-20, -12}, {-12, -34}, {-4, -20}}, fur.darkened(0.1f));
    c.draw_polyline({{-20, -12}, {-12, -34}, {-4, -20}}, INK, 1.3f, true);
    auto body = ellipse({0, 0.5f}, {24.5f, 23.5f});
    c.draw_polygon(body, fur);
    // The body outline is closed by repeating its first point, whereas the ear above passes true
    // to close its own. The fill has to come before this, while the list still holds each point
    // once.
    body.push_back(body.front());
    c.draw_polyline(body, INK, 1.3f);
    c.draw_polygon(ellipse({0, -10}, {17, 11}), fur.lightened(0.075f));
    c.draw_polygon(ellipse({8.5f, -3.4f}, {6.1f, 7.0f}, 16), Color::hex("fffefa"));
    c.draw_polygon(ellipse({9.5f, -3.1f}, {3.65f, 4.3f}, 16), INK);
    // With y pointing down, angles 0 to PI sweep the lower half of the circle, which makes a
    // smile.
    c.draw_arc({0, 10.5f}, 3.8f, 0, PI, 12, INK, 1.3f);
    c.draw_line({14.5f, 9.8f}, {26.5f, 7.2f}, INK, 0.9f);
}

// Every painter draws around its own origin, and the node alone carries position, rotation and
// scale. The same drawing code can therefore be compared under different transforms, as the
// repeated figure is. Nothing depends on time or arguments, so pictures from two runs can be
// compared.
bool build_canvas_scene(khv::cli::ScreenshotContext& ctx) {
    Node* root = ctx.tree.root();
    // The tree owns the node. The returned pointer is for settings few sketches need, such as the
    // draw layer and the fade near the end.
    auto add = [&](Vec2 pos, float rot, Vec2 scale, std::function<void(Canvas&)> paint) {
        auto* n = root->create_child<Sketch>(std::move(paint));
        n->set_position(pos);
        n->set_rotation(rot);
        n->set_scale(scale);
        return n;
    };

    // Row 1: fills (convex, concave, circles) at scales 1, 0.62, 2 and turned.
    add({70, 80}, 0, {1, 1}, [](Canvas& c) {
        c.draw_circle({0, 0}, 40, Color::hex("387c73"));
        c.draw_circle({0, 0}, 4, Color::hex("fff7df"));
    });
    add({170, 80}, 0.3f, {1, 1}, [](Canvas& c) {
        c.draw_polygon(star({0, 0}, 42, 5), Color::hex("ffd477"));
    });
    add({270, 80}, 0, {0.62f, 0.62f}, [](Canvas& c) {
        c.draw_polygon(star({0, 0}, 60, 7, 0.5f), Color::hex("e89b8b"));
    });
    add({370, 80}, -0.4f, {1, 1}, [](Canvas& c) {
        // Concave: an L and a comb.
        c.draw_polygon({{-35, -35}, {-10, -35}, {-10, 15}, {35, 15}, {35, 35}, {-35, 35}},
                       Color::hex("986321"));
    });
    add({480, 80}, 0, {1, 1}, [](Canvas& c) {
        std::vector<Vec2> comb{{-40, 30}, {-40, -30}};
        // Each pass adds a notch bottom and the next tooth tip: i = 0 gives (-32, 10) and (-24,
        // -30), i = 4 gives (32, 10) and (40, -30). The last point then drops to the base, which
        // closes the comb.
        for (int i = 0; i < 5; ++i) {
            comb.push_back({-40.0f + 16 * i + 8, 10});
            comb.push_back({-40.0f + 16 * (i + 1), -30});
        }
        comb.push_back({40, 30});
        c.draw_polygon(comb, Color::hex("69848a"));
    });
    add({600, 80}, 0, {1, 1}, figure);
    // At this scale the 1.3 px outline comes to about 0.8 px, so this copy also exercises strokes
    // thinner than a pixel.
    add({680, 80}, 0, {0.62f, 0.62f}, figure);
    add({780, 80}, 0.5f, {2, 2}, figure);
    add({910, 80}, 0, {1.25f, 0.8f}, figure);  // squashed
    // Mirroring reverses the winding of every polygon on screen, so fills and joins that depend on
    // point order would show up here.
    add({1010, 80}, 0, {-1, 1}, figure);       // mirrored: negative scale
    add({1130, 80}, -0.3f, {1, 1}, [](Canvas& c) {
        // Per-vertex gradient polygon.
        const std::vector<Vec2> p{{-50, -40}, {50, -40}, {50, 40}, {-50, 40}};
        // One colour for each point, in the same order.
        const std::vector<Color> col{Color::hex("ff4040"), Color::hex("40ff40"), Color::hex("4040ff"),
                                     Color::hex("ffff40")};
        c.draw_polygon(p, col);
    });

    // Row 2: lines of many widths at several angles; thin lines fade.
    add({40, 200}, 0, {1, 1}, [](Canvas& c) {
        const float widths[] = {0.25f, 0.5f, 0.9f, 1.0f, 1.3f, 2.0f, 3.0f, 5.0f, 8.0f, 14.0f};
        // Each width is drawn three times: slanted, upright, and almost level, falling 2 px over
        // 20. The bound must match the length of widths.
        for (int i = 0; i < 10; ++i) {
            const float x = 30.0f * i;
            c.draw_line({x, 0}, {x + 12, 90}, INK, widths[i]);
            c.draw_line({x + 300, 0}, {x + 300, 90}, INK, widths[i]);
            c.draw_line({x + 590, 40 + 2.0f * i}, {x + 610, 42.0f + 2 * i}, Color::hex("c03030"), widths[i]);
        }
    });
    add({960, 240}, 0, {1, 1}, [](Canvas& c) {
        // Rays in every direction.
        for (int i = 0; i < 24; ++i) {
            // Rays are 15 degrees apart, the thick ones on multiples of 30. They start 8 px out so
            // that they do not pile up at the centre.
            const Vec2 d = Vec2::from_angle(2 * PI * i / 24);
            c.draw_line(d * 8, d * 45, INK, i % 2 ? 1.0f : 2.5f);
        }
    });
    add({1130, 240}, 0, {1, 1}, [](Canvas& c) {
        // This arc is a full turn, so its two ends have to meet without a visible seam. The others
        // are open arcs.
        c.draw_arc({0, 0}, 40, 0, 2 * PI, 48, Color::hex("387c73"), 6);
        c.draw_arc({0, 0}, 28, PI, 2 * PI, 20, Color::hex("c03030"), 3);
        c.draw_arc({0, 0}, 20, 0.2f, PI - 0.2f, 10, INK, 1.4f);
        c.draw_arc({0, 0}, 12, 0, 1.5f * PI, 16, INK, 0.6f);
    });

    // Row 3: joins at sharp angles, thick and thin; closed outlines.
    add({40, 295}, 0, {1, 1}, [](Canvas& c) {
        const float angles[] = {170, 120, 90, 60, 30, 12};
        for (int i = 0; i < 6; ++i) {
            const float a = angles[i] * PI / 180.0f;
            const Vec2 o{30.0f + 110.0f * i, 90};
            // The angle is the one between the two arms. At 90 the second arm points straight
            // down, and at 12 it ends near (-39, 8) from the corner, almost folded back onto the
            // first.
            const std::vector<Vec2> p{o + Vec2{-40, 0}, o, o + Vec2::from_angle(-a) * -40.0f};
            c.draw_polyline(p, Color::hex("387c73"), 12);
            // The thin line follows the same points, marking the centre line inside the thick
            // join.
            c.draw_polyline(p, INK, 1.0f);
        }
        // Zigzag with per-point colours.
        std::vector<Vec2> zz;
        std::vector<Color> zc;
        // Dividing by 11, not 12, makes the twelfth point reach the full end colour.
        for (int i = 0; i < 12; ++i) {
            zz.push_back({700.0f + 22 * i, i % 2 ? 40.0f : 100.0f});
            zc.push_back(Color::hex("c03030").lerp(Color::hex("3040c0"), i / 11.0f));
        }
        c.draw_polyline(zz, zc, 5);
        // A polyline with a repeated point (zero-length segment) and a full reversal.
        c.draw_polyline({{1000, 100}, {1040, 60}, {1040, 60}, {1080, 100}, {1040, 100}, {1120, 100}}, INK, 3);
    });
    add({100, 520}, 0.2f, {1, 1}, [](Canvas& c) {
        c.draw_rect({{-50, -40}, {100, 80}}, Color::hex("c03030"), false, 3);
        c.draw_rect({{-30, -20}, {60, 40}}, Color::hex("387c73"), false, 1);
        c.draw_polyline(star({0, 0}, 34, 5), INK, 2, true);
    });

    // Style boxes: rounded, bordered, shadowed; one drawn into a screen-fixed layer.
    add({220, 440}, 0, {1, 1}, [](Canvas& c) {
        StyleBox button;
        button.bg_color = Color::hex("387c73");
        button.set_corner_radius_all(18);
        button.shadow_color = Color(0, 0, 0, 0.35f);
        button.shadow_size = 8;
        button.shadow_offset = {0, 4};
        c.draw_style_box(button, {{0, 0}, {180, 64}});
        StyleBox card;
        card.bg_color = Color::hex("fff7e8");
        card.set_corner_radius_all(14);
        card.set_border_width_all(3);
        card.border_color = Color::hex("254b4b");
        c.draw_style_box(card, {{210, 0}, {200, 120}});
        StyleBox uneven;
        uneven.bg_color = Color::hex("f6c15f").with_alpha(0.7f);
        // Only two corners and two sides are set, and the rest keep their defaults, so
        // neighbouring corners and edges differ.
        uneven.corner_radius[0] = 30;
        uneven.corner_radius[2] = 8;
        uneven.border_width[0] = 8;
        uneven.border_width[3] = 2;
        uneven.border_color = Color::hex("986321");
        c.draw_style_box(uneven, {{440, 0}, {160, 100}});
        StyleBox ring;
        // Without a centre only the border is painted, and a radius of 40 on an 80 px square makes
        // it a circle.
        ring.draw_center = false;
        ring.set_corner_radius_all(40);
        ring.set_border_width_all(2);
        ring.border_color = INK;
        c.draw_style_box(ring, {{630, 0}, {80, 80}});
    });
    add({220, 600}, 0, {0.62f, 0.62f}, [](Canvas& c) {
        StyleBox button;
        button.bg_color = Color::hex("387c73");
        button.set_corner_radius_all(18);
        button.set_border_width_all(2);
        button.border_color = Color::hex("fff7df");
        c.draw_style_box(button, {{0, 0}, {220, 64}});
    });
    add({420, 590}, 0.15f, {1.6f, 1.6f}, [](Canvas& c) {
        StyleBox box;
        box.bg_color = Color::hex("e89b8b");
        box.set_corner_radius_all(10);
        box.shadow_color = Color(0, 0, 0, 0.3f);
        box.shadow_size = 5;
        c.draw_style_box(box, {{0, 0}, {90, 40}});
    });

    // A textured rectangle (a checker picture) turned and scaled.
    auto checker = Texture::create(16, 16);
    // Integer division by 4 groups the pixels into a 4 x 4 board: x = 5, y = 2 gives 1 + 0, which
    // is odd and therefore dark.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            checker->set_pixel(
                x, y, ((x / 4 + y / 4) % 2 ? Color::hex("254b4b") : Color::hex("fff7df")).to_rgba8());
    // With filtering off, the squares keep hard edges when 16 px are stretched to 80 and to 40.
    checker->set_filter(false);
    // The texture handle is captured by copy because the local variable is gone once the builder
    // returns.
    add({1000, 420}, 0.3f, {1, 1}, [checker](Canvas& c) {
        c.draw_texture_rect(checker, {{-40, -40}, {80, 80}});
        c.draw_texture_rect(checker, {{60, -20}, {40, 40}}, Color(1, 0.5f, 0.5f, 0.8f));
    });

    // Draw layers and a screen-fixed layer.
    auto* low = add({900, 560}, 0, {1, 1}, [](Canvas& c) {
        c.draw_circle({0, 0}, 40, Color::hex("c03030"));
    });
    // The red circle is added before the blue one that overlaps it, so the higher index is what
    // puts red on top.
    low->set_z_index(2);
    add({940, 580}, 0, {1, 1}, [](Canvas& c) { c.draw_circle({0, 0}, 40, Color::hex("3040c0")); });
    auto* layer = root->create_child<CanvasLayer>("Hud");
    layer->set_layer(5);
    auto* hud = layer->create_child<Sketch>([](Canvas& c) {
        StyleBox panel;
        panel.bg_color = Color::hex("254b4b").with_alpha(0.85f);
        panel.set_corner_radius_all(12);
        c.draw_style_box(panel, {{0, 0}, {200, 50}});
        c.draw_circle({25, 25}, 12, Color::hex("ffd477"));
    });
    // This position is relative to the screen-fixed layer, so the 200 x 50 panel ends at (1260,
    // 700).
    hud->set_position({1060, 650});
    auto* faded = add({1180, 560}, 0, {1, 1}, figure);
    // Half opacity is set on the node, leaving the colours in figure untouched, to compare with
    // the opaque copies in row 1.
    faded->set_modulate(Color(1, 1, 1, 0.5f));
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(canvas, "every canvas primitive at several scales and rotations", build_canvas_scene);
