/*
 * Paints the still picture behind the menu in design units, back to front: sky, hills, fence,
 * trees, garden and, when asked, the heroes' props. Later steps cover earlier ones, so the order
 * of the calls is the depth of the scene. Most horizontal places are fractions of the design width
 * while heights are fixed in the 720 unit frame, so a wider view spreads the scene out sideways.
 * The random flecks come from fixed seeds, so a repaint at the same size gives the same picture.
 */
#include "game/ui/menu_backdrop_scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/ui/menu_backdrop.h"
#include "game/visuals/hero_visual.h"
#include "game/visuals/paint_kit.h"
#include "platform/core/random.h"
#include "platform/render/canvas.h"
#include "platform/render/style_box.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::Vec2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

Color rgba(float r, float g, float b, float a) { return Color{r, g, b, a}; }
Color hex(const char* h) { return Color::hex(h); }

void oval(Canvas& canvas, Vec2 centre, Vec2 radii, Color color) {
    HeroVisual::_ellipse(canvas, centre, radii, color);
}

// A tilted oval (grass flecks, petals, toes) as a 16-point polygon.
void tilted_oval(Canvas& canvas, Vec2 centre, Vec2 radii, float angle, Color color) {
    PointList<16> points;
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 16; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 16.0f;
        const Vec2 p{radii.x * std::cos(a), radii.y * std::sin(a)};
        // The oval is shaped first and turned afterwards; with y downwards a positive angle turns
        // it clockwise.
        points.push(centre + Vec2{p.x * c - p.y * s, p.x * s + p.y * c});
    }
    canvas.draw_polygon(points.span(), color);
}

// `base` is the foot of the trunk, and the crown is placed from the trunk's top. The smaller,
// lighter oval sits up and to the left, as if lit from there.
void distant_tree(Canvas& canvas, float x, float base, float z) {
    const float top = base - 42.0f * z;
    canvas.draw_rect({{x - 1.5f * z, top}, {3.0f * z, 42.0f * z}}, hex("8ca78b"));
    oval(canvas, {x, top - 10.0f * z}, Vec2{16, 29} * z, hex("a6bea0"));
    oval(canvas, {x - 4.0f * z, top - 18.0f * z}, Vec2{11, 18} * z, hex("b4c9a6"));
}

void flower(Canvas& canvas, Vec2 at, float size) {
    const Color stem = hex("789769");
    const Vec2 head = at + Vec2{2.0f, -26.0f} * size;
    const std::array<Vec2, 3> curve{at, at + Vec2{-2.0f, -13.0f} * size, head};
    canvas.draw_polyline(std::span<const Vec2>(curve), stem, 2.0f * size);
    tilted_oval(canvas, at + Vec2{-6.0f, -10.0f} * size, Vec2{6.0f, 2.4f} * size, -0.5f, stem);
    for (int i = 0; i < 5; ++i) {
        // The first petal points straight up and the others follow 72 degrees apart, each turned
        // by its own angle so that its long side points away from the middle.
        const float a = -PI / 2.0f + 2.0f * PI * static_cast<float>(i) / 5.0f;
        const Vec2 dir{std::cos(a), std::sin(a)};
        tilted_oval(canvas, head + dir * (5.0f * size), Vec2{5.2f, 3.4f} * size, a, MenuBackdrop::PAPER);
    }
    // Drawn last to cover the inner ends of the petals, which reach just past the middle (radius
    // 5.2 at a distance of 5).
    canvas.draw_circle(head, 3.4f * size, hex("e8bb63"));
}

