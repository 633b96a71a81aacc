// The mountain: peaks, the forest ridge, the alpine meadow and its stream.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/world/backdrop.h"
#include "game/world/backdrop_kit.h"
#include "game/world/background_activity.h"
#include "game/world/scenery_pine.h"
#include "platform/core/random.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace backdrop_kit;

namespace {

// Anchors run left to right over the whole world width. The smoothed edge is used twice, as the
// band's outline and to find where each pine stands, so moving an anchor moves the trees with it.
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

// Lies below the forest ridge everywhere, with anchors between y 520 and 562, and hides the lower
// part of that band.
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

}  // namespace

// --- Mountain. ---

void Backdrop::_paint_mountain(Canvas& canvas) const {
    // The gradient runs past the ground line to 630, so sky() fills only the part above it, from
    // SKY_TOP to y -39.
    sky(canvas, rgb(0x91b8cf), -40, 630);
    _gradient_rect(canvas, WORLD_LEFT, -40, WORLD_RIGHT, 630, rgb(0x91b8cf), rgb(0xe4e2ce));

    // Paired by index with the heights below; the fourth apex, for example, lies at y 442 - 300 =
    // 142. The loop's 5 has to match both arrays.
    const Vec2 far_peaks[] = {{-180, 448}, {204, 425}, {547, 455}, {978, 442}, {1397, 438}};
    const float far_heights[] = {270, 289, 218, 300, 252};
    for (size_t i = 0; i < 5; ++i)
        _mountain_peak(canvas, far_peaks[i], 460, far_heights[i], rgb(0xa0b9c2), rgb(0xe3e7df));
    // The two nearer peaks, in darker rock, must follow the far row to stand in front of it.
    _mountain_peak(canvas, {485, 523}, 550, 280, rgb(0x7e9ca7), rgb(0xe1e5d8));
    _mountain_peak(canvas, {1265, 530}, 537, 325, rgb(0x7598a4), rgb(0xdce4de));

    // The forest ridge with its pines, each rooted a little below the ridge's edge.
    const std::vector<Vec2> ridge = _landform(canvas, FOREST_RIDGE, rgb(0x6f968a), rgb(0xb4bf96));
    for (int i = 0; i < 36; ++i) {
        // 36 pines every 47 px, from x -180 to 1465. That is well inside the ridge's range, so the
        // fallback height in the next line does not come into use.
        const float x = -180.0f + 47.0f * static_cast<float>(i);
        const float root = edge_y(ridge, x, 520.0f - 12.0f) + 12.0f;
        // As 19 and 36 share no factor, the 36 trees get 36 different sizes from 31 to 66 in a
        // scattered order, beginning 31, 50, 33, without a random generator.
        SceneryPine::draw_tree(canvas, {x, root}, 31.0f + static_cast<float>((19 * i) % 36), rgb(0x709487));
    }
    _landform(canvas, ALPINE_MEADOW, rgb(0x8faa8d), rgb(0xb9c395));

    const std::vector<Vec2> river = water_path("mountain");
    // The wider ribbon first, then the water over its middle, so that 8 px of bank remain on each
    // side.
    _stream_ribbon(canvas, river, 8.0f, rgb(0xc4cbb5), rgb(0xb5bea2));
    _stream_ribbon(canvas, river, 0.0f, rgb(0xbcd6ce), rgb(0x70b0b3));

    const std::pair<Vec2, float> boulders[] = {{{91, 619}, 30},  {{378, 619}, 25},  {{449, 615}, 17},
                                               {{652, 599}, 15}, {{1169, 619}, 24}, {{1261, 612}, 38},
                                               {{1409, 620}, 45}};
    // After the river, so that a boulder near the water stands in front of it.
    for (const auto& [at, s] : boulders) _boulder(canvas, at, s, rgb(0x98a99a));

    // The cable way: the cable (the cars run on it) and a pylon at each end.
    std::array<Vec2, 41> cable{};
    // 41 points give 40 pieces and include both ends, at 0 and 1. The cast comes before the
    // division, as an integer division would give 0 for every point but the last.
    for (int k = 0; k <= 40; ++k)
        cable[static_cast<size_t>(k)] = BackgroundActivity::cable_point(static_cast<float>(k) / 40.0f);
    canvas.draw_polyline(cable, rgb(0x8ca3a3), 1.5f);
    // Everything is placed relative to the cable's end, so the pylons follow when the end points
    // move. The boulder comes last and covers the post's foot, 132 px below the cable.
    for (const Vec2 end : {BackgroundActivity::CABLE_START, BackgroundActivity::CABLE_END}) {
        canvas.draw_line(end + Vec2{0, 132}, end - Vec2{0, 9}, rgb(0x90a89c), 4.0f);
        canvas.draw_line(end + Vec2{-14, -3}, end + Vec2{14, -3}, rgb(0x9fb1a4), 4.0f);
        _boulder(canvas, end + Vec2{0, 132}, 13, rgb(0xa3b6a1));
    }
    // The waterfall (its streaks and spray move in the ambient layer).
    canvas.draw_polygon({{842, 413}, {868, 409}, {891, 477}, {864, 482}}, rgb(0x729e9e));
    // A lighter, narrower strip inside the first polygon, which stays visible as a darker border.
    // The fall's foot meets the far end of the stream at (873, 476).
    canvas.draw_polygon({{850, 413}, {861, 411}, {883, 478}, {872, 480}}, rgb(0xb8d8d2));
    // The two boulders hide the ends of the fall, one at its lip and one at its foot, and so must
    // follow it.
    _boulder(canvas, {841, 422}, 18, rgb(0x98a99a));
    _boulder(canvas, {890, 484}, 15, rgb(0x98a99a));
    // The windmill tower (its sails turn about (300, 447)).
    canvas.draw_polygon({{287, 491}, {294, 442}, {306, 442}, {313, 491}}, rgb(0xc3bd9c));
    // The cap reaches 2 px below the tower's top and is centred on x 300, the axis of the sails;
    // move the three together.
    canvas.draw_polygon({{289, 444}, {300, 431}, {311, 444}}, rgb(0x919b85));
    canvas.draw_rect({296, 478, 8, 13}, rgb(0x8a8670));
    // Two chalets.
    const std::pair<Vec2, float> chalets[] = {{{175, 566}, 0.65f}, {{1026, 546}, 0.55f}};
    for (const auto& [at, s] : chalets) {
        // Moves the origin to the middle of the chalet's base and scales around it. At scale 0.65
        // the first chalet is 41.6 px wide at the walls, and its roof peaks 33.8 px above y 566.
        canvas.set_transform(at, 0.0f, {s, s});
        canvas.draw_rect({-32, -28, 64, 28}, rgb(0xb5b79a));
        canvas.draw_polygon({{-40, -24}, {0, -52}, {40, -24}}, rgb(0x819885));
        canvas.draw_rect({-24, -20, 12, 10}, rgb(0xd6d6ab));
        canvas.draw_rect({12, -20, 12, 10}, rgb(0xd6d6ab));
        // Without the reset, the flowers and the ground painted afterwards would be shifted and
        // shrunk too.
        canvas.reset_transform();
    }
    // Small flowers by the river.
    for (int f = 0; f < 16; ++f) {
        const float x = 400.0f + 11.0f * static_cast<float>(f),
                    y = 607.0f + 3.0f * std::sin(2.1f * static_cast<float>(f));
        // The stem ends at y 616 at the lowest, just above the ground line; the blossom follows to
        // cover its tip.
        canvas.draw_line({x, y + 6}, {x, y}, rgb(0x7d9a70), 1.0f);
        canvas.draw_circle({x, y}, 2.2f, f % 2 == 0 ? rgb(0xb8aac7) : rgb(0xd9d7b5));
    }

    // Last, so that the ground closes over whatever reaches the ground line, such as the feet of
    // the boulders.
    _paint_alpine_ground(canvas, false);
}

}  // namespace khv::game
