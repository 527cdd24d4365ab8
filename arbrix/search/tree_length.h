#pragma once
// Exact lengths of any rooted tree (polytomies read as hard: every child's
// branch counts) from a packed matrix: the steps of every character, or
// the weighted length alone (the bounds m and g: character_bounds.h).
// The figures are those of literal_length.h, worked out sixty-four
// characters at a time.

#include <cstdint>
#include <vector>

#include "arbrix/search/bit_kernels.h"
#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/rooted_tree.h"

namespace arbrix::search {

// Unweighted steps of every character of the pack (nchar entries; those not
// packed, constant or left out, get 0).
void stepsOnTree(const PackedMatrix& p, const RootedTree& t, std::vector<std::int32_t>& steps);

// The weighted length of the packed characters, constantLength included.
std::int64_t lengthOfTree(const PackedMatrix& p, const RootedTree& t);

// The node over n children (rows[0 .. n), n >= 3): each state held by the
// most children is the node's, and each character costs n less that number
// of steps. Returns the weighted steps; adds each bit's steps to
// slotSteps[word * 64 + bit] when given.
std::int64_t joinMany(Runs runs, const std::uint64_t* const* rows, int n, std::uint64_t* out,
                      std::int32_t* slotSteps = nullptr);

}  // namespace arbrix::search
