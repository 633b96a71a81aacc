// Text: a screen of 60 lines in every script the game speaks, shaped and drawn from nothing (the
// first frame: every layout and glyph is made) and again from the caches (every later frame).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/text/text_server.h"

namespace {

using namespace khv::platform;

// The ten samples below go round six times, each time with a different number put in, so none of
// the sixty texts repeats an earlier one.
constexpr int LINES = 60;

struct Line {
    std::string text;
    TextStyle style;
};

// The lines are built once, on the first call, and kept for the rest of the process, so later
// frames spend their time on text work and not on making strings.
const std::vector<Line>& screen() {
    static const std::vector<Line> lines = [] {
        struct Sample {
            const char* language;
            const char* text;
        };
        const Sample samples[] = {
            {"ru", "Хвостобой: Рыжик сбил всех собак за %d бросков"},
            {"en", "Tail Brawl: Ginger knocked out every dog in %d shots"},
            {"ar", "فاز Ginger بالجولة %d بعد 12 رمية"},
            {"ur", "دُم کی لڑائی: Ginger نے %d کتوں کو گرا دیا۔"},
            {"hi", "पूँछ की लड़ाई में बिल्ली ने %d कुत्तों को गिराया"},
            {"bn", "লেজের লড়াইয়ে বিড়াল %d টি কুকুরকে ফেলে দিল"},
            {"zh_CN", "尾巴大战：小橘在第 %d 关击倒了所有狗狗。"},
            {"ja", "しっぽバトル：チャトラは第%dステージですべてのイヌを倒した。"},
            {"de", "Schweifschlacht: Rotfell hat alle Hunde in %d Würfen umgeworfen"},
            {"fr", "Bataille de queues : Roux a renversé tous les chiens en %d lancers"},
        };
        std::vector<Line> out;
        for (int i = 0; i < LINES; ++i) {
            const Sample& s = samples[i % std::size(samples)];
            const std::string_view pattern = s.text;
            // Each sample must hold "%d". Without it `at` would be npos, `at + 2` would wrap round
            // to 1, and the text would be appended again from its second byte.
            const std::size_t at = pattern.find("%d");
            std::string text(pattern.substr(0, at));
            text += std::to_string(i + 1);
            text += pattern.substr(at + 2);
            TextStyle style;
            style.size = i % 3 == 0 ? 22.0f : 17.0f;
            // The weight follows from the sample, since i % 10 fixes both i % 5 and i % 2: Russian
            // is always 900, English 600, Arabic 400. The size has a cycle of three, so it changes
            // between rounds: Russian gets 22 at i = 0 but 17 at i = 10 and 20.
            style.weight = i % 5 == 0 ? 900 : i % 2 ? 600 : 400;
            style.language = s.language;
            style.max_width = 600.0f;
            out.push_back({std::move(text), style});
        }
        return out;
    }();
    return lines;
}

// Stacks the lines downwards, each starting where the layout above it ends. The result is the size
// of the whole list, so the caller must pass an empty one to get the quads of a single frame.
std::size_t draw_screen(DrawList& list) {
    TextServer& text = TextServer::singleton();
    Canvas canvas(list);
    float y = 0.0f;
    for (const Line& line : screen()) {
        const auto layout = text.layout(line.text, line.style);
        text.draw(canvas, *layout, {20.0f, y}, Color{0.16f, 0.27f, 0.28f, 1.0f});
        y += layout->size.y;
    }
    return list.quads.size();
}

void BM_TextFirstFrame(benchmark::State& state) {
    DrawList list;
    std::size_t quads = 0;
    for (auto _ : state) {
        // Clearing has to happen in every iteration, or only the first would shape anything. It is
        // inside the timed loop, so its own cost is part of the first-frame figure.
        TextServer::singleton().clear_caches();
        list = DrawList{};
        quads = draw_screen(list);
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_TextFirstFrame)->Unit(benchmark::kMicrosecond);

void BM_TextCachedFrame(benchmark::State& state) {
    DrawList list;
    // The frame drawn here, before timing starts, fills the caches and also builds the texts of
    // screen(), so the loop meets neither cost.
    TextServer::singleton().clear_caches();
    draw_screen(list);
    std::size_t quads = 0;
    for (auto _ : state) {
        list = DrawList{};
        quads = draw_screen(list);
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_TextCachedFrame)->Unit(benchmark::kMicrosecond);

khv::bench::Figures run_text() {
    std::string error;
    // Both benchmarks draw with these fonts, so a failed load prints the reason and ends the suite
    // with no figures.
    if (!TextServer::singleton().load_fonts(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return {};
    }
    auto results = khv::bench::run_benchmarks("BM_TextFirstFrame|BM_TextCachedFrame");
    const double first = results["BM_TextFirstFrame"].real_ns_per_iteration;
    const double cached = results["BM_TextCachedFrame"].real_ns_per_iteration;
    khv::bench::Figures f;
    f.emplace_back("text_lines", LINES);
    f.emplace_back("text_quads", results["BM_TextCachedFrame"].counters["quads"]);
    f.emplace_back("text_first_frame_us", first / 1000.0);
    f.emplace_back("text_cached_frame_us", cached / 1000.0);
    // A ratio, smaller when the caches save more: 4000 us first and 200 us cached give 0.05. A
    // first time of zero gives 0 instead of a division by zero.
    f.emplace_back("text_cached_vs_first", first > 0.0 ? cached / first : 0.0);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(text,
                "shaping and drawing a screen of 60 lines of mixed-script text, first and cached frames",
                run_text);
