#pragma once
// Everything the tree program keeps about its trees: the current tree, the
// kept trees, the fit of every character and the tree's totals, and the
// per-node selected flags. The session owns one; functions take the parts
// they need.

#include <cstdint>
#include <string_view>
#include <vector>

#include "arbrix/tree/exact_length.h"
#include "arbrix/tree/optimise.h"
#include "arbrix/tree/support_values.h"
#include "arbrix/tree/tree.h"
#include "arbrix/tree/tree_store.h"
#include "core/data_matrix.h"

namespace arbrix {

struct TreeModel {
    Tree tree;
    TreeStore store;
    CharacterFit fit;
    TreeScore score;
    std::vector<std::uint8_t> selected;  // per node: 1 = selected
    SupportValues support;               // of groups, whichever tree holds them
    ExactCache exact;                    // the exact count's packed matrix and bounds
    // How relayout and refreshBounds run their passes: the session points
    // it at its pool. A copy made for another thread takes its own.
    OptimiseOptions optimise;

    // What is stale, so that start-up does each pass once whatever the order
    // of a file's sections: the bounds until they are computed after the
    // codes last changed; the states until the tree shown is the one last
    // optimised under the current codes.
    bool boundsStale = true;
    bool statesStale = true;
    std::vector<int> optimisedParent;  // the tree of the last relayout
    int optimisedRoot = -1;
    // The change count of every branch from the last relayout's own pass,
    // with what it depends on beyond the states: the activity flags.
    std::vector<int> changeCounts;
    std::uint64_t changeCountsOptimisation = 0;
    std::vector<std::uint8_t> changeCountsDeactivated;
};

// Sizes the tree, the fit and the store once the matrix has been sized;
// insufficientMemory when they cannot be had. The options stay.
[[nodiscard]] core::Error allocateTreeArrays(TreeModel& model, const core::DataMatrix& m,
                                             int maxTree);

// After a change of the tree's shape: child lists in ascending order, every
// character optimised by the lowest-state rule, leaf counts. The display's
// layout runs this and then its own balancing pass over the same lists.
// Also keeps the change count of every branch (see currentChangeCounts).
void relayout(TreeModel& model, core::DataMatrix& m);

// New codes (a ccode section while reading): bounds and states are stale
// until the next refreshBounds and relayout.
void markCodesChanged(TreeModel& model);

// True when the states of every node are those a relayout would give now:
// the tree is the one last optimised and no code changed since.
bool statesCurrent(const TreeModel& model);

// relayout, or only the child lists and leaf counts when the states are
// current (the tree read with the file was optimised as it was stored).
void relayoutIfStale(TreeModel& model, core::DataMatrix& m);

// The change counts of the last relayout when nothing has optimised since,
// the tree is the same and no character was activated or deactivated;
// otherwise none. The layout then places the rows without counting again.
// (Edits that set states by hand, such as mirroring or forcing a state,
// come after a layout and lay out again themselves.)
const std::vector<int>* currentChangeCounts(const TreeModel& model, const core::DataMatrix& m);
// Those counts when current, else the counts from the node rows
// (countBranchChanges) on the model's workers.
std::vector<int> branchChangeCounts(const TreeModel& model, const core::DataMatrix& m);

// A tread tree: built from its tokens, laid out and optimised, and kept under
// its name unless the store is full (then it stays current, unkept, silently).
[[nodiscard]] core::Error storeParsedTree(TreeModel& model, core::DataMatrix& m,
                                          const std::vector<int>& tokens, std::string_view name);

// Bounds of every character and the totals G and M, as after reading a file
// or a change of character codes.
void refreshBounds(TreeModel& model, core::DataMatrix& m);

}  // namespace arbrix
