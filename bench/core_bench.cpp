// Signal emission and tree walks: the costs every frame of the game pays.
#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "platform/core/node.h"
#include "platform/core/scene_tree.h"
#include "platform/core/signal.h"

namespace {

using khv::platform::Node;
using khv::platform::SceneTree;
using khv::platform::Signal;

constexpr int TREE_NODES = 10'000;

class Counter : public Node {
public:
    void hit(int v) { total += v; }
    long long total = 0;
};

// The argument is the number of receivers and must be at least 1, because front() is read after
// the loop. The time is for one whole emission, not for one receiver.
void BM_SignalEmit(benchmark::State& state) {
    Signal<int> signal;
    std::vector<std::unique_ptr<Counter>> receivers;
    for (int i = 0; i < state.range(0); ++i) {
        receivers.push_back(std::make_unique<Counter>());
        signal.connect(receivers.back().get(), &Counter::hit);
    }
    for (auto _ : state) {
        signal.emit(1);
    }
    benchmark::DoNotOptimize(receivers.front()->total);
    state.counters["receivers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(8);

// A bushy tree: 10 children per node down to 10,000 nodes, every node processing.
class Ticker : public Node {
public:
    // Each node asks to be processed, so the frame walk has a _process call to make on all of
    // them.
    Ticker() { set_process(true); }
    void _process(double delta) override { clock += delta; }
    double clock = 0.0;
};

// Fills the tree level by level, taking one from `budget` per node until it reaches 0; `parent`
// itself is not counted. For 10,000 the levels hold 10, 100, 1,000 and 8,890 nodes, so the first
// 889 nodes of the third level have ten children and the other 111 have none.
void build(Node* parent, int& budget) {
    std::vector<Node*> level{parent};
    while (budget > 0) {
        std::vector<Node*> next;
        for (Node* p : level) {
            for (int i = 0; i < 10 && budget > 0; ++i, --budget) next.push_back(p->create_child<Ticker>());
        }
        level = std::move(next);
    }
}

void BM_TreeProcessWalk(benchmark::State& state) {
    SceneTree tree;
    int budget = TREE_NODES;
    build(tree.root(), budget);
    for (auto _ : state) tree.process_frame(1.0 / 60.0);
    state.counters["nodes"] = static_cast<double>(TREE_NODES);
}
BENCHMARK(BM_TreeProcessWalk);

void BM_TreeFindRecursive(benchmark::State& state) {
    SceneTree tree;
    int budget = TREE_NODES;
    build(tree.root(), budget);
    // child(9) is the last of the ten children that build() gives the root, so this line depends
    // on a budget of at least 10.
    tree.root()->child(9)->create_child<Node>("Needle");
    for (auto _ : state) benchmark::DoNotOptimize(tree.root()->find_child("Needle", true));
}
BENCHMARK(BM_TreeFindRecursive);

khv::bench::Figures run_core() {
    // The filter matches parts of names: "BM_Tree" selects both tree benchmarks and would also
    // pick up any new one with that prefix.
    auto results = khv::bench::run_benchmarks("BM_SignalEmit|BM_Tree");
    khv::bench::Figures f;
    f.emplace_back("signal_emit_ns_1_receiver", results["BM_SignalEmit/1"].real_ns_per_iteration);
    f.emplace_back("signal_emit_ns_8_receivers", results["BM_SignalEmit/8"].real_ns_per_iteration);
    f.emplace_back("tree_find_recursive_us", results["BM_TreeFindRecursive"].real_ns_per_iteration / 1000.0);
    // The root is walked too, hence 10,001 nodes: a frame of 100,010 ns comes to 10 ns per node.
    f.emplace_back("tree_walk_ns_per_node",
                   results["BM_TreeProcessWalk"].real_ns_per_iteration / (TREE_NODES + 1));
    return f;
}

}  // namespace

KHV_BENCH_SUITE(core, "signal emission and a frame walk over a tree of 10,000 nodes", run_core);
