/*
 * Paints a leafy tree around a root at the local origin, using filled shapes laid over one another
 * from back to front. `_draw` builds the trunk and branches from sampled curves, covers the branch
 * tips with overlapping blobs, scatters leaf marks over them and ends with two shrubs at the foot.
 * Nothing depends on time or chance, so the same foliage choice gives the same picture. The
 * outlines go into fixed-size arrays, whose sizes must agree with the sample counts.
 */
#include "game/world/meadow_tree.h"

#include <array>
#include <cmath>

#include "game/world/scenery_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::Vec2;
using scenery::rgb;

namespace {

constexpr int CURVE_SAMPLES = 12;

// A cubic Bezier point: t = 0 gives `a`, t = 1 gives `d`, and `b` and `c` only pull the curve
// towards them.
Vec2 cubic(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
    const float u = 1.0f - t;
    return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

template <size_t N>
void add_cubic(std::array<Vec2, N>& out, size_t& n, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // Stops one step short of `d`, because the next segment starts there; the caller appends the
    // last end point itself. `out` needs room for 12 more points, as `n` is not checked.
    for (int k = 0; k < CURVE_SAMPLES; ++k)
        out[n++] = cubic(a, b, c, d, static_cast<float>(k) / CURVE_SAMPLES);
}

// A branch: a band along the quadratic curve root -> bend -> tip whose half-width shrinks from w / 2 to 0.
void branch(Canvas& canvas, Vec2 root, Vec2 bend, Vec2 tip, float w, Color color) {
    constexpr int N = 13;
    std::array<Vec2, 2 * N> band;
    for (int i = 0; i < N; ++i) {
        const float t = static_cast<float>(i) / (N - 1), u = 1.0f - t;
        const Vec2 p = root * (u * u) + bend * (2.0f * u * t) + tip * (t * t);
        // The curve's direction without its constant factor, which normalizing would remove
        // anyway. The bend must differ from the root and the tip, or the direction vanishes at
        // that end.
        const Vec2 tangent = ((bend - root) * u + (tip - bend) * t).normalized();
        const Vec2 side{-tangent.y, tangent.x};
        const float half = 0.5f * w * (1.0f - t);
        band[static_cast<size_t>(i)] = p + side * half;
        // The second side is stored backwards, so the outline goes up one side and down the other:
        // i = 0 fills slots 0 and 25, i = 12 fills 12 and 13, which meet at the tip.
        band[static_cast<size_t>(2 * N - 1 - i)] = p - side * half;
    }
    canvas.draw_polygon(band, color);
}

void shrub(Canvas& canvas, Vec2 r, float z, Color a, Color b) {
    // Offsets and radii both scale with `z`, so the shrub keeps its shape about `r` at any size.
    MeadowTree::blob(canvas, r + Vec2{0, -12} * z, Vec2{36, 21} * z, 1.1f, a);
    MeadowTree::blob(canvas, r + Vec2{-10, -22} * z, Vec2{23, 16} * z, 2.6f, b);
    MeadowTree::blob(canvas, r + Vec2{18, -12} * z, Vec2{19, 15} * z, 1.7f, b.lerp(a, 0.28f));
}

}  // namespace

MeadowTree::MeadowTree() : Node2D("MeadowTree") {}

void MeadowTree::blob(Canvas& canvas, Vec2 centre, Vec2 radii, float phase, Color color) {
    std::array<Vec2, BLOB_POINTS> points;
    for (int k = 0; k < BLOB_POINTS; ++k) {
        const float theta = static_cast<float>(k) * scenery::TAU / BLOB_POINTS;
        // Whole-number multiples of theta make the outline close without a step. The radius stays
        // within 10 percent of the ellipse, and `phase` varies the shape from blob to blob.
        const float wobble =
            1.0f + 0.067f * std::sin(5.0f * theta + phase) + 0.033f * std::sin(9.0f * theta - 1.7f * phase);
        points[static_cast<size_t>(k)] =
            centre + Vec2{std::cos(theta) * radii.x, std::sin(theta) * radii.y} * wobble;
    }
    // No softening stroke around it: the canvas feathers every fill by a pixel already, and the stroke
    // would add over a third of the tree's triangles for no visible change.
    canvas.draw_polygon(points, color);
}

bool MeadowTree::leaf_mark(int k, Vec2& at) {
    // The remainders scatter the marks in a repeatable way over x -90 to 89 and y -227 to -151.
    // `at` is written even when the result is false.
    const float x = -90.0f + std::fmod(43.7f * static_cast<float>(k), 179.0f);
    const float y = -227.0f + std::fmod(27.1f * static_cast<float>(k), 76.0f);
    at = {x, y};
    const float u = x / 103.0f, v = (y + 191.0f) / 55.0f;
    // A limit below 1 keeps the marks' centres off the ellipse's edge. Mark 0 at (-90, -227) gives
    // about 1.19 and is dropped; mark 1 at (-46.3, -199.9) gives about 0.23 and stays.
    return u * u + v * v <= 0.88f;
}

void MeadowTree::_draw(Canvas& canvas) {
    const Foliage& f = foliage();
    blob(canvas, {2, -3}, {63, 7}, 0.0f, Color{0.22f, 0.37f, 0.26f, 0.18f});

    // The trunk: up the left side to the fork and down the right side, in cubic curves.
    const Color bark = rgb(0x776950);
    std::array<Vec2, 5 * CURVE_SAMPLES + 1> trunk;
    size_t n = 0;
    // Each segment must begin where the previous one ended, since that shared point is stored only
    // once. The polygon closes along the ground.
    add_cubic(trunk, n, {-15, 0}, {-12, -40}, {-8, -88}, {-9, -124});
    add_cubic(trunk, n, {-9, -124}, {-10, -150}, {-14, -170}, {-12, -185});
    add_cubic(trunk, n, {-12, -185}, {-9, -188}, {-6, -188}, {-3, -187});
    add_cubic(trunk, n, {-3, -187}, {-1, -160}, {3, -136}, {4, -111});
    add_cubic(trunk, n, {4, -111}, {6, -70}, {11, -26}, {20, 0});
    trunk[n++] = {20, 0};
    canvas.draw_polygon(trunk, bark);
    // The lit strip up its left-centre, narrowing as it climbs.
    std::array<Vec2, 2 * (CURVE_SAMPLES + 1)> strip;
    for (int k = 0; k <= CURVE_SAMPLES; ++k) {
        const float t = static_cast<float>(k) / CURVE_SAMPLES;
        const Vec2 p = cubic({-11, -1}, {-9, -42}, {-6, -86}, {-5, -124}, t);
        strip[static_cast<size_t>(k)] = p;
        // The right edge is filled from the back, as in `branch`; the strip is 4.5 px wide at the
        // bottom and 1 px at the top.
        strip[static_cast<size_t>(2 * CURVE_SAMPLES + 1 - k)] = p + Vec2{1.0f + 3.5f * (1.0f - t), 0.0f};
    }
    canvas.draw_polygon(strip, rgb(0xa38c65));
    // The roots lie inside the trunk and share its colour, so the joints do not show.
    branch(canvas, {-1, -84}, {-38, -122}, {-57, -167}, 12.0f, bark);
    branch(canvas, {0, -111}, {43, -129}, {67, -176}, 10.0f, bark);
    branch(canvas, {-7, -132}, {18, -160}, {25, -204}, 7.0f, bark);
    canvas.draw_line({-4, -62}, {-1, -78}, rgb(0x685e4c), 1.4f);
    canvas.draw_line({5, -22}, {1, -46}, rgb(0xc0a77a), 1.3f);

    // The crown, back to front.
    blob(canvas, {-13, -166}, {96, 62}, 0.7f, f.shade);
    blob(canvas, {-76, -179}, {50, 44}, 1.8f, f.shade);
    blob(canvas, {64, -161}, {52, 43}, 4.3f, f.shade);
    blob(canvas, {40, -190}, {68, 51}, 2.0f, f.middle);
    blob(canvas, {-39, -199}, {73, 53}, 0.3f, f.middle);
    // A fixed tone: this blob looks the same with warm and cool foliage.
    blob(canvas, {-72, -190}, {47, 35}, 2.1f, rgb(0x779761));
    blob(canvas, {3, -218}, {53, 35}, 3.5f, f.light);
    blob(canvas, {64, -190}, {35, 26}, 1.6f, f.light.lerp(f.middle, 0.38f));
    blob(canvas, {-42, -219}, {44, 24}, 2.3f, f.light);
    blob(canvas, {-16, -169}, {44, 25}, 4.2f, f.middle.lerp(f.light, 0.25f));

    for (int k = 0; k < 31; ++k) {
        Vec2 at;
        if (!leaf_mark(k, at)) continue;
        const float r = 3.6f + static_cast<float>(k % 3);
        const Color c = k % 3 == 0 ? f.light.lerp(rgb(0xc3ce8f), 0.18f) : f.middle.lerp(f.light, 0.5f);
        // The y scale squashes the circle into a leaf; the tilt takes four values in turn, from
        // -0.7 to 0.56 rad.
        canvas.set_transform(scenery::frame(at, -0.7f + 0.42f * static_cast<float>(k % 4), {1.0f, 0.47f}));
        canvas.draw_circle({0, 0}, r, c);
    }
    // The shrubs below are placed from the tree's root, not from the last leaf's frame.
    canvas.reset_transform();

    shrub(canvas, {-49, -7}, 0.9f, f.middle, f.light);
    shrub(canvas, {37, -3}, 0.7f, f.shade, f.middle);
}

}  // namespace khv::game
