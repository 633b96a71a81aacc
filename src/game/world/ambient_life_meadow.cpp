// The ambient layer's backyard and mountain marks: water, grass and flowers in the shared wind, the small
// creatures, the garden's laundry, pinwheels and bees, and the mountains' windmill, waterfall, soaring birds
// and mist.
#include <array>
#include <cmath>

#include "game/world/ambient_life.h"
#include "game/world/scenery_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::Transform2D;
using platform::Vec2;
using scenery::PI;
using scenery::rgb;
using scenery::unit;
using scenery::wrap;

namespace {

// Picked by flower index modulo 4. Entry 2 belongs to the flowers that `_draw_flower` draws as a
// hanging cluster.
constexpr std::array<Color, 4> FLOWER_COLORS{rgb(0xf5e8bd), rgb(0xe9b68d), rgb(0xc5c4df), rgb(0xf9edcb)};
constexpr std::array<Color, 3> LEAF_COLORS{rgb(0xb5b975), rgb(0xd4bd77), rgb(0x92ad72)};
// Indexed directly by butterfly, so it needs at least as many entries as BUTTERFLY_ORIGINS.
constexpr std::array<Color, 3> BUTTERFLY_COLORS{rgb(0xedae69), rgb(0xb3a0ce), rgb(0xf2cf86)};
// The number of colours is also the number of cloths on the line. The fifth ends at x 645; a sixth
// would start at 657 and run past the post at 661.
constexpr std::array<Color, 5> CLOTH_COLORS{rgb(0xc2c9df), rgb(0xe4bead), rgb(0xe8dfb4), rgb(0xaec8bc),
                                            rgb(0xd6b8ce)};
constexpr std::array<Color, 4> ROTOR_COLORS{rgb(0xdca99c), rgb(0xe1cc87), rgb(0x9cbeb3), rgb(0xb7b1d0)};
constexpr Color STEM_COLOR = rgb(0x547956);
// In path lengths per second: a mark takes 20 s from end to end here, and just under 12 s at the
// mountain speed.
constexpr float CURRENT_SPEED_BACKYARD = 0.05f;
constexpr float CURRENT_SPEED_MOUNTAIN = 0.085f;

// Pinwheel or windmill sails: four blades turned by `angle`, coloured or plain.
void rotor(Canvas& canvas, Vec2 centre, float r, float angle, bool coloured) {
    for (int k = 0; k < 4; ++k) {
        const Vec2 u = unit(angle + static_cast<float>(k) * PI / 2);
        // At right angles to the blade's direction, so each sail lies on one side of its arm: 0.2
        // r wide at the hub and 0.55 r at the tip, or 2.4 and 6.6 px for r = 12.
        const Vec2 n{u.y, -u.x};
        const Color blade = coloured ? ROTOR_COLORS[static_cast<size_t>(k)] : rgb(0xd1c9a7);
        canvas.draw_polygon(
            {centre, centre + u * r, centre + u * r + n * (0.55f * r), centre + n * (0.2f * r)}, blade);
        canvas.draw_line(centre + u * 3.0f, centre + u * r, blade.lightened(0.15f), 1.0f);
    }
    // Drawn last to cover the point where the four blades meet.
    canvas.draw_circle(centre, 2.4f, rgb(0xede3bd));
}

}  // namespace

// The calls run from back to front: sky, water, plants, then what flies or hangs before them.
// Changing the order changes what covers what.
void AmbientLife::_draw_backyard(Canvas& canvas, float t) const {
    _draw_clouds(canvas, t);
    _draw_flock(canvas, t);
    _draw_water_glints(canvas, t);
    _draw_current(canvas, t, CURRENT_SPEED_BACKYARD);
    // Ripples spread from the lower glints.
    for (int i = 3; i <= 6; ++i) {
        // A ripple lives about 2.9 s, growing from radius 2 to 15. The 0.27 step staggers the
        // four, and the sine alpha is 0 at both ends, so the restart is not seen.
        const float p = static_cast<float>(wrap(0.35 * t + 0.27 * i, 1.0));
        // The vertical scale of 0.3 flattens the ring to lie on the water.
        canvas.set_transform(scenery::frame(WATER_GLINTS[static_cast<size_t>(i)], 0.0f, {1.0f, 0.3f}));
        canvas.draw_arc({0, 0}, 2.0f + 13.0f * p, 0.0f, scenery::TAU, 24,
                        Color{0.94f, 0.99f, 0.9f, 0.42f * std::sin(PI * p)}, 1.0f);
    }
    // The marks that follow are in world px and would otherwise be placed and squashed like the
    // last ripple.
    canvas.reset_transform();
    _draw_grass(canvas, t, 1);
    for (int i = 0; i < static_cast<int>(FLOWER_ROOTS.size()); ++i) _draw_flower(canvas, t, i);
    _draw_seeds(canvas, t);
    _draw_leaves(canvas, t);
    _draw_butterflies(canvas, t);
    _draw_dragonflies(canvas, t);
    _draw_garden_details(canvas, t);
}