void slingshot(Canvas& canvas, Vec2 base, float a) {
    // Drawn upward from the foot of the handle: the handle, the fork, then two arms to the tips.
    auto p = [&](float x, float y) { return base + Vec2{x, y} * a; };
    const Color outline = hex("6d4f35"), wood = hex("a8744a"), light = hex("c9935f");
    const std::array<Vec2, 3> left{p(0, -2), p(0, -52), p(-24, -96)};
    const std::array<Vec2, 3> right{p(0, -2), p(0, -52), p(24, -96)};
    // Each arm is stroked 15 wide and then 10, which leaves an outline of 2.5 on either side. Both
    // arms include the whole handle, so the second one paints over it again and the fork has no
    // gap.
    for (const auto* arm : {&left, &right}) {
        canvas.draw_polyline(std::span<const Vec2>(*arm), outline, 15.0f * a);
        canvas.draw_polyline(std::span<const Vec2>(*arm), wood, 10.0f * a);
    }
    canvas.draw_line(p(-2, -8), p(-2, -50), light, 2.5f * a);
    canvas.draw_line(p(-4, -58), p(-20, -90), light, 2.5f * a);
    canvas.draw_line(p(4, -58), p(20, -90), light, 2.0f * a);
    for (Vec2 tip : {p(-24, -96), p(24, -96)}) {
        canvas.draw_circle(tip, 8.0f * a, outline);
        canvas.draw_circle(tip, 5.5f * a, light);
    }
    // The band sags a little between the tips.
    const std::array<Vec2, 3> band{p(-24, -94), p(0, -84), p(24, -94)};
    canvas.draw_polyline(std::span<const Vec2>(band), hex("8c4a3c"), 3.5f * a);
    // Five slanted turns of binding, centred from y = -12 to -42, stay within the handle, which
    // runs from -2 to -52.
    for (int k = 0; k < 5; ++k) {
        const float y = -12.0f - 7.5f * static_cast<float>(k);
        canvas.draw_line(p(-7.5f, y + 2.0f), p(7.5f, y - 2.0f), hex("e6d3a8"), 3.0f * a);
    }
}

}  // namespace

void MenuBackdropScenery::paint(Canvas& canvas, float w, float art_scale, bool with_showcase) {
    sky(canvas, w);
    hills(canvas, w);
    fence(canvas, w);
    // Both trees are rooted just outside the picture, and the right one is mirrored, so the two
    // lean inwards and frame the scene.
    large_tree(canvas, {-27.0f, 620.0f}, 1.0f, false);
    large_tree(canvas, {w + 46.0f, 654.0f}, 1.17f, true);
    garden(canvas, w);
    if (with_showcase) showcase(canvas, w, art_scale);
}

void MenuBackdropScenery::sky(Canvas& canvas, float w) {
    const std::array<Vec2, 4> quad{Vec2{0, 0}, Vec2{w, 0}, Vec2{w, 720}, Vec2{0, 720}};
    // One colour for each corner in the order of the points, from the top left clockwise, blended
    // across the polygon.
    const std::array<Color, 4> colors{hex("fff3d5"), hex("f8edcf"), hex("cedcc0"), hex("e1e6bc")};
    canvas.draw_polygon(std::span<const Vec2>(quad), std::span<const Color>(colors));
    // The same centre as in MenuBackdrop::_place_sun(); move both, or the glow parts from the sun
    // face.
    const Vec2 sun{0.56f * w, 188.0f};
    // Five faint discs with radii from 148 down to 68 add up towards the middle: one layer covers
    // 7% at the rim, all five about 30% inside the smallest.
    for (int k = 5; k >= 1; --k)
        canvas.draw_circle(sun, 48.0f + 20.0f * static_cast<float>(k), rgba(1, 0.94f, 0.65f, 0.07f));
    // The beam widens on its way down, from 0.13 of the width at the top to 0.21 at the bottom.
    const std::array<Vec2, 4> ray{Vec2{0.53f * w, 0}, Vec2{0.66f * w, 0}, Vec2{0.94f * w, 720},
                                  Vec2{0.73f * w, 720}};
    canvas.draw_polygon(std::span<const Vec2>(ray), rgba(1, 0.98f, 0.84f, 0.13f));
    // The seed keeps the specks in place from one recording to the next. Each speck draws x, y and
    // radius in turn, so an added or reordered draw shifts the whole pattern.
    platform::Random random(98214);
    const Color speck = rgba(0.58f, 0.52f, 0.29f, 0.075f);
    for (int i = 0; i < 130; ++i) {
        const float x = static_cast<float>(random.randf_range(0.0, w));
        const float y = static_cast<float>(random.randf_range(0.0, 530.0));
        const float r = static_cast<float>(random.randf_range(0.5, 1.2));
        canvas.draw_circle({x, y}, r, speck);
    }
}

