// Optimisation speed on generated matrices: mixed additive and nonadditive
// characters, states 0 to 9, about 10% missing, on random dichotomous trees.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "arbrix/tree/optimise.h"
#include "arbrix/tree/parallel.h"
#include "arbrix/tree/tree_model.h"
#include "core/data_matrix.h"

namespace {

// A random dichotomous tree over every taxon: two free subtrees joined at a time.
void randomDichotomousTree(std::mt19937& rng, arbrix::Tree& t) {
    std::vector<int> free;
    for (int k = 0; k < t.ntax; ++k) free.push_back(k);
    int next = t.ntax;
    while (free.size() > 1) {
        for (int i = 0; i < 2; ++i) {
            const std::size_t at =
                std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(rng);
            t.parent[free[at]] = next;
            free[at] = free.back();
            free.pop_back();
        }
        free.push_back(next++);
    }
    t.root = free.front();
    t.parent[t.root] = t.root + 1;
    arbrix::rebuildChildren(t);
}

// A problem optimises on a pool of its own, of one thread per core unless a
// benchmark says otherwise.
struct Problem {
    Problem() { model.optimise.workers = &workers; }
    core::DataMatrix m;
    arbrix::WorkerPool workers;
    arbrix::TreeModel model;
};

std::unique_ptr<Problem> makeProblem(int ntax, int nchar) {
    auto p = std::make_unique<Problem>();
    std::mt19937 rng(12345);
    if (core::allocateMatrix(p->m, core::CellForm::stateSets, ntax, nchar) != core::Error::none) {
        std::abort();
    }
    std::uniform_real_distribution<double> unit(0, 1);
    for (int c = 0; c < nchar; ++c) {
        core::CharacterInfo& info = p->m.characters[c];
        info.nonadditive = unit(rng) < 0.5;
        std::uniform_int_distribution<int> state(0, 9);
        for (int k = 0; k < ntax; ++k) {
            const core::StateSet cell =
                unit(rng) < 0.1 ? core::missingSet : core::stateBit[state(rng)];
            core::setStateCell(p->m, k, c, cell);
            if (cell != core::missingSet) {
                info.highestState = std::max(info.highestState, core::highestState(cell));
            }
        }
    }
    if (arbrix::allocateTreeArrays(p->model, p->m, 10) != core::Error::none) std::abort();
    randomDichotomousTree(rng, p->model.tree);
    arbrix::refreshBounds(p->model, p->m);
    return p;
}

void optimiseAllBench(benchmark::State& state) {
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        arbrix::optimiseAll(p->model.tree, p->m, p->model.fit, p->model.score,
                            arbrix::TieRule::lowestState, nullptr, p->model.optimise);
        benchmark::DoNotOptimize(p->model.score.length);
    }
    const double tableBytes = static_cast<double>(p->m.nodeStates.sets.size()) * 4;
    state.counters["tableMB"] = tableBytes / 1e6;
    state.counters["L"] = p->model.score.length;
}
BENCHMARK(optimiseAllBench)->Args({200, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(optimiseAllBench)->Args({2000, 20000})->Unit(benchmark::kMillisecond)->Iterations(5);

void optimiseCharacterBench(benchmark::State& state) {
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    arbrix::optimiseAll(p->model.tree, p->m, p->model.fit, p->model.score,
                        arbrix::TieRule::lowestState, nullptr, p->model.optimise);
    int c = 0;
    for (auto _ : state) {
        arbrix::optimiseCharacter(p->model.tree, p->m, p->model.fit, p->model.score,
                                  arbrix::TieRule::lowestState, c);
        c = (c + 7919) % p->m.nchar;
        benchmark::DoNotOptimize(p->model.score.length);
    }
}
BENCHMARK(optimiseCharacterBench)->Args({2000, 20000})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The per-character bounds, recomputed after reading and after every change
// of character codes.
void computeAllBoundsBench(benchmark::State& state) {
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        arbrix::computeAllBounds(p->m, p->model.fit, p->model.optimise);
        benchmark::DoNotOptimize(p->model.fit.bushSteps.data());
    }
}
BENCHMARK(computeAllBoundsBench)->Args({2000, 20000})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "bench/matrix_generator.h"
#include "core/reader/reader.h"

namespace {

// Matrices shaped like published ones (bench/matrix_generator.h), read as
// the program reads them, with the random tree of the file.
std::unique_ptr<Problem> readProblem(int ntax, int nchar, bool nonadditive, int maxStates = 10) {
    bench::MatrixShape shape;
    shape.ntax = ntax;
    shape.nchar = nchar;
    shape.nonadditive = nonadditive;
    shape.maxStates = maxStates;
    const std::string text = bench::makeDataFileText(shape);
    auto p = std::make_unique<Problem>();
    core::Reader r;
    r.flavour = core::Flavour::tree;
    r.hooks.matrixSized = [&](core::DataMatrix& m) {
        return arbrix::allocateTreeArrays(p->model, m, 10);
    };
    r.hooks.storeTree = [&](const std::vector<int>& tokens, std::string_view name) {
        return arbrix::storeParsedTree(p->model, p->m, tokens, name);
    };
    const core::ReadOutcome out = core::readDataText(r, p->m, text);
    if (out.returnCode() != 0 || p->m.ntax != ntax) std::abort();
    arbrix::refreshBounds(p->model, p->m);
    return p;
}

// optimiseAll of the problem on that many threads, timed; L as a counter.
// BLOCK_WIDTH=n tries blocks of n characters instead of one per thread.
void timeOptimiseAll(benchmark::State& state, Problem& p, int threads) {
    p.workers.setOptions({threads});
    if (const char* w = std::getenv("BLOCK_WIDTH")) p.model.optimise.blockWidth = std::atoi(w);
    for (auto _ : state) {
        arbrix::optimiseAll(p.model.tree, p.m, p.model.fit, p.model.score,
                            arbrix::TieRule::lowestState, nullptr, p.model.optimise);
        benchmark::DoNotOptimize(p.model.score.length);
    }
    state.counters["L"] = p.model.score.length;
}

// Arguments: taxa, characters, 1 = nonadditive, threads.
void optimiseAllMixBench(benchmark::State& state) {
    auto p = readProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         state.range(2) != 0);
    timeOptimiseAll(state, *p, static_cast<int>(state.range(3)));
}
// clang-format off
BENCHMARK(optimiseAllMixBench)
    ->ArgsProduct({{2000}, {20000}, {0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
// clang-format on

// The bounds of every character on the published state mix, one thread.
void computeAllBoundsMixBench(benchmark::State& state) {
    auto p = readProblem(2000, 20000, state.range(0) != 0);
    p->workers.setOptions({1});
    for (auto _ : state) {
        arbrix::computeAllBounds(p->m, p->model.fit, p->model.optimise);
        benchmark::DoNotOptimize(p->model.fit.bushSteps.data());
    }
}
BENCHMARK(computeAllBoundsMixBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// 32 states against 16 on the same shape (500 x 5,000, each character 2 to
// N states, a tenth missing, a random tree): the 32-bit tables of a file
// with states above 15 may take at most twice the time of the 16-bit ones.
// Built in memory as the reader leaves such a file: the 32-bit cells in
// wideSets, what fits in 16 bits in the node table. Arguments: N, threads.
std::unique_ptr<Problem> statesProblem(int ntax, int nchar, int states) {
    auto p = std::make_unique<Problem>();
    std::mt19937 rng(777);
    if (core::allocateMatrix(p->m, core::CellForm::stateSets, ntax, nchar) != core::Error::none)
        std::abort();
    p->m.matrixRead = true;
    const bool wide = states > 16;
    p->m.wideStates = wide;
    if (wide) p->m.wideSets.assign(static_cast<std::size_t>(ntax) * nchar, core::wideMissingSet);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int c = 0; c < nchar; ++c) {
        core::CharacterInfo& info = p->m.characters[c];
        info.nonadditive = true;
        std::uniform_int_distribution<int> state(
            0, std::uniform_int_distribution<int>(1, states - 1)(rng));
        for (int k = 0; k < ntax; ++k) {
            const int s = state(rng);
            const bool missing = unit(rng) < 0.1;
            const std::uint32_t cell = missing ? core::wideMissingSet : std::uint32_t{1} << s;
            if (wide) p->m.wideSets[static_cast<std::size_t>(k) * nchar + c] = cell;
            const auto low = static_cast<core::StateSet>(cell & 0xFFFFu);
            core::setStateCell(p->m, k, c, missing || low == 0 ? core::missingSet : low);
            if (!missing) info.highestState = std::max(info.highestState, s);
        }
    }
    if (arbrix::allocateTreeArrays(p->model, p->m, 10) != core::Error::none) std::abort();
    randomDichotomousTree(rng, p->model.tree);
    arbrix::refreshBounds(p->model, p->m);
    return p;
}

void optimiseStatesBench(benchmark::State& state) {
    auto p = statesProblem(500, 5000, static_cast<int>(state.range(0)));
    timeOptimiseAll(state, *p, static_cast<int>(state.range(1)));
}
// clang-format off
BENCHMARK(optimiseStatesBench)
    ->ArgsProduct({{16, 32}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// clang-format on

}  // namespace
