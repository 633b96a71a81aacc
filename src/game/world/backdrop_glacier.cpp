// The glacier: snowfields, ice ridges and crystals.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/world/backdrop.h"
#include "game/world/backdrop_kit.h"
#include "platform/core/random.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace backdrop_kit;

namespace {

// The farther snow band. Its anchors run left to right across the whole world width, as _landform
// needs, and it goes between the peaks and the ice walls: it hides the foot of the former and
// stays behind the latter.
constexpr std::array<Vec2, 9> SNOWFIELD{{{-2200, 500},
                                         {-800, 480},
                                         {-150, 496},
                                         {150, 462},
                                         {450, 488},
                                         {760, 450},
                                         {1080, 476},
                                         {1500, 470},
                                         {3500, 516}}};

// The nearer snow band, painted after the ice walls so that it covers what lies below its edge.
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

// Unlike the snow bands, this ridge spans only x -270 to 333 and falls toward the middle of the
// playfield, leaving room for the arch and the pond.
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

// The counterpart on the right, from x 1015 to 1598, generally rising away from the middle.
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

// --- Glacier. ---

void Backdrop::_paint_glacier(Canvas& canvas) const {
    // The gradient ends at 600, above the ground line, so sky() also fills a strip from y 599 to
    // 620. The near snow band, with its anchors at y 588 or higher up, is painted over it.
    sky(canvas, rgb(0x9ebdce), -60, 600);
    _gradient_rect(canvas, WORLD_LEFT, -60, WORLD_RIGHT, 600, rgb(0x9ebdce), rgb(0xc6dfe2));
    platform::Random stars(281);
    for (int i = 0; i < 55; ++i) {
        // Position, radius and alpha are drawn from the seeded generator in a fixed order; another
        // draw in between would rearrange the later stars. Stars that fall behind a peak are
        // covered by it afterwards.
        const float x = frand(stars, -200, 1500), y = frand(stars, 40, 290);
        const float r = frand(stars, 0.6f, 1.3f), a = frand(stars, 0.2f, 0.55f);
        canvas.draw_circle({x, y}, r, Color{0.87f, 0.97f, 1.0f, a});
    }

    // Paired by index with the heights below, and the loop's 5 has to match both arrays. The third
    // peak, for example, has its apex at y 495 - 218 = 277.
    const Vec2 peaks[] = {{-60, 492}, {280, 485}, {670, 495}, {1040, 470}, {1425, 490}};
    const float heights[] = {231, 272, 218, 295, 265};
    for (size_t i = 0; i < 5; ++i)
        _mountain_peak(canvas, peaks[i], 420, heights[i], rgb(0x8aaec6), rgb(0xc3dce7));

    // The peaks stand on the ground line, so this band has to follow them to bury their lower
    // slopes.
    _landform(canvas, SNOWFIELD, rgb(0xc7dfe4), rgb(0xe7eff0));
    // The flag sets the lean: false tilts the columns toward -x and true toward +x, so both walls
    // lean away from the open middle.
    _glacier_wall(canvas, LEFT_ICE_RIDGE, false);
    _glacier_wall(canvas, RIGHT_ICE_RIDGE, true);
    _landform(canvas, SNOW, rgb(0xdeebed), rgb(0xf0f3ed));

    // The frozen pond (a penguin slides across it) with two cracks.
    const Vec2 pond[] = {{442, 596},  {520, 570}, {700, 561}, {900, 566},
                         {1056, 592}, {940, 618}, {720, 626}, {540, 620}};
    // The anchors go once around the pond. The lowest, at y 626, lies below the ground line, in
    // the area of the ground painted last.
    _patch(canvas, pond, rgb(0xafcedb));
    const Vec2 shine[] = {{500, 594}, {580, 576}, {720, 570}, {880, 574},
                          {990, 592}, {880, 607}, {700, 611}, {560, 606}};
    // Lies inside the pond's outline and is painted second, which leaves a darker rim of ice
    // around it.
    _patch(canvas, shine, rgb(0xc6e1e6));
    canvas.draw_polyline({{584, 590}, {612, 586}, {640, 595}, {668, 592}, {700, 600}, {737, 598}},
                         rgb(0x95bdcf), 1.3f);
    canvas.draw_polyline({{781, 588}, {810, 594}, {838, 590}, {870, 602}, {903, 597}}, rgb(0x95bdcf), 1.3f);

    const std::pair<Vec2, float> crystals[] = {{{65, 619}, 42},   {{128, 616}, 25},  {{397, 618}, 26},
                                               {{1182, 618}, 29}, {{1279, 619}, 61}, {{1428, 618}, 40}};
    // The roots stand 1 to 4 px above the ground line.
    for (const auto& [root, h] : crystals) _ice_crystal(canvas, root, h);

    // The ice arch: the upper half of an elliptic ring, a highlight, icicles, snow and glints.
    const Vec2 c{415, 514};
    std::vector<Vec2> ring;
    // Two arcs of 33 points each.
    ring.reserve(66);
    // The outer arc goes from the left foot at (329, 514) over the top at (415, 425) to the right
    // foot at (501, 514). The inner arc then returns from right to left, so that both form one
    // outline that does not cross itself.
    for (int k = 0; k <= 32; ++k)
        ring.push_back(c + Vec2::from_angle(PI + PI * static_cast<float>(k) / 32.0f) * Vec2{86, 89});
    for (int k = 32; k >= 0; --k)
        ring.push_back(c + Vec2::from_angle(PI + PI * static_cast<float>(k) / 32.0f) * Vec2{60, 64});
    canvas.draw_polygon(ring, rgb(0xa5cdda));
    // A radius of 76 keeps the 4 px highlight within the ring, between the inner radii of 60 and
    // 64 and the outer ones of 86 and 89.
    canvas.draw_arc(c, 76, PI, 2 * PI, 40, rgb(0xd6e9ed), 4.0f);
    for (int k = 0; k < 9; ++k) {
        // Tenths of the half circle without the first and last, so no icicle hangs at the arch's
        // feet. Radii slightly larger than the ring's inner ones root each icicle in the ice. The
        // middle one, k = 4, hangs from (415, 446) and is 16 px long.
        const Vec2 p = c + Vec2::from_angle(PI + static_cast<float>(k + 1) * PI / 10.0f) * Vec2{66, 68};
        const float length = 11.0f + 5.0f * static_cast<float>(k % 3);
        canvas.draw_polygon({p + Vec2{-3, 0}, p + Vec2{3, 0}, p + Vec2{0, length}}, rgb(0xd4e8eb));
    }
    // Follows the arch to cover its feet at y 514 with snow.
    _ellipse(canvas, {415, 515}, {102, 7}, rgb(0xe5eff0));
    for (int i = 0; i < 12; ++i) {
        const Vec2 p{498 + 36.0f * static_cast<float>(i),
                     574 + 8.0f * std::sin(1.6f * static_cast<float>(i))};
        canvas.draw_line(p, p + Vec2{16, -3}, Color{0.95f, 1.0f, 1.0f, 0.35f}, 1.3f);
    }

    // Comes last, so that the ground covers what reaches below the ground line.
    _paint_alpine_ground(canvas, true);
}

}  // namespace khv::game
