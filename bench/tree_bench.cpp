// Optimisation speed on generated matrices: mixed additive and nonadditive
// characters, states 0 to 9, about 10% missing, on random dichotomous trees.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "arbrix/tree/optimise.h"
#include "arbrix/tree/tree_model.h"
#include "core/data_matrix.h"

namespace {

struct Problem {
    core::DataMatrix m;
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
    // Random dichotomous tree: join two free subtrees at a time.
    arbrix::Tree& t = p->model.tree;
    std::vector<int> free;
    for (int k = 0; k < ntax; ++k) free.push_back(k);
    int next = ntax;
    while (free.size() > 1) {
        std::uniform_int_distribution<std::size_t> pick(0, free.size() - 1);
        for (int i = 0; i < 2; ++i) {
            const std::size_t at = pick(rng) % free.size();
            t.parent[free[at]] = next;
            free[at] = free.back();
            free.pop_back();
        }
        free.push_back(next++);
    }
    t.root = free.front();
    t.parent[t.root] = t.root + 1;
    arbrix::rebuildChildren(t);
    arbrix::refreshBounds(p->model, p->m);
    return p;
}

void optimiseAllBench(benchmark::State& state) {
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        arbrix::optimiseAll(p->model.tree, p->m, p->model.fit, p->model.score,
                            arbrix::TieRule::lowestState);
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
                        arbrix::TieRule::lowestState);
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
        arbrix::computeAllBounds(p->m, p->model.fit);
        benchmark::DoNotOptimize(p->model.fit.bushSteps.data());
    }
}
BENCHMARK(computeAllBoundsBench)->Args({2000, 20000})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
