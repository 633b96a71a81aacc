/*
 * Paints small animated scenes behind the playfield, chosen by biome id. `advance` stores the
 * clock and the id and asks for a redraw; `_draw` then runs that biome's painters, which work out
 * their poses from the time alone, so nothing accumulates between frames. The static functions for
 * the cable and the bird supply positions that the painters turn into local frames. A painter that
 * sets a frame must reset it, because the next one starts in world coordinates.
 */
#include "game/world/background_activity.h"

#include <algorithm>
#include <cmath>

#include "game/world/scenery_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::Transform2D;
using platform::Vec2;
using scenery::PI;
using scenery::rgb;

namespace {

constexpr Vec2 KITE_ANCHOR{442.0f, 400.0f};
constexpr Vec2 CHIMNEY_TOP{387.0f, 294.0f};
constexpr Vec2 SWING_HOOK{516.0f, 472.0f};
constexpr Vec2 BIRDHOUSE{120.0f, 483.0f};
// Seconds from one flight to the next. `garden_bird` flies between seconds 3 and 10 of the cycle,
// so a cycle shorter than 10 would cut the flight off before the bird is home.
constexpr double BIRD_CYCLE = 12.0;

// An ellipse as a 20-point polygon in the canvas's current frame.
void oval(Canvas& canvas, Vec2 centre, Vec2 radii, Color color) {
    std::array<Vec2, BackgroundActivity::ELLIPSE_POINTS> points;
    for (size_t k = 0; k < points.size(); ++k) {
        // Steps of 18 degrees; the last point is at 342, so the first is not repeated.
        const float a = static_cast<float>(k) * scenery::TAU / static_cast<float>(points.size());
        points[k] = {centre.x + radii.x * std::cos(a), centre.y + radii.y * std::sin(a)};
    }
    canvas.draw_polygon(points, color);
}

// The penguin standing on its feet at the frame's origin, flippers raised by `lift`.
void penguin_body(Canvas& canvas, float lift) {
    // `lift` moves only the flippers' outer ends: 3 puts them at y -12, and a negative value
    // lowers them below -9. Feet are not part of this shape, so a caller that wants them draws
    // them first.
    const Color body = BackgroundActivity::PENGUIN_COLOR;
    oval(canvas, {0, -14}, {11, 17}, body);
    oval(canvas, {0, -12}, {7, 11}, rgb(0xe3eef0));
    for (const float s : {-1.0f, 1.0f}) {
        canvas.draw_line({9 * s, -21}, {15 * s, -9 - lift}, body, 4.0f);
        canvas.draw_circle({4 * s, -25}, 2.0f, rgb(0xeaf3f2));
        canvas.draw_circle({4 * s, -25}, 0.8f, rgb(0x547481));
    }
    canvas.draw_polygon({{-3, -21}, {3, -21}, {0, -17}}, rgb(0xd7bd93));
}

}  // namespace

BackgroundActivity::BackgroundActivity() : Node2D("BackgroundActivity") {
    // The cabin: a rounded rectangle, six points on each quarter-circle corner.
    constexpr float left = -17.0f, top = 0.0f, right = 17.0f, bottom = 26.0f, r = 5.0f;
    // Arc centres clockwise on screen from the top right, the order in which the start angle below
    // advances by a quarter turn.
    const Vec2 centres[] = {
        {right - r, top + r}, {right - r, bottom - r}, {left + r, bottom - r}, {left + r, top + r}};
    size_t n = 0;
    for (int corner = 0; corner < 4; ++corner) {
        // Six points in steps of 18 degrees include both ends of the arc: corner 0 runs from (12,
        // 0) to (17, 5), and corner 1 starts at (17, 21), so the straight sides come from joining
        // neighbouring arcs. Four times six fills `_cabin` exactly.
        const float from = -PI / 2 + static_cast<float>(corner) * PI / 2;
        for (int k = 0; k < 6; ++k)
            _cabin[n++] = centres[corner] + scenery::unit(from + static_cast<float>(k) * (PI / 2) / 5.0f) * r;
    }
}

