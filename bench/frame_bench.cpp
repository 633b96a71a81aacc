// Whole frames of a real round with its HUD, offscreen at 1280 x 720: the physics steps, the frame updates
// and the end-of-frame work, and the drawing (the canvas walk, the painters' callbacks, tessellation and the
// offscreen render), on the worst legal yard and on the last campaign level. The player shoots a full
// pull whenever a cat is ready. Frames run as the game's window runs them: the physics world solves the
// frame's step on its own thread while the frame's mesh is built and handed to the renderer. The worst
// yard is played a second time with the materials' patterns on.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_suite.h"
#include "game/audio/background_music.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/level_record.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"

namespace {

using namespace khv;
using Clock = std::chrono::steady_clock;

constexpr int FRAMES = 600;  // 10 s of play

// Every list at its largest: 200 blocks in 20 stacks, 200 dogs (60 of them in houses on the stacks, the
// rest dropping in from above) and 200 hanging weights over the yard.
game::LevelDefinition worst_yard() {
    game::LevelDefinition l;
    l.title = "Первый двор";
    l.shots = game::LevelDefinition::MAX_SHOTS;
    for (int s = 0; s < 20; ++s) {
        const float x = 421.0f + 42.0f * s;
        for (int i = 0; i < 10; ++i) {
            l.block_positions.push_back({x, 620.0f - 11.0f - 22.0f * i});
            l.block_sizes.push_back({36, 22});
        }
        for (int h = 0; h < 3; ++h) {
            l.dog_positions.push_back({x, 390.0f - 40.0f * h});
            l.dog_house_materials.push_back("wood");
            l.dog_house_types.push_back("classic");
        }
    }
    for (int d = 0; d < 140; ++d) {
        const int row = d / 16, col = d % 16;
        l.dog_positions.push_back({430.0f + 52.0f * col + 9.0f * (row % 2), 200.0f - 56.0f * row});
        l.dog_house_materials.push_back("");
        l.dog_house_types.push_back("");
    }
    for (int w = 0; w < 200; ++w)
        l.weight_positions.push_back({420.0f + 8.0f * (w % 100), -420.0f - 180.0f * (w / 100)});
    return l;
}

struct Timing {
    // Per frame, in ms. `total` is the frame as the player gets it on the game's thread: the start of
    // its physics step, the mesh built and handed to the renderer (which first waits for the frame
    // before it to be drawn, then draws this one on its own thread), then the wait for the step's
    // solve and the rest of the step, and the frame updates. `physics` is the whole step's work: the
    // game thread's parts and the solve on the world's thread; `physics_wait` the game thread's wait
    // for the solve after the build.
    std::vector<double> total, physics, update, build, wait, physics_wait;
    // The renderer's own time for each frame, and physics + updates + build + render as if they ran
    // one after another on one thread.
    std::vector<double> render, serial;
    // The build split up: the canvas walk, the painters' drawing callbacks, tessellation (with the
    // replay of kept triangles), and within tessellation fresh triangles and adding all to the mesh.
    std::vector<double> walk, record, tessellate, fresh, append;
    // The same frames' meshes built in a second pass with nothing kept between frames.
    std::vector<double> uncached_build;
    double items = 0, culled = 0, replayed = 0;  // summed over frames
    double triangles = 0, vertices = 0;          // of the meshes, summed over frames
    // Calls during the frames that had to wait for the solve before the step's finish (the drawing
    // reading the physics world, say): each one ends the overlap early.
    double early_waits = 0;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A round of `level` with its HUD, in a tree whose viewport is 1280 x 720.
struct Round {
    game::BackgroundMusic silent_music;  // never joins the tree: no audio device
    platform::SceneTree tree;
    game::GameRound* round = nullptr;

