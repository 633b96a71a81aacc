// The painters' cost per frame: 600 animated heroes and 600 structures recorded into one draw list, then
// tessellated into screen triangles the way the renderer does every frame.
#include <array>
#include <string_view>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "game/data/character_catalog.h"
#include "game/visuals/block_visual.h"
#include "game/visuals/dog_house_visual.h"
#include "game/visuals/hanging_weight_visual.h"
#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/tessellator.h"

namespace {

using khv::game::BlockVisual;
using khv::game::CharacterCatalog;
using khv::game::DogHouseVisual;
using khv::game::HangingWeightVisual;
using khv::game::HeroVisual;
using khv::platform::Canvas;
using khv::platform::DrawList;
using khv::platform::Mesh;
using khv::platform::Tessellator;
using khv::platform::Transform2D;
using khv::platform::Vec2;

// The grid in record_heroes is laid out for this count, 30 columns by 20 rows; a larger count runs
// off the bottom of the frame.
constexpr int HEROES = 600;
constexpr int STRUCTURES = 600;
// The lengths of these arrays are repeated as plain moduli where they are indexed (i % 6 here, i %
// 5 for the dogs, i % 4 for materials and houses), so change both together.
constexpr std::array<std::string_view, 6> CAT_EXPRESSIONS{"idle", "aim", "meow", "fly", "hit", "celebrate"};
constexpr std::array<std::string_view, 5> DOG_EXPRESSIONS{"idle", "alert", "bark", "hit", "defeated"};
constexpr std::array<std::string_view, 4> MATERIALS{"wood", "glass", "stone", "metal"};
constexpr std::array<std::string_view, 4> HOUSES{"classic", "barrel", "igloo", "fortress"};

// Every kind in turn at scales from 0.62 to 2.15, spread over a 1280 x 720 frame, each on its own clock.
void record_heroes(DrawList& list, double clock) {
    Canvas canvas(list);
    const auto& cats = CharacterCatalog::CATS();
    const auto& dogs = CharacterCatalog::DOGS();
    for (int i = 0; i < HEROES; ++i) {
        // The remainder runs from 0 to 16, so dividing by 16 reaches both ends: 0 gives 0.62, 8
        // gives 1.385 and 16 gives 2.15.
        const float scale = 0.62f + 1.53f * static_cast<float>(i % 17) / 16.0f;
        // The last hero, i = 599, is in column 29 and row 19, at (1247, 684). The rotation cycles
        // through five values from 0 to 0.4.
        canvas.set_transform(Vec2{static_cast<float>(i % 30) * 43.0f, static_cast<float>(i / 30) * 36.0f},
                             0.1f * static_cast<float>(i % 5), {scale, scale});
        // With 600 heroes the remainder never wraps, so no two share a phase; the last one gets
        // 599 * 0.061 = 36.539.
        const double phase = static_cast<double>(i % 997) * 0.061;
        // Of every 13 heroes the first ten are cats and the other three dogs, which makes 462 cats
        // and 138 dogs. The catalog must hold at least ten cats and three dogs, as the remainder
        // indexes it directly: i = 23 leaves 10 and takes dogs[0].
        if (i % 13 < 10) {
            const auto& cat = cats[static_cast<size_t>(i % 13)];
            // 13 and 6 share no factor, so within 78 heroes each of the ten cats is painted with
            // each of the six expressions.
            HeroVisual::paint(canvas, "cat", cat.id, cat.fur_color, cat.accent_color, clock, phase,
                              CAT_EXPRESSIONS[static_cast<size_t>(i % 6)]);
        } else {
            const auto& dog = dogs[static_cast<size_t>(i % 13 - 10)];
            HeroVisual::paint(canvas, "dog", dog.id, dog.fur_color, dog.accent_color, clock, phase,
                              DOG_EXPRESSIONS[static_cast<size_t>(i % 5)], i % 2 == 0);
        }
    }
    canvas.reset_transform();
}

// Blocks of many sizes and damages, houses of every type and weights, a third of them tilted; with
// `patterns` the blocks and houses show their materials' patterns.
void record_structures(DrawList& list, bool patterns = false) {
    Canvas canvas(list);
    for (int i = 0; i < STRUCTURES; ++i) {
        // 25 columns by 24 rows at half scale; the last structure, i = 599, is placed at (1248,
        // 690).
        canvas.set_transform(Vec2{static_cast<float>(i % 25) * 52.0f, static_cast<float>(i / 25) * 30.0f},
                             i % 3 == 0 ? 0.4f : 0.0f, {0.5f, 0.5f});
        const std::string_view material = MATERIALS[static_cast<size_t>(i % 4)];
        // Damage takes the values 0, 0.3 and 0.6. It follows the same remainder as the tilt, so
        // the tilted structures are the ones with zero damage.
        const float damage = static_cast<float>(i % 3) * 0.3f;
        // Each ten structures hold seven blocks, two houses and one weight: 420, 120 and 60 in
        // all.
        if (i % 10 < 7) {
            // Even blocks are upright and odd ones lie flat. An odd i leaves only 1 or 3 from i %
            // 4, so the flat heights are 42 and 70. The material uses i % 4 too, so upright blocks
            // are wood or stone and flat ones glass or metal.
            const Vec2 size = i % 2 == 0 ? Vec2{24.0f + static_cast<float>(i % 5) * 8.0f, 120.0f}
                                         : Vec2{140.0f, 28.0f + static_cast<float>(i % 4) * 14.0f};
            BlockVisual::paint(canvas, size, material, damage, patterns);
        } else if (i % 10 < 9) {
            // The type changes with each ten, so both houses of one ten share it: i = 27 and 28
            // give 2, an igloo.
            DogHouseVisual::paint(canvas, material, damage, HOUSES[static_cast<size_t>(i / 10 % 4)],
                                  patterns);
        } else {
            // Weights come at i = 9, 19, 29 and so on, so the flag is true for every second one.
            HangingWeightVisual::paint(canvas, i % 20 == 9);
        }
    }
    canvas.reset_transform();
}

void BM_RecordHeroes(benchmark::State& state) {
    DrawList list;
    double clock = 0.0;
    for (auto _ : state) {
        // Without this the commands of every pass would pile up, and commands_per_hero would grow
        // with the number of iterations.
        list.clear();
        record_heroes(list, clock);
        // One sixtieth of a second per pass, so successive passes record successive moments of the
        // animation rather than one fixed pose.
        clock += 1.0 / 60.0;
        benchmark::DoNotOptimize(list.points.data());
    }
    state.counters["commands_per_hero"] = static_cast<double>(list.commands.size()) / HEROES;
}
BENCHMARK(BM_RecordHeroes);

void BM_TessellateHeroes(benchmark::State& state) {
    DrawList list;
    // Recorded once at a fixed clock before the loop, so the timing holds tessellation alone and
    // its input is the same in each pass.
    record_heroes(list, 1.234);
    Mesh mesh;
    for (auto _ : state) {
        mesh.clear();
        Tessellator tessellator(mesh);
        tessellator.draw_list(list);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    // The mesh is cleared at the start of each pass, so these counts describe one frame, the last.
    state.counters["vertices_per_hero"] = static_cast<double>(mesh.vertices.size()) / HEROES;
    state.counters["triangles_per_hero"] = static_cast<double>(mesh.triangle_count()) / HEROES;
}
BENCHMARK(BM_TessellateHeroes);

void BM_RecordStructures(benchmark::State& state) {
    DrawList list;
    for (auto _ : state) {
        list.clear();
        record_structures(list, state.range(0) != 0);
        benchmark::DoNotOptimize(list.points.data());
    }
}
// The argument becomes part of the benchmark's name, and run_painters finds the two runs by their
// /0 and /1 endings.
BENCHMARK(BM_RecordStructures)->Arg(0)->Arg(1);

void BM_TessellateStructures(benchmark::State& state) {
    DrawList list;
    record_structures(list, state.range(0) != 0);
    Mesh mesh;
    for (auto _ : state) {
        mesh.clear();
        Tessellator tessellator(mesh);
        tessellator.draw_list(list);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices_per_structure"] = static_cast<double>(mesh.vertices.size()) / STRUCTURES;
}
BENCHMARK(BM_TessellateStructures)->Arg(0)->Arg(1);

khv::bench::Figures run_painters() {
    auto r = khv::bench::run_benchmarks("BM_(Record|Tessellate)(Heroes|Structures)");
    // One iteration handles the whole crowd, so nanoseconds over 1000 are microseconds per frame,
    // not per hero.
    const double record_heroes_us = r["BM_RecordHeroes"].real_ns_per_iteration / 1000.0;
    const double tess_heroes_us = r["BM_TessellateHeroes"].real_ns_per_iteration / 1000.0;
    // The structures plain (/0) and with the materials' patterns (/1).
    const double record_structures_us = r["BM_RecordStructures/0"].real_ns_per_iteration / 1000.0;
    const double tess_structures_us = r["BM_TessellateStructures/0"].real_ns_per_iteration / 1000.0;
    const double record_patterned_us = r["BM_RecordStructures/1"].real_ns_per_iteration / 1000.0;
    const double tess_patterned_us = r["BM_TessellateStructures/1"].real_ns_per_iteration / 1000.0;
    khv::bench::Figures f;
    f.emplace_back("heroes_record_us_per_frame", record_heroes_us);
    f.emplace_back("heroes_tessellate_us_per_frame", tess_heroes_us);
    f.emplace_back("commands_per_hero", r["BM_RecordHeroes"].counters["commands_per_hero"]);
    f.emplace_back("vertices_per_hero", r["BM_TessellateHeroes"].counters["vertices_per_hero"]);
    f.emplace_back("triangles_per_hero", r["BM_TessellateHeroes"].counters["triangles_per_hero"]);
    f.emplace_back("structures_record_us_per_frame", record_structures_us);
    f.emplace_back("structures_tessellate_us_per_frame", tess_structures_us);
    f.emplace_back("vertices_per_structure",
                   r["BM_TessellateStructures/0"].counters["vertices_per_structure"]);
    f.emplace_back("patterned_structures_record_us_per_frame", record_patterned_us);
    f.emplace_back("patterned_structures_tessellate_us_per_frame", tess_patterned_us);
    f.emplace_back("patterned_vertices_per_structure",
                   r["BM_TessellateStructures/1"].counters["vertices_per_structure"]);
    // What the patterns make a structure's picture cost, recorded and tessellated, side by side.
    f.emplace_back("patterned_vs_plain_structures",
                   (record_patterned_us + tess_patterned_us) / (record_structures_us + tess_structures_us));
    // Only the plain structures are counted here; the patterned runs repeat the same 600 and would
    // count them twice.
    f.emplace_back("frame_total_us",
                   record_heroes_us + tess_heroes_us + record_structures_us + tess_structures_us);
    // Recording and tessellating one hero: what each animated hero costs every frame.
    f.emplace_back("hero_paint_us", (record_heroes_us + tess_heroes_us) / HEROES);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(painters, "600 animated heroes and 600 structures painted and tessellated into one frame",
                run_painters);
