#pragma once
// The characters kept as cost vectors (additive characters with a
// polymorphic cell that is not an interval, see packed_matrix.h): Sankoff's
// count with linear distances, a character at a time. Every node row holds,
// for each such character, the cost of its subtree for each state of its
// parent, less the least of them (which the join counts as steps); that is
// what a terminal row holds too.

#include <cstdint>

#include "arbrix/search/packed_matrix.h"

namespace arbrix::search {

// The node over children a and b: its vector in `out`, the weighted steps
// returned; each character's unweighted steps are added to steps[i] when
// given.
std::int64_t joinVectors(const CostVectors& v, const std::int32_t* a, const std::int32_t* b,
                         std::int32_t* out, std::int32_t* steps = nullptr);
// The same over any number of children (rows[0 .. n)).
std::int64_t joinVectorsOfMany(const CostVectors& v, const std::int32_t* const* rows, int n,
                               std::int32_t* out, std::int32_t* steps = nullptr);
// A point on the branch between a node and the part above it: the sum of
// the two passed-up vectors, its least made 0, not passed up again.
void branchVector(const CostVectors& v, const std::int32_t* below, const std::int32_t* above,
                  std::int32_t* out);
// The weighted steps of joining a subtree's passed-up vector to a point of
// a branch (branchVector). Counted over every character (they go a vector
// at a time), so the result may pass bound.
std::int64_t vectorMeetCost(const CostVectors& v, const std::int32_t* point,
                            const std::int32_t* subtree, std::int64_t bound);
// A branch point's vector passed up, as a subtree rooted there would be.
void passUpPoint(const CostVectors& v, std::int32_t* x);

}  // namespace arbrix::search