void BackgroundActivity::advance(double elapsed, std::string_view biome) {
    // The time is absolute and replaces the old one; passing a frame's delta here would freeze the
    // scenes near their starting poses.
    _animation_time = elapsed;
    if (_biome != biome) _biome = std::string(biome);
    queue_redraw();
}

Vec2 BackgroundActivity::cable_point(float p) {
    // The sine is 0 at both ends, so the sag leaves the end points in place; the middle comes to
    // (668.5, 343.5).
    return CABLE_START + (CABLE_END - CABLE_START) * p + Vec2{0.0f, 19.0f * std::sin(PI * p)};
}

float BackgroundActivity::cable_car_progress(int car, double t) {
    // Half a cycle lies between the cars, so their progresses add up to 1: at t = 0 they are 0.04
    // and 0.96. A round trip takes about 26 s, and the cosine slows a car to a stop at either end.
    const double phase = 0.24 * t + std::numbers::pi * car;
    return static_cast<float>(0.04 + 0.92 * (0.5 - 0.5 * std::cos(phase)));
}

BackgroundActivity::BirdPose BackgroundActivity::garden_bird(double t) {
    // The 2 s offset starts the clock with the bird perched; it first takes off at t = 1 and is
    // back at t = 8.
    const double c = scenery::wrap(t + 2.0, BIRD_CYCLE);
    if (c > 3.0 && c < 10.0) {
        const double q = (c - 3.0) / 7.0;
        // `out` goes from 0 to 1 and back to 0 over the 7 s, so one expression covers both ways.
        // At q = 0.5 the bird is farthest out, at (281, 405), and turns to face left for the
        // return.
        const float out = static_cast<float>(std::sin(std::numbers::pi * q));
        return {BIRDHOUSE + Vec2{161.0f * out, -78.0f * out}, true, q < 0.5};
    }
    // Cutting off the sine's negative half leaves a rest of about 0.9 s between hops. The hop is 0
    // at seconds 0, 3, 10 and 12 of the cycle, so the bird does not jump when it takes off, lands
    // or starts a new cycle.
    const float hop = 3.0f * static_cast<float>(std::max(0.0, std::sin(3.5 * c)));
    return {BIRDHOUSE - Vec2{0.0f, hop}, false, true};
}

void BackgroundActivity::_draw(Canvas& canvas) {
    const float t = static_cast<float>(_animation_time);
    if (_biome == "backyard") {
        _draw_kite(canvas, t);
        _draw_smoke(canvas, t);
        _draw_swing(canvas, t);
        _draw_garden_bird(canvas, t);
    } else if (_biome == "mountain") {
        _draw_cable_cars(canvas, t);
        _draw_goats(canvas, t);
    } else if (_biome == "glacier") {
        _draw_penguins(canvas, t);
    }
    canvas.reset_transform();
}

