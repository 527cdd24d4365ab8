#pragma once
// Trying every place for a subtree: the length of the tree with the subtree
// moved to each branch it can go to, as the move of the tree screen makes
// it and the optimisation scores it, ranked from the shortest.

#include <cstdint>
#include <vector>

#include "arbrix/tree/tree_model.h"

namespace arbrix {

struct Placement {
    int destination = 0;  // the node, in the tree as it is, whose branch takes the subtree
    std::int32_t length = 0;
    std::int32_t weightedLength = 0;
    std::int64_t exactWeightedLength = 0;  // the exact count (EXACT) of the moved tree
};

// Every branch outside the subtree of `node` that a move accepts, scored and
// ranked by weighted length, then length, then destination number. The
// tree, its child lists and the node-state table are as they were when it
// returns (the current tree optimised again by the lowest-state rule).
// `threads` above 1 tries places side by side on copies of the matrix when
// copies fit in memory comfortably.
std::vector<Placement> tryEveryPlace(TreeModel& model, core::DataMatrix& m, int node,
                                     int threads = 1);

}  // namespace arbrix