    explicit Round(const game::LevelDefinition& level, bool patterns) {
        platform::Viewport::of(tree).set_screen_size({1280, 720});
        std::unique_ptr<game::GameRound> owned = game::RoundScene::instantiate();
        owned->level = level;
        owned->material_patterns = patterns;
        owned->background_music = &silent_music;
        round = tree.root()->add_child(std::move(owned));
    }
    // Shoots a full pull whenever a cat is ready.
    void shoot() {
        if (round->state() == game::RoundState::READY && round->slingshot()->loaded_projectile() != nullptr)
            round->slingshot()->launch_from_pull({-95, 45});
    }
    // Shoots, then runs a frame's physics and updates one after another; returns the time after the
    // physics.
    Clock::time_point advance() {
        shoot();
        tree.physics_step(platform::SceneTree::PHYSICS_STEP);
        tree.flush_end_of_frame();
        const auto after_physics = Clock::now();
        tree.process_frame(platform::SceneTree::PHYSICS_STEP);
        tree.flush_end_of_frame();
        return after_physics;
    }
};

Timing play(const game::LevelDefinition& level, bool patterns = false) {
    Timing t;
    {
        Round r(level, patterns);
        platform::OffscreenRenderer renderer(1280, 720);
        // The drawing leaves two hardware threads: one to the game's own thread, one to the physics
        // world's, which solves while the mesh is built. Starving the solve costs more than the
        // rasterizer's last thread gains.
        renderer.set_threads(std::max(1, platform::SoftwareRasterizer::default_threads() - 2));
        platform::CanvasRenderer canvas;
        platform::Mesh mesh;
        const platform::Color sky = platform::Color::hex("bfe3ef");
        const platform::PhysicsWorld* world = platform::PhysicsWorld::of(&r.tree);
        const uint64_t early_waits = world->early_waits();
        for (int f = 0; f < FRAMES; ++f) {
            const auto t0 = Clock::now();
            r.shoot();
            r.tree.start_physics_step(platform::SceneTree::PHYSICS_STEP);
            const auto t1 = Clock::now();
            canvas.build(r.tree, mesh);
            const auto tb = Clock::now();
            t.triangles += static_cast<double>(mesh.indices.size() / 3);
            t.vertices += static_cast<double>(mesh.vertices.size());
            if (renderer.is_valid()) renderer.submit(mesh, sky);
            const auto t3 = Clock::now();
            r.tree.finish_physics_step();
            r.tree.flush_end_of_frame();
            const auto t4 = Clock::now();
            r.tree.process_frame(platform::SceneTree::PHYSICS_STEP);
            r.tree.flush_end_of_frame();
            const auto t5 = Clock::now();
            const double physics_wait = world->last_finish_wait_ms();
            if (f > 0) t.render.push_back(renderer.last_render_ms());  // the frame before, drawn by now
            const platform::CanvasRenderer::Stats& s = canvas.stats();
            t.walk.push_back(s.walk_ms);
            t.record.push_back(s.record_ms);
            t.tessellate.push_back(s.tessellate_ms);
            t.fresh.push_back(s.fresh_ms);
            t.append.push_back(s.append_ms);
            t.items += static_cast<double>(s.items);
            t.culled += static_cast<double>(s.culled);
            t.replayed += static_cast<double>(s.replayed);
            t.physics.push_back(ms(t1 - t0) + world->last_solve_ms() + ms(t4 - t3) - physics_wait);
            t.physics_wait.push_back(physics_wait);
            t.update.push_back(ms(t5 - t4));
            t.build.push_back(ms(tb - t1));
            t.wait.push_back(ms(t3 - tb));
            t.total.push_back(ms(t5 - t0));
        }
        t.early_waits = static_cast<double>(world->early_waits() - early_waits);
        renderer.finish();
        t.render.push_back(renderer.last_render_ms());
    }
    for (size_t f = 0; f < t.total.size(); ++f)
        t.serial.push_back(t.physics[f] + t.update[f] + t.build[f] +
                           (f < t.render.size() ? t.render[f] : 0.0));
    {
        // The same round again, its meshes built with nothing kept between frames (and not drawn).
        Round r(level, patterns);
        platform::CanvasRenderer uncached;
        uncached.set_caching(false);
        platform::Mesh mesh;
        for (int f = 0; f < FRAMES; ++f) {
            r.advance();
            const auto u0 = Clock::now();
            uncached.build(r.tree, mesh);
            t.uncached_build.push_back(ms(Clock::now() - u0));
        }
    }
    return t;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

double sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

void report(bench::Figures& out, const std::string& name, const Timing& t) {
    out.push_back({name + "_frame_median_ms", percentile(t.total, 0.5)});
    out.push_back({name + "_frame_p99_ms", percentile(t.total, 0.99)});
    out.push_back({name + "_serial_frame_median_ms", percentile(t.serial, 0.5)});
    out.push_back({name + "_serial_frame_p99_ms", percentile(t.serial, 0.99)});
    // Shares of the work of a frame, as if its phases ran one after another.
    const double work = sum(t.serial);
    const double draw = sum(t.build) + sum(t.render);
    out.push_back({name + "_physics_share", sum(t.physics) / work});
    out.push_back({name + "_update_share", sum(t.update) / work});
    out.push_back({name + "_draw_share", draw / work});
    out.push_back({name + "_physics_median_ms", percentile(t.physics, 0.5)});
    out.push_back({name + "_physics_p99_ms", percentile(t.physics, 0.99)});
    out.push_back({name + "_draw_walk_share", sum(t.walk) / draw});
    out.push_back({name + "_draw_record_share", sum(t.record) / draw});
    out.push_back({name + "_draw_tessellate_share", sum(t.tessellate) / draw});
    out.push_back({name + "_draw_render_share", sum(t.render) / draw});
    const double frames = static_cast<double>(t.total.size());
    out.push_back({name + "_record_mean_ms", sum(t.record) / frames});
    out.push_back({name + "_tessellate_mean_ms", sum(t.tessellate) / frames});
    out.push_back({name + "_tessellate_fresh_mean_ms", sum(t.fresh) / frames});
    out.push_back({name + "_tessellate_append_mean_ms", sum(t.append) / frames});
    out.push_back({name + "_mesh_build_median_ms", percentile(t.build, 0.5)});
    out.push_back({name + "_mesh_build_p99_ms", percentile(t.build, 0.99)});
    out.push_back({name + "_first_mesh_build_ms", t.build.front()});
    out.push_back({name + "_render_median_ms", percentile(t.render, 0.5)});
    out.push_back({name + "_render_p99_ms", percentile(t.render, 0.99)});
    out.push_back({name + "_render_wait_mean_ms", sum(t.wait) / frames});
    out.push_back({name + "_physics_wait_mean_ms", sum(t.physics_wait) / frames});
    out.push_back({name + "_physics_wait_p99_ms", percentile(t.physics_wait, 0.99)});
    out.push_back({name + "_physics_early_waits", t.early_waits});
    out.push_back({name + "_uncached_mesh_build_median_ms", percentile(t.uncached_build, 0.5)});
    out.push_back({name + "_items_per_frame", t.items / frames});
    out.push_back({name + "_triangles_per_frame", t.triangles / frames});
    out.push_back({name + "_vertices_per_frame", t.vertices / frames});
    out.push_back({name + "_culled_share", t.items > 0 ? t.culled / t.items : 0.0});
    out.push_back({name + "_replayed_share", t.items > 0 ? t.replayed / t.items : 0.0});
}

bench::Figures run_frame() {
    bench::Figures out;
    const int last = static_cast<int>(game::CampaignCatalog::IDS.size()) - 1;
    if (auto campaign =
            game::LevelRecord::load_content("levels/campaign/" + game::CampaignCatalog::record_name(last)))
        report(out, "campaign", play(*campaign));
    const game::LevelDefinition worst = worst_yard();
    const Timing t = play(worst);
    report(out, "worst_yard", t);
    // The materials' patterns add marks to every block and house; the kept triangles mean they cost only
    // when a picture is drawn afresh (a hit, a zoom).
    const Timing patterned = play(worst, true);
    out.push_back({"patterns_worst_yard_frame_median_ms", percentile(patterned.total, 0.5)});
    out.push_back({"patterns_worst_yard_frame_p99_ms", percentile(patterned.total, 0.99)});
    out.push_back({"patterns_worst_yard_mesh_build_p99_ms", percentile(patterned.build, 0.99)});
    out.push_back({"patterns_worst_yard_first_mesh_build_ms", patterned.build.front()});
    out.push_back(
        {"patterns_worst_yard_uncached_mesh_build_median_ms", percentile(patterned.uncached_build, 0.5)});
    out.push_back({"patterns_worst_yard_triangles_per_frame",
                   patterned.triangles / static_cast<double>(patterned.total.size())});
    out.push_back({"frame_budget_ms", 1000.0 / 60.0});
    out.push_back({"frame_p99_ms", percentile(t.total, 0.99)});
    return out;
}

}  // namespace

KHV_BENCH_SUITE(frame,
                "whole round frames (physics, updates, drawing) on the worst legal yard and a campaign level",
                run_frame);
