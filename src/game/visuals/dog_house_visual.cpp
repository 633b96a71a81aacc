/*
 * Paints a dog house in one of four shapes and gives the matching collision outline. paint looks
 * up the material, packs its colours for the helpers, runs the painter for the drawn type and lays
 * cracks over the result. The painters use fixed pixel coordinates around the house's centre, y
 * down, and share the wall, door and sign helpers. Picture and collision both resolve the type
 * through drawn_type, so an unknown type falls back to the same shape in both; a change to a
 * painter's outer shape needs the same change in collision_outline.
 */
#include "game/visuals/dog_house_visual.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/data/block_materials.h"
#include "game/data/dog_house_types.h"
#include "game/visuals/material_pattern.h"
#include "game/visuals/paint_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::Rect2;
using platform::Vec2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// What the helpers need from a material for one paint call. The colours are copies, but id is a
// view and pattern a pointer, so neither may outlive what it refers to.
struct Colors {
    std::string_view id;
    Color base, edge, detail, highlight;
    // The material, when its pattern is drawn over the faces; nullptr without patterns.
    const BlockMaterialDefinition* pattern = nullptr;
};

// The one place that tests for patterns, so painters can call it unconditionally. It has to run
// after the face is filled and before seams and trim, which would otherwise be covered.
void pattern(platform::Canvas& canvas, const Colors& c, const MaterialPattern::Face& face) {
    if (c.pattern != nullptr) MaterialPattern::paint(canvas, face, *c.pattern);
}

void house_rivet(platform::Canvas& canvas, const Colors& c, Vec2 at) {
    disc(canvas, at, 3.2f, c.edge);
    disc(canvas, at + Vec2{-0.7f, -0.7f}, 1.1f, c.highlight);
}

void bone_sign(platform::Canvas& canvas, Vec2 p) {
    rect(canvas, p.x - 8, p.y - 3, 16, 6, DogHouseVisual::SIGN_COLOR);
    // Two knobs at each end, overlapping the bar, make the bone: about 25 px wide and 13 px high
    // around p.
    for (float sx : {-9.0f, 9.0f}) {
        for (float sy : {-3.0f, 3.0f}) disc(canvas, p + Vec2{sx, sy}, 3.5f, DogHouseVisual::SIGN_COLOR);
    }
}

// Draws an arched doorway standing on y = floor. dog_height is a y coordinate, not a length: the
// arch's centre lies 17 px above it. For the classic house, 37 and 62 put the centre at 20 and the
// top of the frame at -11.
void door(platform::Canvas& canvas, const Colors& c, float dog_height, float floor) {
    const float a = dog_height - 17;
    disc(canvas, {0, a}, 31, c.edge);
    rect(canvas, -31, a, 62, floor - a, c.edge);
    disc(canvas, {0, a + 1}, 26, DogHouseVisual::DOOR_COLOR);
    // The dark opening ends 3 px above the floor, and the sill, which starts 6 px above it, covers
    // its foot.
    rect(canvas, -26, a + 1, 52, floor - a - 4, DogHouseVisual::DOOR_COLOR);
    rect(canvas, -38, floor - 6, 76, 6, c.edge);
    line(canvas, {-35, floor - 5}, {35, floor - 5}, c.highlight, 2.0f);
}

void frame(platform::Canvas& canvas, const Rect2& r, Color color, float width) {
    // The starting corner is repeated to close the outline.
    const std::array<Vec2, 5> points{
        {r.position, {r.right(), r.top()}, r.end(), {r.left(), r.bottom()}, r.position}};
    stroke(canvas, points, color, width);
}

