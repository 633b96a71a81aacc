#include "game/world/backdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/world/ambient_life.h"
#include "game/world/background_activity.h"
#include "game/world/scenery_pine.h"
#include "platform/core/random.h"
#include "platform/math/transform2d.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::Vec2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

constexpr Color rgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
}

constexpr float WORLD_WIDTH = Backdrop::WORLD_RIGHT - Backdrop::WORLD_LEFT;

float frand(platform::Random& random, float from, float to) {
    return static_cast<float>(random.randf_range(from, to));
}

// The whole sky (or the whole ground) in one colour, where the opaque gradient bands drawn over it leave it
// visible: above `covered_from` and below `covered_to`, each reaching a pixel under the band so that the
// feathered edges meet without a seam. Filling only these parts gives the same picture with a full screen
// less to fill on every frame. The sky below the ground line is never seen: the ground covers it.
void sky(platform::Canvas& canvas, Color color, float covered_from, float covered_to) {
    canvas.draw_rect(
        {Backdrop::WORLD_LEFT, Backdrop::SKY_TOP, WORLD_WIDTH, covered_from + 1.0f - Backdrop::SKY_TOP},
        color);
    if (covered_to < Backdrop::GROUND_Y)
        canvas.draw_rect(
            {Backdrop::WORLD_LEFT, covered_to - 1.0f, WORLD_WIDTH, Backdrop::GROUND_Y + 1.0f - covered_to},
            color);
}

void ground(platform::Canvas& canvas, Color color, float covered_from, float covered_to) {
    constexpr float bottom = Backdrop::GROUND_Y + Backdrop::GROUND_DEPTH;
    canvas.draw_rect(
        {Backdrop::WORLD_LEFT, Backdrop::GROUND_Y, WORLD_WIDTH, covered_from + 1.0f - Backdrop::GROUND_Y},
        color);
    canvas.draw_rect({Backdrop::WORLD_LEFT, covered_to - 1.0f, WORLD_WIDTH, bottom - covered_to + 1.0f},
                     color);
}

// A lens-shaped patch lying a few pixels under a landform's edge between x `from` and `to`.
std::array<Vec2, 8> patch_under(std::span<const Vec2> edge, float from, float to) {
    const auto at = [&](float t, float below) {
        const float x = from + (to - from) * t;
        return Vec2{x, Backdrop::edge_y(edge, x, Backdrop::GROUND_Y) + below};
    };
    return {at(0.0f, 15.0f), at(0.25f, 6.0f),  at(0.5f, 4.0f),  at(0.75f, 6.0f),
            at(1.0f, 15.0f), at(0.75f, 29.0f), at(0.5f, 37.0f), at(0.25f, 28.0f)};
}

// --- Landform anchors: left to right across the whole world, denser over the playfield. ---

constexpr std::array<Vec2, 15> FAR_HILLS{{{-2200, 360},
                                          {-1200, 330},
                                          {-500, 372},
                                          {-150, 318},
                                          {90, 296},
                                          {300, 338},
                                          {470, 312},
                                          {650, 348},
                                          {840, 300},
                                          {1010, 287},
                                          {1190, 330},
                                          {1380, 305},
                                          {1700, 352},
                                          {2400, 316},
                                          {3500, 400}}};
constexpr std::array<Vec2, 15> MIDDLE_HILLS{{{-2200, 420},
                                             {-1100, 390},
                                             {-400, 436},
                                             {-120, 392},
                                             {80, 360},
                                             {260, 399},
                                             {420, 378},
                                             {600, 414},
                                             {780, 370},
                                             {960, 349},
                                             {1130, 392},
                                             {1320, 371},
                                             {1600, 430},
                                             {2300, 380},
                                             {3500, 454}}};
constexpr std::array<Vec2, 13> NEAR_HILLS{{{-2200, 480},
                                           {-900, 452},
                                           {-250, 488},
                                           {20, 450},
                                           {230, 470},
                                           {450, 442},
                                           {620, 470},
                                           {760, 454},
                                           {900, 470},
                                           {1060, 434},
                                           {1230, 466},
                                           {1450, 447},
                                           {3500, 500}}};
constexpr std::array<Vec2, 12> MEADOW{{{-2200, 540},
                                       {-800, 522},
                                       {-150, 534},
                                       {120, 514},
                                       {360, 530},
                                       {560, 518},
                                       {760, 536},
                                       {960, 520},
                                       {1150, 510},
                                       {1380, 528},
                                       {2100, 550},
                                       {3500, 540}}};

constexpr std::array<Vec2, 11> FOREST_RIDGE{{{-2200, 480},
                                             {-900, 450},
                                             {-250, 470},
                                             {40, 428},
                                             {260, 452},
                                             {470, 412},
                                             {700, 446},
                                             {920, 406},
                                             {1150, 440},
                                             {1500, 420},
                                             {3500, 516}}};
constexpr std::array<Vec2, 10> ALPINE_MEADOW{{{-2200, 550},
                                              {-700, 534},
                                              {-100, 545},
                                              {180, 528},
                                              {420, 548},
                                              {640, 530},
                                              {880, 540},
                                              {1120, 520},
                                              {1500, 538},
                                              {3500, 562}}};