void BackgroundActivity::_draw_kite(Canvas& canvas, float t) const {
    const Vec2 centre = Vec2{478.0f, 186.0f} + Vec2{44.0f * std::sin(0.57f * t), 17.0f * std::sin(0.89f * t)};
    const float tilt = 0.18f * std::sin(1.1f * t);
    // The string bows sideways off the straight line from the kite down to its anchor.
    std::array<Vec2, 21> string;
    const Vec2 along = KITE_ANCHOR - centre;
    // A unit vector across the string. The kite stays at least 197 px above its anchor, so the
    // length is never zero and the bow is always to the right.
    const Vec2 side = Vec2{along.y, -along.x}.normalized();
    for (size_t k = 0; k < string.size(); ++k) {
        const float q = static_cast<float>(k) / 20.0f;
        // The first sine pins the string at the kite and at the anchor; in the middle the push
        // varies between 13 and 27 px. The `4 q` lag sends the ripple from the kite down towards
        // the anchor.
        const float push = std::sin(PI * q) * (20.0f + 7.0f * std::sin(1.3f * t - 4.0f * q));
        string[k] = centre + along * q + side * push;
    }
    canvas.draw_polyline(string, Color{0.52f, 0.62f, 0.56f, 0.34f}, 1.0f);

    // The string was computed in world coordinates, so it had to be drawn before this frame is
    // set; that also puts its upper end under the sail.
    canvas.set_transform(scenery::frame(centre, tilt));
    canvas.draw_polygon({{0, -25}, {19, 0}, {0, 29}, {-19, 0}}, rgb(0xdbaa99));
    canvas.draw_polygon({{0, -25}, {19, 0}, {0, 0}}, rgb(0xe7d4a0));
    canvas.draw_polygon({{0, 0}, {0, 29}, {-19, 0}}, rgb(0xa2bdb9));
    canvas.draw_line({0, -25}, {0, 29}, rgb(0xf0dfb6), 1.0f);
    canvas.draw_line({-19, 0}, {19, 0}, rgb(0xf0dfb6), 1.0f);
    std::array<Vec2, 17> tail;
    for (size_t k = 0; k < tail.size(); ++k) {
        const float e = 4.0f * static_cast<float>(k);
        // The swing grows with the distance `e`, from 0 at the sail's lower tip to about 11 px at
        // the tail's end, 64 px further down, so the tail never comes loose.
        tail[k] = {0.17f * e * std::sin(2.3f * t - 0.09f * e), 29.0f + e};
    }
    canvas.draw_polyline(tail, rgb(0xb7ae90), 1.2f);
    for (const size_t k : {3u, 7u, 11u, 15u}) {
        const Vec2 p = tail[k];
        const Color bow = k == 3 || k == 15 ? rgb(0xc6b3ca) : rgb(0xe5c591);
        canvas.draw_polygon({p, p + Vec2{-5, -3}, p + Vec2{-5, 3}}, bow);
        canvas.draw_polygon({p, p + Vec2{5, -3}, p + Vec2{5, 3}}, bow);
    }
    canvas.reset_transform();
}

void BackgroundActivity::_draw_smoke(Canvas& canvas, float t) const {
    for (int i = 0; i < 5; ++i) {
        // The five puffs are a fifth of a life apart. A life lasts about 8.3 s, so a puff leaves
        // the chimney every 1.7 s or so.
        const float p = static_cast<float>(scenery::wrap(0.12 * t + i / 5.0, 1.0));
        const Vec2 at =
            CHIMNEY_TOP + Vec2{33.0f * p + 9.0f * p * std::sin(0.8f * t + static_cast<float>(i)), -76.0f * p};
        // Opacity is 0 at both ends of a life, which hides the jump from the top back to the
        // chimney.
        const float alpha = 0.18f * std::sin(PI * p);
        const Color puff{0.96f, 0.94f, 0.85f, alpha};
        oval(canvas, at, {7.0f + 16.0f * p, 5.0f + 9.0f * p}, puff);
        oval(canvas, at + Vec2{8, -4}, {6.0f + 11.0f * p, 5.0f + 8.0f * p}, puff.with_alpha(0.6f * alpha));
    }
}

void BackgroundActivity::_draw_swing(Canvas& canvas, float t) const {
    // The hook is the frame's origin, so the ropes and the seat turn about it as one piece, by up
    // to 0.22 rad either way.
    canvas.set_transform(scenery::frame(SWING_HOOK, 0.22f * std::sin(1.45f * t)));
    for (const float s : {-13.0f, 13.0f}) canvas.draw_line({s, 0}, {s, 62}, rgb(0x9d9d7e), 1.3f);
    canvas.draw_line({-17, 63}, {17, 63}, rgb(0xac9b7e), 5.0f);
    canvas.draw_line({-15, 61}, {15, 61}, rgb(0xd3bc96), 2.0f);
    canvas.reset_transform();
}

