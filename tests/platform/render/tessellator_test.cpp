#include "platform/render/tessellator.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/canvas.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/texture.h"

namespace khv::platform {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

float tri_area(const Mesh& m, size_t t) {
    const Vec2 a = m.vertices[m.indices[3 * t]].position, b = m.vertices[m.indices[3 * t + 1]].position,
               c = m.vertices[m.indices[3 * t + 2]].position;
    return 0.5f * (b - a).cross(c - a);
}

float polygon_area(const std::vector<Vec2>& p, const Transform2D& xf) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += xf.xform(p[j]).cross(xf.xform(p[i]));
    return 0.5f * a;
}

uint8_t alpha(const Vertex& v) { return static_cast<uint8_t>(v.color >> 24); }

bool in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Whether p lies in a triangle whose three corners are all fully opaque (the solid part of a shape).
bool covered_solid(const Mesh& m, Vec2 p) {
    for (size_t t = 0; t < m.triangle_count(); ++t) {
        const Vertex& a = m.vertices[m.indices[3 * t]];
        const Vertex& b = m.vertices[m.indices[3 * t + 1]];
        const Vertex& c = m.vertices[m.indices[3 * t + 2]];
        if (alpha(a) == 255 && alpha(b) == 255 && alpha(c) == 255 &&
            in_triangle(p, a.position, b.position, c.position))
            return true;
    }
    return false;
}

float distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float len2 = d.length_squared();
    const float t = len2 > 0 ? std::clamp((p - a).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
    return p.distance_to(a + d * t);
}

float distance_to_polyline(Vec2 p, const std::vector<Vec2>& pts) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        best = std::min(best, distance_to_segment(p, pts[i], pts[i + 1]));
    return best;
}

struct PolygonCase {
    std::string name;
    std::vector<Vec2> points;
};

std::vector<PolygonCase> concave_cases() {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) star.push_back(Vec2::from_angle(PI * i / 5) * (i % 2 ? 12.0f : 30.0f));
    std::vector<Vec2> comb{{-40, 30}, {-40, -30}};
    for (int i = 0; i < 5; ++i) {
        comb.push_back({-40.0f + 16 * i + 8, 10});
        comb.push_back({-40.0f + 16 * (i + 1), -30});
    }
    comb.push_back({40, 30});
    // A hill line with a valley that dips below its neighbours, as scenery outlines do.
    std::vector<Vec2> hills{{0, 100}, {0, 40},  {20, 10},  {35, 60},  {50, 5},
                            {70, 70}, {90, 20}, {110, 50}, {110, 100}};
    // A wavy blob: a score of reflex corners, so the ones that block an ear sit anywhere among them.
    std::vector<Vec2> blob;
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * PI * static_cast<float>(i) / 48;
        blob.push_back(Vec2::from_angle(a) * (30.0f * (1 - 0.4f * (0.5f + 0.5f * std::sin(7 * a)))));
    }
    return {
        {"L", {{0, 0}, {20, 0}, {20, 50}, {60, 50}, {60, 70}, {0, 70}}},
        {"blob", blob},
        {"arrow", {{0, 10}, {40, 10}, {40, 0}, {60, 20}, {40, 40}, {40, 30}, {0, 30}}},
        {"star", star},
        {"comb", comb},
        {"hills", hills},
        {"collinear_run", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {15, 5}, {0, 10}}},
    };
}

std::vector<std::pair<std::string, Transform2D>> transforms() {
    return {
        {"identity", Transform2D{}},
        {"scaled_0.62", Transform2D::from_parts({100, 50}, 0, {0.62f, 0.62f})},
        {"zoomed_2_rotated", Transform2D::from_parts({300, 200}, 0.7f, {2, 2})},
        {"mirrored_x", Transform2D::from_parts({200, 100}, 0, {-1, 1})},
        {"mirrored_both_squashed", Transform2D::from_parts({200, 100}, 0.3f, {-1.5f, -0.5f})},
    };
}

TEST(Tessellator, ConcavePolygonsTriangulateExactlyWithOneWinding) {
    for (const auto& pc : concave_cases()) {
        for (const bool reversed : {false, true}) {
            for (const auto& [xf_name, xf] : transforms()) {
                SCOPED_TRACE(pc.name + (reversed ? " reversed " : " ") + xf_name);
                std::vector<Vec2> pts = pc.points;
                if (reversed) std::reverse(pts.begin(), pts.end());
                Mesh mesh;
                Tessellator t(mesh);
                t.set_antialiased(false);
                t.set_transform(xf);
                t.fill_polygon(pts, Color(1, 0, 0));
                size_t corners = pts.size();
                if (pc.name == "collinear_run") corners -= 2;  // points on a straight run add no triangle
                // n - 2 triangles at most: fewer when clipping leaves a point on a straight run, which
                // is dropped without one.
                ASSERT_LE(mesh.triangle_count(), corners - 2);
                ASSERT_GE(mesh.triangle_count(), corners - 4);
                const float expected = polygon_area(pts, xf);
                float sum = 0;
                for (size_t i = 0; i < mesh.triangle_count(); ++i) {
                    const float a = tri_area(mesh, i);
                    EXPECT_GT(a * expected, 0.0f) << "triangle " << i << " winds the other way";
                    sum += a;
                }
                // Equal areas with one winding: the triangles tile the polygon without overlap.
                EXPECT_NEAR(sum, expected, std::fabs(expected) * 1e-4f);
            }
        }
    }
}

TEST(Tessellator, FillFringeIsHalfAPixelEachWayOnScreenAtAnyScale) {
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const float s : {0.62f, 1.0f, 2.0f, 7.0f}) {
        SCOPED_TRACE(s);
        Mesh mesh;
        Tessellator t(mesh);
        t.set_transform(Transform2D::scaling({s, s}));
        t.fill_polygon(square, Color(0, 0, 1));
        // Two inside triangles and a two-triangle fringe quad per edge.
        ASSERT_EQ(mesh.triangle_count(), 2u + 8u);
        for (const Vertex& v : mesh.vertices) {
            // Distance outside (+) or inside (-) the screen square's edge.
            const float size = 10 * s;
            const float dx = std::max(-v.position.x, v.position.x - size);
            const float dy = std::max(-v.position.y, v.position.y - size);
            const float d = std::max(dx, dy);
            if (alpha(v) == 0)
                EXPECT_NEAR(d, 0.5f, 1e-3f);
            else
                EXPECT_NEAR(d, -0.5f, 1e-3f);
        }
    }
}

