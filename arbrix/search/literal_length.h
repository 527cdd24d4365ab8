#pragma once
// The exact counts worked out the long way, one character at a time, by
// dynamic programming over its states: Fitch's count for nonadditive
// characters, Farris's for additive ones, a polymorphic cell read as an
// uncertainty (any of its states), a missing cell as any state, a node with
// more than two children as a hard polytomy. The packed engine
// (tree_length.h) is tested against these; it also falls back on the bounds
// here for the few characters its packed form cannot settle.

#include "arbrix/search/rooted_tree.h"
#include "core/data_matrix.h"

namespace arbrix::search {

// A terminal cell as a set of up to 32 states; anyState for a missing entry.
constexpr unsigned anyState = 0xFFFFFFFFu;
unsigned cellSet(const core::DataMatrix& m, int taxon, int c);

// Least steps of character c on the tree.
int literalSteps(const RootedTree& t, const core::DataMatrix& m, int c);
// Fewest steps of character c on any tree, and its steps on a bush.
int literalMinimumSteps(const core::DataMatrix& m, int c);
int literalBushSteps(const core::DataMatrix& m, int c);

}  // namespace arbrix::search
