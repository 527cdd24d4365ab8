// The search engine on generated matrices shaped like published ones
// (bench/matrix_generator.h): the exact count of a tree (EXACT), its parts
// (packing the matrix, the steps, the bounds m and g), and the speed of TBR
// (rearrangements tried per second).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>

#include "arbrix/search/branch_swap.h"
#include "arbrix/search/character_bounds.h"
#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/tree_length.h"
#include "arbrix/tree/exact_length.h"
#include "bench/matrix_generator.h"
#include "core/reader/reader.h"

namespace {

struct Problem {
    core::DataMatrix m;
    arbrix::Tree tree;
};

// Arguments: taxa, characters, 1 = nonadditive.
std::unique_ptr<Problem> readProblem(int ntax, int nchar, bool nonadditive) {
    bench::MatrixShape shape;
    shape.ntax = ntax;
    shape.nchar = nchar;
    shape.nonadditive = nonadditive;
    auto p = std::make_unique<Problem>();
    std::vector<int> tokens;
    core::Reader r;
    r.flavour = core::Flavour::tree;
    r.hooks.storeTree = [&](const std::vector<int>& t, std::string_view) {
        tokens = t;
        return core::Error::none;
    };
    if (core::readDataText(r, p->m, bench::makeDataFileText(shape)).returnCode() != 0) std::abort();
    if (arbrix::allocateTree(p->tree, ntax) != core::Error::none ||
        arbrix::buildTreeFromTokens(p->tree, ntax, tokens) != core::Error::none)
        std::abort();
    arbrix::rebuildChildren(p->tree);
    return p;
}

Problem& cached(int ntax, int nchar, bool nonadditive) {
    static std::unique_ptr<Problem> held;
    static int key[3] = {};
    if (!held || key[0] != ntax || key[1] != nchar || key[2] != nonadditive) {
        held = readProblem(ntax, nchar, nonadditive);
        key[0] = ntax, key[1] = nchar, key[2] = nonadditive;
    }
    return *held;
}

void BM_ExactFit(benchmark::State& state) {
    Problem& p = cached(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        state.range(2) != 0);
    arbrix::ExactFit fit;
    for (auto _ : state) {
        arbrix::computeExactFit(p.tree, p.m, fit);
        benchmark::DoNotOptimize(fit.length);
    }
    state.counters["L"] = static_cast<double>(fit.length);
}
BENCHMARK(BM_ExactFit)
    ->Args({2000, 20000, 1})
    ->Args({2000, 20000, 0})
    ->Unit(benchmark::kMillisecond);

// As EXACT runs in the program: the matrix packed and its bounds kept from
// the first count, each count after it checking the matrix's fingerprint
// and counting the tree's steps.
void BM_ExactFitKept(benchmark::State& state) {
    Problem& p = cached(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        state.range(2) != 0);
    arbrix::ExactFit fit;
    arbrix::ExactCache cache;
    arbrix::computeExactFit(p.tree, p.m, fit, &cache);
    for (auto _ : state) {
        arbrix::computeExactFit(p.tree, p.m, fit, &cache);
        benchmark::DoNotOptimize(fit.length);
    }
    state.counters["L"] = static_cast<double>(fit.length);
}
BENCHMARK(BM_ExactFitKept)
    ->Args({2000, 20000, 1})
    ->Args({2000, 20000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_MatrixFingerprint(benchmark::State& state) {
    Problem& p = cached(2000, 20000, true);
    for (auto _ : state) benchmark::DoNotOptimize(arbrix::search::matrixFingerprint(p.m));
}
BENCHMARK(BM_MatrixFingerprint)->Unit(benchmark::kMillisecond);

// The parts: 0 packing, 1 steps of every character, 2 the bounds m and g.
void BM_ExactParts(benchmark::State& state) {
    Problem& p = cached(2000, 20000, state.range(1) != 0);
    const arbrix::search::PackedMatrix packed =
        arbrix::search::packMatrix(p.m, arbrix::search::everyCharacter(p.m));
    const arbrix::search::RootedTree t =
        arbrix::search::rootedFromParents(p.tree.ntax, p.tree.root, p.tree.parent);
    std::vector<std::int32_t> a, b;
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:
                benchmark::DoNotOptimize(
                    arbrix::search::packMatrix(p.m, arbrix::search::everyCharacter(p.m)).rowWords);
                break;
            case 1:
                arbrix::search::stepsOnTree(packed, t, a);
                break;
            default:
                arbrix::search::characterBounds(packed, p.m, a, b);
                break;
        }
    }
}
// clang-format off
BENCHMARK(BM_ExactParts)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);
// clang-format on

// TBR from a Wagner tree to a local optimum on one thread; the counter is
// the rearrangements whose length was counted, per second.
void BM_TbrRearrangements(benchmark::State& state) {
    Problem& p = cached(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    using namespace arbrix::search;
    const PackedMatrix data = packMatrix(p.m, searchRequest(p.m));
    std::int64_t tried = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::mt19937_64 rng(seed++);
        std::vector<int> order(static_cast<std::size_t>(data.ntax));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin() + 1, order.end(), rng);
        TreeRows rows;
        rows.attach(data, data.ntax);
        SearchTree t = wagnerTree(data, order, rng, rows);
        Swapper s;
        s.attach(data, data.ntax);
        state.ResumeTiming();
        benchmark::DoNotOptimize(swapToOptimum(t, rows, s, Swapping::tbr, rng));
        tried += s.tried;
    }
    state.counters["rearrangements/s"] =
        benchmark::Counter(static_cast<double>(tried), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TbrRearrangements)->Args({200, 1000})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
