// The campaign menu's cost at 1280 x 720 for a player half way through the campaign: building it (what
// every return to the menu and every change of language pays: the controls of four pages made, laid out
// and recorded once) against one home-page frame afterwards (update, mesh build and offscreen render,
// with the backdrop's heroes breathing and the sun face turning).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_suite.h"
#include "game/data/game_localization.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/ui/campaign_menu.h"
#include "platform/core/clock.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv;
using namespace khv::platform;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

size_t count_nodes(const Node* n) {
    size_t c = 1;
    for (const Node* k : n->children()) c += count_nodes(k);
    return c;
}

bench::Figures run_campaign_menu() {
    game::GameLocalization::apply_locale("ru");
    std::string error;
    TextServer::singleton().load_fonts(&error);
    game::PlayerProfile profile("");
    for (int i = 0; i < 7; ++i)
        profile.results[std::string(game::CampaignCatalog::IDS[static_cast<size_t>(i)])] = {2, 3};

    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_step(true);
    GuiManager::of(tree);
    OffscreenRenderer renderer(1280, 720);
    CanvasRenderer canvas;
    Mesh mesh;

    // Building: the menu made, entering the tree, and its first frame drawn.
    constexpr int BUILDS = 12;
    std::vector<double> build_ms;
    size_t nodes = 0;
    for (int i = 0; i < BUILDS; ++i) {
        const uint64_t t0 = monotonic_usec();
        auto menu = std::make_unique<game::CampaignMenu>();
        menu->profile = &profile;
        menu->handles_native_back = false;
        game::CampaignMenu* shown = tree.root()->add_child(std::move(menu));
        shown->show_page("home");
        loop.iterate(1.0 / 60.0);
        canvas.build(tree, mesh);
        renderer.render(mesh, Color::hex("fff6db"));
        build_ms.push_back(static_cast<double>(monotonic_usec() - t0) / 1000.0);
        nodes = count_nodes(shown);
        if (i + 1 < BUILDS) tree.root()->remove_child(shown).reset();
    }

    // Frames of the home page once the fade-in is over.
    for (int i = 0; i < 30; ++i) loop.iterate(1.0 / 60.0);
    constexpr int FRAMES = 240;
    std::vector<double> update_ms, mesh_ms, render_ms, frame_ms;
    for (int i = 0; i < FRAMES; ++i) {
        const uint64_t t0 = monotonic_usec();
        loop.iterate(1.0 / 60.0);
        const uint64_t t1 = monotonic_usec();
        canvas.build(tree, mesh);
        const uint64_t t2 = monotonic_usec();
        renderer.render(mesh, Color::hex("fff6db"));
        const uint64_t t3 = monotonic_usec();
        update_ms.push_back(static_cast<double>(t1 - t0) / 1000.0);
        mesh_ms.push_back(static_cast<double>(t2 - t1) / 1000.0);
        render_ms.push_back(static_cast<double>(t3 - t2) / 1000.0);
        frame_ms.push_back(static_cast<double>(t3 - t0) / 1000.0);
    }
    bench::Figures out;
    out.push_back({"nodes", static_cast<double>(nodes)});
    out.push_back({"home_triangles", static_cast<double>(mesh.triangle_count())});
    out.push_back({"build_ms", median(build_ms)});
    out.push_back({"home_update_ms", median(update_ms)});
    out.push_back({"home_mesh_ms", median(mesh_ms)});
    out.push_back({"home_render_ms", median(render_ms)});
    const double frame = median(frame_ms);
    out.push_back({"build_vs_frame", frame > 0 ? median(build_ms) / frame : 0.0});
    out.push_back({"home_frame_ms", frame});
    return out;
}

}  // namespace

KHV_BENCH_SUITE(campaign_menu, "the campaign menu: building it against one home-page frame",
                run_campaign_menu);
