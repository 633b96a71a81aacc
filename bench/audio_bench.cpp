// The sound observers' costs in the worst legal yard: binding a round's 600 actors at the end of the
// frame they enter, a burst of material hits in one frame, and a whole pack of 200 dogs alerted at once.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "game/audio/dog_voice.h"
#include "game/audio/world_audio.h"
#include "platform/audio/audio_server.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene_tree.h"
#include "platform/core/signal.h"

namespace {

using khv::game::DogVoice;
using khv::game::WorldAudio;
using khv::platform::Node;
using khv::platform::SceneTree;
using khv::platform::Signal;

constexpr int YARD_ACTORS = 600;
constexpr int PACK = 200;
const char* const MATERIALS[] = {"wood", "glass", "stone", "metal"};

// Stand-ins with the actors' signals: the benchmark measures the audio, not the bodies.
struct Block : Node {
    Block() : Node("Block") {}
    Signal<std::string> material_hit;
    Signal<> destroyed;
    std::string material_id = "wood";
};
struct Dog : Node {
    Dog() : Node("Dog") {}
    Signal<> bark_requested;
    Signal<> idle_bark_requested;
    Signal<> bark_interrupted;
    void show_bark(double seconds) { shown += seconds; }
    double shown = 0.0;
};

void setup() {
    khv::platform::AudioServer::get().set_forced_silent(true);
    WorldAudio::recognise_blocks<Block>([](const Block& b) { return b.material_id; });
    DogVoice::recognise_dogs<Dog>({[](const Dog&) { return std::string("scout"); },
                                   [](const Dog&) { return false; }, [](const Dog&) { return 0.0; }});
}

// The tree owns the blocks. Pointers collected in `blocks` are borrowed and last only as long as
// the tree does, and a caller that needs only the nodes passes nothing.
Node* build_yard(SceneTree& tree, std::vector<Block*>* blocks = nullptr) {
    Node* round = tree.root()->create_child<Node>("GameRound");
    Node* actors = round->create_child<Node>("Actors");
    for (int i = 0; i < YARD_ACTORS; ++i) {
        auto* b = actors->create_child<Block>();
        // The four materials take turns: block 0 is wood, block 5 is glass (5 % 4 = 1), and each
        // material gets 150 of the 600 blocks.
        b->material_id = MATERIALS[i % 4];
        if (blocks) blocks->push_back(b);
    }
    return round;
}

// The baseline for BM_YardWithWorldAudio: the same tree, yard and flush without the observer.
// Whatever changes in one loop has to change in the other, because run_audio subtracts their
// times.
void BM_YardOnly(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        SceneTree tree;
        build_yard(tree);
        tree.flush_end_of_frame();
    }
}
BENCHMARK(BM_YardOnly)->Unit(benchmark::kMicrosecond);

void BM_YardWithWorldAudio(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        SceneTree tree;
        Node* round = build_yard(tree);
        // The observer enters after the actors but before the flush, so the end-of-frame work for
        // the whole yard falls inside the timed loop.
        auto* audio = round->create_child<WorldAudio>();
        tree.flush_end_of_frame();
        benchmark::DoNotOptimize(audio->is_bound(round));
    }
}
BENCHMARK(BM_YardWithWorldAudio)->Unit(benchmark::kMicrosecond);

void BM_MaterialHitBurst(benchmark::State& state) {
    setup();
    SceneTree tree;
    std::vector<Block*> blocks;
    Node* round = build_yard(tree, &blocks);
    auto* audio = round->create_child<WorldAudio>();
    tree.flush_end_of_frame();
    // One iteration is 600 emissions plus one frame update, so the per-hit figure carries a 600th
    // of that frame as well.
    for (auto _ : state) {
        // Every block struck in one frame, then the frame's update counts the cooldowns down.
        for (Block* b : blocks) b->material_hit.emit(b->material_id);
        tree.process_frame(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(audio->play_count());
    state.counters["hits"] = YARD_ACTORS;
}
BENCHMARK(BM_MaterialHitBurst)->Unit(benchmark::kMicrosecond);

void BM_PackAlert(benchmark::State& state) {
    setup();
    SceneTree tree;
    std::vector<Dog*> dogs;
    std::vector<DogVoice*> voices;
    for (int i = 0; i < PACK; ++i) {
        dogs.push_back(tree.root()->create_child<Dog>());
        voices.push_back(dogs.back()->create_child<DogVoice>());
    }
    // An iteration makes 400 requests, a bark and an idle bark for each of 200 dogs, and then
    // stops each voice. The figure per request therefore includes the cost of half a stop.
    for (auto _ : state) {
        for (Dog* d : dogs) d->bark_requested.emit();
        for (Dog* d : dogs) d->idle_bark_requested.emit();
        for (DogVoice* v : voices) v->stop();
    }
    state.counters["requests"] = 2 * PACK;
}
BENCHMARK(BM_PackAlert)->Unit(benchmark::kMicrosecond);

khv::bench::Figures run_audio() {
    // These names must match the BENCHMARK registrations. Looking up a name that did not run
    // inserts an all-zero Result, so a misspelt key shows up as a zero figure and not as an error.
    auto r = khv::bench::run_benchmarks("BM_YardOnly|BM_YardWithWorldAudio|BM_MaterialHitBurst|BM_PackAlert");
    khv::bench::Figures f;
    // Building and destroying the tree is timed in both benchmarks and cancels out here. With 900
    // us against 600 us the difference is 300,000 ns, reported as 500 ns per actor and 300 us for
    // the yard. Noise can make a small difference negative.
    const double bind_ns =
        r["BM_YardWithWorldAudio"].real_ns_per_iteration - r["BM_YardOnly"].real_ns_per_iteration;
    f.emplace_back("material_hit_ns", r["BM_MaterialHitBurst"].real_ns_per_iteration / YARD_ACTORS);
    f.emplace_back("pack_bark_request_ns", r["BM_PackAlert"].real_ns_per_iteration / (2 * PACK));
    f.emplace_back("world_audio_bind_ns_per_actor", bind_ns / YARD_ACTORS);
    f.emplace_back("world_audio_bind_600_actors_us", bind_ns / 1000.0);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(audio, "world audio binding a 600-actor yard, a burst of hits, a 200-dog pack barking",
                run_audio);
