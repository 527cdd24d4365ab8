/*
 * Keeps a tree's child lists, states, length and change counts in step with its shape and with the
 * matrix. relayout recomputes them and records the parents, root and character flags it worked
 * from. Later calls compare against that record to decide whether results can be reused. Changed
 * codes are flagged through markCodesChanged, since the tree itself would not show them.
 */
#include "arbrix/tree/tree_model.h"

#include "arbrix/tree/change_counts.h"

namespace arbrix {

core::Error allocateTreeArrays(TreeModel& model, const core::DataMatrix& m, int maxTree) {
    // The options outlast the reset, both here and after running out of memory below.
    const OptimiseOptions options = model.optimise;
    model = TreeModel{};
    model.optimise = options;
    // Sizes read from the file drive these, as they do the matrix's tables.
    core::Error e = core::Error::none;
    const core::Error memory = core::runWithinMemory([&] {
        e = allocateTree(model.tree, m.ntax);
        if (e == core::Error::none) e = allocateCharacterFit(model.fit, m.nchar);
        if (e == core::Error::none) e = allocateTreeStore(model.store, maxTree);
        if (e == core::Error::none)
            model.selected.assign(static_cast<std::size_t>(nodeSlots(m.ntax)), 0);
    });
    // Starts again from an empty model, so no partly allocated arrays are left behind.
    if (memory != core::Error::none) {
        model = TreeModel{};
        model.optimise = options;
        return memory;
    }
    return e;
}

void relayout(TreeModel& model, core::DataMatrix& m) {
    // Comes first, so the steps below do not work from lists older than the last edit.
    rebuildChildren(model.tree);
    optimiseAll(model.tree, m, model.fit, model.score, TieRule::lowestState, &model.changeCounts,
                model.optimise);
    computeLeafCounts(model.tree);
    model.statesStale = false;
    model.optimisedParent = model.tree.parent;
    model.optimisedRoot = model.tree.root;
    model.changeCountsOptimisation = model.fit.optimisations;
    model.changeCountsDeactivated.resize(static_cast<std::size_t>(m.nchar));
    for (int c = 0; c < m.nchar; ++c)
        model.changeCountsDeactivated[c] = m.characters[c].deactivated;
}

// The pointer leads into the model and holds until the counts are next recomputed. Null means they
// are missing or out of date: the tree, the codes, the optimisation number or a character's active
// flag has changed since. Comparing sizes first keeps the loop within the recorded flags.
const std::vector<int>* currentChangeCounts(const TreeModel& model, const core::DataMatrix& m) {
    if (model.changeCounts.empty() || !statesCurrent(model) ||
        model.changeCountsOptimisation != model.fit.optimisations ||
        model.changeCountsDeactivated.size() != static_cast<std::size_t>(m.nchar))
        return nullptr;
    for (int c = 0; c < m.nchar; ++c)
        if (model.changeCountsDeactivated[c] != m.characters[c].deactivated) return nullptr;
    return &model.changeCounts;
}

// Returns a copy of the cached counts or counts afresh, without storing the result.
std::vector<int> branchChangeCounts(const TreeModel& model, const core::DataMatrix& m) {
    if (const std::vector<int>* current = currentChangeCounts(model, m)) return *current;
    return countBranchChanges(model.tree, m, model.optimise.workers);
}

// relayout clears one flag and refreshBounds the other, so both have to run.
void markCodesChanged(TreeModel& model) {
    model.boundsStale = true;
    model.statesStale = true;
}

bool statesCurrent(const TreeModel& model) {
    return !model.statesStale && model.optimisedRoot == model.tree.root &&
           model.optimisedParent == model.tree.parent;
}

void relayoutIfStale(TreeModel& model, core::DataMatrix& m) {
    if (!statesCurrent(model)) {
        relayout(model, m);
        return;
    }
    // The states still hold, but a rotation leaves the parents alone and goes unnoticed by
    // statesCurrent. Rebuilding the lists undoes it.
    rebuildChildren(model.tree);
    computeLeafCounts(model.tree);
}

core::Error storeParsedTree(TreeModel& model, core::DataMatrix& m, const std::vector<int>& tokens,
                            std::string_view name) {
    if (core::Error e = buildTreeFromTokens(model.tree, m.ntax, tokens); e != core::Error::none) {
        return e;
    }
    // Must precede keepTree, which stores the length computed here.
    relayout(model, m);
    // A tree beyond the store's capacity is shown but not kept, without a word.
    (void)keepTree(model.store, model.tree, name, model.score.length);
    return core::Error::none;
}

void refreshBounds(TreeModel& model, core::DataMatrix& m) {
    // The bounds of the single characters go into the fit first, and the score's bounds are then
    // taken from it.
    computeAllBounds(m, model.fit, model.optimise);
    computeScoreBounds(m, model.fit, model.score);
    model.boundsStale = false;
}

}  // namespace arbrix