// Fills the ground from a wavy ridge down to a flat floor, shading from `top` at the ridge to
// `bottom` at the floor. The arrays hold 65 ridge points from left to right and then the two floor
// corners from right to left, which closes the outline without crossing it.
void MenuBackdropScenery::hill(Canvas& canvas, float w, float level, float amp, float phase, Color top,
                               Color bottom) {
    std::array<Vec2, 67> points{};
    std::array<Color, 67> colors{};
    for (int k = 0; k <= 64; ++k) {
        const float q = static_cast<float>(k) / 64.0f;
        // The second wave is weaker and quicker, so the ridge looks less regular. Together they
        // stay within 1.16 times `amp` of `level`, the bound that the floor below relies on.
        const float y = level + amp * std::sin(2.0f * PI * 1.18f * q + phase) +
                        0.16f * amp * std::sin(2.0f * PI * 2.2f * q + phase);
        points[static_cast<size_t>(k)] = {q * w, y};
        colors[static_cast<size_t>(k)] = top;
    }
    // At least 40 units below the frame, and lower for a low ridge: level 737 with amp 36 gives
    // about 780.8. A ridge dipping under the floor would fold the polygon over itself.
    const float floor = std::max(760.0f, level + 1.16f * std::fabs(amp) + 2.0f);
    points[65] = {w, floor};
    points[66] = {0, floor};
    colors[65] = bottom;
    colors[66] = bottom;
    canvas.draw_polygon(std::span<const Vec2>(points), std::span<const Color>(colors));
}

void MenuBackdropScenery::hills(Canvas& canvas, float w) {
    hill(canvas, w, 409, 37, 0.5f, hex("d3debd"), hex("dfe4be"));
    hill(canvas, w, 451, 45, 2.5f, hex("b9ccac"), hex("cbd7a7"));
    hill(canvas, w, 487, 28, 4.0f, hex("94b69b"), hex("bfd29c"));
    // Painted after the third hill so that the trees stand in front of it. Their feet wave between
    // 480 and 498, and their sizes cycle through 0.55, 0.69 and 0.83.
    for (int k = 0; k < 10; ++k) {
        const float fk = static_cast<float>(k);
        distant_tree(canvas, w * (0.03f + 0.105f * fk), 489.0f + 9.0f * std::sin(1.3f * fk),
                     0.55f + 0.14f * static_cast<float>(k % 3));
    }
    hill(canvas, w, 537, 15, 1.6f, hex("c2d39a"), hex("bbcd91"));
    hill(canvas, w, 607, 21, 4.6f, hex("a7bf82"), hex("b6c887"));
    // Two lighter ovals make the clearing under the heroes. They come before the last hill, so its
    // ridge can cover their lower edge.
    oval(canvas, {0.38f * w, 630.0f}, {0.37f * w, 79.0f}, hex("c9d49a"));
    oval(canvas, {0.37f * w, 646.0f}, {0.33f * w, 65.0f}, hex("d8daa3"));
    hill(canvas, w, 737, 36, 1.8f, hex("7ba275"), hex("66916b"));
}

void MenuBackdropScenery::fence(Canvas& canvas, float w) {
    const float left = 0.04f * w, right = 0.6f * w;
    const Color rail = hex("b6bd8d");
    canvas.draw_line({left, 554}, {right, 554}, rail, 8.0f);
    canvas.draw_line({left, 577}, {right, 577}, rail, 7.0f);
    const Color picket = hex("e7dfb1"), light = hex("f2e9c3"), nail = hex("b0af80");
    for (int k = 0; k < 15; ++k) {
        // Spreads 15 pickets over 14 gaps, with the outer ones 6 units in so that their edges end
        // with the rails. At a width of 1280 the centres run from 57.2 to 762, about 50 apart.
        const float x = left + 6.0f + (right - left - 12.0f) * static_cast<float>(k) / 14.0f;
        // Moves the tips up to 3 units either way so that the pickets do not look cut to one line.
        const float tip = 531.0f + 3.0f * std::sin(2.4f * static_cast<float>(k));
        const std::array<Vec2, 5> board{Vec2{x - 6, 594}, Vec2{x + 6, 594}, Vec2{x + 6, tip + 7},
                                        Vec2{x, tip}, Vec2{x - 6, tip + 7}};
        canvas.draw_polygon(std::span<const Vec2>(board), picket);
        canvas.draw_line({x - 2.5f, tip + 9}, {x - 2.5f, 590}, light, 2.0f);
        canvas.draw_circle({x, 554}, 1.6f, nail);
    }
}