// Fills a panel with a 3 px border and adds the material's details, measured from the panel's
// sides or centre so that wide walls and narrow towers can share it.
void wall_panel(platform::Canvas& canvas, const Colors& c, const Rect2& r) {
    rect(canvas, r.left(), r.top(), r.size.x, r.size.y, c.edge);
    const Rect2 in{r.left() + 3, r.top() + 3, r.size.x - 6, r.size.y - 6};
    rect(canvas, in.left(), in.top(), in.size.x, in.size.y, c.base);
    // The wall's planks stand upright (their seams below), and so does their grain.
    pattern(canvas, c, MaterialPattern::Face::rect(in, true));
    const float cx = r.center().x;
    if (c.id == "glass") {
        frame(canvas, {in.left() + 3, in.top() + 3, in.size.x - 6, in.size.y - 6}, c.highlight, 1.0f);
        for (float s : {-1.0f, 1.0f}) {
            const float x = cx + s * 0.34f * r.size.x;
            line(canvas, {x - 5, r.top() + 36}, {x + 5, r.top() + 20}, c.highlight, 3.0f);
            line(canvas, {x - 5, r.top() + 47}, {x + 5, r.top() + 31}, c.highlight, 2.0f);
        }
    } else if (c.id == "stone") {
        // Rows keep a fixed 22 px here, and what is left over stays plain at the bottom. The
        // classic wall, 86 high, gets 3 rows. The joint is cut at the inner bottom: a 44 px panel
        // has 38 px inside, so its second joint stops at 38, not 44.
        const int n = std::max(1, static_cast<int>(std::floor(r.size.y / 22.0f)));
        for (int k = 0; k < n; ++k) {
            const float y = in.top() + 22.0f * static_cast<float>(k);
            line(canvas, {in.left(), y}, {in.right(), y}, c.edge, 2.0f);
            const float x = cx + r.size.x * (k % 2 == 0 ? -0.15f : 0.19f);
            line(canvas, {x, y}, {x, std::min(y + 22.0f, in.bottom())}, c.detail, 2.0f);
        }
    } else if (c.id == "metal") {
        for (float s : {-1.0f, 1.0f}) {
            const float x = cx + s * (r.size.x / 2 - 11);
            line(canvas, {x, in.top() + 8}, {x, in.bottom() - 8}, c.highlight, 3.0f);
            house_rivet(canvas, c, {x, in.top() + 8});
            house_rivet(canvas, c, {x, in.bottom() - 8});
        }
    } else {
        const int seams = std::max(1, static_cast<int>(std::floor(r.size.x / 19.0f)));
        for (int k = 0; k < seams; ++k) {
            // Dividing by seams + 1 spaces the seams evenly and keeps them off both sides. A width
            // of 116 gives 6 seams, 110 / 7 = 15.7 px apart.
            const float x = in.left() + in.size.x * static_cast<float>(k + 1) / static_cast<float>(seams + 1);
            line(canvas, {x, in.top() + 2}, {x, in.bottom() - 2}, c.detail, 2.0f);
        }
        line(canvas, in.position + Vec2{6, 18}, in.position + Vec2{8, 53}, c.highlight, 1.5f);
    }
}

void paint_classic(platform::Canvas& canvas, const Colors& c) {
    wall_panel(canvas, c, {-58, -24, 116, 86});
    // A chevron whose lower edge peaks at (0, -49). The gable drawn later has the same peak and
    // nearly the same slope, so it fills the gap between roof and wall.
    const std::array<Vec2, 6> roof{{{-70, -24}, {0, -62}, {70, -24}, {64, -16}, {0, -49}, {-64, -16}}};
    fill(canvas, roof, c.edge);
    const std::array<Vec2, 3> ridge{{{-65, -25}, {0, -57}, {65, -25}}};
    stroke(canvas, ridge, c.highlight, 4.0f);
    const std::array<Vec2, 3> gable{{{-49, -24}, {0, -49}, {49, -24}}};
    fill(canvas, gable, c.base);
    door(canvas, c, 37, 62);
    bone_sign(canvas, {0, -27});
}

