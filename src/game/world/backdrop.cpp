/*
 * Paints the still scenery of the current biome and drives a child node that animates life on top
 * of it. Choosing a biome requests a redraw only when it changes, while each processed frame adds
 * to the clock and passes the visible area to the child. The child is created in `_ready`, so a
 * biome chosen earlier is kept and handed over there. The shape builders mostly share one scheme:
 * anchors become a smooth curve, and the curve becomes a filled polygon whose points and colours
 * must stay in step.
 */
#include "game/world/backdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/world/ambient_life.h"
#include "game/world/backdrop_kit.h"
#include "game/world/background_activity.h"
#include "game/world/scenery_pine.h"
#include "platform/core/random.h"
#include "platform/math/transform2d.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::Vec2;

using namespace backdrop_kit;

// Processing has to be on, because `_process` is what hands the child its time and visible area.
Backdrop::Backdrop() : Node2D("Backdrop") { set_process(true); }

Backdrop::~Backdrop() = default;

// The child is remembered by id and looked up on each call. The result is null when the lookup
// finds nothing or an object of another type, so code that may run before `_ready` has to test it.
AmbientLife* Backdrop::ambient_life() const {
    return dynamic_cast<AmbientLife*>(platform::Object::from_id(_ambient_life));
}

void Backdrop::set_biome(std::string_view id) {
    // An unknown id falls back to the backyard, so `_biome` is only ever set here to one of the
    // three names that `_draw` tells apart.
    const bool known = id == "backyard" || id == "mountain" || id == "glacier";
    std::string biome = known ? std::string(id) : std::string("backyard");
    // The picture depends on nothing but the biome: the same biome again keeps the recorded picture.
    if (biome != _biome) {
        _biome = std::move(biome);
        queue_redraw();
    }
    // Runs even when the biome is unchanged, so the child is brought into line on every call.
    _hand_to_ambient_life();
}

void Backdrop::_hand_to_ambient_life() {
    AmbientLife* ambient = ambient_life();
    // Before `_ready` there is no child yet. Nothing is lost, since `_ready` passes on the stored
    // biome and its water path.
    if (ambient == nullptr) return;
    ambient->set_biome(_biome);
    ambient->set_water_path(water_path(_biome));
}

void Backdrop::_ready() {
    // The check keeps a repeated `_ready` from adding a second child.
    if (ambient_life() == nullptr) {
        auto ambient = std::make_unique<AmbientLife>();
        // The biome is set before the child joins the tree. The move then gives up ownership and
        // leaves the local pointer empty, so afterwards the child is reached through its id.
        ambient->set_biome(_biome);
        _ambient_life = add_child(std::move(ambient))->instance_id();
    }
    ambient_life()->set_water_path(water_path(_biome));
}

