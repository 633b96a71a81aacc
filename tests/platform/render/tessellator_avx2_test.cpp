/*
 * Builds meshes from generated outlines twice, once plainly and once while a FourPointPaths object
 * is alive, and compares the two vertex by vertex and index by index. One test bends a convex ring
 * in many ways, another draws wavy concave blobs. The third leaves Tessellator out and checks
 * outline_normals_eight against sums worked out one edge at a time. All of it is compiled only
 * where KHV_TESSELLATOR_AVX2 is set.
 */
#include <algorithm>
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

// Everything one fill depends on, kept together so that both runs of a comparison get exactly the
// same input.
struct Drawing {
    std::vector<Vec2> points;
    Transform2D xf;
    bool thinning, antialiased;
};

// Makes a new mesh and tessellator on each call, so no state carries over from the eight-point run
// to the four-point one. The settings go in before fill_polygon, which draws with them.
Mesh fill(const Drawing& d) {
    Mesh mesh;
    Tessellator t(mesh);
    t.set_transform(d.xf);
    t.set_thinning(d.thinning);
    t.set_antialiased(d.antialiased);
    t.fill_polygon(d.points, Color(0.2f, 0.6f, 0.4f));
    return mesh;
}

// Outlines of every length around the runs of eight (and what is left over), both windings, under
// plain, turned, mirrored and squashed transforms, with a dent (a reflex corner), a repeated point or
// a point that is not a number anywhere, the seam included: the eight-point paths must make the
// same mesh as the four-point ones. Unthinned, to the bit; thinned, the points may move by the
// rounding of the area's sum (its terms are added in another order), and nothing else may change.
TEST(TessellatorAvx2, FillsMatchTheFourPointPaths) {
    // The negative x scale in the third entry flips the winding (-1.2 * 0.9 is below zero), so
    // each ring direction is met from both sides. The index into this array is what a failure's
    // trace prints.
    const Transform2D transforms[] = {
        {},
        Transform2D::from_parts({300, 200}, 0.7f, {1.6f, 1.6f}),
        Transform2D::from_parts({300, 200}, -2.1f, {-1.2f, 0.9f}),
        Transform2D::from_parts({640, 360}, 0.1f, {3.0f, 0.35f}),
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 8, 16, 24, 40 and 64 divide into whole runs; 9, 17 and 25 leave one point over, 15, 23 and
    // 31 leave seven, and 101 is twelve runs and five points.
    for (const int n : {8, 9, 15, 16, 17, 23, 24, 25, 31, 40, 64, 101}) {
        for (const bool clockwise : {true, false}) {
            std::vector<Vec2> ring;
            for (int i = 0; i < n; ++i) {
                // Negating the angle reverses the winding but keeps point 0 at (100, 50) in both
                // directions.
                const float a =
                    2 * PI * static_cast<float>(i) / static_cast<float>(n) * (clockwise ? 1.0f : -1.0f);
                ring.push_back(Vec2{40.0f * std::cos(a), 25.0f * std::sin(a)} + Vec2{60, 50});
            }
            struct Change {
                std::string name;
                std::vector<Vec2> points;
                // Whether a mesh should come out at all; false means both paths must leave it
                // empty.
                bool drawn;
            };
            std::vector<Change> changes = {{"whole", ring, true}};
            // Places on both sides of the first run's end, in the middle and on both sides of the
            // seam. Small rings lack some of them: with n = 8, k = 8 is skipped.
            for (const int k : {0, 1, 7, 8, n / 2, n - 2, n - 1}) {
                if (k >= n) continue;
                std::vector<Vec2> dent = ring, repeat = ring, broken = ring;
                // Halfway to the centre is deep enough for a reflex corner even on the coarsest
                // ring: with n = 8 and k = 0 the point goes from x = 100 to 80, while its
                // neighbours sit at about 88.3.
                dent[k] = Vec2{60, 50} + (dent[k] - Vec2{60, 50}) * 0.5f;
                // The copy makes the outline n + 1 points long, so a ring of 8 also becomes one
                // run and a point left over.
                repeat.insert(repeat.begin() + k, repeat[k]);
                // Only y is spoiled and x stays finite, so a check that looked at x alone would
                // miss it.
                broken[k].y = nan;
                changes.push_back({"dent at " + std::to_string(k), dent, true});
                changes.push_back({"repeat at " + std::to_string(k), repeat, true});
                changes.push_back({"not a number at " + std::to_string(k), broken, false});
            }
            for (const Change& change : changes) {
                for (size_t x = 0; x < std::size(transforms); ++x) {
                    for (const bool thinning : {false, true}) {
                        for (const bool aa : {false, true}) {
                            SCOPED_TRACE(std::to_string(n) +
                                         (clockwise ? " clockwise, " : " anticlockwise, ") + change.name +
                                         ", transform " + std::to_string(x) + (thinning ? ", thinned" : "") +
                                         (aa ? ", antialiased" : ""));
                            const Drawing d{change.points, transforms[x], thinning, aa};
                            const Mesh eight = fill(d);
                            Mesh four;
                            {
                                // Lives only for this block, so the four-point setting ends before
                                // the next drawing's eight-point fill.
                                test::FourPointPaths off;
                                four = fill(d);
                            }
                            // Without this, two empty meshes would agree and pass for an outline
                            // that should have been drawn.
                            ASSERT_EQ(eight.vertices.empty(), !change.drawn);
                            // The sizes must be settled first, as the loops below index both
                            // meshes by the length of one. A failed ASSERT leaves the whole test,
                            // so only the first mismatch is reported.
                            ASSERT_EQ(eight.vertices.size(), four.vertices.size());
                            ASSERT_EQ(eight.indices.size(), four.indices.size());
                            for (size_t i = 0; i < eight.indices.size(); ++i)
                                ASSERT_EQ(eight.indices[i], four.indices[i]) << "index " << i;
                            for (size_t i = 0; i < eight.vertices.size(); ++i) {
                                const Vertex &u = eight.vertices[i], &v = four.vertices[i];
                                ASSERT_EQ(u.color, v.color) << "vertex " << i;
                                // The tolerance is on the distance between the two points, not on
                                // x and y apart; colours and indices stay exact even here.
                                if (thinning)
                                    ASSERT_NEAR((u.position - v.position).length(), 0.0f, 5e-4f)
                                        << "vertex " << i;
                                else
                                    ASSERT_TRUE(u.position == v.position)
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

// Wavy outlines with from a few to a hundred reflex corners, so the ones that block an ear sit
// anywhere in the runs of eight: the same triangles as the four-point test finds, to the bit.
TEST(TessellatorAvx2, ConcaveFillsMatchTheFourPointPaths) {
    for (const int n : {24, 48, 97, 150, 301}) {
        for (const int bumps : {3, 7, 13, 40}) {
            for (const bool antialiased : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + " points, " + std::to_string(bumps) + " bumps" +
                             (antialiased ? ", antialiased" : ""));
                std::vector<Vec2> blob;
                for (int i = 0; i < n; ++i) {
                    const float a = 2 * PI * static_cast<float>(i) / static_cast<float>(n);
                    // The radius runs between 33 (sine at 1) and 60 (sine at -1). It never reaches
                    // zero while the angle only grows, so the outline is concave but never crosses
                    // itself.
                    const float r =
                        60.0f * (1 - 0.45f * (0.5f + 0.5f * std::sin(static_cast<float>(bumps) * a)));
                    blob.push_back(Vec2{r * std::cos(a), 0.8f * r * std::sin(a)});
                }
                // Thinning is off, which is why positions can be compared exactly below.
                const Drawing d{blob, Transform2D::from_parts({320, 200}, 0.4f, {1.7f, 1.7f}), false,
                                antialiased};
                const Mesh eight = fill(d);
                Mesh four;
                {
                    test::FourPointPaths off;
                    four = fill(d);
                }
                ASSERT_GT(eight.indices.size(), 0u);
                ASSERT_EQ(eight.indices.size(), four.indices.size());
                for (size_t i = 0; i < eight.indices.size(); ++i)
                    ASSERT_EQ(eight.indices[i], four.indices[i]) << "index " << i;
                ASSERT_EQ(eight.vertices.size(), four.vertices.size());
                for (size_t i = 0; i < eight.vertices.size(); ++i)
                    ASSERT_TRUE(eight.vertices[i].position == four.vertices[i].position) << "vertex " << i;
            }
        }
    }
}

// The normals and sums a thinned fill is widened by, against the same worked out one edge at a time
// in double precision, for outlines of every length around the runs of eight, both windings, with
// dents and sharp corners.
TEST(TessellatorAvx2, OutlineNormalsAndSumsMatchThePlainOnes) {
    // The kernel is called directly here, so a processor without the instructions has to be turned
    // away first.
    if (!tess::HAS_AVX2) GTEST_SKIP() << "this processor has no AVX2";
    for (const int n : {3, 4, 7, 8, 9, 15, 16, 17, 31, 40}) {
        for (const bool clockwise : {true, false}) {
            for (const bool dented : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + (clockwise ? " clockwise" : " anticlockwise") +
                             (dented ? ", dented" : ""));
                std::vector<Vec2> p;
                for (int i = 0; i < n; ++i) {
                    const float a =
                        2 * PI * static_cast<float>(i) / static_cast<float>(n) * (clockwise ? 1.0f : -1.0f);
                    // Pulls in points 1, 4, 7 and so on, leaving sharp corners between them.
                    const float r = dented && i % 3 == 1 ? 0.4f : 1.0f;
                    p.push_back(Vec2{300 + 80 * r * std::cos(a), 200 + 30 * r * std::sin(a)});
                }
                // Repeats the start of the ring after its end, so that edge n - 1 can read its far
                // end at p[n]. The modulo lets a ring shorter than the wrap go round more than
                // once: with n = 3, k = 3 takes p[0] again.
                for (int k = 0; k < tess::WRAP_POINTS; ++k) p.push_back(p[static_cast<size_t>(k % n)]);
                // One buffer holds both halves, x first and y a stride later. A unit normal's
                // parts lie between -1 and 1, so a slot left at -7 fails the checks below.
                std::vector<float> lanes(2 * tess::normal_stride(n), -7.0f);
                float* nx = lanes.data();
                float* ny = nx + tess::normal_stride(n);
                const tess::OutlineSums sums = tess::outline_normals_eight(p.data(), n, nx, ny);
                double area2 = 0, perimeter = 0, corners = 0;
                std::vector<Vec2> normals(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    const Vec2 a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>(i + 1)];
                    // Twice the signed area, so its sign follows the winding. The products are
                    // widened before they are taken, since around (300, 200) they are far larger
                    // than the area left after they cancel.
                    area2 += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
                    perimeter += std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
                    normals[static_cast<size_t>(i)] = tess::unit_normal(a, b, 1.0f);
                }
                // A second pass is needed because corner 0 lies between edge n - 1 and edge 0, and
                // the last normal is known only once the first loop is done.
                for (int i = 0; i < n; ++i) {
                    const Vec2 a = normals[static_cast<size_t>((i + n - 1) % n)],
                               b = normals[static_cast<size_t>(i)];
                    // For unit normals this is the tangent of half the turn: 0 straight on, 1 at a
                    // right angle. The floor of 1e-3 keeps the division finite when the outline
                    // doubles back and 1 + dot nears zero.
                    corners += std::fabs(a.cross(b)) / std::max(1.0 + a.dot(b), 1e-3);
                    // Slot i + 1 holds edge i; slot 0 the closing edge again.
                    EXPECT_NEAR(nx[i + 1], b.x, 1e-6f) << "edge " << i;
                    EXPECT_NEAR(ny[i + 1], b.y, 1e-6f) << "edge " << i;
                }
                // Both slots stand for the closing edge, so they must be equal exactly, not just
                // near.
                EXPECT_EQ(nx[0], nx[n]);
                EXPECT_EQ(ny[0], ny[n]);
                // The area is negative for one of the windings, so the tolerance is taken from its
                // size.
                EXPECT_NEAR(sums.area2, area2, 1e-5 * std::fabs(area2));
                EXPECT_NEAR(sums.perimeter, perimeter, 1e-5 * perimeter);
                EXPECT_NEAR(sums.corners, corners, 1e-4 * corners + 1e-5);
            }
        }
    }
}
#endif

}  // namespace
}  // namespace khv::platform