void paint_barrel(platform::Canvas& canvas, const Colors& c) {
    // The feet come first so that the barrel hides their inner top corners. They reach down to 56,
    // the level the door stands on.
    for (float s : {-1.0f, 1.0f}) {
        rect(canvas, 34 * s - 10, 41, 20, 15, c.edge);
        rect(canvas, 34 * s - 7, 47, 14, 6, c.detail);
    }
    // The larger ellipse is drawn first, so 4 px of it stay visible as a rim around the face.
    for (const auto& [radii, color] : {std::pair{Vec2{60, 53}, c.edge}, std::pair{Vec2{56, 49}, c.base}}) {
        std::array<Vec2, 32> ellipse;
        for (int k = 0; k < 32; ++k) {
            const float a = static_cast<float>(k) * 2.0f * PI / 32.0f;
            ellipse[k] = {radii.x * std::cos(a), -3 + radii.y * std::sin(a)};
        }
        fill(canvas, ellipse, color);
    }
    pattern(canvas, c, MaterialPattern::Face::ellipse({0, -3}, {56, 49}));
    const std::array<float, 4> staves{-36, -16, 4, 24};
    for (size_t i = 0; i < staves.size(); ++i) {
        const float y = staves[i];
        const float q = (y + 3) / 48;
        // Half the seam's length at this height, from an ellipse slightly smaller than the face so
        // that the ends stay inside. At y = -36, q is -0.69 and h about 39. The maximum keeps the
        // square root from a negative number.
        const float h = 54.0f * std::sqrt(std::max(0.0f, 1.0f - q * q));
        line(canvas, {-h, y}, {h, y}, c.detail, 2.0f);
        if (c.id == "stone") {
            const float x = i % 2 == 0 ? -18.0f : 19.0f;
            line(canvas, {x, y}, {x, y + 17}, c.edge, 2.0f);
        }
    }
    for (float s : {-1.0f, 1.0f}) {
        // One hoop mirrored by s; the thin bright stroke lies along the middle of the wide dark
        // one.
        const std::array<Vec2, 5> hoop{
            {{28 * s, -47}, {40 * s, -30}, {47 * s, -4}, {44 * s, 23}, {34 * s, 42}}};
        stroke(canvas, hoop, c.edge, 7.0f);
        stroke(canvas, hoop, c.highlight, 2.0f);
        house_rivet(canvas, c, {44 * s, 15});
    }
    if (c.id == "glass") {
        line(canvas, {-21, -38}, {7, -48}, c.highlight, 3.0f);
        line(canvas, {-19, -31}, {18, -44}, c.highlight, 2.0f);
    } else if (c.id == "metal") {
        house_rivet(canvas, c, {-20, -36});
        house_rivet(canvas, c, {20, -36});
    }
    door(canvas, c, 31, 56);
    bone_sign(canvas, {0, -30});
}

