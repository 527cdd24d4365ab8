/*
 * Recalls the kept trees one after another into the model's own tree, optimises each and gathers
 * its lengths, indices and step counts, then finds the shortest and the strict consensus. Because
 * the model serves as working space, its tree, current index and totals are saved first and used
 * to restore it at the end.
 */
#include "arbrix/tree/tree_summary.h"

#include "arbrix/tree/consensus.h"
#include "arbrix/tree/exact_length.h"

namespace arbrix {

void strictConsensus(const std::vector<Tree>& trees, int ntax, Tree& out, int& groups) {
    Consensus c = strictConsensusOf(trees, ntax);
    out = std::move(c.tree);
    groups = static_cast<int>(c.groups.size());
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
        // A tree that cannot be recalled is skipped, so a position in out.trees can differ from
        // the store index kept in f.index.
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
            // out.trees is still empty during the first tree, whose steps therefore replace the
            // initial zeros. If a character takes 5 steps there and 3 on the next tree, the fewest
            // drops to 3 and the most stays 5.
            if (out.trees.empty() || steps < out.fewestSteps[at]) out.fewestSteps[at] = steps;
            if (out.trees.empty() || steps > out.mostSteps[at]) out.mostSteps[at] = steps;
        }
        if (out.trees.empty() || f.weightedLength < best) best = f.weightedLength;
        out.trees.push_back(std::move(f));
        trees.push_back(model.tree);
    }
    // A second pass is needed because best can still fall at the last tree.
    for (const KeptTreeFigures& f : out.trees)
        if (f.weightedLength == best) out.shortest.push_back(f.index);
    strictConsensus(trees, m.ntax, out.consensus, out.consensusGroups);
    out.shapes = std::move(trees);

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