void BackgroundActivity::_draw_garden_bird(Canvas& canvas, float t) const {
    const BirdPose pose = garden_bird(t);
    // The bird is drawn facing right about the middle of its body; a negative x scale mirrors it
    // for the way back.
    canvas.set_transform(scenery::frame(pose.position, 0.0f, {pose.facing_right ? 1.0f : -1.0f, 1.0f}));
    const Color plumage = rgb(0x92b5b8), wing = rgb(0x6f98a4);
    oval(canvas, {0, 0}, {9, 6}, plumage);
    canvas.draw_circle({7, -5}, 5.0f, plumage);
    canvas.draw_circle({9, -6}, 1.0f, rgb(0x536f7b));
    canvas.draw_polygon({{11, -4}, {17, -3}, {11, -1}}, rgb(0xd8bc7d));
    // In flight the wing's end beats 9 px up and down; perched, it is held still.
    const float beat = pose.flying ? 9.0f * std::sin(17.0f * t) : -2.0f;
    canvas.draw_line({-2, -1}, {-7, beat - 3}, wing, 4.0f);
    canvas.draw_line({-7, 1}, {-15, -3}, wing, 3.0f);
    if (!pose.flying)
        for (const float s : {-3.0f, 3.0f}) canvas.draw_line({s, 4}, {s, 8}, rgb(0xa89675), 1.0f);
    canvas.reset_transform();
}

void BackgroundActivity::_draw_cable_cars(Canvas& canvas, float t) const {
    for (int i = 0; i < 2; ++i) {
        const Vec2 hook = cable_point(cable_car_progress(i, t));
        // The hanger is drawn in world coordinates and stays upright, while the cabin sways about
        // `foot`, the middle of its top edge.
        const Vec2 foot = hook + Vec2{0, 13};
        canvas.draw_line(hook, foot, rgb(0x829a97), 2.0f);
        const Color cabin = i == 0 ? rgb(0xc6b496) : rgb(0x9bbbbb);
        canvas.set_transform(scenery::frame(foot, 0.055f * std::sin(1.6f * t + static_cast<float>(i))));
        canvas.draw_polygon(_cabin, cabin);
        canvas.draw_rect({-12, 4, 10, 10}, rgb(0xd5e5df));
        canvas.draw_rect({2, 4, 10, 10}, rgb(0xd5e5df));
        canvas.draw_line({-19, 0}, {19, 0}, rgb(0x819b97), 3.0f);
        canvas.draw_line({-12, 21}, {12, 21}, cabin.lightened(0.15f), 2.0f);
        canvas.reset_transform();
    }
}

void BackgroundActivity::_draw_goats(Canvas& canvas, float t) const {
    const Color coat = rgb(0xcbd1bb);
    for (int i = 0; i < 2; ++i) {
        const float fi = static_cast<float>(i);
        const float phase = 1.8f * t + 2.4f * fi;
        // Only the positive half of the sine lifts the goat, and squaring it below softens
        // take-off and landing: 0.5 gives 2.75 px, 1 gives the full 11.
        const float hop = std::max(0.0f, std::sin(phase));
        const Vec2 at{323.0f + 68.0f * fi + 20.0f * std::sin(0.34f * t + fi), 533.0f - 11.0f * hop * hop};
        // The cosine has the sign of the sideways speed, so the goat faces the way it is moving.
        const float facing = std::cos(0.34f * t + fi) >= 0.0f ? 1.0f : -1.0f;
        canvas.set_transform(scenery::frame(at, 0.04f * std::sin(phase), {0.8f * facing, 0.8f}));
        oval(canvas, {0, 0}, {15, 8}, coat);
        for (int leg = 0; leg < 4; ++leg) {
            const float x = -9.0f + 6.0f * static_cast<float>(leg);
            // Even and odd legs swing in opposite directions.
            const float swing = 3.0f * std::sin(phase + PI * static_cast<float>(leg % 2));
            canvas.draw_line({x, 5}, {x + swing, 15}, rgb(0x99ad9e), 2.5f);
        }
        oval(canvas, {13, -9}, {6, 9}, coat);
        canvas.draw_line({12, -16}, {8, -25}, rgb(0x93a59a), 2.0f);
        canvas.draw_line({16, -16}, {16, -25}, rgb(0x93a59a), 2.0f);
        canvas.draw_line({11, -13}, {4, -17}, rgb(0xb5c3ad), 3.0f);
        canvas.draw_circle({16, -10}, 1.0f, rgb(0x6e8986));
        canvas.draw_line({-13, -2}, {-21, -7}, coat, 3.0f);
        canvas.reset_transform();
    }
}