void AmbientLife::_draw_water_glints(Canvas& canvas, float t) const {
    for (size_t i = 0; i < WATER_GLINTS.size(); ++i) {
        const float fi = static_cast<float>(i), phase = 1.7f * fi;
        const Vec2 at =
            WATER_GLINTS[i] + Vec2{3.0f * std::sin(0.6f * t + phase), 0.7f * std::sin(0.4f * t + phase)};
        // Later glints are longer: half lengths swing around 3 px for the first and 10.8 px for
        // the last, by 1.5 px either way.
        const float half = 3.0f + 1.3f * fi + 1.5f * std::sin(0.9f * t + phase);
        canvas.draw_line(at - Vec2{half, 0}, at + Vec2{half, 0},
                         Color{0.93f, 0.97f, 0.83f, 0.27f + 0.13f * std::sin(0.8f * t + phase)}, 1.4f);
    }
}

// `step` must be at least 1, or the loop would not move on. With 2, every second tuft is drawn, 13
// of the 26, and each keeps its shape and colour because these come from its own index.
void AmbientLife::_draw_grass(Canvas& canvas, float t, int step) const {
    std::array<Vec2, 5> blade;
    for (size_t i = 0; i < GRASS_POSITIONS.size(); i += static_cast<size_t>(step)) {
        const Vec2 root{GRASS_POSITIONS[i], 621.0f};
        const float w = wind(t, root.x);
        const Color color = i % 3 == 0 ? rgb(0x6b915d) : rgb(0x517e58);
        for (int b = 0; b < 4; ++b) {
            const float s = static_cast<float>(b) - 1.5f;
            // A fixed spread of heights from 12 to 29 px that looks irregular but is the same in
            // each redraw: tuft 0 has blades of 12, 23, 16 and 27 px.
            const float h = 12.0f + static_cast<float>((7 * static_cast<int>(i) + 11 * b) % 18);
            // The foot takes none of the wind, the middle 0.35 of it and the tip all, so the blade
            // bends instead of sliding. It narrows from 3 px at the foot to a point.
            blade = {root + Vec2{2.5f * s - 1.5f, 0}, root + Vec2{4 * s + 0.35f * w - 0.8f, -0.55f * h},
                     root + Vec2{6 * s + w, -h}, root + Vec2{4 * s + 0.35f * w + 0.8f, -0.55f * h},
                     root + Vec2{2.5f * s + 1.5f, 0}};
            canvas.draw_polygon(blade, color);
        }
    }
}

void AmbientLife::_draw_flower(Canvas& canvas, float t, int i) const {
    const Vec2 r = FLOWER_ROOTS[static_cast<size_t>(i)];
    const float w = wind(t, r.x);
    // Heights from 19 to 39 px, fixed by index: flower 1 stands 30 px tall, flower 2 only 20.
    const float h = 19.0f + static_cast<float>((11 * i) % 21);
    // The stem's middle leans by 0.3 of the wind and the bloom by all of it, so the two straight
    // pieces read as a curve. The same wind function moves the grass, which keeps neighbours
    // leaning together.
    const Vec2 m = r + Vec2{0.3f * w, -0.5f * h};
    const Vec2 q = r + Vec2{w, -h};
    canvas.draw_line(r, m, STEM_COLOR, 1.5f);
    canvas.draw_line(m, q, STEM_COLOR, 1.3f);
    canvas.draw_line(m, m + Vec2{5, -4}, rgb(0x70935e), 2.6f);
    const Color bloom = FLOWER_COLORS[static_cast<size_t>(i % 4)];
    // Flowers 2, 6, 10 and 14 carry four round florets zigzagging down from the tip, and return
    // before the petals and the yellow centre.
    if (i % 4 == 2) {
        for (const Vec2 d : {Vec2{-2, 0}, Vec2{2, 3}, Vec2{-2, 6}, Vec2{2, 9}})
            canvas.draw_circle(q + d, 2.6f, bloom);
        return;
    }
    // Five petals, 72 degrees apart, the first straight up.
    for (int k = 0; k < 5; ++k)
        canvas.draw_circle(q + unit(static_cast<float>(k) * scenery::TAU / 5 - PI / 2) * 3.0f, 2.8f, bloom);
    canvas.draw_circle(q, 2.1f, rgb(0xc99b4e));
}