TEST(Tessellator, DegeneratePolygonsDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<std::string, std::vector<Vec2>>> cases = {
        {"empty", {}},
        {"two points", {{0, 0}, {10, 10}}},
        {"collinear", {{0, 0}, {5, 5}, {10, 10}, {20, 20}}},
        {"one point repeated", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
        {"a triangle whose corners coincide", {{0, 0}, {10, 0}, {10, 0}, {0, 0}}},
        {"not a number", {{0, 0}, {nan, 5}, {10, 10}}},
    };
    for (const auto& [name, pts] : cases) {
        SCOPED_TRACE(name);
        Mesh mesh;
        Tessellator t(mesh);
        t.fill_polygon(pts, Color(1, 1, 1));
        EXPECT_EQ(mesh.triangle_count(), 0u);
        // A stroke needs two distinct points; a point that is not a number drops the whole line.
        if (name == "empty" || name == "one point repeated" || name == "not a number") {
            t.stroke_polyline(pts, Color(1, 1, 1), 2, true);
            EXPECT_EQ(mesh.triangle_count(), 0u);
        }
    }
}

TEST(Tessellator, SelfIntersectingPolygonFinishes) {
    // A bow tie crosses itself: no clean triangulation exists; the tessellator must still end.
    Mesh mesh;
    Tessellator t(mesh);
    t.set_antialiased(false);
    t.fill_polygon(std::vector<Vec2>{{0, 0}, {40, 40}, {40, 0}, {0, 40}, {20, -10}}, Color(1, 1, 1));
    EXPECT_LE(mesh.triangle_count(), 3u);
}

TEST(Tessellator, SharpJoinsNeitherCrackNorSpike) {
    const float width = 10.0f, half = width / 2;
    // The turn at the corner, from straight on (0) to almost straight back (179).
    for (const float angle_deg : {0.0f, 2.0f, 30.0f, 60.0f, 90.0f, 119.0f, 121.0f, 150.0f, 170.0f, 179.0f}) {
        for (const float scale : {1.0f, 0.62f, 2.0f}) {
            SCOPED_TRACE("angle " + std::to_string(angle_deg) + " scale " + std::to_string(scale));
            const float a = angle_deg * PI / 180.0f;
            // Two 60-unit arms meeting at the origin, the second turned by `angle` from the first.
            const std::vector<Vec2> local{{-60, 0}, {0, 0}, Vec2::from_angle(PI - a) * -60.0f};
            const Transform2D xf = Transform2D::from_parts({400, 300}, 0.4f, {scale, scale});
            Mesh mesh;
            Tessellator t(mesh);
            t.set_transform(xf);
            t.stroke_polyline(local, Color(0, 0, 0), width, false);
            ASSERT_GT(mesh.triangle_count(), 0u);
            std::vector<Vec2> screen;
            for (Vec2 p : local) screen.push_back(xf.xform(p));
            const float h = half * scale;
            // No spikes: nothing reaches further from the line than the mitre limit allows.
            for (const Vertex& v : mesh.vertices)
                EXPECT_LE(distance_to_polyline(v.position, screen), h * Tessellator::MITER_LIMIT + 1.01f);
            // No cracks: every point well inside the stroke is solidly covered: points beside either arm
            // (their foot on the arm), and points of the corner's bevel wedge between the arms' edges.
            const Vec2 corner = screen[1];
            const Vec2 n0 = (screen[1] - screen[0]).normalized().orthogonal();
            const Vec2 n1 = (screen[2] - screen[1]).normalized().orthogonal();
            const float r = h - 0.75f;
            auto beside_arm = [&](Vec2 p) {
                for (int k = 0; k < 2; ++k) {
                    const Vec2 a = screen[k], d = screen[k + 1] - a;
                    const float t = (p - a).dot(d) / d.length_squared();
                    if (t > 0.0f && t < 1.0f && std::fabs((p - a).cross(d)) / d.length() < r) return true;
                }
                return false;
            };
            auto in_wedge = [&](Vec2 p) {
                return in_triangle(p, corner, corner + n0 * r, corner + n1 * r) ||
                       in_triangle(p, corner, corner - n0 * r, corner - n1 * r);
            };
            int inside = 0;
            // Joins go wrong near the corner: look there closely.
            const float box = 4 * h + 4;
            for (float y = -box; y <= box; y += 0.5f) {
                for (float x = -box; x <= box; x += 0.5f) {
                    const Vec2 p = Vec2{400, 300} + Vec2{x, y};
                    if (p.distance_to(screen.front()) < h + 1 || p.distance_to(screen.back()) < h + 1)
                        continue;
                    if (beside_arm(p) || in_wedge(p)) {
                        ++inside;
                        ASSERT_TRUE(covered_solid(mesh, p)) << "crack at " << x << ", " << y;
                    }
                }
            }
            EXPECT_GT(inside, 0);
        }
    }
}

TEST(Tessellator, ZeroLengthSegmentsAreSkipped) {
    auto build = [](const std::vector<Vec2>& pts) {
        Mesh mesh;
        Tessellator t(mesh);
        t.stroke_polyline(pts, Color(0, 0, 0), 3, false);
        return mesh;
    };
    const Mesh plain = build({{0, 0}, {30, 0}, {30, 30}});
    const Mesh repeated = build({{0, 0}, {0, 0}, {30, 0}, {30, 0}, {30, 30}, {30, 30}});
    EXPECT_EQ(repeated.triangle_count(), plain.triangle_count());
    ASSERT_EQ(repeated.vertices.size(), plain.vertices.size());
    for (size_t i = 0; i < plain.vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(repeated.vertices[i].position.x, plain.vertices[i].position.x);
        EXPECT_FLOAT_EQ(repeated.vertices[i].position.y, plain.vertices[i].position.y);
    }
    for (const Vertex& v : repeated.vertices)
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    EXPECT_EQ(build({{5, 5}, {5, 5}}).triangle_count(), 0u);
}

TEST(Tessellator, DentsAndRepeatsAreFoundAnywhereAlongLongOutlines) {
    // Outlines long enough to be taken several points at a time: a dent (a reflex corner) or a
    // repeated point at any place, including the last few points and the seam, must still be seen.
    for (int n = 8; n <= 13; ++n) {
        for (int k = 0; k < n; ++k) {
            std::vector<Vec2> ring;
            for (int i = 0; i < n; ++i) ring.push_back(Vec2::from_angle(2 * PI * i / n) * 30.0f);
            for (const bool repeat : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + " points, " + (repeat ? "repeat" : "dent") + " at " +
                             std::to_string(k));
                std::vector<Vec2> pts = ring;
                if (repeat)
                    pts.insert(pts.begin() + k, pts[k]);
                else
                    pts[k] = pts[k] * 0.25f;
                const Transform2D xf = Transform2D::from_parts({200, 150}, 0.4f, {1.5f, 1.5f});
                Mesh mesh;
                Tessellator t(mesh);
                t.set_antialiased(false);
                t.set_transform(xf);
                t.fill_polygon(pts, Color(1, 0, 0));
                ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(n));
                const float expected = polygon_area(repeat ? ring : pts, xf);
                float sum = 0;
                for (size_t i = 0; i < mesh.triangle_count(); ++i) {
                    const float a = tri_area(mesh, i);
                    EXPECT_GE(a * expected, 0.0f) << "triangle " << i << " winds the other way";
                    sum += a;
                }
                EXPECT_NEAR(sum, expected, std::fabs(expected) * 1e-4f);

                // With fringes: one inner and one outer vertex per distinct point, all finite, and
                // the outer ring half a pixel outside the inner one along each edge's normal.
                Mesh aa;
                Tessellator ta(aa);
                ta.set_transform(xf);
                ta.fill_polygon(pts, Color(1, 0, 0));
                ASSERT_EQ(aa.vertices.size(), 2u * n);
                for (int i = 0; i < n; ++i) {
                    const Vertex& in = aa.vertices[2 * i];
                    const Vertex& out = aa.vertices[2 * i + 1];
                    ASSERT_TRUE(std::isfinite(in.position.x) && std::isfinite(in.position.y));
                    EXPECT_EQ(alpha(in), 255);
                    EXPECT_EQ(alpha(out), 0);
                    const Vec2 next = aa.vertices[2 * ((i + 1) % n) + 1].position;
                    const Vec2 edge = (next - out.position).normalized();
                    // The inner point sits one pixel inside the outer edge through it.
                    EXPECT_NEAR(std::fabs(edge.cross(in.position - out.position)), 1.0f, 2e-3f);
                }
            }
        }
    }
}

