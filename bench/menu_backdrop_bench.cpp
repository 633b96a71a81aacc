// The menu backdrop's drawing cost at 1280 x 720: recording and tessellating its still picture (done only
// when the size or the showcase changes) against one motion frame (the moving layer with both heroes
// and the sun face, recorded at most 30 times a second), and the triangles each becomes.
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_suite.h"
#include "game/ui/menu_backdrop.h"
#include "game/ui/menu_backdrop_motion.h"
#include "game/visuals/sun_face.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/tessellator.h"

namespace {

using namespace khv;
using Clock = std::chrono::steady_clock;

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

struct Cost {
    double record_us = 0.0;
    double tessellate_us = 0.0;
    size_t triangles = 0;
};

// Records `item` afresh (as a redraw does) and tessellates what it recorded, `runs` times each.
Cost measure(std::vector<platform::CanvasItem*> items, int runs) {
    Cost cost;
    cost.record_us = median_us(runs, [&] {
        for (platform::CanvasItem* item : items) {
            item->queue_redraw();
            item->update_picture();
        }
    });
    platform::Mesh mesh;
    platform::Tessellator tess(mesh);
    cost.tessellate_us = median_us(runs, [&] {
        mesh.clear();
        for (platform::CanvasItem* item : items) tess.draw_list(item->draw_list());
        mesh.close_batch();
    });
    cost.triangles = mesh.triangle_count();
    return cost;
}

bench::Figures run_menu_backdrop() {
    game::MenuBackdrop backdrop;
    // Outside a tree nothing lays the layers out: both take the view's size by hand.
    backdrop.set_size({1280, 720});
    backdrop.motion_layer()->set_size({1280, 720});
    backdrop.visual_time = 3.0;
    const Cost still = measure({&backdrop}, 30);
    const Cost motion = measure({backdrop.motion_layer(), backdrop.sun_face()}, 120);
    bench::Figures out;
    out.push_back({"static_commands", static_cast<double>(backdrop.draw_list().commands.size())});
    out.push_back({"static_triangles", static_cast<double>(still.triangles)});
    out.push_back({"static_record_us", still.record_us});
    out.push_back({"static_tessellate_us", still.tessellate_us});
    out.push_back({"motion_triangles", static_cast<double>(motion.triangles)});
    out.push_back({"motion_record_us", motion.record_us});
    out.push_back({"motion_tessellate_us", motion.tessellate_us});
    const double static_redraw = still.record_us + still.tessellate_us;
    const double motion_frame = motion.record_us + motion.tessellate_us;
    out.push_back({"static_redraw_us", static_redraw});
    out.push_back({"static_vs_motion", motion_frame > 0.0 ? static_redraw / motion_frame : 0.0});
    out.push_back({"motion_frame_us", motion_frame});
    return out;
}

}  // namespace

KHV_BENCH_SUITE(menu_backdrop, "the menu backdrop: its still picture redrawn against one motion frame",
                run_menu_backdrop);