void AmbientLife::_draw_seeds(Canvas& canvas, float t) const {
    const double span = _visible_world.size.x + 60.0;
    for (int i = 0; i < 7; ++i) {
        const float phase = 1.71f * static_cast<float>(i);
        // Each seed crosses the view and 30 px on either side, so it wraps while out of sight. The
        // index modulo 3 sets both the speed, 12, 15 or 18 px/s, and one of three height bands.
        const float x = _visible_world.left() - 30.0f +
                        static_cast<float>(wrap(213.0 * i + t * (12.0 + 3.0 * (i % 3)), span));
        const float y = 510.0f + 17.0f * std::sin(0.63f * t + phase) + 29.0f * static_cast<float>(i % 3);
        const Vec2 at{x, y};
        canvas.draw_line(at, at + unit(-0.4f + 0.3f * std::sin(t + phase)) * 4.0f,
                         Color{0.96f, 0.92f, 0.7f, 0.62f}, 1.4f);
    }
}

void AmbientLife::_draw_leaves(Canvas& canvas, float t) const {
    static constexpr std::array<Vec2, 4> LEAF{{{-6, 0}, {-1, -3}, {6, 0}, {0, 3}}};
    for (int i = 0; i < 10; ++i) {
        const float phase = 1.79f * static_cast<float>(i);
        // One fall takes about 15 s for the slowest leaves and 12 s for the fastest.
        const float p = static_cast<float>(wrap(t * (0.065 + 0.009 * (i % 3)) + 0.113 * i, 1.0));
        const bool left = i % 2 == 0;
        // Even leaves fall by the left tree and drift right, from x 12 toward 192; odd ones fall
        // by the right tree and drift left, from 1332 toward 1127. A sway of up to 22 px is added.
        const float x0 = left ? 12.0f : 1332.0f, drift = left ? 180.0f : -205.0f;
        const Vec2 centre{x0 + drift * p + 22.0f * std::sin(1.2f * t + phase), 402.0f + 207.0f * p};
        // Zero at the start and the end of the fall, so a leaf fades in and out and its return to
        // the top does not show.
        const float alpha = 0.8f * std::sin(PI * p);
        // The width swings between 0.35 and 1 while the leaf turns, which looks like tumbling.
        canvas.set_transform(scenery::frame(centre, 0.9f * t + phase,
                                            {0.35f + 0.65f * std::abs(std::sin(2.4f * t + phase)), 0.8f}));
        canvas.draw_polygon(LEAF, LEAF_COLORS[static_cast<size_t>(i % 3)].with_alpha(alpha));
        canvas.draw_line({-4, 0}, {4, 0}, Color{0.44f, 0.53f, 0.32f, 0.7f * alpha}, 0.8f);
    }
    canvas.reset_transform();
}

void AmbientLife::_draw_butterflies(Canvas& canvas, float t) const {
    for (size_t i = 0; i < BUTTERFLY_ORIGINS.size(); ++i) {
        const float fi = static_cast<float>(i), phase = 2.4f * fi;
        const float g = t * (0.38f + 0.04f * fi) + phase;
        // The vertical swing runs at 1.9 times the pace of the horizontal one, so successive loops
        // do not retrace each other.
        const Vec2 centre = BUTTERFLY_ORIGINS[i] + Vec2{41.0f * std::sin(g), 19.0f * std::sin(1.9f * g)};
        const float turn = 0.25f * std::sin(g + 0.8f);
        const Color wing = BUTTERFLY_COLORS[i];
        // The flap: the wings narrow to 0.22 of their width and open again, about 2.4 times a
        // second.
        canvas.set_transform(
            scenery::frame(centre, turn, {0.22f + 0.78f * std::abs(std::sin(7.5f * t + phase)), 1.0f}));
        for (const float s : {-1.0f, 1.0f}) {
            canvas.draw_circle({4 * s, -1}, 4.2f, wing);
            canvas.draw_circle({2.8f * s, 3.8f}, 2.8f, wing.darkened(0.08f));
            canvas.draw_circle({4.7f * s, -1.5f}, 1.1f, rgb(0xf8e5b1));
        }
        // The same place and turn without the flap's scale, or the body and feelers would be
        // squeezed along with the wings.
        canvas.set_transform(scenery::frame(centre, turn));
        canvas.draw_line({0, -4}, {0, 6}, rgb(0x667357), 1.4f);
        canvas.draw_line({0, -3}, {-2.5f, -6}, rgb(0x667357), 0.8f);
        canvas.draw_line({0, -3}, {2.5f, -6}, rgb(0x667357), 0.8f);
    }
    canvas.reset_transform();
}

