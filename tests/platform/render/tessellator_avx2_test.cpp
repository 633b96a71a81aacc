#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"

namespace khv::platform {
namespace {

#if KHV_TESSELLATOR_AVX2
constexpr float PI = std::numbers::pi_v<float>;

// The four-point paths for as long as it lives.
struct FourPointPaths {
    bool saved = tess::avx2_paths;
    FourPointPaths() { tess::avx2_paths = false; }
    ~FourPointPaths() { tess::avx2_paths = saved; }
};

struct Drawing {
    std::vector<Vec2> points;
    Transform2D xf;
    bool thinning, antialiased;
};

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
    const Transform2D transforms[] = {
        {},
        Transform2D::from_parts({300, 200}, 0.7f, {1.6f, 1.6f}),
        Transform2D::from_parts({300, 200}, -2.1f, {-1.2f, 0.9f}),
        Transform2D::from_parts({640, 360}, 0.1f, {3.0f, 0.35f}),
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int n : {8, 9, 15, 16, 17, 23, 24, 25, 31, 40, 64, 101}) {
        for (const bool clockwise : {true, false}) {
            std::vector<Vec2> ring;
            for (int i = 0; i < n; ++i) {
                const float a =
                    2 * PI * static_cast<float>(i) / static_cast<float>(n) * (clockwise ? 1.0f : -1.0f);
                ring.push_back(Vec2{40.0f * std::cos(a), 25.0f * std::sin(a)} + Vec2{60, 50});
            }
            struct Change {
                std::string name;
                std::vector<Vec2> points;
                bool drawn;
            };
            std::vector<Change> changes = {{"whole", ring, true}};
            for (const int k : {0, 1, 7, 8, n / 2, n - 2, n - 1}) {
                if (k >= n) continue;
                std::vector<Vec2> dent = ring, repeat = ring, broken = ring;
                dent[k] = Vec2{60, 50} + (dent[k] - Vec2{60, 50}) * 0.5f;
                repeat.insert(repeat.begin() + k, repeat[k]);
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
                                FourPointPaths off;
                                four = fill(d);
                            }
                            ASSERT_EQ(eight.vertices.empty(), !change.drawn);
                            ASSERT_EQ(eight.vertices.size(), four.vertices.size());
                            ASSERT_EQ(eight.indices.size(), four.indices.size());
                            for (size_t i = 0; i < eight.indices.size(); ++i)
                                ASSERT_EQ(eight.indices[i], four.indices[i]) << "index " << i;
                            for (size_t i = 0; i < eight.vertices.size(); ++i) {
                                const Vertex &u = eight.vertices[i], &v = four.vertices[i];
                                ASSERT_EQ(u.color, v.color) << "vertex " << i;
                                if (thinning)
                                    ASSERT_NEAR((u.position - v.position).length(), 0.0f, 2e-3f)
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
#endif

}  // namespace
}  // namespace khv::platform
