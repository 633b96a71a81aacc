#include "game/visuals/material_pattern.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/block_materials.h"
#include "game/data/dog_house_types.h"
#include "game/visuals/block_visual.h"
#include "game/visuals/dog_house_visual.h"
#include "game/visuals/draw_probe.h"
#include "platform/render/canvas.h"

namespace khv::game {
namespace {

using Kind = MaterialPattern::Kind;
using Face = MaterialPattern::Face;
using platform::Canvas;
using platform::DrawList;
using platform::Rect2;
using platform::Vec2;

// One drawn command as the test reads it.
struct Mark {
    DrawList::Op op;
    std::vector<Vec2> points;
    float width;  // stroke width, or a circle's radius
    bool closed;
    platform::Color color;

    bool operator==(const Mark& o) const {
        return op == o.op && points == o.points && width == o.width && closed == o.closed &&
               testing::same_color(color, o.color);
    }
};

std::vector<Mark> marks_of(const DrawList& list) {
    std::vector<Mark> marks;
    for (const DrawList::Command& c : list.commands)
        marks.push_back({c.op, testing::points_of(list, c), c.width, c.closed, c.color});
    return marks;
}

// What the patterned picture adds to the plain one, which it must hold whole and in order.
std::vector<Mark> added_marks(const DrawList& plain, const DrawList& patterned) {
    const std::vector<Mark> before = marks_of(plain), after = marks_of(patterned);
    std::vector<Mark> added;
    size_t next = 0;
    for (const Mark& m : after) {
        if (next < before.size() && m == before[next])
            ++next;
        else
            added.push_back(m);
    }
    EXPECT_EQ(next, before.size()) << "the plain picture is kept as it was, under the pattern's marks";
    return added;
}

DrawList block(Vec2 size, std::string_view material, float damage, bool patterns) {
    DrawList list;
    Canvas canvas(list);
    BlockVisual::paint(canvas, size, material, damage, patterns);
    return list;
}

DrawList house(std::string_view type, std::string_view material, float damage, bool patterns) {
    DrawList list;
    Canvas canvas(list);
    DogHouseVisual::paint(canvas, material, damage, type, patterns);
    return list;
}

// The pattern that a set of marks shows, read from their shapes alone (never their colours); nothing
// when they fit none.
std::optional<Kind> shape_of(const std::vector<Mark>& marks) {
    if (marks.empty()) return std::nullopt;
    const bool all_lines =
        std::all_of(marks.begin(), marks.end(), [](const Mark& m) { return m.op == DrawList::Op::POLYLINE; });
    const bool all_discs =
        std::all_of(marks.begin(), marks.end(), [](const Mark& m) { return m.op == DrawList::Op::CIRCLE; });
    if (all_lines) {
        // Facets: straight strokes a third of a turn from one another, in two directions.
        const bool straight_lattice = std::all_of(marks.begin(), marks.end(), [](const Mark& m) {
            if (m.points.size() != 2 || m.closed) return false;
            const Vec2 d = m.points[1] - m.points[0];
            return std::fabs(std::fabs(d.x) / d.length() - 0.5f) < 0.01f;
        });
        if (straight_lattice) return Kind::FACETS;
        // Grain: wavy lines of many points, with a closed knot here and there.
        const auto rings = std::count_if(marks.begin(), marks.end(), [](const Mark& m) { return m.closed; });
        const bool wavy = std::all_of(marks.begin(), marks.end(),
                                      [](const Mark& m) { return m.closed || m.points.size() >= 3; });
        if (wavy && 3 * rings < static_cast<long>(marks.size())) return Kind::GRAIN;
        return std::nullopt;
    }
    if (!all_discs) return std::nullopt;
    // Rivets: every rivet the same size, each with a smaller glint on it.
    if (marks.size() % 2 == 0) {
        bool riveted = true;
        for (size_t i = 0; i + 1 < marks.size(); i += 2)
            riveted = riveted && marks[i].width == marks[0].width && marks[i + 1].width < marks[i].width &&
                      marks[i + 1].points[0].distance_to(marks[i].points[0]) < marks[i].width;
        if (riveted) return Kind::RIVETS;
    }
    // Speckles: dots of mixed sizes, scattered.
    float smallest = 1e9f, largest = 0;
    for (const Mark& m : marks) smallest = std::min(smallest, m.width), largest = std::max(largest, m.width);
    if (marks.size() < 3 || largest - smallest > 0.2f) return Kind::SPECKLES;
    return std::nullopt;
}

// How far outside `inside` a mark reaches (0 when it keeps within): every point padded by half the
// stroke or by the disc's radius.
float overreach(const Mark& m, const std::function<float(Vec2)>& depth) {
    const float pad = m.op == DrawList::Op::CIRCLE ? m.width : m.width / 2;
    float worst = 0;
    for (const Vec2& p : m.points) worst = std::max(worst, pad - depth(p));
    return worst;
}

// How deep a point lies inside a convex outline (negative outside).
float depth_in(const std::vector<Vec2>& outline, Vec2 p) {
    float area = 0;
    for (size_t i = 0; i < outline.size(); ++i) area += outline[i].cross(outline[(i + 1) % outline.size()]);
    float depth = 1e9f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const Vec2 edge = b - a;
        const float side = edge.cross(p - a) / edge.length();
        depth = std::min(depth, area > 0 ? side : -side);
    }
    return depth;
}

const Vec2 BLOCK_SIZES[] = {{32, 128}, {124, 34}, {50, 50}, {36, 22}, {200, 40}, {52, 84}};

TEST(MaterialPattern, BlocksShowTheirMaterialsPatternInsideTheFaceOverAnUnchangedPicture) {
    std::vector<std::string> materials(BlockMaterials::IDS.begin(), BlockMaterials::IDS.end());
    materials.push_back("plastic");  // drawn as wood
    for (const std::string& material : materials) {
        const Kind expected = material == "plastic" ? Kind::GRAIN : MaterialPattern::kind_of(material);
        for (const Vec2 size : BLOCK_SIZES) {
            for (const float damage : {0.0f, 0.6f}) {
                SCOPED_TRACE(material + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
                const std::vector<Mark> added =
                    added_marks(block(size, material, damage, false), block(size, material, damage, true));
                EXPECT_EQ(shape_of(added), expected);
                // Inside the face, which is the block shrunk by its 2.5 px frame.
                const auto depth = [&](Vec2 p) {
                    return std::min(size.x / 2 - 2.5f - std::fabs(p.x), size.y / 2 - 2.5f - std::fabs(p.y));
                };
                for (const Mark& m : added) EXPECT_LE(overreach(m, depth), 0.01f);
            }
        }
    }
    // A block too small for any mark draws as it always did.
    const DrawList tiny = block({9, 9}, "stone", 0.0f, true);
    EXPECT_TRUE(testing::same_picture(tiny, block({9, 9}, "stone", 0.0f, false)));
}

TEST(MaterialPattern, HousesShowTheirMaterialsPatternInsideTheirOutlineOverAnUnchangedPicture) {
    for (std::string_view material : BlockMaterials::IDS) {
        for (std::string_view type : DogHouseTypes::IDS) {
            for (const float damage : {0.0f, 0.6f}) {
                SCOPED_TRACE(std::string(material) + " " + std::string(type));
                const std::vector<Mark> added =
                    added_marks(house(type, material, damage, false), house(type, material, damage, true));
                EXPECT_EQ(shape_of(added), MaterialPattern::kind_of(material));
                const std::vector<Vec2> outline = DogHouseVisual::collision_outline(type);
                for (const Mark& m : added)
                    EXPECT_LE(overreach(m, [&](Vec2 p) { return depth_in(outline, p); }), 0.01f);
            }
        }
    }
}

TEST(MaterialPattern, WoodGrainRunsAlongThePlanks) {
    struct Case {
        const char* what;
        std::vector<Mark> grain;
        bool upright;
    };
    const auto block_grain = [](Vec2 size) {
        return added_marks(block(size, "wood", 0, false), block(size, "wood", 0, true));
    };
    const auto house_grain = [](std::string_view type) {
        return added_marks(house(type, "wood", 0, false), house(type, "wood", 0, true));
    };
    const Case cases[] = {
        {"upright post", block_grain({32, 128}), true},    {"square block", block_grain({50, 50}), true},
        {"lying plank", block_grain({124, 34}), false},    {"classic walls", house_grain("classic"), true},
        {"fortress walls", house_grain("fortress"), true}, {"barrel staves", house_grain("barrel"), false},
        {"igloo courses", house_grain("igloo"), false},
    };
    for (const Case& c : cases) {
        int lines = 0;
        for (const Mark& m : c.grain) {
            if (m.closed) continue;
            const Vec2 run = m.points.back() - m.points.front();
            EXPECT_EQ(std::fabs(run.y) > std::fabs(run.x), c.upright) << c.what;
            ++lines;
        }
        EXPECT_GE(lines, 2) << c.what;
    }
}

// The faces the patterns are clipped to: a chord of a line ends on the face's edge (shrunk by the
// margin), inside just short of its ends and outside just past them, for every shape and direction.
TEST(MaterialPattern, FaceChordsEndOnTheShrunkEdge) {
    const Face faces[] = {Face::rect(Rect2{-40, -20, 80, 40}), Face::ellipse({5, -3}, {56, 49}),
                          Face::dome(84, 109, 55)};
    const Vec2 directions[] = {{1, 0}, {0, 1}, {0.5f, 0.8660254f}, {0.5f, -0.8660254f}, {0.6f, 0.8f}};
    for (const Face& face : faces) {
        const Rect2 box = face.bounds();
        for (const Vec2 direction : directions) {
            for (float k = -0.4f; k <= 0.41f; k += 0.2f) {
                const Vec2 start = box.center() + Vec2{-direction.y, direction.x} * (k * box.size.x);
                const auto chord = face.chord(start, direction, MaterialPattern::MARGIN);
                if (!chord) {
                    EXPECT_FALSE(face.contains(start, MaterialPattern::MARGIN));
                    continue;
                }
                for (const float t : {chord->first, chord->second}) {
                    const float out = t == chord->first ? -0.05f : 0.05f;
                    EXPECT_TRUE(face.contains(start + direction * (t - out), MaterialPattern::MARGIN));
                    EXPECT_FALSE(face.contains(start + direction * (t + out), MaterialPattern::MARGIN));
                }
            }
        }
    }
    // A line that passes the face by has no chord; the dome has none below its floor.
    EXPECT_FALSE(Face::rect(Rect2{0, 0, 10, 10}).chord({0, 20}, {1, 0}, 0));
    EXPECT_FALSE(Face::dome(84, 109, 55).chord({0, 60}, {1, 0}, 0));
    EXPECT_TRUE(Face::dome(84, 109, 55).chord({0, 50}, {1, 0}, 0));
}

}  // namespace
}  // namespace khv::game