void AmbientLife::_draw_dragonflies(Canvas& canvas, float t) const {
    for (int i = 0; i < 2; ++i) {
        const float fi = static_cast<float>(i), phase = 3.1f * fi;
        const float g = 0.63f * t + phase;
        const Vec2 centre = Vec2{555.0f + 161.0f * fi, 547.0f - 32.0f * fi} +
                            Vec2{51.0f * std::sin(g), 13.0f * std::sin(2.1f * g)};
        // Scales just the height of the wing tips, so the wings beat about six times a second
        // while their span stays the same.
        const float k = 0.35f + 0.65f * std::abs(std::sin(19.0f * t + phase));
        canvas.set_transform(scenery::frame(centre, 0.16f * std::sin(g)));
        for (const float s : {-1.0f, 1.0f}) {
            canvas.draw_line({0, -1}, {9 * s, -5 * k}, Color{0.91f, 0.99f, 0.91f, 0.65f}, 2.1f);
            canvas.draw_line({0, 1}, {7 * s, 4 * k}, Color{0.8f, 0.93f, 0.84f, 0.55f}, 1.8f);
        }
        canvas.draw_line({0, -4}, {0, 8}, rgb(0x58968d), 2.0f);
        canvas.draw_circle({0, -4}, 1.8f, rgb(0x497969));
    }
    canvas.reset_transform();
}

void AmbientLife::_draw_garden_details(Canvas& canvas, float t) const {
    // Laundry on the clothesline, which sags 12 px between its posts at x 465 and 661.
    for (size_t i = 0; i < CLOTH_COLORS.size(); ++i) {
        const float x = 487.0f + 34.0f * static_cast<float>(i);
        // Follows the sagging line: the first cloth hangs at y 431 and the middle one at 439. The
        // sag and the post positions are repeated from the clothesline's shape, so they must
        // change together with it.
        const float top = 427.0f + 12.0f * std::sin(PI * (x - 465.0f) / 196.0f);
        // Moves the lower corners only; the top edge stays on the line, so the cloth slants with
        // the wind.
        const float w = 1.4f * wind(t, x);
        const Color cloth = CLOTH_COLORS[i];
        canvas.draw_polygon(
            {{x, top}, {x + 22, top}, {x + 22 + w, top + 30}, {x + 11 + w, top + 33}, {x + w, top + 30}},
            cloth);
        canvas.draw_line({x + 5, top + 4}, {x + 5 + w, top + 26}, cloth.lightened(0.12f), 2.0f);
        // Drawn after the cloth, so that the pegs grip its top edge from 3 px above to 4 px below.
        for (const float peg : {3.0f, 19.0f})
            canvas.draw_line({x + peg, top - 3}, {x + peg, top + 4}, rgb(0xb6a281), 2.3f);
    }
    // Slightly different speeds, about 4.2 and 3.5 s a turn, keep the two pinwheels from spinning
    // in step.
    rotor(canvas, {151, 545}, 12.0f, 1.5f * t, true);
    rotor(canvas, {436, 547}, 12.0f, 1.8f * t, true);
    // Bees in figures of eight over the flower bed.
    for (int i = 0; i < 3; ++i) {
        const float phase = t + 2.1f * static_cast<float>(i);
        // One swing across for two up and down makes the eight. The tilt below follows the cosine,
        // so it is strongest in mid crossing and level at the sides.
        const Vec2 centre = Vec2{187.0f + 63.0f * static_cast<float>(i), 514.0f} +
                            Vec2{26.0f * std::sin(phase), 8.0f * std::sin(2.0f * phase)};
        canvas.set_transform(scenery::frame(centre, 0.15f * std::cos(phase)));
        // A single pale dot bobbing between 2 and 5 px above the body stands for both wings.
        canvas.draw_circle({-1, -(2.0f + 3.0f * std::abs(std::sin(22.0f * t)))}, 2.4f,
                           Color{0.97f, 0.98f, 0.9f, 0.7f});
        canvas.draw_line({-3, 0}, {3, 0}, rgb(0xd3b76f), 4.0f);
        canvas.draw_line({0, -2}, {0, 2}, rgb(0x8c906d), 1.5f);
    }
    canvas.reset_transform();
}