void MenuBackdropScenery::large_tree(Canvas& canvas, Vec2 root, float size, bool mirrored) {
    // Drawn in the tree's own frame, leaning into the picture (to the right unless mirrored).
    const float m = mirrored ? -1.0f : 1.0f;
    // Maps the tree's frame to the picture. Only x is mirrored, about the root, and negative y
    // goes up the trunk.
    auto p = [&](float x, float y) { return root + Vec2{m * x * size, y * size}; };
    oval(canvas, p(40, 4), Vec2{110, 14} * size, rgba(0.36f, 0.45f, 0.3f, 0.14f));
    const Color bark = hex("7e9670");
    const std::array<Vec2, 8> trunk{p(-22, 2),   p(24, 2),    p(26, -80),  p(34, -170),
                                    p(48, -250), p(22, -252), p(10, -170), p(-4, -80)};
    canvas.draw_polygon(std::span<const Vec2>(trunk), bark);
    // The branches end inside the leaf clusters painted later, which hide their ends.
    const std::array<Vec2, 3> branch_a{p(22, -150), p(60, -190), p(96, -214)};
    const std::array<Vec2, 3> branch_b{p(12, -190), p(-6, -226), p(-12, -262)};
    canvas.draw_polyline(std::span<const Vec2>(branch_a), bark, 10.0f * size);
    canvas.draw_polyline(std::span<const Vec2>(branch_b), bark, 8.0f * size);
    struct Cluster {
        float x, y, r;
    };
    constexpr std::array<Cluster, 4> clusters{
        {{-10, -280, 62}, {100, -240, 56}, {40, -330, 74}, {120, -320, 50}}};
    for (const Cluster& c : clusters) {
        const Vec2 centre = p(c.x, c.y);
        const float r = c.r * size;
        canvas.draw_circle(centre, r, hex("729c78"));
        // Offsets from a cluster's centre do not go through p(), so they carry the mirroring sign
        // themselves: the light falls on the upper left, or the upper right when mirrored.
        canvas.draw_circle(centre + Vec2{-m * 0.18f * r, -0.2f * r}, 0.72f * r, hex("86ab80"));
        // With y downwards, -pi / 2 is straight up, so these starts put the arc of one radian on
        // the upper left or, mirrored, on the upper right.
        const float from = mirrored ? -1.2f : -2.6f;
        canvas.draw_arc(centre + Vec2{-m * 0.12f * r, -0.1f * r}, 0.62f * r, from, from + 1.0f, 12,
                        hex("a5bf8b"), 4.0f * size);
    }
}

void MenuBackdropScenery::garden(Canvas& canvas, float w) {
    // A generator of its own, so a change to the number of sky specks leaves the grass where it
    // is.
    platform::Random random(47211);
    for (int i = 0; i < 85; ++i) {
        const float x = static_cast<float>(random.randf_range(0.0, w));
        const float y = static_cast<float>(random.randf_range(598.0, 720.0));
        const float length = static_cast<float>(random.randf_range(1.5, 4.0));
        oval(canvas, {x, y}, {length, 0.4f * length}, hex(i % 3 == 0 ? "e0dfaa" : "93ad77"));
    }
    struct Flower {
        float x, y, size;
    };
    constexpr std::array<Flower, 5> flowers{{{0.07f, 636, 1.0f},
                                             {0.13f, 678, 0.8f},
                                             {0.54f, 659, 0.85f},
                                             {0.59f, 624, 0.68f},
                                             {0.95f, 681, 1.1f}}};
    for (const Flower& f : flowers) flower(canvas, {f.x * w, f.y}, f.size);
    const Color blade = hex("719664");
    for (int k = 0; k < 7; ++k) {
        const float x = 14.0f + 15.0f * static_cast<float>(k);
        // The heights repeat as 18, 36 and 27, while the lean changes side with each blade, so the
        // tuft looks uneven without random numbers.
        const float h = 18.0f + 9.0f * static_cast<float>((k * 5) % 3);
        const float lean = (k % 2 == 0 ? 1.0f : -1.0f) * 5.0f;
        // Rooted at 721, one unit below the frame, so that no gap shows under the blades.
        canvas.draw_line({x, 721}, {x + lean, 721 - h}, blade, 2.2f);
        canvas.draw_line({x + 3, 721}, {x + 3 - lean * 1.4f, 721 - 0.7f * h}, blade, 1.8f);
    }
}