void paint_igloo(platform::Canvas& canvas, const Colors& c) {
    // The outer dome peaks at -58 and the inner at -54, which leaves a rim of 4 px at the top and
    // sides and 3 px at the foot.
    fill(canvas, DogHouseVisual::dome_outline(88, 116, 58), c.edge);
    fill(canvas, DogHouseVisual::dome_outline(84, 109, 55), c.base);
    pattern(canvas, c, MaterialPattern::Face::dome(84, 109, 55));
    const std::array<float, 4> courses{-31, -8, 15, 38};
    for (size_t i = 0; i < courses.size(); ++i) {
        const float y = courses[i];
        const float q = (55 - y) / 108;
        // Half the dome's width at this course, a little inside the face: y = -31 gives q = 0.80
        // and h of about 50.
        const float h = 82.0f * std::sqrt(std::max(0.0f, 1.0f - q * q));
        // A course at or above the top has no width, and x / h below would divide by zero.
        if (h <= 0.0f) continue;
        std::array<Vec2, 13> course;
        for (int k = 0; k < 13; ++k) {
            const float x = -h + 2 * h * static_cast<float>(k) / 12.0f;
            const float f = x / h;
            // A parabola that leaves the ends at y and lowers the middle by 5 px, which makes the
            // course look wrapped around the dome.
            course[k] = {x, y + 5 * (1 - f * f)};
        }
        stroke(canvas, course, c.detail, 2.0f);
        for (float s : {-1.0f, 1.0f}) {
            const float j = s * h * (i % 2 == 0 ? 0.58f : 0.34f);
            // The lowest course, at 38, would carry its joint to 59, so it is cut at the dome's
            // foot, 55.
            line(canvas, {j, y + 4}, {j + 5 * s, std::min(y + 21, 55.0f)}, c.detail, 2.0f);
            if (c.id == "metal") house_rivet(canvas, c, {s * 0.8f * h, y + 8});
        }
    }
    if (c.id == "glass") {
        const std::array<Vec2, 3> shine{{{-65, 0}, {-49, -26}, {-27, -42}}};
        stroke(canvas, shine, c.highlight, 4.0f);
        line(canvas, {45, 8}, {62, -4}, c.highlight, 3.0f);
    } else {
        const std::array<Vec2, 3> shine{{{-60, -8}, {-41, -32}, {-17, -47}}};
        stroke(canvas, shine, c.highlight, 2.0f);
    }
    // The porch is painted over the courses, as a dark arch with a lighter one inside it.
    disc(canvas, {0, 16}, 40, c.edge);
    rect(canvas, -40, 16, 80, 42, c.edge);
    disc(canvas, {0, 16}, 36, c.highlight);
    rect(canvas, -36, 16, 72, 38, c.base);
    for (int k = 0; k <= 6; ++k) {
        // Seven dividers 30 degrees apart, from the left over the top to the right, since y points
        // down. They start at radius 30, just under the door's frame of radius 31. This works
        // because the door's arch has the same centre: 33 - 17 = 16.
        const Vec2 dir = Vec2::from_angle(PI + static_cast<float>(k) * PI / 6.0f);
        line(canvas, Vec2{0, 16} + dir * 30.0f, Vec2{0, 16} + dir * 39.0f, c.edge, 2.0f);
    }
    door(canvas, c, 33, 58);
    bone_sign(canvas, {0, -35});
}

void paint_fortress(platform::Canvas& canvas, const Colors& c) {
    // The middle wall goes first so that the towers cover its ends.
    wall_panel(canvas, c, {-78, -46, 156, 124});
    for (float left : {-82.0f, 44.0f}) {
        wall_panel(canvas, c, {left, -64, 38, 142});
        for (int t = 0; t < 3; ++t) {
            // Three battlements 10 px wide at steps of 14 end at 38, flush with the tower's width.
            const float x = left + 14.0f * static_cast<float>(t);
            rect(canvas, x, -78, 10, 19, c.edge);
            rect(canvas, x + 2, -75, 6, 16, c.base);
        }
        // This band hides the lower ends of the battlements and so has to follow them.
        rect(canvas, left, -59, 38, 7, c.edge);
        line(canvas, {left + 3, -56}, {left + 35, -56}, c.highlight, 2.0f);
        rect(canvas, left + 15, -35, 8, 22, c.edge);
        rect(canvas, left + 18, -32, 3, 15, DogHouseVisual::DOOR_COLOR);
    }
    for (int t = 0; t < 4; ++t) {
        // Four battlements of 12 px at steps of 22 run from -39 to 39, centred between the towers.
        const float x = -39.0f + 22.0f * static_cast<float>(t);
        rect(canvas, x, -59, 12, 17, c.edge);
        rect(canvas, x + 2, -56, 8, 12, c.base);
    }
    const std::array<Vec2, 5> crest{{{-18, -35}, {18, -35}, {15, -14}, {0, -3}, {-15, -14}}};
    fill(canvas, crest, c.edge);
    const std::array<Vec2, 5> inner{{{-14, -31}, {14, -31}, {11, -16}, {0, -8}, {-11, -16}}};
    fill(canvas, inner, c.highlight);
    bone_sign(canvas, {0, -23});
    door(canvas, c, 53, 78);
}

}  // namespace

std::string_view DogHouseVisual::drawn_type(std::string_view house_type) {
    // A known type comes back as the caller's own view and lives only as long as that text; the
    // fallback is a literal.
    if (house_type == "barrel" || house_type == "igloo" || house_type == "fortress") return house_type;
    return "classic";
}