TEST(Tessellator, LongStrokesMergeRepeatsAnywhere) {
    for (int n = 4; n <= 9; ++n) {
        std::vector<Vec2> zigzag;
        for (int i = 0; i < n; ++i) zigzag.push_back({12.0f * i, i % 2 ? 6.0f : 0.0f});
        auto build = [](const std::vector<Vec2>& pts, bool closed) {
            Mesh mesh;
            Tessellator t(mesh);
            t.set_transform(Transform2D::from_parts({50, 50}, 0.2f, {1, 1}));
            t.stroke_polyline(pts, Color(0, 0, 0), 2.5f, closed);
            return mesh;
        };
        for (const bool closed : {false, true}) {
            const Mesh plain = build(zigzag, closed);
            for (int k = 0; k < n; ++k) {
                SCOPED_TRACE(std::to_string(n) + " points, repeat at " + std::to_string(k) +
                             (closed ? " closed" : ""));
                std::vector<Vec2> pts = zigzag;
                pts.insert(pts.begin() + k, pts[k]);
                const Mesh repeated = build(pts, closed);
                ASSERT_EQ(repeated.vertices.size(), plain.vertices.size());
                ASSERT_EQ(repeated.indices.size(), plain.indices.size());
                for (size_t i = 0; i < plain.vertices.size(); ++i)
                    ASSERT_NEAR((repeated.vertices[i].position - plain.vertices[i].position).length(), 0.0f,
                                1e-4f);
            }
        }
        // A point that is not finite anywhere drops the whole line.
        for (const float bad :
             {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
            for (int k = 0; k < n; ++k) {
                std::vector<Vec2> pts = zigzag;
                pts[k].y = bad;
                EXPECT_EQ(build(pts, false).vertices.size(), 0u) << n << " points, " << bad << " at " << k;
            }
        }
    }
}

// The mesh drawn on white into a 128 x 128 picture, on one thread.
std::vector<uint32_t> render(const Mesh& mesh) {
    SoftwareRasterizer r(128, 128);
    r.set_threads(1);
    r.render(mesh, 0xFFFFFFFFu);
    return std::vector<uint32_t>(r.pixels(), r.pixels() + 128 * 128);
}

// A thinned fill against the same fill drawn whole: every kept point lies within the thinning
// tolerance of the whole outline, and every point left out within it of the kept one (both closed).
::testing::AssertionResult outlines_agree(const Mesh& thinned, const Mesh& whole) {
    std::vector<Vec2> kept, all;
    for (const Vertex& v : thinned.vertices) kept.push_back(v.position);
    for (const Vertex& v : whole.vertices) all.push_back(v.position);
    if (kept.empty() || all.empty()) return ::testing::AssertionFailure() << "an outline is empty";
    kept.push_back(kept.front());
    all.push_back(all.front());
    const float slack = Tessellator::THIN_TOLERANCE + 0.02f;
    for (const Vec2& p : kept)
        if (const float d = distance_to_polyline(p, all); d > slack)
            return ::testing::AssertionFailure()
                   << "kept point (" << p.x << ", " << p.y << ") is " << d << " px off";
    for (const Vec2& p : all)
        if (const float d = distance_to_polyline(p, kept); d > slack)
            return ::testing::AssertionFailure()
                   << "point (" << p.x << ", " << p.y << ") left " << d << " px off";
    return ::testing::AssertionSuccess();
}

std::vector<Vec2> ellipse(Vec2 centre, Vec2 radii, int n) {
    std::vector<Vec2> p;
    for (int k = 0; k < n; ++k) p.push_back(centre + Vec2::from_angle(2 * PI * k / n) * radii);
    return p;
}

TEST(Tessellator, ThinningLeavesOutOnlyPointsThatAddNothing) {
    // Without fringes the vertices are the kept points themselves.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Corners with three points along each edge but the closing one, clockwise on screen; each
    // edge's points pushed out by `d` px in the middle and 3/4 d beside it, keeping it convex.
    auto bulged = [](float d) {
        std::vector<Vec2> p;
        const Vec2 corners[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
        const float push[5] = {0, 0.75f, 1, 0.75f, 0};
        for (int e = 0; e < 4; ++e) {
            p.push_back(corners[e]);
            if (e == 3) break;
            const Vec2 along = corners[e + 1] - corners[e];
            const Vec2 out = Vec2{along.y, -along.x}.normalized();
            for (int k = 1; k < 4; ++k) p.push_back(corners[e] + along * (k / 4.0f) + out * (d * push[k]));
        }
        return p;
    };
    const std::vector<Vec2> square = bulged(0);
    struct Case {
        std::string name;
        std::vector<Vec2> points;
        Transform2D xf;
        size_t kept;  // vertices left, with thinning
    };
    const Transform2D mirrored = Transform2D::from_parts({100, 100}, 0.3f, {-1, 1});
    const std::vector<Case> cases = {
        {"points on the edges", square, {}, 4},
        {"points a tenth of a pixel off the edges", bulged(0.1f), {}, 4},
        {"points two pixels off the edges", bulged(2), {}, 13},
        {"mirrored, points a tenth off", bulged(0.1f), mirrored, 4},
        {"reversed",
         {square.rbegin(), square.rend()},
         Transform2D::from_parts({50, 50}, 1.0f, {1.5f, 1.5f}),
         4},
        {"a large circle", ellipse({200, 200}, {150, 150}, 64), {}, 64},
        {"a dense large circle", ellipse({200, 200}, {150, 150}, 2000), {}, 0},
        {"a small disc, a pixel and a half across", ellipse({20, 20}, {1.6f, 1.6f}, 40), {}, 0},
        {"a disc too small to thin", ellipse({20, 20}, {0.6f, 0.6f}, 16), {}, 16},
        {"a sliver too narrow to thin", ellipse({20, 20}, {30, 0.4f}, 40), {}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh, whole;
        Tessellator t(mesh), keep_all(whole);
        for (Tessellator* tess : {&t, &keep_all}) {
            tess->set_antialiased(false);
            tess->set_transform(c.xf);
        }
        keep_all.set_thinning(false);
        t.fill_polygon(c.points, Color(1, 0, 0));
        keep_all.fill_polygon(c.points, Color(1, 0, 0));
        const size_t n = mesh.vertices.size();
        if (c.kept > 0)
            EXPECT_EQ(n, c.kept);
        else
            EXPECT_LT(n, c.points.size() / 2);
        EXPECT_GE(n, 4u);
        // The same area (thinned outlines are widened back to it) with every triangle wound like
        // the polygon on screen.
        const float expected = polygon_area(c.points, c.xf);
        float sum = 0;
        for (size_t i = 0; i < mesh.triangle_count(); ++i) {
            EXPECT_GT(tri_area(mesh, i) * expected, 0.0f) << "triangle " << i << " winds the other way";
            sum += tri_area(mesh, i);
        }
        EXPECT_NEAR(sum, expected, std::fabs(expected) * 2e-3f);
        EXPECT_TRUE(outlines_agree(mesh, whole));
        if (c.kept == c.points.size()) {
            ASSERT_EQ(whole.vertices.size(), n);
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(mesh.vertices[i].position, whole.vertices[i].position);
        }
    }

    // Lines: a straight run of points is its two ends; a line with real corners keeps them.
    auto stroke = [](const std::vector<Vec2>& pts, bool closed, bool thinning) {
        Mesh mesh;
        Tessellator t(mesh);
        t.set_thinning(thinning);
        t.set_transform(Transform2D::from_parts({20, 30}, 0.25f, {1, 1}));
        t.stroke_polyline(pts, Color(0, 0, 0), 2.5f, closed);
        return mesh;
    };
    std::vector<Vec2> run, wiggle;
    for (int i = 0; i <= 20; ++i) {
        run.push_back({5.0f * i, 0.05f * static_cast<float>(i % 2)});
        wiggle.push_back({5.0f * i, 0.8f * static_cast<float>(i % 2)});
    }
    const Mesh two = stroke({run.front(), run.back()}, false, true), thinned = stroke(run, false, true);
    ASSERT_EQ(thinned.vertices.size(), two.vertices.size());
    for (size_t i = 0; i < two.vertices.size(); ++i)
        EXPECT_NEAR((thinned.vertices[i].position - two.vertices[i].position).length(), 0.0f, 1e-3f);
    EXPECT_EQ(stroke(wiggle, false, true).vertices.size(), stroke(wiggle, false, false).vertices.size());
    // A line or a fill with a point that is not a number is still refused as a whole.
    for (std::vector<Vec2> bad : {run, square}) {
        bad[bad.size() / 2 + 1].x = nan;
        EXPECT_EQ(stroke(bad, true, true).vertices.size(), 0u);
        Mesh mesh;
        Tessellator(mesh).fill_polygon(bad, Color(1, 0, 0));
        EXPECT_EQ(mesh.vertices.size(), 0u);
    }
}

TEST(Tessellator, ThinnedShapesLookTheSameToAFractionOfAPixel) {
    // Each shape drawn black on white with and without thinning: no pixel may differ by more than
    // a quarter-pixel shift of a black edge would make it, and the ink stays the same.
    struct Case {
        std::string name;
        std::function<void(Tessellator&)> draw;
        bool fewer;  // whether thinning must leave out triangles here
    };
    const Color ink(0, 0, 0);
    const std::vector<Vec2> belly = ellipse({0, 0}, {19, 7.5f}, 40),
                            body = ellipse({0, 0}, {24.5f, 23.5f}, 40);
    std::vector<Vec2> tail, arc;
    for (int i = 0; i <= 12; ++i) {
        const float u = static_cast<float>(i) / 12.0f;
        tail.push_back(
            {-18.0f - 14.0f * std::sin(0.75f * PI * u), 15.0f - 19.0f * u + 4.0f * std::sin(PI * u)});
    }
    for (int i = 0; i <= 48; ++i) arc.push_back(Vec2::from_angle(PI * i / 48) * 40.0f);
    const Transform2D big = Transform2D::from_parts({64, 64}, 0.2f, {1.3f, 1.3f});
    const Transform2D squashed = Transform2D::from_parts({64, 64}, 0.03f, {1.03f, 0.97f});
    const Transform2D small = Transform2D::from_parts({64, 64}, -0.4f, {0.45f, 0.45f});
    const std::vector<Case> cases = {
        {"a wide ellipse, enlarged",
         [&](Tessellator& t) {
             t.set_transform(big);
             t.fill_polygon(belly, ink);
         },
         true},
        {"a wide ellipse, squashed",
         [&](Tessellator& t) {
             t.set_transform(squashed);
             t.fill_polygon(belly, ink);
         },
         true},
        {"a round body and its outline, small",
         [&](Tessellator& t) {
             t.set_transform(small);
             t.fill_polygon(body, Color(0.5f, 0.5f, 0.5f));
             t.stroke_polyline(body, ink, 1.3f, true);
         },
         true},
        {"a thick tail",
         [&](Tessellator& t) {
             t.set_transform(squashed);
             t.stroke_polyline(tail, ink, 6.7f, false);
         },
         false},
        {"a thick half ring",
         [&](Tessellator& t) {
             t.set_transform(Transform2D::from_parts({64, 20}, 0, {1, 1}));
             t.stroke_polyline(arc, ink, 12.0f, false);
         },
         true},
        {"a thin half ring",
         [&](Tessellator& t) {
             t.set_transform(Transform2D::from_parts({64, 20}, 0, {1, 1}));
             t.stroke_polyline(arc, ink, 0.7f, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh thin_mesh, whole_mesh;
        Tessellator thin(thin_mesh), whole(whole_mesh);
        whole.set_thinning(false);
        c.draw(thin);
        c.draw(whole);
        thin_mesh.close_batch();
        whole_mesh.close_batch();
        if (c.fewer) {
            EXPECT_LT(thin_mesh.triangle_count(), whole_mesh.triangle_count());
        }
        const std::vector<uint32_t> a = render(thin_mesh), b = render(whole_mesh);
        int worst = 0;
        double ink_a = 0, ink_b = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const int va = static_cast<int>(a[i] & 0xFF), vb = static_cast<int>(b[i] & 0xFF);
            worst = std::max(worst, std::abs(va - vb));
            ink_a += 255 - va;
            ink_b += 255 - vb;
        }
        EXPECT_GT(ink_b, 255.0 * 20);  // the shape is there at all
        EXPECT_LE(worst, 64);
        EXPECT_NEAR(ink_a, ink_b, 0.01 * ink_b);
    }
}

TEST(Tessellator, AFillUnderItsOwnOpaqueOutlineNeedsNoFringe) {
    // A black disc outlined in red on white, replayed from a picture, against the same two shapes
    // tessellated one by one (which always gives the fill its fringe).
    const std::vector<Vec2> disc = ellipse({0, 0}, {20, 18}, 40);
    std::vector<Vec2> moved = disc;
    moved[7].x += 0.5f;
    struct Case {
        std::string name;
        float scale;
        Color outline;
        const std::vector<Vec2>* outlined;  // the points the outline follows
        bool bare;                          // whether the fill goes without its fringe
    };
    const std::vector<Case> cases = {
        {"a pixel and more wide", 1.0f, Color(1, 0, 0), &disc, true},
        {"enlarged", 2.5f, Color(1, 0, 0), &disc, true},
        {"thinner than a pixel on screen", 0.6f, Color(1, 0, 0), &disc, false},
        {"a see-through outline", 1.0f, Color(1, 0, 0, 0.5f), &disc, false},
        {"an outline of other points", 1.0f, Color(1, 0, 0), &moved, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Transform2D xf = Transform2D::from_parts({64, 64}, 0.3f, {c.scale, c.scale * 0.97f});
        DrawList list;
        Canvas canvas(list);
        canvas.draw_colored_polygon(disc, Color(0, 0, 0));
        canvas.draw_polyline(*c.outlined, c.outline, 1.3f, true);
        Mesh replayed, separate;
        Tessellator a(replayed), b(separate);
        a.set_transform(xf);
        a.draw_list(list);
        b.set_transform(xf);
        b.fill_polygon(disc, Color(0, 0, 0));
        b.stroke_polyline(*c.outlined, c.outline, 1.3f, true);
        replayed.close_batch();
        separate.close_batch();
        if (!c.bare) {
            EXPECT_EQ(replayed.triangle_count(), separate.triangle_count());
            continue;
        }
        // The fringe's two triangles per point are gone, and no channel moves by more than a
        // sixteenth of the fill's contrast with the paper.
        EXPECT_LE(replayed.triangle_count() + 60, separate.triangle_count());
        const std::vector<uint32_t> pa = render(replayed), pb = render(separate);
        int worst = 0;
        for (size_t i = 0; i < pa.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((pa[i] >> shift) & 0xFF) -
                                                 static_cast<int>((pb[i] >> shift) & 0xFF)));
        EXPECT_LE(worst, 16);
    }
}

// Signed distance from p to a rectangle with one corner radius for all four corners (negative inside).
float rounded_rect_distance(Vec2 p, const Rect2& r, float radius) {
    const Vec2 half = r.size * 0.5f, centre = r.position + half;
    const Vec2 q{std::fabs(p.x - centre.x) - (half.x - radius),
                 std::fabs(p.y - centre.y) - (half.y - radius)};
    const Vec2 out{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return out.length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

TEST(Tessellator, PillsAndRoundsKeepEveryPixelOfTheirShape) {
    // Boxes whose corners meet in the middle of a side (pills, discs, radii past half) were the ones to
    // lose a wedge, a cap or a line through the middle: every pixel a pixel inside must be solid, every
    // pixel a pixel outside untouched, and a border keeps the centre's colour off the ring.
    struct Case {
        std::string name;
        Rect2 rect;
        float radius;
        float border;
        float scale;
    };
    const std::vector<Case> cases = {
        {"a wide pill", {{10.3f, 20.6f}, {90, 22}}, 11, 0, 1},
        {"a tall pill", {{30.5f, 8.2f}, {18, 100}}, 9, 0, 1},
        {"a small switch track", {{20.25f, 40.7f}, {44, 24}}, 12, 0, 1},
        {"a slider's thin fill", {{8.4f, 60.1f}, {70, 8}}, 4, 0, 1},
        {"a disc", {{20.6f, 20.3f}, {60, 60}}, 30, 0, 1},
        {"a radius past half the height", {{12, 30.5f}, {80, 20}}, 40, 0, 1},
        {"a pill at twice the size", {{5.2f, 10.4f}, {50, 22}}, 11, 0, 2},
        {"a bordered pill", {{10.5f, 30.3f}, {100, 40}}, 20, 3, 1},
        {"a bordered switch", {{40.3f, 50.6f}, {48, 26}}, 13, 2, 1},
    };
    const uint32_t white = 0xFFFFFFFFu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyleBox box;
        box.bg_color = Color(0, 0, 1);
        box.set_corner_radius_all(c.radius);
        if (c.border > 0) {
            box.set_border_width_all(c.border);
            box.border_color = Color(1, 0, 0);
        }
        Mesh mesh;
        Tessellator t(mesh);
        t.set_transform(Transform2D::from_parts({0, 0}, 0, {c.scale, c.scale}));
        t.style_box(box, c.rect);
        mesh.close_batch();
        const std::vector<uint32_t> pixels = render(mesh);
        const Rect2 screen{c.rect.position * c.scale, c.rect.size * c.scale};
        const float radius = std::min({c.radius, c.rect.size.x * 0.5f, c.rect.size.y * 0.5f}) * c.scale;
        const float border = c.border * c.scale;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const float d = rounded_rect_distance({x + 0.5f, y + 0.5f}, screen, radius);
                const uint32_t px = pixels[static_cast<size_t>(y) * 128 + static_cast<size_t>(x)];
                const uint32_t rgb = px & 0xFFFFFFu;
                bool ok = true;
                if (d > 1.0f)
                    ok = px == white;
                else if (d < -1.0f && (border == 0 || d < -border - 1.0f))
                    ok = rgb == 0xFF0000u;  // blue (ABGR)
                else if (d < -1.0f && d > -border + 1.0f)
                    ok = rgb == 0x0000FFu;  // red
                if (!ok && wrong++ == 0) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "pixel (%d, %d) at %.2f px from the edge is %08X", x, y, d,
                                  px);
                    first = buf;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << first;
    }
}

TEST(Tessellator, ThinningHoldsOnRandomOutlinesAndLines) {
    // Convex outlines of random sizes, point counts, squashes and turns (some mirrored), and random
    // wavy lines: the thinned fill keeps its winding and area and stays within the tolerance of the
    // whole outline both ways; the thinned line looks the same to a quarter of a pixel.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int n = 4 + static_cast<int>(unit(rng) * 120);
        const float r = 0.5f + 60 * unit(rng) * unit(rng);
        const Vec2 radii{r, r * (0.05f + 0.95f * unit(rng))};
        std::vector<Vec2> outline = ellipse({0, 0}, radii, n);
        if (unit(rng) < 0.5f) std::reverse(outline.begin(), outline.end());
        const Vec2 scale{(unit(rng) < 0.3f ? -1.0f : 1.0f) * (0.3f + 2 * unit(rng)), 0.3f + 2 * unit(rng)};
        const Transform2D xf = Transform2D::from_parts({64, 64}, 6.3f * unit(rng), scale);
        Mesh mesh, whole;
        Tessellator t(mesh), keep_all(whole);
        for (Tessellator* tess : {&t, &keep_all}) {
            tess->set_antialiased(false);
            tess->set_transform(xf);
        }
        keep_all.set_thinning(false);
        t.fill_polygon(outline, Color(1, 0, 0));
        keep_all.fill_polygon(outline, Color(1, 0, 0));
        ASSERT_LE(mesh.vertices.size(), whole.vertices.size());
        if (whole.vertices.empty()) continue;
        ASSERT_GE(mesh.vertices.size(), std::min<size_t>(4, whole.vertices.size()));
        const float expected = polygon_area(outline, xf);
        float sum = 0;
        for (size_t i = 0; i < mesh.triangle_count(); ++i) {
            ASSERT_GT(tri_area(mesh, i) * expected, 0.0f) << "triangle " << i << " winds the other way";
            sum += tri_area(mesh, i);
        }
        // Long thin shapes may keep up to a few thousandths less: their corners may move out only
        // as far as the tolerance.
        EXPECT_NEAR(sum, expected, std::fabs(expected) * 2e-2f + 5e-2f);
        ASSERT_TRUE(outlines_agree(mesh, whole));
    }
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("line " + std::to_string(round));
        // Open waves, or closed rings (whose joints all turn gently).
        const int n = 3 + static_cast<int>(unit(rng) * 60);
        const float length = 20 + 80 * unit(rng), wave = 30 * unit(rng) * unit(rng), turns = 4 * unit(rng);
        const bool closed = unit(rng) < 0.3f;
        std::vector<Vec2> line;
        for (int i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n - 1);
            line.push_back({length * (u - 0.5f), wave * std::sin(turns * PI * u)});
        }
        if (closed) line = ellipse({0, 0}, {0.5f * length, 0.5f * length * (0.2f + 0.8f * unit(rng))}, n + 3);
        const float width = 0.5f + 10 * unit(rng) * unit(rng);
        const Transform2D xf =
            Transform2D::from_parts({64, 64}, 6.3f * unit(rng), {1, 0.6f + 0.8f * unit(rng)});
        Mesh thin_mesh, whole_mesh;
        Tessellator thin(thin_mesh), whole(whole_mesh);
        whole.set_thinning(false);
        for (Tessellator* tess : {&thin, &whole}) {
            tess->set_transform(xf);
            tess->stroke_polyline(line, Color(0, 0, 0), width, closed);
        }
        thin_mesh.close_batch();
        whole_mesh.close_batch();
        ASSERT_LE(thin_mesh.triangle_count(), whole_mesh.triangle_count());
        const std::vector<uint32_t> a = render(thin_mesh), b = render(whole_mesh);
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max(worst, std::abs(static_cast<int>(a[i] & 0xFF) - static_cast<int>(b[i] & 0xFF)));
        EXPECT_LE(worst, 64) << n << " pts, len " << length << " wave " << wave << " turns " << turns
                             << " width " << width << " closed " << closed << " tris "
                             << thin_mesh.triangle_count() << " of " << whole_mesh.triangle_count();
    }
}

// How many points of a closed outline (in screen pixels) are left when each chord runs from the last point
// kept as far as every point it passes stays within the tolerance of it.
size_t kept_one_end_at_a_time(const std::vector<Vec2>& outline) {
    std::vector<Vec2> ring = outline;
    ring.push_back(outline.front());
    const int last = static_cast<int>(outline.size());
    auto fits = [&](int a, int j) {
        for (int k = a + 1; k < j; ++k)
            if (distance_to_segment(ring[k], ring[a], ring[j]) > Tessellator::THIN_TOLERANCE) return false;
        return true;
    };
    size_t kept = 1;
    for (int a = 0, j = 2; j <= last;) {
        if (fits(a, j)) {
            ++j;
            continue;
        }
        a = j - 1;
        ++kept;
        j = a + 2;
    }
    return kept;
}

TEST(Tessellator, ThinningLeavesChordsAsLongAsTheyFit) {
    // Circles and ellipses of many sizes and densities, thinned: never many more points left than a
    // walk that tries every chord one end at a time (a chord taken short costs a point).
    for (const float r : {3.0f, 5.0f, 8.0f, 12.0f, 17.0f, 25.0f, 40.0f, 90.0f}) {
        for (const float squash : {1.0f, 0.6f, 0.35f}) {
            for (const int n : {40, 64, 200}) {
                SCOPED_TRACE(std::to_string(r) + " px, squashed to " + std::to_string(squash) + ", " +
                             std::to_string(n) + " points");
                const std::vector<Vec2> outline = ellipse({128, 128}, {r, r * squash}, n);
                Mesh mesh;
                Tessellator t(mesh);
                t.set_antialiased(false);
                t.fill_polygon(outline, Color(0, 0, 0));
                const size_t best = kept_one_end_at_a_time(outline);
                EXPECT_LE(mesh.vertices.size(), best + 1) << "one end at a time keeps " << best;
            }
        }
    }
}

// Fills and mitred strokes of one colour are worked out several points at a time; the same shapes with
// a colour given per point go one point at a time. Unthinned, both must make the same mesh to the bit,
// whatever the count of points (whole runs of four or eight and what is left over), the winding, a
// straight run or a corner sharp enough for a bevel anywhere along the line.
TEST(Tessellator, OneColourShapesMatchTheSameShapesWithAColourPerPoint) {
    struct Case {
        std::string name;
        std::vector<Vec2> points;
        enum { FILL, LINE, RING } kind;
        float width;
    };
    auto ellipse = [](int n, float rx, float ry, bool clockwise) {
        std::vector<Vec2> p;
        for (int i = 0; i < n; ++i) {
            const float t = 2 * PI * i / n * (clockwise ? 1.0f : -1.0f);
            p.push_back(Vec2{300, 200} + Vec2{std::cos(t) * rx, std::sin(t) * ry});
        }
        return p;
    };
    auto wave = [](int n) {
        std::vector<Vec2> p;
        for (int i = 0; i < n; ++i) p.push_back({40.0f + 9.0f * i, 100.0f + 14.0f * std::sin(0.7f * i)});
        return p;
    };
    std::vector<Case> cases;
    for (const int n : {3, 5, 8, 9, 10, 12, 17, 40})
        for (const bool cw : {true, false})
            cases.push_back({"fill of " + std::to_string(n) + (cw ? " clockwise" : " anticlockwise"),
                             ellipse(n, 60, 35, cw), Case::FILL, 0});
    std::vector<Vec2> star;
    for (int i = 0; i < 14; ++i)
        star.push_back(Vec2{200, 200} + Vec2::from_angle(PI * i / 7) * (i % 2 ? 20.0f : 50.0f));
    cases.push_back({"concave star", star, Case::FILL, 0});
    for (const int n : {2, 3, 4, 5, 6, 8, 9, 13, 30})
        cases.push_back({"line of " + std::to_string(n), wave(n), Case::LINE, 3.5f});
    for (const int n : {4, 8, 13, 40})
        cases.push_back({"ring of " + std::to_string(n), ellipse(n, 80, 50, true), Case::RING, 2.0f});
    std::vector<Vec2> straight = wave(20);
    for (int i = 5; i < 10; ++i) straight[i] = {straight[5].x + 9.0f * (i - 5), straight[5].y};
    cases.push_back({"line with a straight run", straight, Case::LINE, 3.0f});
    for (const int at : {2, 6, 11, 17}) {
        std::vector<Vec2> sharp = wave(20);
        sharp[at] = sharp[at] + Vec2{0, -60};
        cases.push_back({"line bevelled at " + std::to_string(at), sharp, Case::LINE, 4.0f});
    }
    const Color ink = Color::hex("3a6f5c");
    for (const Case& c : cases) {
        const std::vector<Color> inks(c.points.size(), ink);
        Mesh one, each;
        Tessellator a(one), b(each);
        a.set_thinning(false);
        b.set_thinning(false);
        if (c.kind == Case::FILL) {
            a.fill_polygon(c.points, ink);
            b.fill_polygon(c.points, inks);
        } else {
            a.stroke_polyline(c.points, ink, c.width, c.kind == Case::RING);
            b.stroke_polyline(c.points, inks, c.width, c.kind == Case::RING);
        }
        ASSERT_GT(one.vertices.size(), 0u) << c.name;
        ASSERT_EQ(one.vertices.size(), each.vertices.size()) << c.name;
        for (size_t i = 0; i < one.vertices.size(); ++i) {
            const Vertex &u = one.vertices[i], &v = each.vertices[i];
            ASSERT_TRUE(u.position == v.position && u.color == v.color && u.uv == v.uv)
                << c.name << ", vertex " << i << ": (" << u.position.x << ", " << u.position.y
                << ") against (" << v.position.x << ", " << v.position.y << ")";
        }
        // Every vertex is a corner of some triangle, and every triangle's corners are vertices.
        std::vector<int> used(one.vertices.size(), 0);
        for (const uint16_t i : one.indices) {
            ASSERT_LT(i, one.vertices.size()) << c.name;
            used[i] = 1;
        }
        for (size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], 1) << c.name << ", vertex " << i;
        ASSERT_EQ(one.indices.size(), each.indices.size()) << c.name;
        for (size_t i = 0; i < one.indices.size(); ++i)
            ASSERT_EQ(one.indices[i], each.indices[i]) << c.name << ", index " << i;
    }
}

TEST(Tessellator, ThinLinesFadeInsteadOfVanishing) {
    struct Case {
        float width, scale;
        int min_alpha, max_alpha;
    };
    // Screen widths 0.25, 0.5 and 0.62 px fade by their width; 2 px and more are solid.
    const Case cases[] = {{0.25f, 1, 60, 68},
                          {1.0f, 0.5f, 124, 131},
                          {1.0f, 0.62f, 155, 162},
                          {0.5f, 4, 255, 255},
                          {1.3f, 2, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.scale));
        Mesh mesh;
        Tessellator t(mesh);
        t.set_transform(Transform2D::scaling({c.scale, c.scale}));
        t.stroke_polyline(std::vector<Vec2>{{0, 0}, {100, 40}}, Color(0, 0, 0), c.width, false);
        int peak = 0;
        for (const Vertex& v : mesh.vertices) peak = std::max(peak, static_cast<int>(alpha(v)));
        EXPECT_GE(peak, c.min_alpha);
        EXPECT_LE(peak, c.max_alpha);
    }
}