constexpr std::array<Vec2, 9> SNOWFIELD{{{-2200, 500},
                                         {-800, 480},
                                         {-150, 496},
                                         {150, 462},
                                         {450, 488},
                                         {760, 450},
                                         {1080, 476},
                                         {1500, 470},
                                         {3500, 516}}};
constexpr std::array<Vec2, 10> SNOW{{{-2200, 580},
                                     {-700, 566},
                                     {-100, 574},
                                     {200, 556},
                                     {430, 570},
                                     {700, 548},
                                     {980, 566},
                                     {1250, 556},
                                     {1700, 572},
                                     {3500, 588}}};

constexpr std::array<Vec2, 10> LEFT_ICE_RIDGE{{{-270, 521},
                                               {-188, 394},
                                               {-111, 376},
                                               {-57, 425},
                                               {19, 405},
                                               {84, 473},
                                               {145, 462},
                                               {217, 527},
                                               {276, 513},
                                               {333, 576}}};
constexpr std::array<Vec2, 9> RIGHT_ICE_RIDGE{{{1015, 553},
                                               {1074, 507},
                                               {1142, 518},
                                               {1219, 430},
                                               {1278, 445},
                                               {1336, 386},
                                               {1419, 404},
                                               {1491, 376},
                                               {1598, 490}}};

}  // namespace

Backdrop::Backdrop() : Node2D("Backdrop") { set_process(true); }

Backdrop::~Backdrop() = default;

AmbientLife* Backdrop::ambient_life() const {
    return dynamic_cast<AmbientLife*>(platform::Object::from_id(_ambient_life));
}

void Backdrop::set_biome(std::string_view id) {
    const bool known = id == "backyard" || id == "mountain" || id == "glacier";
    std::string biome = known ? std::string(id) : std::string("backyard");
    // The picture depends on nothing but the biome: the same biome again keeps the recorded picture.
    if (biome != _biome) {
        _biome = std::move(biome);
        queue_redraw();
    }
    _hand_to_ambient_life();
}

void Backdrop::_hand_to_ambient_life() {
    AmbientLife* ambient = ambient_life();
    if (ambient == nullptr) return;
    ambient->set_biome(_biome);
    ambient->set_water_path(water_path(_biome));
}

void Backdrop::_ready() {
    if (ambient_life() == nullptr) {
        auto ambient = std::make_unique<AmbientLife>();
        ambient->set_biome(_biome);
        _ambient_life = add_child(std::move(ambient))->instance_id();
    }
    ambient_life()->set_water_path(water_path(_biome));
}

void Backdrop::_process(double delta) {
    _animation_time += delta;
    // The view's rectangle carried back into the backdrop's own frame: the world the camera shows.
    const platform::Rect2 view = viewport_rect();
    const platform::Transform2D to_world = global_transform_with_canvas().affine_inverse();
    const Vec2 corners[] = {
        view.position, {view.right(), view.top()}, {view.left(), view.bottom()}, view.end()};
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
    if (biome == "backyard") return _smooth_path(BACKYARD_STREAM, false, false);
    if (biome == "mountain") return _smooth_path(MOUNTAIN_STREAM, false, false);
    return {};
}

float Backdrop::water_depth(float y) {
    return std::clamp((y - HORIZON_Y) / (GROUND_Y - HORIZON_Y), 0.0f, 1.0f);
}

float Backdrop::water_half_width(float y, float bank) {
    const float d = water_depth(y);
    return 1.0f + 49.0f * d * d + bank * d;
}

// --- Shape builders. ---