std::array<Vec2, 25> DogHouseVisual::dome_outline(float rx, float ry, float floor) {
    std::array<Vec2, 25> points;
    for (int k = 0; k <= 24; ++k) {
        // Steps from the left foot over the top to the right foot. For (88, 116, 58), point 0 is
        // (-88, 58), point 12 is (0, -58) and point 24 is (88, 58). The foot itself gets no
        // points, so the shape relies on being closed by a straight line.
        const double theta = std::numbers::pi - static_cast<double>(k) * std::numbers::pi / 24.0;
        points[k] = {static_cast<float>(rx * std::cos(theta)),
                     static_cast<float>(floor - ry * std::sin(theta))};
    }
    return points;
}

std::vector<Vec2> DogHouseVisual::collision_outline(std::string_view house_type) {
    const std::string_view type = drawn_type(house_type);
    if (type == "barrel") {
        // Follows the barrel's rim, but starts and ends at the feet's outer corners, 34 + 10 = 44,
        // so that it rests on a flat base.
        return {{-44, 56}, {-58, 16}, {-60, -3}, {-52, -30}, {-30, -49}, {0, -56},
                {30, -49}, {52, -30}, {60, -3},  {58, 16},   {44, 56}};
    }
    if (type == "igloo") {
        const auto dome = dome_outline(88, 116, 58);
        return {dome.begin(), dome.end()};
    }
    // A plain box around the towers; the gaps between battlements count as solid.
    if (type == "fortress") return {{-82, 78}, {-82, -78}, {82, -78}, {82, 78}};
    // The classic box takes in the empty corners beside the sloping roof.
    return {{-70, 62}, {-70, -62}, {70, -62}, {70, 62}};
}

void DogHouseVisual::paint(platform::Canvas& canvas, std::string_view material_id, float damage,
                           std::string_view house_type, bool patterns) {
    const BlockMaterialDefinition& material = BlockMaterials::get_definition(material_id);
    const Colors c{material.id,           material.base_color,      material.edge_color,
                   material.detail_color, material.highlight_color, patterns ? &material : nullptr};
    const std::string_view type = drawn_type(house_type);
    if (type == "barrel") {
        paint_barrel(canvas, c);
    } else if (type == "igloo") {
        paint_igloo(canvas, c);
    } else if (type == "fortress") {
        paint_fortress(canvas, c);
    } else {
        paint_classic(canvas, c);
    }

    if (!(damage > 0.0f)) return;
    // The cracks follow the type record, so a type the catalog does not know takes the "classic" record.
    const Vec2 size = DogHouseTypes::get_definition(house_type).size;
    const float half_width = size.x / 2, floor = size.y / 2;
    const Color crack = c.edge.darkened(0.35f);
    // Keeps the side cracks 14 px inside the walls and no farther out than 61. A width of 140
    // gives 56; a width of 164 gives 68, cut to 61.
    const float x = std::min(half_width - 14, 61.0f);
    for (float s : {-1.0f, 1.0f}) {
        // Each side crack runs down and inward to x = 34, stopping short of the door's frame at
        // 31.
        const std::array<Vec2, 4> points{{{s * x, floor - 64},
                                          {s * (x - 10), floor - 48},
                                          {s * (x - 5), floor - 40},
                                          {s * 34, floor - 17}}};
        stroke(canvas, points, crack, 2.6f);
    }
    if (damage < 0.5f) return;
    // The fortress's middle battlements start 19 px below its tower tops, so its crack begins
    // lower: a height of 156 gives -78 + 23 = -55.
    const float top = -size.y / 2 + (type == "fortress" ? 23.0f : 13.0f);
    const std::array<Vec2, 4> points{{{-11, top}, {-3, top + 10}, {-9, top + 16}, {8, top + 26}}};
    stroke(canvas, points, crack, 3.0f);
}

}  // namespace khv::game