TEST(Tessellator, StrokeWidthFollowsNonUniformScale) {
    // Squashed to half height, a horizontal line gets half as thick, a vertical one keeps its width.
    const Transform2D squash = Transform2D::scaling({1, 0.5f});
    auto thickness = [&](Vec2 a, Vec2 b, bool vertical) {
        Mesh mesh;
        Tessellator t(mesh);
        t.set_transform(squash);
        t.stroke_polyline(std::vector<Vec2>{a, b}, Color(0, 0, 0), 8, false);
        float lo = 1e9f, hi = -1e9f;
        for (const Vertex& v : mesh.vertices) {
            if (alpha(v) != 255) continue;
            const float c = vertical ? v.position.x : v.position.y;
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        return hi - lo + 1.0f;  // the solid core plus the half-pixel fringes either side
    };
    EXPECT_NEAR(thickness({0, 100}, {100, 100}, false), 4.0f, 1e-3f);
    EXPECT_NEAR(thickness({50, 0}, {50, 100}, true), 8.0f, 1e-3f);
}

TEST(Tessellator, ClosedStrokeHasNoEndCaps) {
    const std::vector<Vec2> square{{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    Mesh open, closed;
    Tessellator(open).stroke_polyline(square, Color(0, 0, 0), 4, false);
    Tessellator(closed).stroke_polyline(square, Color(0, 0, 0), 4, true);
    // Closed: four mitred corners, four segments of three quads each.
    EXPECT_EQ(closed.triangle_count(), 4u * 6u);
    EXPECT_EQ(closed.vertices.size(), 4u * 4u);
    // Open: three segments plus a fading strip at each end.
    EXPECT_EQ(open.triangle_count(), 3u * 6u + 2u * 6u);
}

TEST(Tessellator, TexturedQuadsBatchByTexture) {
    Texture a(4, 4), b(4, 4);
    Mesh mesh;
    Tessellator t(mesh);
    const TexturedQuad q{{0, 0, 10, 10}};
    t.textured_quads(&a, std::span(&q, 1));
    t.textured_quads(&a, std::span(&q, 1));
    t.fill_circle({50, 50}, 10, Color(1, 0, 0));
    t.textured_quads(&b, std::span(&q, 1));
    mesh.close_batch();
    ASSERT_EQ(mesh.batches.size(), 3u);
    EXPECT_EQ(mesh.batches[0].texture, &a);
    EXPECT_EQ(mesh.batches[0].index_count, 12u);
    EXPECT_EQ(mesh.batches[1].texture, nullptr);
    EXPECT_EQ(mesh.batches[2].texture, &b);
    EXPECT_EQ(mesh.batches[2].index_start + mesh.batches[2].index_count, mesh.indices.size());
}

}  // namespace
}  // namespace khv::platform

namespace khv::platform {
namespace {

// Every batch's indices stay inside the batch (they are 16-bit and count from its first vertex).
void expect_batches_consistent(const Mesh& mesh) {
    ASSERT_FALSE(mesh.batches.empty());
    size_t indices = 0;
    for (size_t b = 0; b < mesh.batches.size(); ++b) {
        const MeshBatch& batch = mesh.batches[b];
        EXPECT_EQ(batch.index_start, indices);
        indices += batch.index_count;
        const size_t count = mesh.batch_vertex_count(b);
        EXPECT_LE(count, Mesh::MAX_BATCH_VERTICES);
        for (uint32_t i = batch.index_start; i < batch.index_start + batch.index_count; ++i)
            ASSERT_LT(mesh.indices[i], count) << "batch " << b;
    }
    EXPECT_EQ(indices, mesh.indices.size());
}

TEST(Tessellator, HugeShapesSplitIntoBatchesOf16BitIndices) {
    // A wave with a one-pixel zigzag on it: every point is a corner that thinning must keep.
    std::vector<Vec2> wave;
    for (int i = 0; i < 20000; ++i)
        wave.push_back({i * 0.5f, 100 + 40 * std::sin(i * 0.05f) + (i % 2 ? 0.5f : -0.5f)});
    // Too many points for a fringe (drawn without one unless thinned), and dense enough that rounding
    // wobbles its turns.
    std::vector<Vec2> disc;
    for (int i = 0; i < 40000; ++i)
        disc.push_back(Vec2::from_angle(2 * PI * i / 40000) * 300.0f + Vec2{400, 400});
    // A comb with hundreds of teeth: truly concave, many reflex corners.
    std::vector<Vec2> comb{{0, 100}, {0, 0}};
    for (int i = 0; i < 300; ++i) {
        comb.push_back({i * 2.0f + 1, 50});
        comb.push_back({i * 2.0f + 2, 0});
    }
    comb.push_back({600, 100});
    Texture tex(8, 8);
    std::vector<TexturedQuad> glyphs(20000, TexturedQuad{{0, 0, 4, 4}});

    auto area_of = [](const Mesh& m) {
        double sum = 0;
        for (size_t t = 0; t < m.triangle_count(); ++t) {
            const Vec2 a = m.vertices[m.vertex_of(3 * t)].position,
                       b = m.vertices[m.vertex_of(3 * t + 1)].position,
                       c = m.vertices[m.vertex_of(3 * t + 2)].position;
            sum += std::fabs(0.5 * (b - a).cross(c - a));
        }
        return sum;
    };
    Mesh line, round, thinned_round, teeth, text;
    Tessellator(line).stroke_polyline(wave, Color(0, 0, 0), 3, false);
    Tessellator dense(round);
    dense.set_thinning(false);
    dense.fill_polygon(disc, Color(1, 0, 0));
    Tessellator(thinned_round).fill_polygon(disc, Color(1, 0, 0));
    Tessellator bare(teeth);
    bare.set_antialiased(false);  // areas without fringes
    bare.fill_polygon(comb, Color(1, 0, 0));
    Tessellator(text).textured_quads(&tex, glyphs);
    for (Mesh* m : {&line, &round, &thinned_round, &teeth, &text}) {
        m->close_batch();
        expect_batches_consistent(*m);
    }
    EXPECT_GT(line.batches.size(), 1u);
    EXPECT_GT(text.batches.size(), 1u);
    EXPECT_GT(line.triangle_count(), 19999u * 6u);
    EXPECT_NEAR(area_of(round), PI * 300.0 * 300.0, 0.001 * PI * 300 * 300);
    // Thinned, the disc keeps a few hundred points and gets its fringe: half a pixel beyond its rim.
    EXPECT_LT(thinned_round.vertices.size(), 4000u);
    EXPECT_NEAR(area_of(thinned_round), PI * 300.5 * 300.5, 0.001 * PI * 300 * 300);
    // The comb: a 600 x 100 block less 300 notches of 2 x 50 / 2 each.
    EXPECT_NEAR(area_of(teeth), 600.0 * 100.0 - 300.0 * 50.0, 1.0);
    EXPECT_EQ(text.triangle_count(), 40000u);
}

}  // namespace
}  // namespace khv::platform
