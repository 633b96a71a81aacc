/*
 * Strokes the same line or ring twice, the second time while a FourPointPaths object is alive, and
 * requires the two meshes to be identical in positions, colours, texture coordinates and indices.
 * Each base shape is also bent, given a repeated point or spoiled with a value that is not finite,
 * then drawn under each transform with thinning off and on.
 */
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"
#include "support/four_point_paths.h"

namespace khv::platform {
namespace {

#if KHV_TESSELLATOR_AVX2
constexpr float PI = std::numbers::pi_v<float>;

struct Line {
    std::vector<Vec2> points;
    bool closed;
    float width;
    Transform2D xf;
    bool thinning;
};

// Starts from a new mesh and tessellator on each call, so the two strokes being compared share
// nothing but the line passed in.
Mesh stroke(const Line& line) {
    Mesh mesh;
    Tessellator t(mesh);
    t.set_transform(line.xf);
    t.set_thinning(line.thinning);
    t.stroke_polyline(line.points, Color(0.8f, 0.4f, 0.2f, 0.9f), line.width, line.closed);
    return mesh;
}

// Lines and rings of every length around the runs of eight points, joints and segments (and what is
// left over), both ways round, under plain, turned, mirrored and squashed transforms, with a straight
// run, a corner sharp enough for a bevel, a repeated point or one that is not finite anywhere
// along them: the eight-at-a-time paths must make the same mesh, to the bit, as the four-at-a-time
// ones, thinned or not.
TEST(TessellatorStrokeAvx2, StrokesMatchTheFourAtATimePaths) {
    const Transform2D transforms[] = {
        {},
        Transform2D::from_parts({300, 200}, 0.7f, {1.6f, 1.6f}),
        Transform2D::from_parts({300, 200}, -2.1f, {-1.2f, 1.2f}),
        Transform2D::from_parts({640, 360}, 0.1f, {3.0f, 0.35f}),
    };
    // An open line of n points has n - 1 segments and n - 2 inner joints, so each count reaches a
    // multiple of eight at a different length: 8 points, 9 points for 8 segments, 10 points for 8
    // joints. A ring has n of each.
    for (const int n : {4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 25, 26, 40, 41}) {
        for (const bool closed : {false, true}) {
            for (const bool reversed : {false, true}) {
                std::vector<Vec2> base;
                for (int i = 0; i < n; ++i) {
                    // Dividing by n and not n - 1 keeps a ring's last point short of its first, so
                    // the closing segment has a length.
                    const float t = static_cast<float>(i) / static_cast<float>(n);
                    base.push_back(closed ? Vec2{60.0f * std::cos(2 * PI * t), 35.0f * std::sin(2 * PI * t)}
                                          : Vec2{9.0f * i - 100.0f, 14.0f * std::sin(0.7f * i)});
                }
                // On a ring this moves the seam as well as turning the direction, since the old
                // last point now comes first.
                if (reversed) base = std::vector<Vec2>(base.rbegin(), base.rend());
                struct Change {
                    std::string name;
                    std::vector<Vec2> points;
                    // Defaults to true, so only the changes that must give an empty mesh say
                    // otherwise.
                    bool drawn = true;
                };
                std::vector<Change> changes = {{"whole", base}};
                for (const int k : {0, 1, 7, 8, 9, 15, 16, n / 2, n - 2, n - 1}) {
                    if (k >= n) continue;
                    std::vector<Vec2> repeat = base, broken = base, endless = base;
                    // Gives a segment of zero length, which has no direction of its own; the
                    // stroke must still be drawn.
                    repeat.insert(repeat.begin() + k, repeat[k]);
                    broken[k].x = std::numeric_limits<float>::quiet_NaN();
                    // Infinity goes into y and the NaN into x, so both coordinates and both kinds
                    // of value are tried. One such point must empty the whole stroke.
                    endless[k].y = std::numeric_limits<float>::infinity();
                    changes.push_back({"repeat at " + std::to_string(k), repeat});
                    changes.push_back({"not a number at " + std::to_string(k), broken, false});
                    changes.push_back({"infinite at " + std::to_string(k), endless, false});
                }
                for (const int k : {1, 2, 7, 8, 9, n / 2, n - 3, n - 2}) {
                    // The changes below touch points k - 1 to k + 2, so all four must exist; with
                    // n = 4 only k = 1 passes.
                    if (k < 1 || k + 2 >= n) continue;
                    std::vector<Vec2> straight = base, sharp = base;
                    // Three points on one line through k: joints k and k + 1 run straight.
                    straight[k + 1] = straight[k] + (straight[k] - straight[k - 1]);
                    // Builds on the point just moved, so k + 1 must be set first. On the open line
                    // with k = 1 the x values run -100, -91, -82, -73 in equal steps.
                    straight[k + 2] = straight[k + 1] + (straight[k] - straight[k - 1]);
                    // Pushes the point sideways by six times the length of the segment leading to
                    // it. On an otherwise straight, even run the path would turn there by about
                    // 161 degrees.
                    sharp[k] = sharp[k] + (sharp[k] - sharp[k - 1]).orthogonal() * 6.0f;
                    changes.push_back({"straight at " + std::to_string(k), straight});
                    changes.push_back({"sharp at " + std::to_string(k), sharp});
                }
                for (const Change& change : changes) {
                    for (size_t x = 0; x < std::size(transforms); ++x) {
                        for (const bool thinning : {false, true}) {
                            SCOPED_TRACE(std::to_string(n) + (closed ? " ring, " : " line, ") +
                                         (reversed ? "reversed, " : "") + change.name + ", transform " +
                                         std::to_string(x) + (thinning ? ", thinned" : ""));
                            const Line line{change.points, closed, 3.0f, transforms[x], thinning};
                            const Mesh eight = stroke(line);
                            Mesh four;
                            {
                                // The block ends this object's life before the next change is
                                // stroked by the eight-at-a-time paths.
                                test::FourPointPaths off;
                                four = stroke(line);
                            }
                            // Keeps two empty meshes from passing as a match when something should
                            // have been drawn.
                            ASSERT_EQ(eight.vertices.empty(), !change.drawn);
                            ASSERT_EQ(eight.vertices.size(), four.vertices.size());
                            ASSERT_EQ(eight.indices.size(), four.indices.size());
                            for (size_t i = 0; i < eight.indices.size(); ++i) {
                                ASSERT_EQ(eight.indices[i], four.indices[i]) << "index " << i;
                                // Agreement alone would not show this: both meshes could hold the
                                // same index past the last vertex.
                                ASSERT_LT(eight.indices[i], eight.vertices.size()) << "index " << i;
                            }
                            for (size_t i = 0; i < eight.vertices.size(); ++i) {
                                const Vertex &u = eight.vertices[i], &v = four.vertices[i];
                                // Exact for thinned strokes too, with no tolerance as in the
                                // thinned fills.
                                ASSERT_TRUE(u.position == v.position && u.color == v.color && u.uv == v.uv)
                                    << "vertex " << i << ": (" << u.position.x << ", " << u.position.y
                                    << ") against (" << v.position.x << ", " << v.position.y << ")";
                            }
                        }
                    }
                }
            }
        }
    }
}
#endif

}  // namespace
}  // namespace khv::platform