void BackgroundActivity::_draw_penguins(Canvas& canvas, float t) const {
    for (int i = 0; i < 3; ++i) {
        const float fi = static_cast<float>(i);
        const float phase = 2.8f * t + 1.9f * fi;
        // The absolute value gives two rises per rocking cycle, one for each lean.
        const Vec2 at = Vec2{328.0f + 42.0f * fi, 553.0f} +
                        Vec2{26.0f * std::sin(0.31f * t + 0.6f * fi), -2.0f * std::abs(std::sin(phase))};
        const float size = i % 2 == 0 ? 0.7f : 0.85f;
        const Transform2D body = scenery::frame(at, 0.12f * std::sin(phase), {size, size});
        canvas.set_transform(body);
        // `ellipse` sets its own transform on top of the one passed in and restores that one, so
        // `body` must match the canvas's current frame for the feet and body that follow.
        scenery::ellipse(canvas, body, {0, 2}, {12, 12 * 0.23f}, Color{0.4f, 0.62f, 0.73f, 0.12f});
        oval(canvas, {-6, -1 + 1.4f * std::sin(phase - 1.0f)}, {5, 2.3f}, rgb(0xc8b59a));
        oval(canvas, {6, -1 + 1.4f * std::sin(phase + 1.0f)}, {5, 2.3f}, rgb(0xc8b59a));
        penguin_body(canvas, 3.0f * std::sin(phase));
        canvas.reset_transform();
    }
    // The slider, belly down on the frozen pond, head first, with its trail fading behind it.
    const float phase = 0.44f * t;
    const float x = 741.0f + 109.0f * std::sin(phase);
    const float dir = std::cos(phase) >= 0.0f ? 1.0f : -1.0f;
    for (int k = 0; k < 5; ++k) {
        // Dashes of 6 px with gaps of 4, on the side away from `dir`; opacity falls from 0.22 to
        // 0.044.
        const float from = 18.0f + 10.0f * static_cast<float>(k);
        canvas.draw_line({x - dir * from, 594.0f}, {x - dir * (from + 6.0f), 594.0f},
                         Color{0.92f, 0.98f, 1.0f, 0.22f * (1.0f - static_cast<float>(k) / 5.0f)}, 1.0f);
    }
    // Lying down: the body's middle (14 px above its feet) rests on the ice, turned a quarter turn so the
    // head leads.
    constexpr float SCALE = 0.65f;
    // The right-hand factor applies first: it brings the body's middle to the origin, so the
    // quarter turn pivots there. The body's half-width of 11 then points down, which puts its
    // lower edge at y 591.
    const Transform2D lying = scenery::frame({x, 591.0f - 11.0f * SCALE}, dir * PI / 2, {SCALE, SCALE}) *
                              Transform2D::translation({0.0f, 14.0f});
    canvas.set_transform(lying);
    penguin_body(canvas, 4.0f * std::sin(6.0f * t));
    canvas.reset_transform();
}

}  // namespace khv::game
