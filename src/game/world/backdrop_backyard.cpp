// The backyard: hills and meadow, the house, the stream and the garden.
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

// Anchors of the farthest hill band, which _landform smooths into an edge and fills down to the
// ground line. They must run from left to right, and the first and last x equal WORLD_LEFT and
// WORLD_RIGHT, so that the band ends exactly where the sky does.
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

// Lies lower on the screen than FAR_HILLS, by 60 px at the left end and 54 px at the right, so
// that a strip of the farther band stays visible above it.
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

// The third band, with anchors between y 434 and 500. Raising one above the middle hills' edge
// would hide that band there, because this one is painted over it.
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

// The nearest band. Its anchors stay between y 510 and 550, well above the ground line at 620,
// which leaves the height on which the flecks, the stream and the garden are painted.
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

}  // namespace

// --- Backyard. ---

void Backdrop::_paint_backyard(Canvas& canvas) const {
    // Sky, pale toward the horizon, with thin warm haze.
    sky(canvas, rgb(0xa9d6d6), -80, 640);
    // Starts in the colour of the plain sky fill, which reaches from SKY_TOP down to y -79, so the
    // join cannot be seen. The covered range ends at 640, below the ground line, so sky() adds no
    // second fill underneath.
    _gradient_rect(canvas, WORLD_LEFT, -80, WORLD_RIGHT, 260, rgb(0xa9d6d6), rgb(0xdce9d5));
    // One pixel up into the band above (the same colour there), so that the two feathered edges leave no
    // seam.
    _gradient_rect(canvas, WORLD_LEFT, 259, WORLD_RIGHT, 640, rgb(0xdce9d5), rgb(0xf3e7be));
    // The base colour is opaque; each streak sets its own alpha.
    const Color haze{0.99f, 0.97f, 0.85f, 1.0f};
    _ellipse(canvas, {305, 285}, {225, 9}, haze.with_alpha(0.16f));
    // Partly hidden on purpose of the order: near x 865 the far hills' edge stands at about y 298,
    // above the streak's top at 307, so the hills painted next cover it there and it shows only
    // where the ridge dips.
    _ellipse(canvas, {865, 320}, {315, 13}, haze.with_alpha(0.18f));
    _ellipse(canvas, {1420, 256}, {190, 7}, haze.with_alpha(0.14f));

    // Highlands, far to near, each with its lighter patches.
    _landform(canvas, FAR_HILLS, rgb(0xb3cdd0), rgb(0xdae1c3));
    // Each landform reaches down to the ground line, so the bands must be painted far to near,
    // each hiding the lower part of the one before. The variable is reused for every band, so the
    // patches have to follow their own landform before it is overwritten.
    std::vector<Vec2> edge = _landform(canvas, MIDDLE_HILLS, rgb(0x8fb6b7), rgb(0xc6d5b3));
    // The lens is centred at x 58, halfway between -90 and 206. There it starts 4 px under the
    // edge and ends 37 px under it, while its two tips lie 15 px under the edge.
    _patch(canvas, patch_under(edge, -90, 206), rgb(0xa7c5bc));
    _patch(canvas, patch_under(edge, 816, 1031), rgb(0xa8c5b7));
    edge = _landform(canvas, NEAR_HILLS, rgb(0x78a993), rgb(0xc0ce98));
    // Both x limits must stay inside the edge's range. Outside it edge_y falls back to the ground
    // line, and that end of the patch would drop to y 635.
    _patch(canvas, patch_under(edge, -190, 396), rgb(0x9dbb94));
    _patch(canvas, patch_under(edge, 875, 1502), rgb(0xb0c790));
    edge = _landform(canvas, MEADOW, rgb(0xa8c187), rgb(0x8fb07a));
    _patch(canvas, patch_under(edge, -110, 463), rgb(0xbed097));
    _patch(canvas, patch_under(edge, 704, 1420), rgb(0xbbcc8c));

    // Meadow flecks: the same scatter on every repaint.
    platform::Random flecks(7321);
    for (int i = 0; i < 110; ++i) {
        // The declarators are evaluated in order, so each fleck takes x, y and radius from the
        // generator in that sequence; adding or swapping a draw moves the flecks that follow. From
        // y 543 down the flecks lie under the meadow's edge, which stays above that height in this
        // x range.
        const float x = frand(flecks, -180, 1500), y = frand(flecks, 543, 615),
                    rx = frand(flecks, 1.2f, 4.5f);
        // Every third fleck is light, 37 of the 110, and the alpha applies to whichever colour was
        // chosen.
        _ellipse(canvas, {x, y}, {rx, 0.8f}, (i % 3 == 0 ? rgb(0xd1dba3) : rgb(0x7ea475)).with_alpha(0.42f));
    }

    // The stream, its still glints and four stepping stones.
    const std::vector<Vec2> path = water_path("backyard");
    // The wider ribbon goes first and the water covers its middle, leaving 5 px of bank on each
    // side.
    _stream_ribbon(canvas, path, 5.0f, rgb(0xcbd3a0), rgb(0xc5d29a));
    _stream_ribbon(canvas, path, 0.0f, rgb(0xc2dcce), rgb(0x81b8af));
    // Twelve glints, at path points 35, 43 and so on to 123. With 16 points per segment that is
    // from just past the third anchor to just before the ninth. The index is clamped for a shorter
    // path, but the path must hold at least one point.
    for (size_t k = 35; k <= 123; k += 8) {
        const Vec2 p = path[std::min(k, path.size() - 1)];
        // Squaring the depth keeps far glints tiny: the half-length is 2 px at the horizon, 9 px
        // at depth 0.5 and 30 px at the ground line.
        const float d = water_depth(p.y), reach = 2.0f + 28.0f * d * d;
        canvas.draw_line({p.x - reach, p.y}, {p.x + reach, p.y}, Color{1.0f, 0.99f, 0.88f, 0.28f}, 1.0f);
    }
    const std::pair<Vec2, float> stones[] = {
        {{551, 584}, 7}, {{558, 587}, 4}, {{667, 540}, 4}, {{465, 616}, 9}};
    for (const auto& [at, s] : stones) {
        // A wet rim, painted first and 2 px lower than the stone so that it shows at the sides and
        // underneath. For size 9 it measures 11 by 3.15 px in radius against the stone's 9 by
        // 4.95.
        _ellipse(canvas, at + Vec2{0, 2}, {s + 2, 0.35f * s}, rgb(0x739c84));
        _ellipse(canvas, at, {s, 0.55f * s}, rgb(0xc6ceb0));
    }

    // A distant grove at the foot of the hills.
    const std::pair<Vec2, float> grove[] = {{{18, 495}, 0.65f},   {{59, 501}, 0.85f},  {{94, 505}, 0.7f},
                                            {{1068, 512}, 0.65f}, {{1101, 517}, 0.9f}, {{1151, 516}, 0.8f},
                                            {{1181, 520}, 0.55f}};
    // All offsets scale with s and start at the root. The crown spans 6s to 60s above it, so it
    // covers the trunk except for the lowest 6s; at scale 0.85 and root y 501 the tree's main
    // crown tops out at y 450.
    for (const auto& [root, s] : grove) {
        canvas.draw_line(root, root - Vec2{0, 32 * s}, rgb(0x749c83), 3 * s);
        _ellipse(canvas, root - Vec2{0, 33 * s}, {19 * s, 27 * s}, rgb(0x78a48b));
        _ellipse(canvas, root + Vec2{-5 * s, -42 * s}, {15 * s, 19 * s}, rgb(0x8eb496));
    }

    // House and garden go over the stream and the grove but before the ground, which then closes
    // over anything that reaches the ground line, such as the fence pickets.
    _paint_backyard_house(canvas);
    _paint_backyard_garden(canvas);

    // The ground: a warm band under a wavy turf edge, a grass-top strip, pebbles.
    ground(canvas, rgb(0xeadcbd), 632, 792);
    // Ends in the colour of the plain fill below it, which hides the join at y 792. Above y 632
    // the plain fill shows only where the turf's wave leaves it free.
    _gradient_rect(canvas, WORLD_LEFT, 632, WORLD_RIGHT, 792, rgb(0xd5bd92), rgb(0xeadcbd));
    std::vector<Vec2> turf;
    // 5700 / 20 + 4 reserves 289 points; the outline uses 288, two corners and 286 wave points.
    turf.reserve(static_cast<size_t>(WORLD_WIDTH / 20.0f) + 4);
    // The outline runs left to right along the ground line and then back from right to left along
    // the wave. Walking the wave in the other direction would make the polygon cross itself.
    turf.push_back({WORLD_LEFT, GROUND_Y});
    turf.push_back({WORLD_RIGHT, GROUND_Y});
    // The wave adds at most 3 px either way, so the turf's lower edge stays between y 629 and 635.
    // Steps of 20 reach WORLD_LEFT exactly, which closes the left end.
    for (float x = WORLD_RIGHT; x >= WORLD_LEFT; x -= 20.0f)
        turf.push_back({x, 632.0f + 2.0f * std::sin(0.031f * x) + std::sin(0.092f * x)});
    canvas.draw_polygon(turf, rgb(0x638e66));
    canvas.draw_rect({WORLD_LEFT, GROUND_Y, WORLD_WIDTH, 4.0f}, rgb(0xb2c580));
    // A separate generator, so that changing the number of flecks leaves the pebbles where they
    // are.
    platform::Random pebbles(118);
    for (int i = 0; i < 72; ++i) {
        // Starts at 641 to stay clear of the turf, whose edge never goes below 635.
        const float x = frand(pebbles, -180, 1500), y = frand(pebbles, 641, 805);
        const float rx = frand(pebbles, 1.0f, 3.8f), ry = frand(pebbles, 0.7f, 1.5f);
        _ellipse(canvas, {x, y}, {rx, ry}, (i % 3 == 0 ? rgb(0xc5ae88) : rgb(0xf2e4c6)).with_alpha(0.38f));
    }
}