std::vector<Vec2> Backdrop::_smooth_path(std::span<const Vec2> anchors, bool closed, bool horizontal) {
    std::vector<Vec2> out;
    const int n = static_cast<int>(anchors.size());
    if (n == 0) return out;
    if (n == 1) return {anchors[0]};
    const int segments = closed ? n : n - 1;
    out.reserve(static_cast<size_t>(segments * PATH_SAMPLES + 1));
    const auto anchor = [&](int i) {
        if (closed) return anchors[static_cast<size_t>(((i % n) + n) % n)];
        return anchors[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    for (int i = 0; i < segments; ++i) {
        const Vec2 before = anchor(i - 1), start = anchor(i), finish = anchor(i + 1), after = anchor(i + 2);
        Vec2 c1 = start + (finish - before) / 6.0f;
        Vec2 c2 = finish - (after - start) / 6.0f;
        if (horizontal) {
            const float lo = std::min(start.x, finish.x), hi = std::max(start.x, finish.x);
            c1.x = std::clamp(c1.x, lo, hi);
            c2.x = std::clamp(c2.x, lo, hi);
        }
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
    if (edge.size() < 2) return edge;
    std::vector<Vec2> outline = edge;
    std::vector<Color> colors;
    colors.reserve(outline.size() + 2);
    for (const Vec2 p : outline)
        colors.push_back(top.lerp(bottom, std::clamp((p.y - 300.0f) / 380.0f, 0.0f, 1.0f)));
    // No softening stroke along the edge: the canvas feathers every fill by a pixel already, and such a
    // stroke would add a third of the backdrop's triangles for no visible change.
    outline.push_back({edge.back().x, GROUND_Y});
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
    if (!(radii.x > 0.0f) || !(radii.y > 0.0f)) return;
    canvas.set_transform(centre, 0.0f, {1.0f, radii.y / radii.x});
    canvas.draw_circle({0.0f, 0.0f}, radii.x, color);
    canvas.reset_transform();
}

Vec2 Backdrop::peak_apex(Vec2 base, float width, float height) {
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
    canvas.draw_polygon(body, rgb(0x95c3d6));
    const Color streak{0.9f, 0.97f, 1.0f, 0.3f};
    for (size_t i = 0; i + 1 < ridge.size(); ++i) {
        const Vec2 a = ridge[i], b = ridge[i + 1];
        canvas.draw_polygon({a, b, {b.x + lean, FOOT}, {a.x + lean, FOOT}},
                            i % 2 == 0 ? rgb(0xafd6e2) : rgb(0x82b2ca));
        if (a.y + 23.0f < 584.0f)
            canvas.draw_line({a.x + 0.3f * lean, a.y + 23.0f}, {a.x + 0.6f * lean, 584.0f}, streak, 2.0f);
        canvas.draw_polygon({a, b, b + Vec2{-4, 9}, a + Vec2{3, 11}}, rgb(0xe2eff0));
    }
}

void Backdrop::_ice_crystal(Canvas& canvas, Vec2 r, float h) {
    // The side shards first, so that the tall middle one stands in front of them.
    for (const float c : {-0.23f * h, 0.23f * h, 0.0f}) {
        const Vec2 tip = c == 0.0f ? r + Vec2{0.0f, -h} : r + Vec2{1.35f * c, -0.6f * h};
        const Vec2 foot_left = r + Vec2{c - 0.17f * h, 0}, foot_right = r + Vec2{c + 0.17f * h, 0};
        const Vec2 facet = tip + Vec2{0.07f * h, 0.22f * h};
        canvas.draw_polygon({foot_left, tip + Vec2{-0.08f * h, 0.14f * h}, tip, facet, foot_right},
                            rgb(0xa3d5e1));
        canvas.draw_polygon({tip, facet, foot_right, r + Vec2{c, 0}}, rgb(0x7bb8d0));
        canvas.draw_line(tip, foot_left, rgb(0xe9f8f3), 1.7f);
    }
    _ellipse(canvas, r + Vec2{0, 1}, {0.65f * h, 3.0f}, rgb(0xedf5ef));
}

void Backdrop::_house_window(Canvas& canvas, Vec2 tl, Vec2 size) {
    canvas.draw_rect({tl - Vec2{4, 4}, size + Vec2{8, 8}}, rgb(0xf1e2bc));
    canvas.draw_rect({tl, size}, rgb(0x95b5b1));
    canvas.draw_polygon({tl, tl + Vec2{size.x, 0}, tl + Vec2{0, size.y}}, rgb(0xbed3c6));
    const Vec2 mid = tl + size * 0.5f;
    canvas.draw_line({tl.x, mid.y}, {tl.x + size.x, mid.y}, rgb(0xeee0bc), 3.0f);
    canvas.draw_line({mid.x, tl.y}, {mid.x, tl.y + size.y}, rgb(0xeee0bc), 3.0f);
}

float Backdrop::edge_y(std::span<const Vec2> outline, float x, float fallback) {
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[i + 1];
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
        if (b.x == a.x) return a.y;
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return fallback;
}

// --- Backyard. ---

void Backdrop::_paint_backyard(Canvas& canvas) const {
    // Sky, pale toward the horizon, with thin warm haze.
    sky(canvas, rgb(0xa9d6d6), -80, 640);
    _gradient_rect(canvas, WORLD_LEFT, -80, WORLD_RIGHT, 260, rgb(0xa9d6d6), rgb(0xdce9d5));
    // One pixel up into the band above (the same colour there), so that the two feathered edges leave no
    // seam.
    _gradient_rect(canvas, WORLD_LEFT, 259, WORLD_RIGHT, 640, rgb(0xdce9d5), rgb(0xf3e7be));
    const Color haze{0.99f, 0.97f, 0.85f, 1.0f};
    _ellipse(canvas, {305, 285}, {225, 9}, haze.with_alpha(0.16f));
    _ellipse(canvas, {865, 320}, {315, 13}, haze.with_alpha(0.18f));
    _ellipse(canvas, {1420, 256}, {190, 7}, haze.with_alpha(0.14f));

    // Highlands, far to near, each with its lighter patches.
    _landform(canvas, FAR_HILLS, rgb(0xb3cdd0), rgb(0xdae1c3));
    std::vector<Vec2> edge = _landform(canvas, MIDDLE_HILLS, rgb(0x8fb6b7), rgb(0xc6d5b3));
    _patch(canvas, patch_under(edge, -90, 206), rgb(0xa7c5bc));
    _patch(canvas, patch_under(edge, 816, 1031), rgb(0xa8c5b7));
    edge = _landform(canvas, NEAR_HILLS, rgb(0x78a993), rgb(0xc0ce98));
    _patch(canvas, patch_under(edge, -190, 396), rgb(0x9dbb94));
    _patch(canvas, patch_under(edge, 875, 1502), rgb(0xb0c790));
    edge = _landform(canvas, MEADOW, rgb(0xa8c187), rgb(0x8fb07a));
    _patch(canvas, patch_under(edge, -110, 463), rgb(0xbed097));
    _patch(canvas, patch_under(edge, 704, 1420), rgb(0xbbcc8c));

    // Meadow flecks: the same scatter on every repaint.
    platform::Random flecks(7321);
    for (int i = 0; i < 110; ++i) {
        const float x = frand(flecks, -180, 1500), y = frand(flecks, 543, 615),
                    rx = frand(flecks, 1.2f, 4.5f);
        _ellipse(canvas, {x, y}, {rx, 0.8f}, (i % 3 == 0 ? rgb(0xd1dba3) : rgb(0x7ea475)).with_alpha(0.42f));
    }

    // The stream, its still glints and four stepping stones.
    const std::vector<Vec2> path = water_path("backyard");
    _stream_ribbon(canvas, path, 5.0f, rgb(0xcbd3a0), rgb(0xc5d29a));
    _stream_ribbon(canvas, path, 0.0f, rgb(0xc2dcce), rgb(0x81b8af));
    for (size_t k = 35; k <= 123; k += 8) {
        const Vec2 p = path[std::min(k, path.size() - 1)];
        const float d = water_depth(p.y), reach = 2.0f + 28.0f * d * d;
        canvas.draw_line({p.x - reach, p.y}, {p.x + reach, p.y}, Color{1.0f, 0.99f, 0.88f, 0.28f}, 1.0f);
    }
    const std::pair<Vec2, float> stones[] = {
        {{551, 584}, 7}, {{558, 587}, 4}, {{667, 540}, 4}, {{465, 616}, 9}};
    for (const auto& [at, s] : stones) {
        _ellipse(canvas, at + Vec2{0, 2}, {s + 2, 0.35f * s}, rgb(0x739c84));
        _ellipse(canvas, at, {s, 0.55f * s}, rgb(0xc6ceb0));
    }

    // A distant grove at the foot of the hills.
    const std::pair<Vec2, float> grove[] = {{{18, 495}, 0.65f},   {{59, 501}, 0.85f},  {{94, 505}, 0.7f},
                                            {{1068, 512}, 0.65f}, {{1101, 517}, 0.9f}, {{1151, 516}, 0.8f},
                                            {{1181, 520}, 0.55f}};
    for (const auto& [root, s] : grove) {
        canvas.draw_line(root, root - Vec2{0, 32 * s}, rgb(0x749c83), 3 * s);
        _ellipse(canvas, root - Vec2{0, 33 * s}, {19 * s, 27 * s}, rgb(0x78a48b));
        _ellipse(canvas, root + Vec2{-5 * s, -42 * s}, {15 * s, 19 * s}, rgb(0x8eb496));
    }

    _paint_backyard_house(canvas);
    _paint_backyard_garden(canvas);

    // The ground: a warm band under a wavy turf edge, a grass-top strip, pebbles.
    ground(canvas, rgb(0xeadcbd), 632, 792);
    _gradient_rect(canvas, WORLD_LEFT, 632, WORLD_RIGHT, 792, rgb(0xd5bd92), rgb(0xeadcbd));
    std::vector<Vec2> turf;
    turf.reserve(static_cast<size_t>(WORLD_WIDTH / 20.0f) + 4);
    turf.push_back({WORLD_LEFT, GROUND_Y});
    turf.push_back({WORLD_RIGHT, GROUND_Y});
    for (float x = WORLD_RIGHT; x >= WORLD_LEFT; x -= 20.0f)
        turf.push_back({x, 632.0f + 2.0f * std::sin(0.031f * x) + std::sin(0.092f * x)});
    canvas.draw_polygon(turf, rgb(0x638e66));
    canvas.draw_rect({WORLD_LEFT, GROUND_Y, WORLD_WIDTH, 4.0f}, rgb(0xb2c580));
    platform::Random pebbles(118);
    for (int i = 0; i < 72; ++i) {
        const float x = frand(pebbles, -180, 1500), y = frand(pebbles, 641, 805);
        const float rx = frand(pebbles, 1.0f, 3.8f), ry = frand(pebbles, 0.7f, 1.5f);
        _ellipse(canvas, {x, y}, {rx, ry}, (i % 3 == 0 ? rgb(0xc5ae88) : rgb(0xf2e4c6)).with_alpha(0.38f));
    }
}

void Backdrop::_paint_backyard_house(Canvas& canvas) const {
    // Walls: the lit front and the shaded right part, with siding lines.
    canvas.draw_rect({175, 365, 182, 178}, rgb(0xd9c7a1));
    canvas.draw_rect({357, 365, 77, 178}, rgb(0xbead91));
    for (float y = 385; y < 543; y += 20) canvas.draw_line({175, y}, {434, y}, rgb(0xcbbd9e), 1.0f);
    // The chimney behind the roof; the smoke rises from its top at (387, 294).
    canvas.draw_rect({376, 300, 21, 64}, rgb(0xb5937e));
    canvas.draw_rect({372, 296, 29, 8}, rgb(0xa48672));
    // Roof, gable, ridge beam and the rows of the roof's right slope.
    canvas.draw_polygon({{143, 372}, {260, 281}, {354, 296}, {454, 363}, {442, 377}, {162, 384}},
                        rgb(0x978577));
    canvas.draw_polygon({{168, 368}, {262, 298}, {359, 368}}, rgb(0xe7d8b5));
    for (int k = 1; k <= 6; ++k) {
        const float t = static_cast<float>(k) / 7.0f;
        const Vec2 from = Vec2{262, 298}.lerp({359, 368}, t), to = Vec2{263, 285}.lerp({451, 364}, t);
        canvas.draw_line(from + Vec2{4, -3}, to + Vec2{-2, 3}, rgb(0xa48c79), 1.5f);
    }
    canvas.draw_line({263, 285}, {451, 364}, rgb(0xb79c84), 7.0f);
    _house_window(canvas, {203, 407}, {48, 56});
    _house_window(canvas, {296, 407}, {48, 56});
    _house_window(canvas, {241, 339}, {36, 34});
    // The door with its pane and knob, and two steps.
    canvas.draw_rect({376, 426, 39, 114}, rgb(0x8d9c87));
    canvas.draw_rect({383, 434, 25, 32}, rgb(0xb2c9bd));
    canvas.draw_circle({407, 486}, 2.6f, rgb(0xe9d9a8));
    canvas.draw_rect({370, 538, 51, 4}, rgb(0xc9b894));
    canvas.draw_rect({365, 542, 61, 4}, rgb(0xb9a884));
    // Window boxes with six flowers each.
    for (const float x : {199.0f, 292.0f}) {
        canvas.draw_rect({x, 469, 56, 9}, rgb(0xa48672));
        for (int f = 0; f < 6; ++f)
            canvas.draw_circle({x + 6 + 8.8f * static_cast<float>(f), 467}, 3.4f,
                               f % 2 == 0 ? rgb(0xd8a8a1) : rgb(0xece0aa));
    }
    // The pergola (the swing hangs under its beam), with vines.
    canvas.draw_line({470, 466}, {470, 546}, rgb(0xb79c84), 5.0f);
    canvas.draw_line({556, 466}, {556, 546}, rgb(0xb79c84), 5.0f);
    for (float x = 460; x <= 570; x += 21) canvas.draw_line({x, 459}, {x + 8, 469}, rgb(0xc9b08f), 1.0f);
    canvas.draw_line({456, 466}, {576, 466}, rgb(0xb79c84), 6.0f);
    for (int v = 0; v < 9; ++v) {
        const float fv = static_cast<float>(v);
        _ellipse(canvas, {462 + 13.5f * fv, 464 + 3.0f * std::sin(1.7f * fv)}, {9, 6}, rgb(0x91ac7d));
    }
    // The hedge along the foot of the house.
    for (int k = 0; k < 11; ++k) {
        const float fk = static_cast<float>(k);
        _ellipse(canvas, {182 + 20 * fk, 547 + 1.5f * std::sin(2.3f * fk)},
                 {13, 8 + static_cast<float>(k % 3)}, rgb(0x88a477));
    }
}

void Backdrop::_paint_backyard_garden(Canvas& canvas) const {
    // The fence: back rails, pointed pickets, front rails, nails.
    canvas.draw_line({701, 575}, {1276, 575}, rgb(0xafbb8c), 4.0f);
    canvas.draw_line({701, 604}, {1276, 604}, rgb(0xafbb8c), 4.0f);
    for (float x = 710; x + 13 <= 1276; x += 57) {
        const float top = 553.0f + 3.0f * std::sin(0.031f * x);
        canvas.draw_polygon(
            {{x, GROUND_Y}, {x, top + 6}, {x + 6.5f, top}, {x + 13, top + 6}, {x + 13, GROUND_Y}},
            rgb(0xd2d3a5));
        canvas.draw_line({x + 3, top + 7}, {x + 3, GROUND_Y - 2}, rgb(0xe2dfb6), 1.0f);
    }
    canvas.draw_rect({701, 569, 575, 5}, rgb(0xd7d7ab));
    canvas.draw_rect({701, 599, 575, 5}, rgb(0xcbd0a0));
    for (float x = 710; x + 13 <= 1276; x += 57) canvas.draw_circle({x + 6.5f, 574}, 1.3f, rgb(0x9ca888));

    // Stepping path, vegetable bed, flower pots and a watering can.
    for (int k = 0; k < 6; ++k)
        _ellipse(canvas, Vec2{403, 563} + Vec2{18, 6} * static_cast<float>(k), {8, 3}, rgb(0xc6ca9a));
    canvas.draw_rect({66, 592, 86, 24}, rgb(0xb29a78));
    canvas.draw_rect({66, 592, 86, 24}, rgb(0x9a8264), false, 2.0f);
    for (int s = 0; s < 6; ++s) {
        const Vec2 r{74 + 14.0f * static_cast<float>(s), 600};
        canvas.draw_line(r, r + Vec2{0, -7}, rgb(0x6f9a5e), 1.0f);
        canvas.draw_polygon({r + Vec2{0, -5}, r + Vec2{-5, -9}, r + Vec2{-1, -10}}, rgb(0x7faa66));
        canvas.draw_polygon({r + Vec2{0, -5}, r + Vec2{5, -9}, r + Vec2{1, -10}}, rgb(0x7faa66));
    }
    for (const Vec2 pot : {Vec2{458, 614}, Vec2{500, 617}}) {
        for (int f = -1; f <= 1; ++f) {
            const Vec2 head =
                pot + Vec2{5.0f * static_cast<float>(f), -19.0f - 3.0f * static_cast<float>(f != 0 ? 0 : 1)};
            canvas.draw_line(pot + Vec2{0, -9}, head, rgb(0x6f9a5e), 1.0f);
            canvas.draw_circle(head, 3.4f, rgb(0xe2bcaa));
            canvas.draw_circle(head, 1.4f, rgb(0xeee0aa));
        }
        canvas.draw_polygon({pot + Vec2{-8, -10}, pot + Vec2{8, -10}, pot + Vec2{6, 2}, pot + Vec2{-6, 2}},
                            rgb(0xc68f74));
        canvas.draw_line(pot + Vec2{-9, -10}, pot + Vec2{9, -10}, rgb(0xb17c63), 1.0f);
    }
    canvas.draw_polygon({{530, 590}, {558, 590}, {556, 615}, {532, 615}}, rgb(0x96b3a6));
    canvas.draw_polygon({{556, 596}, {573, 580}, {575, 583}, {557, 604}}, rgb(0x96b3a6));
    canvas.draw_arc({544, 590}, 10, PI, 2 * PI, 12, rgb(0x7f9d91), 2.5f);
    canvas.draw_line({522, 597}, {530, 593}, rgb(0x7f9d91), 3.0f);

    // Clothesline (the laundry hangs on its curve), pinwheel sticks, the flower bed, tall flowers.
    for (const float x : {465.0f, 661.0f}) {
        canvas.draw_line({x, 536}, {x, 421}, rgb(0xa7ae88), 4.0f);
        canvas.draw_rect({x - 4, 418, 8, 4}, rgb(0x949b78));
    }
    std::array<Vec2, 25> line{};
    for (int k = 0; k < 25; ++k) {
        const float u = static_cast<float>(k) / 24.0f;
        line[static_cast<size_t>(k)] = {465 + 196 * u, 427 + 12 * std::sin(PI * u)};
    }
    canvas.draw_polyline(line, rgb(0x9ca888), 1.4f);
    canvas.draw_line({151, 584}, {151, 545}, rgb(0x8d9e78), 2.0f);
    canvas.draw_line({436, 579}, {436, 547}, rgb(0x8d9e78), 2.0f);
    for (int b = 0; b < 23; ++b) {
        const float fb = static_cast<float>(b);
        const Vec2 at{166 + 9 * fb, 534 + 1.5f * std::sin(1.9f * fb)};
        _ellipse(canvas, at, {6, 4.5f}, rgb(0x7d9c6c));
        for (int d = 0; d < 3; ++d) {
            const float fd = static_cast<float>(d);
            canvas.draw_circle(at + Vec2{-3 + 3 * fd, -3 + (d == 1 ? -1.5f : 0.0f)}, 1.5f,
                               (b + d) % 2 == 0 ? rgb(0xe5b7b0) : rgb(0xeee0ae));
        }
    }
    for (int f = 0; f < 9; ++f) {
        const float x = 1033 + 22 * static_cast<float>(f), h = 22 + static_cast<float>((f * 7) % 9);
        canvas.draw_line({x, 552}, {x + 1, 552 - h}, rgb(0x6f9a5e), 1.2f);
        canvas.draw_circle({x + 1, 552 - h}, 3.2f, f % 2 == 0 ? rgb(0xb5aecd) : rgb(0xe3b99f));
    }
    // The birdhouse, which the garden bird flies from and back to.
    canvas.draw_line({117, 558}, {117, 464}, rgb(0x9d8f74), 1.5f);
    canvas.draw_rect({105, 457, 24, 24}, rgb(0xd3be91));
    canvas.draw_polygon({{101, 459}, {117, 444}, {133, 459}}, rgb(0xa68f79));
    canvas.draw_circle({117, 467}, 4.0f, rgb(0x6e6454));
    // The path of seven stones toward the door.
    for (int k = 0; k < 7; ++k)
        _ellipse(canvas, Vec2{405, 546} + Vec2{9, 9} * static_cast<float>(k), {6, 2.5f}, rgb(0xc6ca9a));
}

// --- Mountain. ---

void Backdrop::_paint_mountain(Canvas& canvas) const {
    sky(canvas, rgb(0x91b8cf), -40, 630);
    _gradient_rect(canvas, WORLD_LEFT, -40, WORLD_RIGHT, 630, rgb(0x91b8cf), rgb(0xe4e2ce));

    const Vec2 far_peaks[] = {{-180, 448}, {204, 425}, {547, 455}, {978, 442}, {1397, 438}};
    const float far_heights[] = {270, 289, 218, 300, 252};
    for (size_t i = 0; i < 5; ++i)
        _mountain_peak(canvas, far_peaks[i], 460, far_heights[i], rgb(0xa0b9c2), rgb(0xe3e7df));
    _mountain_peak(canvas, {485, 523}, 550, 280, rgb(0x7e9ca7), rgb(0xe1e5d8));
    _mountain_peak(canvas, {1265, 530}, 537, 325, rgb(0x7598a4), rgb(0xdce4de));

    // The forest ridge with its pines, each rooted a little below the ridge's edge.
    const std::vector<Vec2> ridge = _landform(canvas, FOREST_RIDGE, rgb(0x6f968a), rgb(0xb4bf96));
    for (int i = 0; i < 36; ++i) {
        const float x = -180.0f + 47.0f * static_cast<float>(i);
        const float root = edge_y(ridge, x, 520.0f - 12.0f) + 12.0f;
        SceneryPine::draw_tree(canvas, {x, root}, 31.0f + static_cast<float>((19 * i) % 36), rgb(0x709487));
    }
    _landform(canvas, ALPINE_MEADOW, rgb(0x8faa8d), rgb(0xb9c395));

    const std::vector<Vec2> river = water_path("mountain");
    _stream_ribbon(canvas, river, 8.0f, rgb(0xc4cbb5), rgb(0xb5bea2));
    _stream_ribbon(canvas, river, 0.0f, rgb(0xbcd6ce), rgb(0x70b0b3));

    const std::pair<Vec2, float> boulders[] = {{{91, 619}, 30},  {{378, 619}, 25},  {{449, 615}, 17},
                                               {{652, 599}, 15}, {{1169, 619}, 24}, {{1261, 612}, 38},
                                               {{1409, 620}, 45}};
    for (const auto& [at, s] : boulders) _boulder(canvas, at, s, rgb(0x98a99a));

    // The cable way: the cable (the cars run on it) and a pylon at each end.
    std::array<Vec2, 41> cable{};
    for (int k = 0; k <= 40; ++k)
        cable[static_cast<size_t>(k)] = BackgroundActivity::cable_point(static_cast<float>(k) / 40.0f);
    canvas.draw_polyline(cable, rgb(0x8ca3a3), 1.5f);
    for (const Vec2 end : {BackgroundActivity::CABLE_START, BackgroundActivity::CABLE_END}) {
        canvas.draw_line(end + Vec2{0, 132}, end - Vec2{0, 9}, rgb(0x90a89c), 4.0f);
        canvas.draw_line(end + Vec2{-14, -3}, end + Vec2{14, -3}, rgb(0x9fb1a4), 4.0f);
        _boulder(canvas, end + Vec2{0, 132}, 13, rgb(0xa3b6a1));
    }
    // The waterfall (its streaks and spray move in the ambient layer).
    canvas.draw_polygon({{842, 413}, {868, 409}, {891, 477}, {864, 482}}, rgb(0x729e9e));
    canvas.draw_polygon({{850, 413}, {861, 411}, {883, 478}, {872, 480}}, rgb(0xb8d8d2));
    _boulder(canvas, {841, 422}, 18, rgb(0x98a99a));
    _boulder(canvas, {890, 484}, 15, rgb(0x98a99a));
    // The windmill tower (its sails turn about (300, 447)).
    canvas.draw_polygon({{287, 491}, {294, 442}, {306, 442}, {313, 491}}, rgb(0xc3bd9c));
    canvas.draw_polygon({{289, 444}, {300, 431}, {311, 444}}, rgb(0x919b85));
    canvas.draw_rect({296, 478, 8, 13}, rgb(0x8a8670));
    // Two chalets.
    const std::pair<Vec2, float> chalets[] = {{{175, 566}, 0.65f}, {{1026, 546}, 0.55f}};
    for (const auto& [at, s] : chalets) {
        canvas.set_transform(at, 0.0f, {s, s});
        canvas.draw_rect({-32, -28, 64, 28}, rgb(0xb5b79a));
        canvas.draw_polygon({{-40, -24}, {0, -52}, {40, -24}}, rgb(0x819885));
        canvas.draw_rect({-24, -20, 12, 10}, rgb(0xd6d6ab));
        canvas.draw_rect({12, -20, 12, 10}, rgb(0xd6d6ab));
        canvas.reset_transform();
    }
    // Small flowers by the river.
    for (int f = 0; f < 16; ++f) {
        const float x = 400.0f + 11.0f * static_cast<float>(f),
                    y = 607.0f + 3.0f * std::sin(2.1f * static_cast<float>(f));
        canvas.draw_line({x, y + 6}, {x, y}, rgb(0x7d9a70), 1.0f);
        canvas.draw_circle({x, y}, 2.2f, f % 2 == 0 ? rgb(0xb8aac7) : rgb(0xd9d7b5));
    }

    _paint_alpine_ground(canvas, false);
}

// --- Glacier. ---

void Backdrop::_paint_glacier(Canvas& canvas) const {
    sky(canvas, rgb(0x9ebdce), -60, 600);
    _gradient_rect(canvas, WORLD_LEFT, -60, WORLD_RIGHT, 600, rgb(0x9ebdce), rgb(0xc6dfe2));
    platform::Random stars(281);
    for (int i = 0; i < 55; ++i) {
        const float x = frand(stars, -200, 1500), y = frand(stars, 40, 290);
        const float r = frand(stars, 0.6f, 1.3f), a = frand(stars, 0.2f, 0.55f);
        canvas.draw_circle({x, y}, r, Color{0.87f, 0.97f, 1.0f, a});
    }

    const Vec2 peaks[] = {{-60, 492}, {280, 485}, {670, 495}, {1040, 470}, {1425, 490}};
    const float heights[] = {231, 272, 218, 295, 265};
    for (size_t i = 0; i < 5; ++i)
        _mountain_peak(canvas, peaks[i], 420, heights[i], rgb(0x8aaec6), rgb(0xc3dce7));

    _landform(canvas, SNOWFIELD, rgb(0xc7dfe4), rgb(0xe7eff0));
    _glacier_wall(canvas, LEFT_ICE_RIDGE, false);
    _glacier_wall(canvas, RIGHT_ICE_RIDGE, true);
    _landform(canvas, SNOW, rgb(0xdeebed), rgb(0xf0f3ed));

    // The frozen pond (a penguin slides across it) with two cracks.
    const Vec2 pond[] = {{442, 596},  {520, 570}, {700, 561}, {900, 566},
                         {1056, 592}, {940, 618}, {720, 626}, {540, 620}};
    _patch(canvas, pond, rgb(0xafcedb));
    const Vec2 shine[] = {{500, 594}, {580, 576}, {720, 570}, {880, 574},
                          {990, 592}, {880, 607}, {700, 611}, {560, 606}};
    _patch(canvas, shine, rgb(0xc6e1e6));
    canvas.draw_polyline({{584, 590}, {612, 586}, {640, 595}, {668, 592}, {700, 600}, {737, 598}},
                         rgb(0x95bdcf), 1.3f);
    canvas.draw_polyline({{781, 588}, {810, 594}, {838, 590}, {870, 602}, {903, 597}}, rgb(0x95bdcf), 1.3f);

    const std::pair<Vec2, float> crystals[] = {{{65, 619}, 42},   {{128, 616}, 25},  {{397, 618}, 26},
                                               {{1182, 618}, 29}, {{1279, 619}, 61}, {{1428, 618}, 40}};
    for (const auto& [root, h] : crystals) _ice_crystal(canvas, root, h);

    // The ice arch: the upper half of an elliptic ring, a highlight, icicles, snow and glints.
    const Vec2 c{415, 514};
    std::vector<Vec2> ring;
    ring.reserve(66);
    for (int k = 0; k <= 32; ++k)
        ring.push_back(c + Vec2::from_angle(PI + PI * static_cast<float>(k) / 32.0f) * Vec2{86, 89});
    for (int k = 32; k >= 0; --k)
        ring.push_back(c + Vec2::from_angle(PI + PI * static_cast<float>(k) / 32.0f) * Vec2{60, 64});
    canvas.draw_polygon(ring, rgb(0xa5cdda));
    canvas.draw_arc(c, 76, PI, 2 * PI, 40, rgb(0xd6e9ed), 4.0f);
    for (int k = 0; k < 9; ++k) {
        const Vec2 p = c + Vec2::from_angle(PI + static_cast<float>(k + 1) * PI / 10.0f) * Vec2{66, 68};
        const float length = 11.0f + 5.0f * static_cast<float>(k % 3);
        canvas.draw_polygon({p + Vec2{-3, 0}, p + Vec2{3, 0}, p + Vec2{0, length}}, rgb(0xd4e8eb));
    }
    _ellipse(canvas, {415, 515}, {102, 7}, rgb(0xe5eff0));
    for (int i = 0; i < 12; ++i) {
        const Vec2 p{498 + 36.0f * static_cast<float>(i),
                     574 + 8.0f * std::sin(1.6f * static_cast<float>(i))};
        canvas.draw_line(p, p + Vec2{16, -3}, Color{0.95f, 1.0f, 1.0f, 0.35f}, 1.3f);
    }

    _paint_alpine_ground(canvas, true);
}

void Backdrop::_paint_alpine_ground(Canvas& canvas, bool frozen) {
    const Color top = frozen ? rgb(0xdae9e9) : rgb(0xc3baa1);
    const Color bottom = frozen ? rgb(0x90bacf) : rgb(0xa49e8c);
    ground(canvas, bottom, 629, 769);
    _gradient_rect(canvas, WORLD_LEFT, 629, WORLD_RIGHT, 769, top, bottom);
    canvas.draw_rect({WORLD_LEFT, GROUND_Y, WORLD_WIDTH, 8.0f}, frozen ? rgb(0xf2f5ef) : rgb(0x9eaf83));
    platform::Random scatter(884);
    for (int i = 0; i < 78; ++i) {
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
