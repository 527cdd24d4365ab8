#include "arbrix/tree/tree_summary.h"

#include <algorithm>
#include <map>

#include "arbrix/tree/exact_length.h"
#include "arbrix/tree/tree_formats.h"

namespace arbrix {

namespace {

using Cluster = std::vector<std::uint64_t>;

bool contains(const Cluster& outer, const Cluster& inner) {
    for (std::size_t i = 0; i < outer.size(); ++i)
        if ((inner[i] & ~outer[i]) != 0) return false;
    return true;
}

int clusterSize(const Cluster& c) {
    int n = 0;
    for (const std::uint64_t w : c) n += __builtin_popcountll(w);
    return n;
}

// The taxa below every internal node of a tree.
std::vector<Cluster> clustersOf(const Tree& t) {
    const std::size_t words = (static_cast<std::size_t>(t.ntax) + 63) / 64;
    std::vector<Cluster> below(static_cast<std::size_t>(t.root + 1), Cluster(words, 0));
    for (int k = 0; k < t.ntax; ++k) below[k][k / 64] |= std::uint64_t{1} << (k % 64);
    // Children are numbered below their parents.
    for (int node = 0; node < t.root; ++node) {
        const int up = t.parent[node];
        if (up > t.root || (node >= t.ntax && t.childCount[node] == 0)) continue;
        for (std::size_t w = 0; w < words; ++w) below[up][w] |= below[node][w];
    }
    std::vector<Cluster> out;
    for (int node = t.ntax; node <= t.root; ++node)
        if (t.childCount[node] > 0) out.push_back(below[node]);
    return out;
}

}  // namespace

void strictConsensus(const std::vector<Tree>& trees, int ntax, Tree& out, int& groups) {
    (void)allocateTree(out, ntax);
    std::map<Cluster, int> counts;
    for (const Tree& t : trees) {
        std::vector<Cluster> cs = clustersOf(t);
        std::sort(cs.begin(), cs.end());
        cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
        for (Cluster& c : cs) ++counts[std::move(c)];
    }
    std::vector<Cluster> kept;
    const std::size_t words = (static_cast<std::size_t>(ntax) + 63) / 64;
    Cluster all(words, 0);
    for (int k = 0; k < ntax; ++k) all[k / 64] |= std::uint64_t{1} << (k % 64);
    for (auto& [c, n] : counts)
        if (n == static_cast<int>(trees.size()) && c != all && clusterSize(c) > 1) kept.push_back(c);
    // Smaller groups first, so that every group is numbered below the groups
    // that hold it and the root, all taxa, comes last.
    std::stable_sort(kept.begin(), kept.end(), [](const Cluster& a, const Cluster& b) {
        return clusterSize(a) < clusterSize(b);
    });
    kept.push_back(all);
    groups = static_cast<int>(kept.size()) - 1;
    const int root = ntax + static_cast<int>(kept.size()) - 1;
    std::fill(out.parent.begin(), out.parent.end(), 2 * ntax);
    auto smallestHolding = [&](const Cluster& c, std::size_t from) {
        for (std::size_t j = from; j < kept.size(); ++j)
            if (contains(kept[j], c)) return ntax + static_cast<int>(j);
        return root;
    };
    for (int k = 0; k < ntax; ++k) {
        Cluster single(words, 0);
        single[k / 64] |= std::uint64_t{1} << (k % 64);
        out.parent[k] = smallestHolding(single, 0);
    }
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        out.parent[ntax + static_cast<int>(i)] = smallestHolding(kept[i], i + 1);
    out.root = root;
    out.parent[root] = root + 1;
    rebuildChildren(out);
    computeLeafCounts(out);
}

bool summariseKeptTrees(TreeModel& model, core::DataMatrix& m, KeptTreesSummary& out) {
    out = KeptTreesSummary{};
    if (model.store.count == 0) return false;
    // What is on the screen now, to be put back exactly.
    const Tree shown = model.tree;
    const int shownCurrent = model.store.current;
    const TreeScore shownScore = model.score;

    out.fewestSteps.assign(static_cast<std::size_t>(m.nchar), 0);
    out.mostSteps.assign(static_cast<std::size_t>(m.nchar), 0);
    std::vector<Tree> trees;
    std::int32_t best = 0;
    for (int i = 0; i < model.store.count; ++i) {
        if (!recallTree(model.store, model.tree, i)) continue;
        relayout(model, m);
        KeptTreeFigures f;
        f.index = i;
        f.name = model.store.entries[i].name;
        f.length = model.score.length;
        f.weightedLength = model.score.weightedLength;
        f.ci = treeCI(model.score);
        f.ri = treeRI(model.score);
        ExactFit exact;
        computeExactFit(model.tree, m, exact, &model.exact);
        f.exactLength = exact.length;
        f.exactWeightedLength = exact.weightedLength;
        for (int c = 0; c < m.nchar; ++c) {
            const std::int32_t steps = model.fit.steps[c];
            const auto at = static_cast<std::size_t>(c);
            if (out.trees.empty() || steps < out.fewestSteps[at]) out.fewestSteps[at] = steps;
            if (out.trees.empty() || steps > out.mostSteps[at]) out.mostSteps[at] = steps;
        }
        if (out.trees.empty() || f.weightedLength < best) best = f.weightedLength;
        out.trees.push_back(std::move(f));
        trees.push_back(model.tree);
    }
    for (const KeptTreeFigures& f : out.trees)
        if (f.weightedLength == best) out.shortest.push_back(f.index);
    strictConsensus(trees, m.ntax, out.consensus, out.consensusGroups);

    model.tree = shown;
    model.store.current = shownCurrent;
    // Optimise the shown tree again without touching its child order.
    optimiseAll(model.tree, m, model.fit, model.score, TieRule::lowestState, nullptr,
                model.optimise);
    model.score.bushTotal = shownScore.bushTotal;
    model.score.minimumTotal = shownScore.minimumTotal;
    return !out.trees.empty();
}

}  // namespace arbrix
