// The level editor under load: whole frames (input, update, recording, tessellation, offscreen render at
// 1280 x 720) of the editor screen with 600 objects on its canvas while one block is dragged, and the
// recovery write of the largest level the editor can hold.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "game/data/game_localization.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/levels/editor_draft_store.h"
#include "game/levels/level_definition.h"
#include "platform/core/clock.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv::platform;
using khv::game::LevelCanvas;
using khv::game::LevelDefinition;

constexpr int PER_KIND = LevelDefinition::MAX_OBJECTS;

// 200 dogs (every other one in a house), 200 blocks and 200 weights spread over the build area, with
// every list as long as it may be and a title of the longest length the level may hold.
LevelDefinition crowded_level(bool longest_title) {
    LevelDefinition level;
    level.title = "Полный двор";
    if (longest_title) {
        level.title.clear();
        for (int i = 0; i < 1024; ++i) level.title += "ж";
    }
    level.shots = LevelDefinition::MAX_SHOTS;
    level.par_shots = 3;
    const char* materials[] = {"wood", "glass", "stone", "metal"};
    const char* houses[] = {"classic", "barrel", "igloo", "fortress"};
    const char* dogs[] = {"scout", "armored", "jumper"};
    for (int i = 0; i < PER_KIND; ++i) {
        const float x = 430.0f + static_cast<float>((i * 37) % 780);
        const float y = 140.0f + static_cast<float>((i * 53) % 440);
        level.block_positions.push_back({x, y});
        level.block_sizes.push_back(
            {40.0f + static_cast<float>(i % 5) * 20.0f, 20.0f + static_cast<float>(i % 3) * 30.0f});
        level.block_materials.emplace_back(materials[i % 4]);
        level.dog_positions.push_back({x + 15.0f, std::min(595.0f, y + 30.0f)});
        level.dog_house_materials.emplace_back(i % 2 == 0 ? materials[i % 4] : "");
        level.dog_house_types.emplace_back(i % 2 == 0 ? houses[(i / 2) % 4] : "");
        level.dog_kinds.emplace_back(dogs[i % 3]);
        level.weight_positions.push_back({x, std::max(290.0f, y)});
    }
    for (int i = 0; i < level.shots; ++i) level.cat_sequence.emplace_back("classic");
    return level;
}

void prepare_text() {
    khv::game::GameLocalization::apply_locale("ru");
    std::string error;
    TextServer::singleton().load_fonts(&error);
}

