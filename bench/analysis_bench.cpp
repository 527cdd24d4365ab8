// The analyses beside the program's own figures on generated matrices:
// trying every place for a subtree, exact lengths, the kept-tree summary.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "arbrix/tree/exact_length.h"
#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_summary.h"
#include "arbrix/tree/try_places.h"

namespace {

struct Problem {
    core::DataMatrix m;
    arbrix::TreeModel model;
};

// The fixed seed gives the same matrix and tree for the same arguments, so runs can be compared.
// Bounds and layout are done before returning, which keeps them out of the timed loops.
std::unique_ptr<Problem> makeProblem(int ntax, int nchar, double polymorphic = 0.02) {
    auto p = std::make_unique<Problem>();
    std::mt19937 rng(2026);
    p->m = arbrix::testing::randomMatrix(rng, {ntax, nchar, 0.1, polymorphic});
    if (arbrix::allocateTreeArrays(p->model, p->m, 50) != core::Error::none) std::abort();
    arbrix::testing::randomTree(rng, p->model.tree, 0.0);
    arbrix::refreshBounds(p->model, p->m);
    arbrix::relayout(p->model, p->m);
    return p;
}

// A subtree of a few taxa, tried on every branch of the rest.
void BM_TryEveryPlace(benchmark::State& state) {
    // Polymorphic cells in per mille.
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<double>(state.range(3)) / 1000);
    const int threads = static_cast<int>(state.range(2));
    // The node just above taxon 0; how many taxa it holds depends on the random tree, which the
    // seed fixes for each size.
    const int node = p->model.tree.parent[0];
    std::size_t places = 0;
    for (auto _ : state) {
        places = arbrix::tryEveryPlace(p->model, p->m, node, threads).size();
        benchmark::DoNotOptimize(places);
    }
    state.counters["places"] = static_cast<double>(places);
}
// Arguments are taxa, characters, threads and polymorphic cells per mille, so 20 means 20 / 1000 =
// 0.02. Wall-clock time is used because the processor time of the calling thread would leave out
// work done on other threads.
BENCHMARK(BM_TryEveryPlace)
    ->Args({200, 1000, 1, 0})
    ->Args({200, 1000, 8, 0})
    ->Args({200, 1000, 1, 20})
    ->Args({200, 1000, 8, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ExactFit(benchmark::State& state) {
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    arbrix::ExactFit fit;
    for (auto _ : state) {
        arbrix::computeExactFit(p->model.tree, p->m, fit);
        benchmark::DoNotOptimize(fit.length);
    }
}
// The second size has 40,000,000 cells against 200,000, 200 times as many.
BENCHMARK(BM_ExactFit)->Args({200, 1000})->Args({2000, 20000})->Unit(benchmark::kMillisecond);

void BM_KeptTreesSummary(benchmark::State& state) {
    auto p = makeProblem(200, 1000);
    std::mt19937 rng(7);
    // Each tree is drawn over the last one in the working tree and then handed to the store, so
    // the working tree ends as the twentieth. This happens before the loop and is not timed.
    for (int i = 0; i < 20; ++i) {
        arbrix::testing::randomTree(rng, p->model.tree, 0.0);
        (void)arbrix::keepTree(p->model.store, p->model.tree, "", 0);
    }
    arbrix::KeptTreesSummary summary;
    for (auto _ : state) {
        benchmark::DoNotOptimize(arbrix::summariseKeptTrees(p->model, p->m, summary));
    }
}
BENCHMARK(BM_KeptTreesSummary)->Unit(benchmark::kMillisecond);

}  // namespace
