#pragma once
// How many characters change on each branch of the current tree: the layout
// places the rows from these counts.

#include <cstdint>
#include <vector>

#include "arbrix/tree/optimise.h"
#include "arbrix/tree/tree.h"
#include "core/data_matrix.h"

namespace arbrix {

// Active characters whose state at the node differs from its parent's; a
// missing state at the node does not count.
// The literal count, character by character.
int branchChangeCount(const core::DataMatrix& m, int node, int parent);
// 0xFFFF for every active character, 0 for a deactivated one.
std::vector<std::uint16_t> activeCharacterMask(const core::DataMatrix& m);
// The change count of every branch (indexed by node, root + 1 entries, the
// root's 0), from the node rows and the active mask, as branchChangeCount
// gives it; blocks of branches go to the workers' threads. The optimisation
// takes the same counts in its own pass (optimiseAll's changeCounts).
std::vector<int> countBranchChanges(const Tree& t, const core::DataMatrix& m,
                                    WorkerPool* workers = nullptr);

}  // namespace arbrix
