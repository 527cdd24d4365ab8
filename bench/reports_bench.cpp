// Writers and reports on generated matrices: states 0 to 9, about 10%
// missing, mixed additive and nonadditive characters, one stored random tree.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "arbrix/reports/node_reports.h"
#include "arbrix/reports/session_writer.h"
#include "core/settings.h"

namespace {

// Owns all that one benchmark run works on. The destructor deletes the folder with everything in
// it, so a file written there lasts only as long as its Problem, and its size has to be read
// before that.
struct Problem {
    core::DataMatrix m;
    arbrix::TreeModel model;
    core::Settings settings;
    int currentCharacter = 0;
    std::string tail = "$\nNAKED 1;\n$\n";
    std::vector<std::string> names;
    std::string folder;
    arbrix::ReportIo io;

    // Builds a new context from the members at each call, so a later change to them reaches the
    // next report. The two literal strings never vary, which keeps the output independent of the
    // clock and of the folder.
    arbrix::ReportContext rc() {
        return {m, model, settings, currentCharacter, "data.ss", "12/22/26", tail, names};
    }
    ~Problem() { std::filesystem::remove_all(folder); }
};

// The fixed seed gives the same matrix and tree for the same size on every run with the same
// library, so timings can be compared. It needs at least one taxon, since the root is taken from a
// list that starts with one entry per taxon.
std::unique_ptr<Problem> makeProblem(int ntax, int nchar) {
    auto p = std::make_unique<Problem>();
    core::resetSettings(p->settings, core::Flavour::tree);
    std::mt19937 rng(2468);
    if (core::allocateMatrix(p->m, core::CellForm::stateSets, ntax, nchar) != core::Error::none) {
        std::abort();
    }
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> state(0, 9);
    for (int c = 0; c < nchar; ++c) {
        core::CharacterInfo& info = p->m.characters[static_cast<std::size_t>(c)];
        info.nonadditive = unit(rng) < 0.5;
        for (int k = 0; k < ntax; ++k) {
            // Only the chosen arm is evaluated, so a missing cell takes no state from the
            // generator. Adding or moving a draw here changes every later cell and the tree too.
            const core::StateSet cell =
                unit(rng) < 0.1 ? core::missingSet : core::stateBit[state(rng)];
            core::setStateCell(p->m, k, c, cell);
            if (cell != core::missingSet) {
                info.highestState = std::max(info.highestState, core::highestState(cell));
            }
        }
    }
    for (int k = 0; k < ntax; ++k) core::setTaxonName(p->m, k, "taxon " + std::to_string(k));
    // Wide enough for the names made above: "taxon 1999", the longest in the runs below, has 10
    // characters.
    p->m.longestNameLength = 11;
    p->m.matrixRead = true;
    if (arbrix::allocateTreeArrays(p->model, p->m, 10) != core::Error::none) std::abort();
    arbrix::Tree& t = p->model.tree;
    // Holds the roots of the subtrees not yet joined. Each round takes two out and puts their new
    // parent in, so the list shrinks by one: 4 taxa give the inner nodes 4, 5 and 6, and 6 is the
    // root.
    std::vector<int> free;
    for (int k = 0; k < ntax; ++k) free.push_back(k);
    int next = ntax;
    while (free.size() > 1) {
        for (int i = 0; i < 2; ++i) {
            std::uniform_int_distribution<std::size_t> pick(0, free.size() - 1);
            const std::size_t at = pick(rng);
            t.parent[static_cast<std::size_t>(free[at])] = next;
            // The last entry fills the gap, which removes the pick without shifting the rest. It
            // must go before the second pick, or a node could be joined to itself.
            free[at] = free.back();
            free.pop_back();
        }
        free.push_back(next++);
    }
    t.root = free.front();
    // The root's parent is the number just past the last node, 7 for 4 taxa.
    t.parent[static_cast<std::size_t>(t.root)] = t.root + 1;
    arbrix::refreshBounds(p->model, p->m);
    arbrix::relayout(p->model, p->m);
    if (!arbrix::keepTree(p->model.store, t, "random", p->model.score.length)) std::abort();

    // mkdtemp replaces the six X's in place, so the pattern must be writable and holds the real
    // folder name afterwards.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "reports_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    p->folder = pattern;
    // Answers at once, so that a question put through this hook does not wait for a keyboard
    // inside a timed loop.
    p->io.readLine = [] { return std::string("y"); };
    return p;
}

void BM_SaveSession(benchmark::State& state) {
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string path = p->folder + "/saved.ss";
    for (auto _ : state) {
        if (!arbrix::writeSession(p->rc(), p->io, path, false)) state.SkipWithError("not saved");
    }
    // The size is read once, after the loop, so the rate relies on each iteration writing the same
    // number of bytes.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_SaveSession)->Args({200, 1000})->Args({2000, 20000})->Unit(benchmark::kMillisecond);

void BM_TreeMatrixWithCharacters(benchmark::State& state) {
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string path = p->folder + "/trc.ss";
    for (auto _ : state) {
        if (!arbrix::writeTreeMatrix(p->rc(), p->io, path, p->m.nchar, false)) {
            state.SkipWithError("not written");
        }
    }
}
BENCHMARK(BM_TreeMatrixWithCharacters)
    ->Args({200, 1000})
    ->Args({2000, 20000})
    ->Unit(benchmark::kMillisecond);

void BM_SynapomorphyList(benchmark::State& state) {
    auto p = makeProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string path = p->folder + "/list.txt";
    for (auto _ : state) arbrix::writeSynapomorphyList(p->rc(), p->io, path);
}
BENCHMARK(BM_SynapomorphyList)
    ->Args({200, 1000})
    ->Args({2000, 2000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