// Painted back to front in world coordinates, since later shapes cover parts of earlier ones: the
// roof hides the chimney's foot, the windows and the door hide siding lines, and the hedge hides
// the foot of the walls.
void Backdrop::_paint_backyard_house(Canvas& canvas) const {
    // Walls: the lit front and the shaded right part, with siding lines.
    canvas.draw_rect({175, 365, 182, 178}, rgb(0xd9c7a1));
    // Begins at x 357, where the front ends (175 + 182), and ends at 434, where the siding lines
    // stop.
    canvas.draw_rect({357, 365, 77, 178}, rgb(0xbead91));
    for (float y = 385; y < 543; y += 20) canvas.draw_line({175, y}, {434, y}, rgb(0xcbbd9e), 1.0f);
    // The chimney behind the roof; the smoke rises from its top at (387, 294).
    canvas.draw_rect({376, 300, 21, 64}, rgb(0xb5937e));
    // The cap sits over the top of the shaft; the roof polygon painted next cuts the shaft off
    // where the slope passes in front of it.
    canvas.draw_rect({372, 296, 29, 8}, rgb(0xa48672));
    // Roof, gable, ridge beam and the rows of the roof's right slope.
    canvas.draw_polygon({{143, 372}, {260, 281}, {354, 296}, {454, 363}, {442, 377}, {162, 384}},
                        rgb(0x978577));
    // Must follow the roof, whose polygon covers the same area. The gable's base at y 368 lies 3
    // px below the top of the walls, and a strip of roof stays visible under it as the eave.
    canvas.draw_polygon({{168, 368}, {262, 298}, {359, 368}}, rgb(0xe7d8b5));
    for (int k = 1; k <= 6; ++k) {
        // Dividing by 7 leaves out t = 0 and t = 1, so no row falls on the ends of the slope. For
        // k = 1 the row runs from about (280, 305) to (288, 299), after the small offsets that
        // pull its ends inward.
        const float t = static_cast<float>(k) / 7.0f;
        const Vec2 from = Vec2{262, 298}.lerp({359, 368}, t), to = Vec2{263, 285}.lerp({451, 364}, t);
        canvas.draw_line(from + Vec2{4, -3}, to + Vec2{-2, 3}, rgb(0xa48c79), 1.5f);
    }
    // Uses the same two end points as the rows' upper ends above; move them together. It comes
    // last to cover those ends.
    canvas.draw_line({263, 285}, {451, 364}, rgb(0xb79c84), 7.0f);
    _house_window(canvas, {203, 407}, {48, 56});
    _house_window(canvas, {296, 407}, {48, 56});
    // The attic window reaches from y 339 to 373, past the gable's base at 368, so it has to be
    // painted after the roof.
    _house_window(canvas, {241, 339}, {36, 34});
    // The door with its pane and knob, and two steps.
    canvas.draw_rect({376, 426, 39, 114}, rgb(0x8d9c87));
    canvas.draw_rect({383, 434, 25, 32}, rgb(0xb2c9bd));
    canvas.draw_circle({407, 486}, 2.6f, rgb(0xe9d9a8));
    // Overlaps the door's last 2 px, and the second step starts at 542 where this one ends.
    canvas.draw_rect({370, 538, 51, 4}, rgb(0xc9b894));
    canvas.draw_rect({365, 542, 61, 4}, rgb(0xb9a884));
    // Window boxes with six flowers each.
    for (const float x : {199.0f, 292.0f}) {
        canvas.draw_rect({x, 469, 56, 9}, rgb(0xa48672));
        // Centres run from 6 to 50 px into the 56 px box, which leaves 6 px at both ends. The
        // flowers come after the box and overlap its rim.
        for (int f = 0; f < 6; ++f)
            canvas.draw_circle({x + 6 + 8.8f * static_cast<float>(f), 467}, 3.4f,
                               f % 2 == 0 ? rgb(0xd8a8a1) : rgb(0xece0aa));
    }
    // The pergola (the swing hangs under its beam), with vines.
    canvas.draw_line({470, 466}, {470, 546}, rgb(0xb79c84), 5.0f);
    canvas.draw_line({556, 466}, {556, 546}, rgb(0xb79c84), 5.0f);
    // Six slats, the last at x 565. The beam painted next covers their lower ends.
    for (float x = 460; x <= 570; x += 21) canvas.draw_line({x, 459}, {x + 8, 469}, rgb(0xc9b08f), 1.0f);
    canvas.draw_line({456, 466}, {576, 466}, rgb(0xb79c84), 6.0f);
    // The leaves are 18 px wide but 13.5 px apart, so they join into one garland along the beam.
    for (int v = 0; v < 9; ++v) {
        const float fv = static_cast<float>(v);
        _ellipse(canvas, {462 + 13.5f * fv, 464 + 3.0f * std::sin(1.7f * fv)}, {9, 6}, rgb(0x91ac7d));
    }
    // The hedge along the foot of the house.
    for (int k = 0; k < 11; ++k) {
        // Clumps 26 px wide stand 20 px apart and so leave no gaps, while k % 3 varies their
        // half-height between 8 and 10 px. The last one overlaps the left side of the steps.
        const float fk = static_cast<float>(k);
        _ellipse(canvas, {182 + 20 * fk, 547 + 1.5f * std::sin(2.3f * fk)},
                 {13, 8 + static_cast<float>(k % 3)}, rgb(0x88a477));
    }
}

