// The canvas: tessellating a busy frame (2,000 mixed primitives: 40-point ellipses, polylines, arcs)
// with antialiasing, side by side with Dear ImGui's ImDrawList tessellating the same point lists with
// its antialiasing on; and rendering that frame offscreen at 1280 x 720.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench_suite.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/tessellator.h"

namespace {

using namespace khv::platform;
// Kept as float so that the point formulas below are not widened to double.
constexpr float PI = std::numbers::pi_v<float>;

// One primitive as both tessellators receive it: the points are computed beforehand, so neither
// side is timed working out curves. A filled ellipse has no use for `width` and stores 0.
struct Shape {
    enum Kind { ELLIPSE, OUTLINE, POLYLINE, ARC } kind;
    std::vector<Vec2> points;
    Color color;
    float width;
};

// 800 filled ellipses of 40 points, 300 closed 40-point outlines, 300 13-point polylines (tails) and
// 600 arcs of 12 points: a frame with more going on than any yard of the game.
const std::vector<Shape>& frame_shapes() {
    // Built on the first call and kept for the life of the program, so both sides work from the
    // same shapes and building them is not repeated.
    static const std::vector<Shape> shapes = [] {
        std::vector<Shape> s;
        // The fixed seed repeats the same random sequence, which keeps the frame the same from one
        // run of a build to the next.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(20, 1260), y(20, 700), r(4, 40), t(0, 2 * PI), u(0, 1);
        // Points lie 9 degrees apart: i = 0 is the rightmost, i = 10 is at (0, rad.y) from the
        // centre, and i = 39 stops at 351 degrees. The first point is not repeated, so an outline
        // needs the closed flag to get its last edge.
        auto ellipse = [&](Vec2 c, Vec2 rad) {
            std::vector<Vec2> p(40);
            for (int i = 0; i < 40; ++i)
                p[i] = c + Vec2{std::cos(2 * PI * i / 40) * rad.x, std::sin(2 * PI * i / 40) * rad.y};
            return p;
        };
        for (int i = 0; i < 800; ++i) {
            const Vec2 c{x(rng), y(rng)};
            const float rx = r(rng);
            // The vertical radius is 0.6 to 1.1 times the horizontal one: rx = 20 with a draw of
            // 0.5 gives 20 * 0.85 = 17.
            s.push_back({Shape::ELLIPSE, ellipse(c, {rx, rx * (0.6f + 0.5f * u(rng))}),
                         Color(u(rng), u(rng), u(rng), 1), 0});
        }
        for (int i = 0; i < 300; ++i) {
            const Vec2 c{x(rng), y(rng)};
            const float rx = r(rng);
            s.push_back({Shape::OUTLINE, ellipse(c, {rx, rx * 0.9f}), Color::hex("284448"), 1.3f});
        }
        for (int i = 0; i < 300; ++i) {
            const Vec2 o{x(rng), y(rng)};
            const float w = t(rng);
            std::vector<Vec2> p(13);
            for (int k = 0; k < 13; ++k) {
                // Dividing by 12 makes the 13 points run from v = 0 to v = 1 inclusive. The tail
                // starts at (-18, 15) from `o` and ends near (-27.9, -4). The `w` term grows with
                // v, so it leaves the root in place and shifts the tip by up to 2 units
                // vertically.
                const float v = k / 12.0f;
                p[k] = o + Vec2{-18 - 14 * std::sin(0.75f * PI * v),
                                15 - 19 * v + 4 * std::sin(PI * v) + 2 * v * std::sin(w)};
            }
            s.push_back({Shape::POLYLINE, p, Color::hex("f0a04b"), 4.4f});
        }
        for (int i = 0; i < 600; ++i) {
            const Vec2 c{x(rng), y(rng)};
            // The sweep is 0.5 to 3.5 radians, less than a full turn, so an arc never overlaps
            // itself. `a1` reads `a0`, which must stay declared before it.
            const float rad = r(rng), a0 = t(rng), a1 = a0 + 0.5f + 3 * u(rng);
            std::vector<Vec2> p(12);
            // Twelve points make eleven steps, so k = 11 lands exactly on a1: with a0 = 1 and a1 =
            // 3 the points run from 1 to 3 radians.
            for (int k = 0; k < 12; ++k) p[k] = c + Vec2::from_angle(a0 + (a1 - a0) * k / 11.0f) * rad;
            s.push_back({Shape::ARC, p, Color::hex("387c73"), 1.1f + 4.1f * u(rng)});
        }
        return s;
    }();
    return shapes;
}

// Recorded once and then replayed, so the tessellation loops measure work on a finished draw list
// without the cost of recording it.
const DrawList& recorded_frame() {
    static const DrawList list = [] {
        DrawList l;
        Canvas c(l);
        for (const Shape& s : frame_shapes()) {
            switch (s.kind) {
                case Shape::ELLIPSE:
                    c.draw_polygon(s.points, s.color);
                    break;
                case Shape::OUTLINE:
                    c.draw_polyline(s.points, s.color, s.width, true);
                    break;
                case Shape::POLYLINE:
                case Shape::ARC:
                    c.draw_polyline(s.points, s.color, s.width, false);
                    break;
            }
        }
        return l;
    }();
    return list;
}

// The mesh is cleared at the start of each pass, so after the loop it holds just the last frame
// and the counters describe one frame, not the sum of all iterations.
void BM_CanvasTessellate(benchmark::State& state) {
    const DrawList& list = recorded_frame();
    Mesh mesh;
    Tessellator t(mesh);
    for (auto _ : state) {
        mesh.clear();
        t.draw_list(list);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
    state.counters["triangles"] = static_cast<double>(mesh.triangle_count());
}
BENCHMARK(BM_CanvasTessellate)->Unit(benchmark::kMicrosecond);

ImU32 im_color(Color c) { return c.to_rgba8(); }  // ImGui packs colours the same way (R in the low byte)

// Dear ImGui set up just far enough for a draw list: a context, a built font atlas (its white pixel
// is what untextured shapes sample) and one begun frame (which fills the shared data and AA flags).
class ImGuiFrame {
public:
    // The order matters: the context must exist before GetIO, and the font atlas must be built,
    // which GetTexDataAsRGBA32 does, before NewFrame. CreateContext makes the new context current
    // only when there is none, so two of these objects should not be alive together.
    ImGuiFrame() : _ctx(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // the yardstick leaves no settings file behind
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        _dl = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        // Points are converted to ImVec2 here, outside the timed work. `_pts` runs parallel to
        // frame_shapes(): entry i belongs to shape i.
        for (const Shape& s : frame_shapes()) {
            _pts.emplace_back();
            for (Vec2 p : s.points) _pts.back().push_back(ImVec2(p.x, p.y));
        }
    }
    ~ImGuiFrame() {
        // The draw list uses the context's shared data, so it goes first. Left to the member's own
        // destructor, it would be released after the context was already gone.
        _dl.reset();
        ImGui::EndFrame();
        ImGui::DestroyContext(_ctx);
    }
    void tessellate() {
        ImDrawList& dl = *_dl;
        // The reset empties the buffers but keeps their memory, so later passes do not pay for
        // growing them. It also clears the clip and texture stacks, which is why both are pushed
        // again on every pass.
        dl._ResetForNewFrame();
        dl.PushClipRectFullScreen();
        dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
        const auto& shapes = frame_shapes();
        for (size_t i = 0; i < shapes.size(); ++i) {
            const Shape& s = shapes[i];
            const int n = static_cast<int>(_pts[i].size());
            // The cases must mirror recorded_frame(): filled, closed and open shapes have to match
            // on both sides, or the ratio would compare different work.
            switch (s.kind) {
                case Shape::ELLIPSE:
                    dl.AddConvexPolyFilled(_pts[i].data(), n, im_color(s.color));
                    break;
                case Shape::OUTLINE:
                    dl.AddPolyline(_pts[i].data(), n, im_color(s.color), ImDrawFlags_Closed, s.width);
                    break;
                case Shape::POLYLINE:
                case Shape::ARC:
                    dl.AddPolyline(_pts[i].data(), n, im_color(s.color), ImDrawFlags_None, s.width);
                    break;
            }
        }
        benchmark::DoNotOptimize(dl.VtxBuffer.Data);
    }
    const ImDrawList& list() const { return *_dl; }

private:
    ImGuiContext* _ctx;
    std::unique_ptr<ImDrawList> _dl;
    std::vector<std::vector<ImVec2>> _pts;
};

void BM_ImGuiTessellate(benchmark::State& state) {
    ImGuiFrame frame;
    for (auto _ : state) frame.tessellate();
    state.counters["vertices"] = static_cast<double>(frame.list().VtxBuffer.Size);
    // Three indices make one triangle.
    state.counters["triangles"] = static_cast<double>(frame.list().IdxBuffer.Size / 3);
}
BENCHMARK(BM_ImGuiTessellate)->Unit(benchmark::kMicrosecond);

// Argument: rasterizer threads (0: the renderer's default).
void BM_CanvasRenderOffscreen(benchmark::State& state) {
    // The mesh is tessellated once before the loop, so only filling the frame is timed.
    Mesh mesh;
    Tessellator t(mesh);
    t.draw_list(recorded_frame());
    mesh.close_batch();
    OffscreenRenderer out(1280, 720);
    if (state.range(0) > 0) out.set_threads(static_cast<int>(state.range(0)));
    // Read back from the renderer, so with argument 0 the counter shows the thread count the
    // default came to.
    state.counters["threads"] = out.threads();
    for (auto _ : state) {
        out.render(mesh, Color(0.9f, 0.9f, 0.9f, 1));
        benchmark::DoNotOptimize(out.pixel(640, 360));
    }
    state.counters["draw_calls"] = out.draw_calls();
}
// The arguments become part of the benchmark names, "/0" and "/1", and run_canvas looks the
// results up under those names.
BENCHMARK(BM_CanvasRenderOffscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Best-of-rounds seconds per call of `fn`, run in short batches.
template <class F>
double best_seconds(F&& fn, int batch) {
    // One call gives the mean of one batch: five calls taking 6 ms together return 0.0012 s.
    // Taking the best over many rounds is left to the caller, and `batch` must not be zero.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / batch;
}

khv::bench::Figures run_canvas() {
    auto r = khv::bench::run_benchmarks("BM_CanvasTessellate|BM_ImGuiTessellate|BM_CanvasRenderOffscreen");
    // These references stay valid while later lookups insert keys, because a std::map does not
    // move its elements.
    const auto& ours = r["BM_CanvasTessellate"];
    const auto& imgui = r["BM_ImGuiTessellate"];
    const auto& render = r["BM_CanvasRenderOffscreen/0"];
    const auto& render_single = r["BM_CanvasRenderOffscreen/1"];

    // The ratio from interleaved batches, the best of many rounds for each side: on a shared machine
    // a side-by-side minimum is far steadier than two separate averages.
    Mesh mesh;
    Tessellator tess(mesh);
    // Created after the benchmarks have finished, when BM_ImGuiTessellate has already destroyed
    // its own context, so this one becomes current.
    ImGuiFrame im;
    // Starting values in seconds, far above any real batch, so the first round replaces them.
    double best_ours = 1e9, best_imgui = 1e9;
    // Each side gets 40 batches of 5 calls, taken in turn, so a slow spell on the machine tends to
    // hit both. The mesh and `im` keep their last pass, which the triangle counts below read.
    for (int round = 0; round < 40; ++round) {
        best_ours = std::min(best_ours, best_seconds(
                                            [&] {
                                                mesh.clear();
                                                tess.draw_list(recorded_frame());
                                                benchmark::DoNotOptimize(mesh.vertices.data());
                                            },
                                            5));
        best_imgui = std::min(best_imgui, best_seconds([&] { im.tessellate(); }, 5));
    }
    khv::bench::Figures f;
    f.emplace_back("primitives", static_cast<double>(frame_shapes().size()));
    f.emplace_back("canvas_tessellate_mean_us", ours.real_ns_per_iteration / 1000.0);
    f.emplace_back("imgui_tessellate_mean_us", imgui.real_ns_per_iteration / 1000.0);
    f.emplace_back("canvas_tessellate_best_us", best_ours * 1e6);
    f.emplace_back("imgui_tessellate_best_us", best_imgui * 1e6);
    f.emplace_back("canvas_triangles", static_cast<double>(mesh.triangle_count()));
    f.emplace_back("imgui_triangles", static_cast<double>(im.list().IdxBuffer.Size / 3));
    f.emplace_back("render_offscreen_1thread_ms", render_single.real_ns_per_iteration / 1e6);
    // A benchmark that failed has no counters, and at() would throw on a missing name, so 0 is
    // reported instead.
    f.emplace_back("render_threads", render.counters.count("threads") ? render.counters.at("threads") : 0.0);
    f.emplace_back("render_offscreen_1280x720_ms", render.real_ns_per_iteration / 1e6);
    f.emplace_back("render_draw_calls",
                   render.counters.count("draw_calls") ? render.counters.at("draw_calls") : 0.0);
    // Below 1 the canvas is faster: 1.2 ms against 1.5 ms gives 0.8. It is added last because the
    // last figure is the headline.
    f.emplace_back("canvas_vs_imgui", best_ours / best_imgui);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(
    canvas, "tessellating 2,000 antialiased primitives against Dear ImGui, and an offscreen 1280x720 render",
    run_canvas);
