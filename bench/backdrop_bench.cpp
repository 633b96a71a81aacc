// The round backdrop's drawing cost per biome, on its own at 1280 x 720 with the camera at home: how many
// triangles its picture becomes, how long recording the picture takes (done only when the biome changes),
// how long tessellating it takes (done whenever the picture is replayed) and how long the offscreen renderer
// takes to fill the frame with it.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_suite.h"
#include "game/world/backdrop.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/tessellator.h"

namespace {

using namespace khv;
using Clock = std::chrono::steady_clock;

// Exposes the backdrop's picture recording.
class RecordedBackdrop : public game::Backdrop {
public:
    void record(platform::DrawList& list) {
        list.clear();
        platform::Canvas canvas(list);
        _draw(canvas);
    }
};

template <class F>
double median_us(int runs, F&& f) {
    std::vector<double> t;
    t.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

bench::Figures run_backdrop() {
    bench::Figures out;
    platform::OffscreenRenderer renderer(1280, 720);
    double heaviest = 0.0;
    for (const char* biome : {"backyard", "mountain", "glacier"}) {
        RecordedBackdrop backdrop;
        backdrop.set_biome(biome);
        platform::DrawList list;
        const double record = median_us(30, [&] { backdrop.record(list); });
        platform::Mesh mesh;
        platform::Tessellator tess(mesh);
        const double tessellate = median_us(60, [&] {
            mesh.clear();
            tess.draw_list(list);
            mesh.close_batch();
        });
        const double render = renderer.is_valid() ? median_us(20,
                                                              [&] {
                                                                  renderer.render(mesh, {0, 0, 0, 1});
                                                              })
                                                  : 0.0;
        const std::string name = biome;
        out.push_back({name + "_commands", static_cast<double>(list.commands.size())});
        out.push_back({name + "_triangles", static_cast<double>(mesh.triangle_count())});
        out.push_back({name + "_record_us", record});
        out.push_back({name + "_tessellate_us", tessellate});
        out.push_back({name + "_render_us", render});
        heaviest = std::max(heaviest, tessellate + render);
    }
    out.push_back({"heaviest_replay_us", heaviest});
    return out;
}

}  // namespace

KHV_BENCH_SUITE(backdrop, "the round backdrop of each biome: triangles, recording, tessellation and filling",
                run_backdrop);