void Backdrop::_process(double delta) {
    _animation_time += delta;
    // The view's rectangle carried back into the backdrop's own frame: the world the camera shows.
    const platform::Rect2 view = viewport_rect();
    // The inverse leads from the screen back to the backdrop's own frame. If the backdrop is shown
    // at scale 2 without an offset, a 1280 by 720 view becomes a 640 by 360 rectangle.
    const platform::Transform2D to_world = global_transform_with_canvas().affine_inverse();
    // All four corners are needed: under a rotation, two opposite ones would not give the full
    // extent. The result is the upright box around them.
    const Vec2 corners[] = {
        view.position, {view.right(), view.top()}, {view.left(), view.bottom()}, view.end()};
    // Both bounds start at a real corner. Starting at zero would pull the origin into the box even
    // when the view is far from it.
    Vec2 low = to_world.xform(corners[0]), high = low;
    for (const Vec2 c : corners) {
        const Vec2 p = to_world.xform(c);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    _visible_world = {low, high - low};
    if (AmbientLife* ambient = ambient_life()) ambient->advance(delta, _animation_time, _visible_world);
}

void Backdrop::_draw(Canvas& canvas) {
    if (_biome == "mountain") {
        _paint_mountain(canvas);
    } else if (_biome == "glacier") {
        _paint_glacier(canvas);
    } else {
        _paint_backyard(canvas);
    }
}

// --- Water. ---

std::vector<Vec2> Backdrop::water_path(std::string_view biome) {
    // Both streams are open curves with free x, so they may bend back on themselves. Any other
    // biome gets an empty path.
    if (biome == "backyard") return _smooth_path(BACKYARD_STREAM, false, false);
    if (biome == "mountain") return _smooth_path(MOUNTAIN_STREAM, false, false);
    return {};
}

// Depth is 0 at the horizon and 1 at the ground line, clamped beyond both. It drives the width as
// well as the colour of the water.
float Backdrop::water_depth(float y) {
    return std::clamp((y - HORIZON_Y) / (GROUND_Y - HORIZON_Y), 0.0f, 1.0f);
}

float Backdrop::water_half_width(float y, float bank) {
    const float d = water_depth(y);
    // The square makes the stream open up faster towards the viewer: half a width of 1 at the
    // horizon, 50 + bank at the ground. Depth 0.5 with a bank of 10 gives 1 + 12.25 + 5 = 18.25.
    return 1.0f + 49.0f * d * d + bank * d;
}

// --- Shape builders. ---

std::vector<Vec2> Backdrop::_smooth_path(std::span<const Vec2> anchors, bool closed, bool horizontal) {
    // Builds a Catmull-Rom curve that passes through every anchor, as one cubic Bézier per segment
    // with PATH_SAMPLES points each. No anchors give an empty path, and a single anchor gives just
    // that point.
    std::vector<Vec2> out;
    const int n = static_cast<int>(anchors.size());
    if (n == 0) return out;
    if (n == 1) return {anchors[0]};
    const int segments = closed ? n : n - 1;
    out.reserve(static_cast<size_t>(segments * PATH_SAMPLES + 1));
    // Each segment also needs the neighbours on either side. A closed path wraps round, and the
    // extra `+ n` is there because `%` keeps the sign: with n = 5, index -1 becomes 4. An open
    // path repeats its end anchors instead.
    const auto anchor = [&](int i) {
        if (closed) return anchors[static_cast<size_t>(((i % n) + n) % n)];
        return anchors[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    for (int i = 0; i < segments; ++i) {
        const Vec2 before = anchor(i - 1), start = anchor(i), finish = anchor(i + 1), after = anchor(i + 2);
        // The control points lie a sixth of the chord between the neighbours away from the ends.
        // With x values 0, 6 and 12 for `before`, `start` and `finish`, c1 is at 6 + 12 / 6 = 8.
        Vec2 c1 = start + (finish - before) / 6.0f;
        Vec2 c2 = finish - (after - start) / 6.0f;
        // With both control points kept between the segment's ends, x cannot turn back within a
        // segment. A landform's edge therefore does not fold over itself as long as its anchors
        // run in one direction.
        if (horizontal) {
            const float lo = std::min(start.x, finish.x), hi = std::max(start.x, finish.x);
            c1.x = std::clamp(c1.x, lo, hi);
            c2.x = std::clamp(c2.x, lo, hi);
        }
        // The loop stops short of t = 1, because the next segment begins with that same point. An
        // open path gets its last anchor after the loop, while a closed one leaves the joining
        // edge to the polygon.
        for (int k = 0; k < PATH_SAMPLES; ++k) {
            const float t = static_cast<float>(k) / PATH_SAMPLES, u = 1.0f - t;
            out.push_back(start * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) +
                          finish * (t * t * t));
        }
    }
    if (!closed) out.push_back(anchors[static_cast<size_t>(n - 1)]);
    return out;
}

std::vector<Vec2> Backdrop::_landform(Canvas& canvas, std::span<const Vec2> anchors, Color top,
                                      Color bottom) {
    std::vector<Vec2> edge = _smooth_path(anchors, false, true);
    // Fewer than two points enclose no area, so nothing is drawn and the short edge goes back as
    // it is.
    if (edge.size() < 2) return edge;
    // The outline is a copy, so the returned edge holds only the visible top line without the two
    // foot points added below.
    std::vector<Vec2> outline = edge;
    std::vector<Color> colors;
    colors.reserve(outline.size() + 2);
    for (const Vec2 p : outline)
        colors.push_back(top.lerp(bottom, std::clamp((p.y - 300.0f) / 380.0f, 0.0f, 1.0f)));
    // No softening stroke along the edge: the canvas feathers every fill by a pixel already, and such a
    // stroke would add a third of the backdrop's triangles for no visible change.
    outline.push_back({edge.back().x, GROUND_Y});
    // The right foot goes in before the left, which keeps the outline running round the shape
    // instead of crossing it. Each foot needs its own entry in `colors`.
    outline.push_back({edge.front().x, GROUND_Y});
    colors.push_back(bottom);
    colors.push_back(bottom);
    canvas.draw_polygon(outline, colors);
    return edge;
}

void Backdrop::_patch(Canvas& canvas, std::span<const Vec2> anchors, Color color) {
    const std::vector<Vec2> outline = _smooth_path(anchors, true, false);
    // Feathered by the canvas, like the landforms: no extra stroke around it.
    canvas.draw_polygon(outline, color);
}

// Widens the path sideways into a polygon. The left bank fills the arrays from the front and the
// right bank from the back, so the outline closes without crossing: with three points, the right
// bank takes slots 5, 4 and 3.
void Backdrop::_stream_ribbon(Canvas& canvas, std::span<const Vec2> path, float bank, Color far, Color near) {
    if (path.size() < 2) return;
    std::vector<Vec2> points(path.size() * 2);
    std::vector<Color> colors(path.size() * 2);
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = path[i];
        const float w = water_half_width(p.y, bank);
        const Color c = far.lerp(near, water_depth(p.y));
        points[i] = {p.x - w, p.y};
        points[2 * n - 1 - i] = {p.x + w, p.y};
        colors[i] = c;
        colors[2 * n - 1 - i] = c;
    }
    canvas.draw_polygon(points, colors);
}

void Backdrop::_gradient_rect(Canvas& canvas, float left, float top, float right, float bottom,
                              Color top_color, Color bottom_color) {
    const Vec2 points[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const Color colors[] = {top_color, top_color, bottom_color, bottom_color};
    canvas.draw_polygon(points, colors);
}

void Backdrop::_ellipse(Canvas& canvas, Vec2 centre, Vec2 radii, Color color) {
    // Written as a negated comparison so that NaN is turned away too. A zero radius would
    // otherwise end in a division by zero or a flat scale.
    if (!(radii.x > 0.0f) || !(radii.y > 0.0f)) return;
    // A circle of the horizontal radius is squashed vertically: radii of 20 and 3 give a y scale
    // of 0.15. The reset afterwards also drops any transform the caller had set.
    canvas.set_transform(centre, 0.0f, {1.0f, radii.y / radii.x});
    canvas.draw_circle({0.0f, 0.0f}, radii.x, color);
    canvas.reset_transform();
}

Vec2 Backdrop::peak_apex(Vec2 base, float width, float height) {
    // `height` counts from base.y, but the body reaches down to the ground line, so that stretch
    // is added. The apex still lands at base.y - height: base (500, 400), width 200 and height 100
    // give (488, 300).
    const float h = height + GROUND_Y - base.y;
    return Vec2{base.x, GROUND_Y} - Vec2{0.06f * width, h};
}

void Backdrop::_mountain_peak(Canvas& canvas, Vec2 base, float width, float height, Color rock, Color snow) {
    const float W = width;
    const float h = height + GROUND_Y - base.y;
    const Vec2 b{base.x, GROUND_Y};
    const Vec2 p = peak_apex(base, width, height);
    const Vec2 left_shoulder = p + Vec2{-0.16f * W, 0.32f * h},
               right_shoulder = p + Vec2{0.17f * W, 0.29f * h};
    // Painted from back to front: the whole rock, the darker right flank, then the snow with its
    // jagged lower edge. Offsets are fractions of width and full height, so a peak keeps its
    // proportions at any size.
    canvas.draw_polygon(
        {b - Vec2{0.55f * W, 0.0f}, left_shoulder, p, right_shoulder, b + Vec2{0.55f * W, 0.0f}}, rock);
    canvas.draw_polygon({p, right_shoulder, b + Vec2{0.55f * W, 0.0f}, b - Vec2{0.04f * W, 0.0f},
                         p + Vec2{0.05f * W, 0.49f * h}},
                        rock.darkened(0.1f));
    canvas.draw_polygon({left_shoulder, p, right_shoulder, p + Vec2{0.065f * W, 0.22f * h},
                         p + Vec2{0.043f * W, 0.36f * h}, p + Vec2{-0.015f * W, 0.19f * h},
                         p + Vec2{-0.081f * W, 0.31f * h}, p + Vec2{-0.093f * W, 0.24f * h}},
                        snow);
    canvas.draw_line(p + Vec2{0.047f * W, 0.43f * h}, b + Vec2{0.18f * W, -0.08f * h}, rock.lightened(0.06f),
                     2.0f);
}

// `r` is the middle of the foot and `s` half the width; the top lies 0.75 s above the foot. The
// lighter face reuses outline points, so it follows changes to them.
void Backdrop::_boulder(Canvas& canvas, Vec2 r, float s, Color color) {
    const Vec2 v[] = {r + Vec2{-s, 0},
                      r + Vec2{-0.77f * s, -0.52f * s},
                      r + Vec2{-0.18f * s, -0.75f * s},
                      r + Vec2{0.6f * s, -0.55f * s},
                      r + Vec2{s, -0.08f * s},
                      r + Vec2{0.68f * s, 0.03f * s}};
    canvas.draw_polygon(v, color);
    canvas.draw_polygon({v[1], v[2], v[3], r - Vec2{0.23f * s, 0.28f * s}}, color.lightened(0.15f));
    canvas.draw_line(v[2], r + Vec2{0.13f * s, -0.2f * s}, color.darkened(0.13f), 1.4f);
}

void Backdrop::_glacier_wall(Canvas& canvas, std::span<const Vec2> ridge, bool right_hand) {
    if (ridge.size() < 2) return;
    constexpr float FOOT = 619.0f;
    const float lean = right_hand ? 17.0f : -17.0f;
    std::vector<Vec2> body(ridge.begin(), ridge.end());
    body.push_back({ridge.back().x, FOOT});
    body.push_back({ridge.front().x, FOOT});
    // The body goes under the facets with upright sides. The facets lean 17 to one side at the
    // foot and would otherwise leave an open wedge at the far end of the wall.
    canvas.draw_polygon(body, rgb(0x95c3d6));
    const Color streak{0.9f, 0.97f, 1.0f, 0.3f};
    for (size_t i = 0; i + 1 < ridge.size(); ++i) {
        const Vec2 a = ridge[i], b = ridge[i + 1];
        canvas.draw_polygon({a, b, {b.x + lean, FOOT}, {a.x + lean, FOOT}},
                            i % 2 == 0 ? rgb(0xafd6e2) : rgb(0x82b2ca));
        // The streak ends at y = 584, so it is left out where the ridge is so low that it would
        // have no length or point upwards.
        if (a.y + 23.0f < 584.0f)
            canvas.draw_line({a.x + 0.3f * lean, a.y + 23.0f}, {a.x + 0.6f * lean, 584.0f}, streak, 2.0f);
        canvas.draw_polygon({a, b, b + Vec2{-4, 9}, a + Vec2{3, 11}}, rgb(0xe2eff0));
    }
}

void Backdrop::_ice_crystal(Canvas& canvas, Vec2 r, float h) {
    // The side shards first, so that the tall middle one stands in front of them.
    for (const float c : {-0.23f * h, 0.23f * h, 0.0f}) {
        // The middle offset is a literal zero, so the exact comparison finds it. Side shards lean
        // outwards and reach 0.6 of the height: with h = 100 and c = -23, the tip is 31.05 to the
        // left and 60 up.
        const Vec2 tip = c == 0.0f ? r + Vec2{0.0f, -h} : r + Vec2{1.35f * c, -0.6f * h};
        const Vec2 foot_left = r + Vec2{c - 0.17f * h, 0}, foot_right = r + Vec2{c + 0.17f * h, 0};
        const Vec2 facet = tip + Vec2{0.07f * h, 0.22f * h};
        canvas.draw_polygon({foot_left, tip + Vec2{-0.08f * h, 0.14f * h}, tip, facet, foot_right},
                            rgb(0xa3d5e1));
        canvas.draw_polygon({tip, facet, foot_right, r + Vec2{c, 0}}, rgb(0x7bb8d0));
        canvas.draw_line(tip, foot_left, rgb(0xe9f8f3), 1.7f);
    }
    // Drawn last, so that the snow covers the feet of the shards. These reach 0.4 h to either
    // side, well within the 0.65 h of the ellipse.
    _ellipse(canvas, r + Vec2{0, 1}, {0.65f * h, 3.0f}, rgb(0xedf5ef));
}

// `tl` and `size` describe the glass; the frame adds 4 on every side. The crossbars come last,
// over the pane and its lighter corner.
void Backdrop::_house_window(Canvas& canvas, Vec2 tl, Vec2 size) {
    canvas.draw_rect({tl - Vec2{4, 4}, size + Vec2{8, 8}}, rgb(0xf1e2bc));
    canvas.draw_rect({tl, size}, rgb(0x95b5b1));
    canvas.draw_polygon({tl, tl + Vec2{size.x, 0}, tl + Vec2{0, size.y}}, rgb(0xbed3c6));
    const Vec2 mid = tl + size * 0.5f;
    canvas.draw_line({tl.x, mid.y}, {tl.x + size.x, mid.y}, rgb(0xeee0bc), 3.0f);
    canvas.draw_line({mid.x, tl.y}, {mid.x, tl.y + size.y}, rgb(0xeee0bc), 3.0f);
}

// Finds the height of an edge at `x` by interpolating in the first segment that spans it,
// whichever way the segment runs. From (0, 100) to (50, 200), x = 20 gives 140. Outside the
// outline the fallback is returned.
float Backdrop::edge_y(std::span<const Vec2> outline, float x, float fallback) {
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[i + 1];
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
        // An upright segment has no single height and would divide by zero, so its first point
        // decides.
        if (b.x == a.x) return a.y;
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return fallback;
}

void Backdrop::_paint_alpine_ground(Canvas& canvas, bool frozen) {
    const Color top = frozen ? rgb(0xdae9e9) : rgb(0xc3baa1);
    const Color bottom = frozen ? rgb(0x90bacf) : rgb(0xa49e8c);
    ground(canvas, bottom, 629, 769);
    _gradient_rect(canvas, WORLD_LEFT, 629, WORLD_RIGHT, 769, top, bottom);
    canvas.draw_rect({WORLD_LEFT, GROUND_Y, WORLD_WIDTH, 8.0f}, frozen ? rgb(0xf2f5ef) : rgb(0x9eaf83));
    // The fixed seed repeats the same sequence on every redraw, so the marks and pebbles keep
    // their places.
    platform::Random scatter(884);
    for (int i = 0; i < 78; ++i) {
        // Separate declarators fix the order of the two draws. As arguments of one call their
        // order would be unspecified, and the layout could differ between compilers.
        const float x = frand(scatter, -200, 1500), y = frand(scatter, 640, 782);
        if (frozen) {
            const float dx = frand(scatter, 4, 19), dy = frand(scatter, 2, 12);
            canvas.draw_line({x, y}, {x + dx, y + dy}, Color{0.82f, 0.93f, 0.96f, 0.35f}, 1.4f);
        } else {
            _boulder(canvas, {x, y}, frand(scatter, 1.5f, 4.0f), i % 2 == 0 ? rgb(0x96998a) : rgb(0xd3cbb4));
        }
    }
}

}  // namespace khv::game