// Relies on the house being painted already: the flower bed, from x 166 to 364 at about y 534,
// stands in front of its wall.
void Backdrop::_paint_backyard_garden(Canvas& canvas) const {
    // The fence: back rails, pointed pickets, front rails, nails.
    canvas.draw_line({701, 575}, {1276, 575}, rgb(0xafbb8c), 4.0f);
    canvas.draw_line({701, 604}, {1276, 604}, rgb(0xafbb8c), 4.0f);
    // Ten pickets, the last at x 1223. The condition counts the 13 px width, so no picket sticks
    // out past the rails' end at 1276. The nail loop below repeats the same start, step and
    // condition and must change with this one.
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
    // The same rectangle again, unfilled, as a 2 px frame.
    canvas.draw_rect({66, 592, 86, 24}, rgb(0x9a8264), false, 2.0f);
    for (int s = 0; s < 6; ++s) {
        // Six seedlings from x 74 to 144, which leaves 8 px of bed at each end.
        const Vec2 r{74 + 14.0f * static_cast<float>(s), 600};
        canvas.draw_line(r, r + Vec2{0, -7}, rgb(0x6f9a5e), 1.0f);
        canvas.draw_polygon({r + Vec2{0, -5}, r + Vec2{-5, -9}, r + Vec2{-1, -10}}, rgb(0x7faa66));
        canvas.draw_polygon({r + Vec2{0, -5}, r + Vec2{5, -9}, r + Vec2{1, -10}}, rgb(0x7faa66));
    }
    for (const Vec2 pot : {Vec2{458, 614}, Vec2{500, 617}}) {
        for (int f = -1; f <= 1; ++f) {
            // The middle flower stands 3 px higher than its neighbours: for the pot at (458, 614)
            // the heads are at (453, 595), (458, 592) and (463, 595).
            const Vec2 head =
                pot + Vec2{5.0f * static_cast<float>(f), -19.0f - 3.0f * static_cast<float>(f != 0 ? 0 : 1)};
            canvas.draw_line(pot + Vec2{0, -9}, head, rgb(0x6f9a5e), 1.0f);
            canvas.draw_circle(head, 3.4f, rgb(0xe2bcaa));
            canvas.draw_circle(head, 1.4f, rgb(0xeee0aa));
        }
        // Comes after the flowers to hide the foot of their stems. Its base, 2 px below the pot's
        // point, stays above the ground line for both pots, so the ground does not cut it off.
        canvas.draw_polygon({pot + Vec2{-8, -10}, pot + Vec2{8, -10}, pot + Vec2{6, 2}, pot + Vec2{-6, 2}},
                            rgb(0xc68f74));
        canvas.draw_line(pot + Vec2{-9, -10}, pot + Vec2{9, -10}, rgb(0xb17c63), 1.0f);
    }
    canvas.draw_polygon({{530, 590}, {558, 590}, {556, 615}, {532, 615}}, rgb(0x96b3a6));
    canvas.draw_polygon({{556, 596}, {573, 580}, {575, 583}, {557, 604}}, rgb(0x96b3a6));
    // With y pointing down, the angles from PI to 2 * PI trace the upper half of the circle, which
    // makes the handle stand on the can.
    canvas.draw_arc({544, 590}, 10, PI, 2 * PI, 12, rgb(0x7f9d91), 2.5f);
    canvas.draw_line({522, 597}, {530, 593}, rgb(0x7f9d91), 3.0f);

    // Clothesline (the laundry hangs on its curve), pinwheel sticks, the flower bed, tall flowers.
    for (const float x : {465.0f, 661.0f}) {
        // The posts stand at x 465 and 661, the two ends of the line's 196 px span.
        canvas.draw_line({x, 536}, {x, 421}, rgb(0xa7ae88), 4.0f);
        canvas.draw_rect({x - 4, 418, 8, 4}, rgb(0x949b78));
    }
    std::array<Vec2, 25> line{};
    for (int k = 0; k < 25; ++k) {
        const float u = static_cast<float>(k) / 24.0f;
        // The line sags by half a sine wave: y 427 at both posts and 439 in the middle, at u =
        // 0.5.
        line[static_cast<size_t>(k)] = {465 + 196 * u, 427 + 12 * std::sin(PI * u)};
    }
    canvas.draw_polyline(line, rgb(0x9ca888), 1.4f);
    canvas.draw_line({151, 584}, {151, 545}, rgb(0x8d9e78), 2.0f);
    canvas.draw_line({436, 579}, {436, 547}, rgb(0x8d9e78), 2.0f);
    for (int b = 0; b < 23; ++b) {
        const float fb = static_cast<float>(b);
        // Clumps 12 px wide every 9 px overlap into one bed.
        const Vec2 at{166 + 9 * fb, 534 + 1.5f * std::sin(1.9f * fb)};
        _ellipse(canvas, at, {6, 4.5f}, rgb(0x7d9c6c));
        for (int d = 0; d < 3; ++d) {
            const float fd = static_cast<float>(d);
            // Adding b makes neighbouring clumps start with opposite colours.
            canvas.draw_circle(at + Vec2{-3 + 3 * fd, -3 + (d == 1 ? -1.5f : 0.0f)}, 1.5f,
                               (b + d) % 2 == 0 ? rgb(0xe5b7b0) : rgb(0xeee0ae));
        }
    }
    for (int f = 0; f < 9; ++f) {
        // As 7 and 9 share no factor, the nine stems get nine different heights from 22 to 30 px,
        // in the order 22, 29, 27, 25, 23, 30, 28, 26, 24.
        const float x = 1033 + 22 * static_cast<float>(f), h = 22 + static_cast<float>((f * 7) % 9);
        canvas.draw_line({x, 552}, {x + 1, 552 - h}, rgb(0x6f9a5e), 1.2f);
        canvas.draw_circle({x + 1, 552 - h}, 3.2f, f % 2 == 0 ? rgb(0xb5aecd) : rgb(0xe3b99f));
    }
    // The birdhouse, which the garden bird flies from and back to.
    canvas.draw_line({117, 558}, {117, 464}, rgb(0x9d8f74), 1.5f);
    // Painted over the pole's upper end, with the roof and the entrance hole then centred on the
    // same x, 117.
    canvas.draw_rect({105, 457, 24, 24}, rgb(0xd3be91));
    canvas.draw_polygon({{101, 459}, {117, 444}, {133, 459}}, rgb(0xa68f79));
    canvas.draw_circle({117, 467}, 4.0f, rgb(0x6e6454));
    // The path of seven stones toward the door.
    for (int k = 0; k < 7; ++k)
        _ellipse(canvas, Vec2{405, 546} + Vec2{9, 9} * static_cast<float>(k), {6, 2.5f}, rgb(0xc6ca9a));
}

}  // namespace khv::game
