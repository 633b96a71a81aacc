// khvostoboi screenshot OUT.png [--scene NAME] [--size WxH] [--scale S] [--frames N]: renders a scene
// offscreen; --scale draws the picture as a screen of that density shows a window of --size.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/screenshot_scene.h"
#include "platform/audio/audio_server.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/render/viewport.h"

namespace khv::cli {

namespace {

// The map is a static inside the function, so it is built on the first call. Registrations that
// run before main, from other source files and in whatever order, therefore find it ready. Its
// keys are views and not copies, so a scene's name must outlive the map, as the string literals
// made by the registration macro do.
std::map<std::string_view, ScreenshotScene>& scene_registry() {
    static std::map<std::string_view, ScreenshotScene> scenes;
    return scenes;
}

// Returns 2 when the command line is at fault, 1 when the scene, the renderer or the file fails,
// and 0 once the picture is written.
int run_screenshot(std::span<const std::string> words) {
    Args args(words);
    const std::string scene_name = args.take_value("--scene").value_or("canvas");
    const std::string size_text = args.take_value("--size").value_or("1280x720");
    // Stays optional here; the frame loop below turns a missing value into one frame.
    const auto frames = args.take_int("--frames", 0, 100000);
    const std::string crop_text = args.take_value("--crop").value_or("");
    const std::string scale_text = args.take_value("--scale").value_or("1");
    int w = 0, h = 0;
    if (!parse_size(size_text, w, h)) {
        std::fprintf(stderr, "khvostoboi screenshot: --size wants WIDTHxHEIGHT (1 to 8192), got '%s'\n",
                     size_text.c_str());
        return 2;
    }
    // A window of --size on a screen of this density: the picture has its pixels, the layout its size.
    char* scale_end = nullptr;
    const float scale = std::strtof(scale_text.c_str(), &scale_end);
    // The end pointer refuses trailing text such as "2x". The range test is written as a negation
    // so that NaN, which fails both comparisons, is refused too. The limit applies to the scaled
    // size: 1280x720 at 2 gives 2560x1440 and passes, while a width of 5000 at 2 would need 10000
    // pixels and is refused.
    if (scale_text.empty() || *scale_end != '\0' || !(scale >= 1.0f && scale <= 4.0f) ||
        w * scale > 8192.0f || h * scale > 8192.0f) {
        std::fprintf(stderr,
                     "khvostoboi screenshot: --scale wants a number from 1 to 4 that keeps the picture "
                     "within 8192 pixels, got '%s'\n",
                     scale_text.c_str());
        return 2;
    }
    // From here on w and h are output pixels, which the viewport, the renderer and the crop all
    // use. Halves round away from zero: 1281 at scale 1.5 is 1921.5 and becomes 1922.
    w = static_cast<int>(std::lround(static_cast<float>(w) * scale));
    h = static_cast<int>(std::lround(static_cast<float>(h) * scale));
    const ScreenshotScene* scene = find_screenshot_scene(scene_name);
    if (scene == nullptr) {
        std::fprintf(stderr, "khvostoboi screenshot: unknown scene '%s'; scenes:", scene_name.c_str());
        for (const auto& s : screenshot_scenes())
            std::fprintf(stderr, " %.*s", static_cast<int>(s.name.size()), s.name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }

    // A picture has no sound: the players report what they would play and no audio device is opened.
    platform::AudioServer::get().set_forced_silent(true);
    platform::SceneTree tree;
    // Scale and size are set before the builder runs, so a scene that reads the viewport while
    // building sees the final values.
    platform::Viewport::of(tree).set_content_scale(scale);
    platform::Viewport::of(tree).set_screen_size({static_cast<float>(w), static_cast<float>(h)});
    ScreenshotContext context{
        tree, args, {static_cast<float>(w), static_cast<float>(h)}, platform::Color::hex("dfe9e4"), {}};
    // The builder has to run before the checks on the arguments below, because it takes its own
    // options out of them; checked earlier, those options would count as unknown.
    if (!scene->build(context)) {
        std::fprintf(stderr, "khvostoboi screenshot: scene '%s' failed: %s\n", scene_name.c_str(),
                     context.error.c_str());
        return 1;
    }
    // The output name is the one positional word left once every option is taken.
    if (const std::string error = args.error(); !error.empty()) {
        std::fprintf(stderr, "khvostoboi screenshot: %s\n", error.c_str());
        return 2;
    }
    if (args.rest().size() != 1) {
        std::fprintf(stderr, "khvostoboi screenshot: needs exactly one output file (OUT.png)\n");
        return 2;
    }
    const std::string out = args.rest().front();

    platform::MainLoop loop(tree);
    loop.set_fixed_step(true);
    // With --frames 0 the loop is skipped and the tree is drawn as the builder left it.
    for (long long i = 0; i < frames.value_or(1); ++i) loop.iterate(0.0);

    platform::OffscreenRenderer renderer(w, h);
    if (!renderer.is_valid()) {
        std::fprintf(stderr, "khvostoboi screenshot: cannot create an offscreen renderer\n");
        return 1;
    }
    platform::CanvasRenderer canvas;
    platform::Mesh mesh;
    canvas.build(tree, mesh);
    renderer.render(mesh, context.clear_color);
    bool saved = false;
    if (!crop_text.empty()) {
        // X,Y,W,H in output pixels: for looking closely at a part of the picture.
        int cx = 0, cy = 0, cw = 0, ch = 0;
        if (std::sscanf(crop_text.c_str(), "%d,%d,%d,%d", &cx, &cy, &cw, &ch) != 4 || cx < 0 || cy < 0 ||
            cw < 1 || ch < 1 || cx + cw > w || cy + ch > h) {
            std::fprintf(stderr, "khvostoboi screenshot: --crop wants X,Y,W,H inside the picture\n");
            return 2;
        }
        const std::vector<uint32_t> all = renderer.pixels();
        std::vector<uint32_t> part(static_cast<size_t>(cw) * ch);
        // Pixels lie row after row, w to a row, so each cropped row is copied by itself from (cy +
        // y) * w + cx. In a picture 1280 wide, a crop at 10,20 starts at 20 * 1280 + 10 = 25610.
        // The index is widened before the multiplication.
        for (int y = 0; y < ch; ++y)
            std::copy_n(all.begin() + static_cast<ptrdiff_t>(cy + y) * w + cx, cw,
                        part.begin() + static_cast<ptrdiff_t>(y) * cw);
        saved = platform::write_png(out, cw, ch, part.data());
    } else {
        saved = renderer.save_png(out);
    }
    if (!saved) {
        std::fprintf(stderr, "khvostoboi screenshot: cannot write '%s'\n", out.c_str());
        return 1;
    }
    std::printf("%s: %dx%d, scene %s, %zu items, %zu triangles, %d draw calls\n", out.c_str(), w, h,
                scene_name.c_str(), canvas.item_count(), mesh.triangle_count(), renderer.draw_calls());
    return 0;
}

}  // namespace

// A second scene with the same name replaces the first one's entry.
void register_screenshot_scene(const ScreenshotScene& scene) { scene_registry()[scene.name] = scene; }

// The name order comes from the map. The scenes are copies, but their names and summaries still
// point at the registered text.
std::vector<ScreenshotScene> screenshot_scenes() {
    std::vector<ScreenshotScene> all;
    for (const auto& [name, scene] : scene_registry()) all.push_back(scene);
    return all;
}

// Returns null for an unknown name. The pointer leads into the map itself and stays valid while
// other scenes are added, since map nodes do not move.
const ScreenshotScene* find_screenshot_scene(std::string_view name) {
    const auto& all = scene_registry();
    const auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

}  // namespace khv::cli

KHV_COMMAND(screenshot,
            "screenshot OUT.png [--scene NAME] [--size WxH] [--scale S] [--frames N] [--crop X,Y,W,H]",
            "Renders a scene offscreen after N fixed-step frames and writes a PNG", khv::cli::run_screenshot);
