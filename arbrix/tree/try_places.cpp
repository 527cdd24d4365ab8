#include "arbrix/tree/try_places.h"

#include <algorithm>
#include <thread>

#include "arbrix/search/tree_length.h"
#include "arbrix/tree/tree_edit.h"

namespace arbrix {

namespace {

// Copies of the node-state table for side-by-side trials stay below this.
constexpr std::size_t copyBudgetBytes = std::size_t{256} << 20;

std::vector<int> candidatesFor(const Tree& t, int node) {
    std::vector<int> out;
    for (int d = 0; d <= t.root; ++d) {
        if (d == node || (d >= t.ntax && t.childCount[d] == 0)) continue;
        if (isDescendant(t, node, d)) continue;  // inside the subtree itself
        Tree trial = t;
        if (moveSubtree(trial, node, d)) out.push_back(d);
    }
    return out;
}

Placement score(const Tree& base, TreeModel& scratch, core::DataMatrix& m, int node, int d,
                const search::PackedMatrix& exact) {
    scratch.tree = base;
    (void)moveSubtree(scratch.tree, node, d);
    relayout(scratch, m);
    const search::RootedTree moved =
        search::rootedFromParents(scratch.tree.ntax, scratch.tree.root, scratch.tree.parent);
    return {d, scratch.score.length, scratch.score.weightedLength,
            search::lengthOfTree(exact, moved)};
}

}  // namespace

std::vector<Placement> tryEveryPlace(TreeModel& model, core::DataMatrix& m, int node, int threads) {
    std::vector<Placement> out;
    const Tree base = model.tree;
    if (node < 0 || node >= base.root) return out;
    const std::vector<int> candidates = candidatesFor(base, node);
    out.resize(candidates.size());
    // The exact count of each moved tree by the search's engine, weighted
    // and over the active characters as the search counts them.
    const search::PackedMatrix exact = search::packMatrix(m, search::searchRequest(m));

    const std::size_t tableBytes = m.nodeStates.sets.size() * sizeof(core::StateSet) +
                                   m.nodeStates.ambiguity.size() * sizeof(core::AmbiguityCount);
    int workers = std::max(1, threads);
    if (tableBytes * static_cast<std::size_t>(workers) > copyBudgetBytes) workers = 1;
    workers = std::min<int>(workers, static_cast<int>(candidates.size()));

    if (workers <= 1) {
        TreeModel scratch;
        scratch.optimise = model.optimise;
        scratch.fit = model.fit;
        scratch.score = model.score;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            out[i] = score(base, scratch, m, node, candidates[i], exact);
    } else {
        std::vector<std::thread> pool;
        for (int w = 0; w < workers; ++w) {
            pool.emplace_back([&, w] {
                // Each trial runs on its own thread alone: the model's pool
                // takes one job at a time.
                core::DataMatrix copy = m;
                TreeModel scratch;
                scratch.fit = model.fit;
                scratch.score = model.score;
                for (std::size_t i = static_cast<std::size_t>(w); i < candidates.size();
                     i += static_cast<std::size_t>(workers))
                    out[i] = score(base, scratch, copy, node, candidates[i], exact);
            });
        }
        for (std::thread& t : pool) t.join();
    }
    std::sort(out.begin(), out.end(), [](const Placement& a, const Placement& b) {
        if (a.weightedLength != b.weightedLength) return a.weightedLength < b.weightedLength;
        if (a.length != b.length) return a.length < b.length;
        return a.destination < b.destination;
    });
    // The tree as it was; the table rows above the terminals are assigned
    // afresh for it (in place only when trials ran in place).
    model.tree = base;
    if (workers <= 1 && !candidates.empty())
        optimiseAll(model.tree, m, model.fit, model.score, TieRule::lowestState, nullptr,
                    model.optimise);
    return out;
}

}  // namespace arbrix
