// The living scenery's cost per frame, biome by biome, at 1280 x 720 with the camera at home. Each biome is
// measured side by side in one tree: whole scenery frames (the frame update, the canvas build with the
// static backdrop replayed from kept triangles, and the offscreen fill) with the ambient layer alive,
// against the same frames with it hidden and stopped. The difference is what the living layer adds to a
// frame, with the game's threads and, steadier on a busy machine, with one thread; its own parts
// (advancing, recording the layer, the sun and the background scenes, tessellating them) and its triangles
// are given too, and the static backdrop's redraw (recording and tessellating the picture that is kept
// until the biome or the view's scale changes).
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_suite.h"
#include "game/visuals/sun_face.h"
#include "game/world/ambient_life.h"
#include "game/world/backdrop.h"
#include "game/world/background_activity.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/tessellator.h"
#include "platform/render/viewport.h"

namespace {

using namespace khv;
using Clock = std::chrono::steady_clock;

double since_us(Clock::time_point a) {
    return std::chrono::duration<double, std::micro>(Clock::now() - a).count();
}

double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

struct Scenery {
    platform::SceneTree tree;
    platform::CanvasRenderer renderer;
    platform::Mesh mesh;
    game::Backdrop* backdrop = nullptr;

    explicit Scenery(const char* biome) {
        platform::Viewport::of(tree).set_stretched(false);
        platform::Viewport::of(tree).set_screen_size({1280, 720});
        auto owned = std::make_unique<game::Backdrop>();
        owned->set_biome(biome);
        backdrop = tree.root()->add_child(std::move(owned));
    }
    void set_living(bool on) {
        backdrop->set_process(on);
        backdrop->ambient_life()->set_visible(on);
    }
    // One frame; the fill is left out without a renderer.
    double frame(platform::OffscreenRenderer* out) {
        const auto a = Clock::now();
        tree.process_frame(platform::SceneTree::PHYSICS_STEP);
        tree.flush_end_of_frame();
        renderer.build(tree, mesh);
        if (out != nullptr) out->render(mesh, {0, 0, 0, 1});
        return since_us(a);
    }
};

// Median frame times with the living layer on and off, alternating blocks of frames so that a change in
// the machine's load meets both; `threads` tessellate and fill (0: the game's default).
struct SideBySide {
    double living_us = 0.0, still_us = 0.0;
    double added() const { return std::max(0.0, living_us - still_us); }
};

SideBySide side_by_side(const char* biome, int threads) {
    Scenery scenery(biome);
    platform::OffscreenRenderer fill(1280, 720);
    if (threads > 0) {
        scenery.renderer.set_threads(threads);
        fill.set_threads(threads);
    }
    platform::OffscreenRenderer* renderer = fill.is_valid() ? &fill : nullptr;
    for (int i = 0; i < 30; ++i) scenery.frame(renderer);
    std::vector<double> living, still;
    for (int block = 0; block < 12; ++block) {
        const bool on = block % 2 == 0;
        scenery.set_living(on);
        scenery.frame(renderer);  // the switch's own frame is not counted
        for (int i = 0; i < 30; ++i) (on ? living : still).push_back(scenery.frame(renderer));
    }
    return {median(living), median(still)};
}

bench::Figures run_scenery() {
    bench::Figures out;
    double worst = 0.0, worst_one_thread = 0.0, worst_redraw = 0.0;
    for (const char* biome : {"backyard", "mountain", "glacier"}) {
        const SideBySide pooled = side_by_side(biome, 0);
        const SideBySide single = side_by_side(biome, 1);

        // The layer's own parts, on the calling thread.
        Scenery scenery(biome);
        scenery.frame(nullptr);
        game::AmbientLife* life = scenery.backdrop->ambient_life();
        std::vector<double> advance, record, tessellate;
        std::vector<platform::CanvasItem*> moving{life, life->sun_face(), life->background_activity()};
        platform::Mesh mesh;
        platform::Tessellator tess(mesh);
        double t = 10.0;
        for (int i = 0; i < 120; ++i) {
            t += platform::SceneTree::PHYSICS_STEP;
            auto a = Clock::now();
            life->advance(platform::SceneTree::PHYSICS_STEP, t, scenery.backdrop->visible_world());
            advance.push_back(since_us(a));
            a = Clock::now();
            for (platform::CanvasItem* item : moving) item->update_picture();
            record.push_back(since_us(a));
            a = Clock::now();
            mesh.clear();
            for (platform::CanvasItem* item : moving) {
                tess.set_transform(item->global_transform());
                if (item->is_visible()) tess.draw_list(item->draw_list());
            }
            mesh.close_batch();
            tessellate.push_back(since_us(a));
        }
        std::vector<double> redraw;
        for (int i = 0; i < 20; ++i) {
            const auto a = Clock::now();
            scenery.backdrop->queue_redraw();
            scenery.backdrop->update_picture();
            platform::Mesh still_mesh;
            platform::Tessellator still_tess(still_mesh);
            still_tess.draw_list(scenery.backdrop->draw_list());
            still_mesh.close_batch();
            redraw.push_back(since_us(a));
        }

        const std::string name = biome;
        out.push_back({name + "_frame_us", pooled.living_us});
        out.push_back({name + "_still_frame_us", pooled.still_us});
        out.push_back({name + "_one_thread_frame_us", single.living_us});
        out.push_back({name + "_one_thread_still_frame_us", single.still_us});
        out.push_back({name + "_one_thread_ambient_frame_us", single.added()});
        out.push_back({name + "_ambient_advance_us", median(advance)});
        out.push_back({name + "_ambient_record_us", median(record)});
        out.push_back({name + "_ambient_tessellate_us", median(tessellate)});
        out.push_back({name + "_ambient_triangles", static_cast<double>(mesh.triangle_count())});
        out.push_back({name + "_static_redraw_us", median(redraw)});
        out.push_back({name + "_ambient_frame_us", pooled.added()});
        worst = std::max(worst, pooled.added());
        worst_one_thread = std::max(worst_one_thread, single.added());
        worst_redraw = std::max(worst_redraw, median(redraw));
    }
    out.push_back({"static_redraw_us", worst_redraw});
    out.push_back({"one_thread_ambient_frame_us", worst_one_thread});
    out.push_back({"ambient_frame_us", worst});
    return out;
}

}  // namespace

KHV_BENCH_SUITE(
    scenery,
    "the living scenery per biome: what its moving layer adds to a frame, its parts and triangles, "
    "and the static backdrop's redraw, ending with ambient_frame_us (the worst biome)",
    run_scenery);