// Frames of the editor with the crowded draft: with state.range(0) one block is dragged in a circle,
// without it nothing changes (every picture is replayed as kept), which is the floor the drag adds to.
void BM_EditorFrame(benchmark::State& state) {
    const bool dragging = state.range(0) != 0;
    prepare_text();
    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_step(true);
    auto made = std::make_unique<khv::game::LevelEditor>();
    made->recovery_path.clear();
    khv::game::LevelEditor* editor = tree.root()->add_child(std::move(made));
    editor->replace_draft(crowded_level(false), {});
    GuiManager::of(tree).update_layout();
    LevelCanvas* canvas = editor->canvas();
    // The last block is on top of its kind; the dogs and weights over it would take the press, so the
    // drag is begun on the block itself.
    const int block = static_cast<int>(editor->draft().block_positions.size()) - 1;
    canvas->select(LevelCanvas::SELECT_BLOCK, block);
    const Vec2 start = editor->draft().block_positions[static_cast<size_t>(block)];
    if (dragging) canvas->press_at_world(start);
    OffscreenRenderer renderer(1280, 720);
    CanvasRenderer painter;
    Mesh mesh;
    const Transform2D to_view = canvas->global_transform_with_canvas();
    uint64_t update_us = 0, build_us = 0, render_us = 0;
    double record_ms = 0, fresh_ms = 0, append_ms = 0;
    int frame = 0;
    for (auto _ : state) {
        // The pointer circles, so every frame moves the block to a new grid point.
        const double a = frame++ * 0.15;
        InputEventMouseMotion motion;
        motion.position = to_view.xform(canvas->world_to_local(
            start + Vec2{static_cast<float>(std::cos(a) * 120.0), static_cast<float>(std::sin(a) * 80.0)}));
        motion.button_mask = mouse_button_bit(MouseButton::LEFT);
        const uint64_t t0 = monotonic_usec();
        if (dragging) tree.push_input(motion);
        loop.iterate(1.0 / 60.0);
        const uint64_t t1 = monotonic_usec();
        painter.build(tree, mesh);
        const uint64_t t2 = monotonic_usec();
        renderer.render(mesh, Color::hex("fff7df"));
        const uint64_t t3 = monotonic_usec();
        update_us += t1 - t0;
        build_us += t2 - t1;
        render_us += t3 - t2;
        record_ms += painter.stats().record_ms;
        fresh_ms += painter.stats().fresh_ms;
        append_ms += painter.stats().append_ms;
    }
    canvas->cancel_drag();
    state.counters["record_ms"] = record_ms / static_cast<double>(state.iterations());
    state.counters["fresh_ms"] = fresh_ms / static_cast<double>(state.iterations());
    state.counters["append_ms"] = append_ms / static_cast<double>(state.iterations());
    const auto n = static_cast<double>(state.iterations());
    state.counters["objects"] =
        static_cast<double>(editor->draft().block_positions.size() + editor->draft().dog_positions.size() +
                            editor->draft().weight_positions.size());
    state.counters["triangles"] = static_cast<double>(mesh.triangle_count());
    state.counters["retained"] = static_cast<double>(painter.stats().retained_triangles);
    state.counters["update_ms"] = static_cast<double>(update_us) / n / 1000.0;
    state.counters["build_ms"] = static_cast<double>(build_us) / n / 1000.0;
    state.counters["render_ms"] = static_cast<double>(render_us) / n / 1000.0;
}
BENCHMARK(BM_EditorFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The frames where a drag begins and ends, where the canvas records its picture again without (or
// with) the dragged object: the press, the first move (the first frame drawn above the new still
// picture) and the release, each timed whole like the frames above.
void BM_EditorDragEdges(benchmark::State& state) {
    prepare_text();
    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_step(true);
    auto made = std::make_unique<khv::game::LevelEditor>();
    made->recovery_path.clear();
    khv::game::LevelEditor* editor = tree.root()->add_child(std::move(made));
    editor->replace_draft(crowded_level(false), {});
    GuiManager::of(tree).update_layout();
    LevelCanvas* canvas = editor->canvas();
    const int block = static_cast<int>(editor->draft().block_positions.size()) - 1;
    const Vec2 start = editor->draft().block_positions[static_cast<size_t>(block)];
    OffscreenRenderer renderer(1280, 720);
    CanvasRenderer painter;
    Mesh mesh;
    auto frame = [&] {
        const uint64_t t0 = monotonic_usec();
        loop.iterate(1.0 / 60.0);
        painter.build(tree, mesh);
        renderer.render(mesh, Color::hex("fff7df"));
        return monotonic_usec() - t0;
    };
    frame();
    uint64_t press_us = 0, move_us = 0, release_us = 0;
    for (auto _ : state) {
        canvas->press_at_world(start);
        press_us += frame();
        canvas->drag_to_world(start + Vec2{60, -40}, false);
        move_us += frame();
        canvas->drag_to_world(start, true);
        release_us += frame();
        frame();  // a still frame before the next press, as between a player's drags
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["press_ms"] = static_cast<double>(press_us) / n / 1000.0;
    state.counters["move_ms"] = static_cast<double>(move_us) / n / 1000.0;
    state.counters["release_ms"] = static_cast<double>(release_us) / n / 1000.0;
}
BENCHMARK(BM_EditorDragEdges)->Unit(benchmark::kMillisecond);

void BM_EditorAutosaveWrite(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "khv-bench-editor-draft.json").string();
    const khv::game::EditorDraftStore store(path);
    LevelDefinition level = crowded_level(true);
    bool ok = true;
    for (auto _ : state) ok = store.save_draft(level, {}, true) == ErrorCode::SUCCESS && ok;
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ignored));
    state.counters["ok"] = ok ? 1.0 : 0.0;
    std::filesystem::remove(path, ignored);
}
BENCHMARK(BM_EditorAutosaveWrite)->Unit(benchmark::kMillisecond);

khv::bench::Figures run_editor() {
    auto results = khv::bench::run_benchmarks("BM_Editor");
    const auto& drag = results["BM_EditorFrame/1"];
    const auto& idle = results["BM_EditorFrame/0"];
    const auto& save = results["BM_EditorAutosaveWrite"];
    const auto& edges = results["BM_EditorDragEdges"];
    khv::bench::Figures f;
    f.emplace_back("editor_objects", drag.counters.at("objects"));
    f.emplace_back("editor_drag_triangles", drag.counters.at("triangles"));
    f.emplace_back("editor_drag_update_ms", drag.counters.at("update_ms"));
    f.emplace_back("editor_drag_build_ms", drag.counters.at("build_ms"));
    f.emplace_back("editor_drag_record_ms", drag.counters.at("record_ms"));
    f.emplace_back("editor_drag_fresh_ms", drag.counters.at("fresh_ms"));
    f.emplace_back("editor_drag_append_ms", drag.counters.at("append_ms"));
    f.emplace_back("editor_drag_render_ms", drag.counters.at("render_ms"));
    f.emplace_back("editor_drag_retained_triangles", drag.counters.at("retained"));
    f.emplace_back("editor_drag_press_frame_ms", edges.counters.at("press_ms"));
    f.emplace_back("editor_drag_first_move_frame_ms", edges.counters.at("move_ms"));
    f.emplace_back("editor_drag_release_frame_ms", edges.counters.at("release_ms"));
    f.emplace_back("editor_idle_frame_ms", idle.real_ns_per_iteration / 1e6);
    f.emplace_back("editor_drag_over_idle",
                   drag.real_ns_per_iteration / std::max(1.0, idle.real_ns_per_iteration));
    f.emplace_back("editor_autosave_bytes", save.counters.at("bytes"));
    f.emplace_back("editor_autosave_ok", save.counters.at("ok"));
    f.emplace_back("editor_autosave_write_ms", save.real_ns_per_iteration / 1e6);
    f.emplace_back("editor_drag_frame_ms", drag.real_ns_per_iteration / 1e6);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(
    editor,
    "editor frames with 600 objects while one is dragged, and the recovery write of the largest level",
    run_editor);