void AmbientLife::_draw_mountain(Canvas& canvas, float t) const {
    _draw_clouds(canvas, t);
    _draw_flock(canvas, t);
    // The breeze: half the grass, five of the flowers and a few streaks over the valley floor.
    _draw_grass(canvas, t, 2);
    for (const int i : MOUNTAIN_FLOWERS) _draw_flower(canvas, t, i);
    for (int i = 0; i < 7; ++i) {
        const float phase = 1.7f * static_cast<float>(i);
        // The streaks sit 9 px apart in height, from 542 to 596, in three columns, each swaying 30
        // px in its own phase.
        const Vec2 at{732.0f + 30.0f * std::sin(0.5f * t + phase) + 29.0f * static_cast<float>(i % 3),
                      542.0f + 9.0f * static_cast<float>(i)};
        canvas.draw_line(at - Vec2{5.0f + 3.0f * std::sin(phase), 0}, at + Vec2{5, 0},
                         Color{0.87f, 0.97f, 0.94f, 0.22f + 0.1f * std::sin(t + phase)}, 1.3f);
    }
    _draw_current(canvas, t, CURRENT_SPEED_MOUNTAIN);

    // The windmill: larger than the pinwheels, plain, and slow at nearly 10 s a turn.
    rotor(canvas, {300, 447}, 23.0f, 0.65f * t, false);
    for (int i = 0; i < 11; ++i) {
        // Eleven drops spaced evenly over a fall of about 1.8 s. They slide from y 415 to 477 and
        // 21 px to the right, ending by the foot of the fall where the spray below starts; the
        // alpha hides their restart.
        const float p = static_cast<float>(wrap(0.55 * t + i / 11.0, 1.0));
        const Vec2 at{853.0f + 21.0f * p + 4.0f * std::sin(2.0f * static_cast<float>(i)), 415.0f + 62.0f * p};
        canvas.draw_line(at, at + Vec2{1.5f, 7.0f}, Color{0.91f, 0.99f, 0.96f, 0.65f * std::sin(PI * p)},
                         1.8f);
    }
    for (int i = 0; i < 7; ++i) {
        // Each puff of spray lasts 2 s, spreading from (872, 480) to its own side while its radius
        // grows from 3 to 9 px and its alpha sinks from 0.38 to 0.
        const float p = static_cast<float>(wrap(0.5 * t + i / 7.0, 1.0));
        const Vec2 at = Vec2{872, 480} +
                        Vec2{21.0f * p * std::sin(2.7f * static_cast<float>(i)), -5.0f * std::sin(PI * p)};
        const float r = 3.0f + 6.0f * p;
        scenery::ellipse(canvas, Transform2D{}, at, {r, 0.35f * r},
                         Color{0.88f, 0.97f, 0.94f, 0.38f * (1.0f - p)});
    }
    for (int i = 0; i < 2; ++i) {
        const float fi = static_cast<float>(i);
        // The birds are half a turn apart, each on its own flat oval of 226 by 34 px, and take
        // about 29 s to go round.
        const float phase = 0.22f * t + PI * fi;
        const Vec2 at = Vec2{450.0f + 340.0f * fi, 286.0f + 29.0f * fi} +
                        Vec2{113.0f * std::sin(phase), 17.0f * std::cos(phase)};
        // The width shrinks to 0.75 at the left and right ends of the oval, where the cosine is 0,
        // as if the bird were turning away.
        canvas.set_transform(
            scenery::frame(at, 0.23f * std::sin(phase), {0.75f + 0.25f * std::abs(std::cos(phase)), 1.0f}));
        canvas.draw_polyline({{-15, -4}, {-8, -6}, {0, 0}, {8, -6}, {15, -4}}, rgb(0x668590), 2.3f);
        canvas.draw_line({0, -1}, {0, 5}, rgb(0x668590), 2.0f);
    }
    canvas.reset_transform();
    // Mist goes last, so its three very faint ellipses veil what was drawn before. They drift up
    // to 45 px to each side over about 48 s.
    for (int i = 0; i < 3; ++i) {
        const float phase = 2.3f * static_cast<float>(i);
        const Vec2 at = Vec2{389.0f + 340.0f * static_cast<float>(i), 489.0f} +
                        Vec2{45.0f * std::sin(0.13f * t + phase), 3.0f * std::sin(0.3f * t + phase)};
        scenery::ellipse(canvas, Transform2D{}, at, {70.0f, 70.0f * 0.11f},
                         Color{0.89f, 0.94f, 0.84f, 0.09f});
    }
    canvas.reset_transform();
}

}  // namespace khv::game