// `origin` is the top left corner. The border, nails and insets are fixed in design units while
// callers scale `size`, so they look heavier on a small crate.
void MenuBackdropScenery::crate(Canvas& canvas, Vec2 origin, Vec2 size) {
    platform::StyleBox box;
    box.bg_color = hex("d6a669");
    box.border_color = hex("9f8258");
    box.set_border_width_all(3.0f);
    box.set_corner_radius_all(std::min(size.x, size.y) * 0.12f);
    canvas.draw_style_box(box, {origin, size});
    const Color line = hex("9f8258");
    // Lines at the thirds split the front into three planks; they start 3 units in, where the
    // border ends.
    for (float third : {1.0f / 3.0f, 2.0f / 3.0f})
        canvas.draw_line(origin + Vec2{3, size.y * third}, origin + Vec2{size.x - 3, size.y * third}, line,
                         2.0f);
    canvas.draw_line(origin + Vec2{6, size.y - 5}, origin + Vec2{size.x - 6, 5}, line, 2.5f);
    canvas.draw_circle(origin + Vec2{7, 7}, 2.0f, hex("6f5a3e"));
    canvas.draw_circle(origin + Vec2{size.x - 7, size.y - 7}, 2.0f, hex("6f5a3e"));
}

void MenuBackdropScenery::showcase(Canvas& canvas, float w, float a) {
    // The heroes' x anchors from MenuBackdrop::get_hero_transform(); the shadows and crates only
    // stay under them while both places agree.
    const float cat_x = 0.315f * w, dog_x = 0.495f * w;
    // One broad shadow under the pair, the cat's own under its feet.
    oval(canvas, {(cat_x + dog_x) / 2.0f, 624.0f}, {0.16f * w + 40.0f * a, 16.0f * a},
         rgba(0.2f, 0.3f, 0.22f, 0.12f));
    oval(canvas, {cat_x, 620.0f}, Vec2{58, 10} * a, rgba(0.2f, 0.3f, 0.22f, 0.18f));
    // The dog stands on the long crate; a small one leans beside it.
    const Vec2 long_size = Vec2{150, 50} * a;
    // The top lies 62 scaled units below the dog's anchor, so it follows the dog's size: 592 at an
    // art scale of 1, about 578 at 0.78.
    crate(canvas, {dog_x - long_size.x / 2.0f, 530.0f + 62.0f * a}, long_size);
    const Vec2 small_size = Vec2{52, 46} * a;
    // Lined up by the bottom edge: at an art scale of 1 the tops are at 592 and 596, and both
    // crates end at 642.
    crate(canvas, {dog_x + long_size.x / 2.0f + 8.0f * a, 530.0f + 62.0f * a + long_size.y - small_size.y},
          small_size);
    slingshot(canvas, {0.16f * w, 633.0f}, a);
    // The bowl, then the ball with its shadow, highlight and seam.
    const Vec2 bowl{0.43f * w, 645.0f};
    oval(canvas, bowl + Vec2{0, 6} * a, Vec2{30, 6} * a, rgba(0.2f, 0.3f, 0.22f, 0.16f));
    const std::array<Vec2, 4> dish{bowl + Vec2{-26, -14} * a, bowl + Vec2{26, -14} * a,
                                   bowl + Vec2{18, 4} * a, bowl + Vec2{-18, 4} * a};
    canvas.draw_polygon(std::span<const Vec2>(dish), hex("5e8fa0"));
    // The rim covers the dish's flat top edge, and the smaller oval inside it leaves a ring of the
    // rim showing.
    oval(canvas, bowl + Vec2{0, -14} * a, Vec2{26, 5} * a, hex("84b2bf"));
    oval(canvas, bowl + Vec2{0, -14} * a, Vec2{20, 3.2f} * a, hex("c08a5a"));
    const Vec2 ball{0.37f * w, 649.0f};
    oval(canvas, ball + Vec2{3, 13} * a, Vec2{17, 4} * a, rgba(0.2f, 0.3f, 0.22f, 0.18f));
    canvas.draw_circle(ball, 15.0f * a, hex("e27a62"));
    canvas.draw_circle(ball + Vec2{-5, -5} * a, 4.5f * a, hex("f4b39c"));
    canvas.draw_arc(ball, 15.0f * a, -0.9f, 0.9f, 10, hex("fff0d8"), 2.0f * a);
    // Part of a larger circle centred to the right of the ball. Its leftmost point is 26 - 24 = 2
    // units right of the ball's centre and its ends stay inside the ball, so the seam bulges left.
    canvas.draw_arc(ball + Vec2{26, 0} * a, 24.0f * a, 2.6f, 3.7f, 10, hex("fff0d8"), 2.0f * a);
}

}  // namespace khv::game
