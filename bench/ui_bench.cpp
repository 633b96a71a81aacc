// A screen of 300 controls: a scrolling list of 60 cards, each a panel with two labels and two
// buttons. The layout pass alone, and whole frames (layout, recording, tessellation, offscreen
// render at 1280 x 720) while the list scrolls.
#include <string>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "game/data/game_localization.h"
#include "platform/core/clock.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/text/text_server.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace {

using namespace khv::platform;

constexpr int CARDS = 60;  // 60 x (panel, row, column, 2 labels) + 60 x 2 buttons = 300 controls and more

// The tree owns everything made here; the returned pointer is for scrolling and is valid only
// while the tree lives. prepare_text() must run first, because tr() picks the language as each
// label and button is created.
ScrollContainer* build_screen(SceneTree& tree) {
    auto* scroll = tree.root()->create_child<ScrollContainer>();
    scroll->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 16);
    auto* list = scroll->create_child<VBoxContainer>();
    for (int i = 0; i < CARDS; ++i) {
        auto* card = list->create_child<PanelContainer>();
        auto* row = card->create_child<HBoxContainer>();
        auto* column = row->create_child<VBoxContainer>();
        // The column takes the row's spare width, which leaves the two buttons beside it at their
        // own size.
        column->set_h_size_flags(SIZE_EXPAND_FILL);
        column->create_child<Label>(tr("Рыжик") + " " + std::to_string(i + 1));
        auto* description = column->create_child<Label>(tr("Нажми E в полёте, чтобы сделать рывок вперёд."));
        description->set_ellipsis(true);
        row->create_child<Button>(tr("Рывок"));
        row->create_child<Button>(tr("Пауза"));
    }
    return scroll;
}

// Walks the whole subtree, the given node included. A node that is not a Control adds nothing
// itself, but its children are still visited. The screen gives at least 422: seven for each of the
// 60 cards, plus the scroll container and its list.
size_t count_controls(Node* n) {
    size_t c = dynamic_cast<Control*>(n) != nullptr ? 1 : 0;
    for (Node* k : n->children()) c += count_controls(k);
    return c;
}

// Called at the start of each benchmark function, before its tree is built, as both the translated
// strings and the measuring of text depend on it.
void prepare_text() {
    khv::game::GameLocalization::apply_locale("ru");
    std::string error;
    TextServer::singleton().load_fonts(&error);
}

void BM_UiLayout(benchmark::State& state) {
    prepare_text();
    SceneTree tree;
    build_screen(tree);
    GuiManager& gui = GuiManager::of(tree);
    // The first pass, which meets every text for the first time, is kept out of the timing.
    gui.update_layout();
    for (auto _ : state) {
        // Asks for the layout again in each iteration; otherwise update_layout() could find the
        // screen already laid out and the loop would time almost nothing.
        gui.force_layout();
        gui.update_layout();
    }
    state.counters["controls"] = static_cast<double>(count_controls(tree.root()));
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

// Times each frame as a whole through the benchmark loop, and its three stages through clock
// readings added up over all iterations. The tree, renderer and mesh are made once and reused, so
// their construction is not counted.
void BM_UiFrame(benchmark::State& state) {
    prepare_text();
    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_step(true);
    ScrollContainer* scroll = build_screen(tree);
    OffscreenRenderer renderer(1280, 720);
    CanvasRenderer canvas;
    Mesh mesh;
    float at = 0;
    uint64_t update_us = 0, build_us = 0, render_us = 0;
    for (auto _ : state) {
        // Scrolling moves the cards without asking any of them to redraw.
        at = at + 7 > scroll->max_scroll() ? 0 : at + 7;
        // Neighbouring stages share a reading, so no time falls between them. The scroll change
        // itself counts as update.
        const uint64_t t0 = monotonic_usec();
        scroll->set_scroll(at);
        loop.iterate(1.0 / 60.0);
        const uint64_t t1 = monotonic_usec();
        canvas.build(tree, mesh);
        const uint64_t t2 = monotonic_usec();
        renderer.render(mesh, Color::hex("e4eee9"));
        const uint64_t t3 = monotonic_usec();
        update_us += t1 - t0;
        build_us += t2 - t1;
        render_us += t3 - t2;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(mesh.triangle_count());
    // Total microseconds become mean milliseconds per frame: 600000 us over 300 frames is 2000 us,
    // or 2 ms.
    state.counters["update_ms"] = static_cast<double>(update_us) / n / 1000.0;
    state.counters["build_ms"] = static_cast<double>(build_us) / n / 1000.0;
    state.counters["render_ms"] = static_cast<double>(render_us) / n / 1000.0;
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

khv::bench::Figures run_ui() {
    // The name is a pattern that matches both benchmarks above; a new one starting with BM_Ui
    // would be run here too.
    auto results = khv::bench::run_benchmarks("BM_Ui");
    khv::bench::Figures f;
    f.emplace_back("controls", results["BM_UiLayout"].counters["controls"]);
    f.emplace_back("ui_layout_us", results["BM_UiLayout"].real_ns_per_iteration / 1000.0);
    f.emplace_back("ui_frame_triangles", results["BM_UiFrame"].counters["triangles"]);
    // The three stage counters are already in milliseconds and are passed on as they are, unlike
    // the per-iteration times, which come in nanoseconds.
    f.emplace_back("ui_frame_update_ms", results["BM_UiFrame"].counters["update_ms"]);
    f.emplace_back("ui_frame_build_ms", results["BM_UiFrame"].counters["build_ms"]);
    f.emplace_back("ui_frame_render_ms", results["BM_UiFrame"].counters["render_ms"]);
    // Covers the whole iteration, including the scroll step and the clock readings, so it can be
    // slightly more than the three stages together.
    f.emplace_back("ui_frame_ms", results["BM_UiFrame"].real_ns_per_iteration / 1e6);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(ui, "layout and whole frames of a scrolling screen of 300 controls", run_ui);
