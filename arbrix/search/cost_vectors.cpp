/*
 * Computes step counts and node vectors for characters held as one cost per state, where a change
 * costs the distance between states. A join adds the children's vectors, takes off each
 * character's least as steps, then passes the rest up so that the parent can add it directly. For
 * trying a subtree on a branch, branchVector makes the point, vectorMeetCost prices the subtree
 * there, and passUpPoint readies the point for a node above.
 */
#include "arbrix/search/cost_vectors.h"

#include <algorithm>
#include <vector>

// Each node's vectors stand state by state (packed_matrix.h), so every loop
// here runs over the characters of one state: a vector of them at a time.

namespace arbrix::search {

namespace {

// The least cost of every character into `least`, taken off its costs.
void settle(std::int32_t* x, int count, int states, std::int32_t* least) {
    std::copy(x, x + count, least);
    for (int s = 1; s < states; ++s) {
        const std::int32_t* row = x + static_cast<std::ptrdiff_t>(s) * count;
        for (int i = 0; i < count; ++i) least[i] = std::min(least[i], row[i]);
    }
    // Costs 2, 3, 5 become 0, 1, 3, with 2 in least.
    for (int s = 0; s < states; ++s) {
        std::int32_t* row = x + static_cast<std::ptrdiff_t>(s) * count;
        for (int i = 0; i < count; ++i) row[i] -= least[i];
    }
}

// Adds the branch's steps in place: each state takes the cheapest of its own cost and a
// neighbour's plus one. Two sweeps carry this over any distance: 3, 0, 4 becomes 3, 0, 1 going up
// and 1, 0, 1 coming down. A least of 0 stays 0.
void passUpAll(std::int32_t* x, int count, int states) {
    for (int s = 1; s < states; ++s) {
        std::int32_t* row = x + static_cast<std::ptrdiff_t>(s) * count;
        const std::int32_t* below = row - count;
        for (int i = 0; i < count; ++i) row[i] = std::min(row[i], below[i] + 1);
    }
    for (int s = states - 2; s >= 0; --s) {
        std::int32_t* row = x + static_cast<std::ptrdiff_t>(s) * count;
        const std::int32_t* above = row + count;
        for (int i = 0; i < count; ++i) row[i] = std::min(row[i], above[i] + 1);
    }
}

}  // namespace

std::int64_t joinVectors(const CostVectors& v, const std::int32_t* a, const std::int32_t* b,
                         std::int32_t* out, std::int32_t* steps) {
    const std::int32_t* rows[2] = {a, b};
    return joinVectorsOfMany(v, rows, 2, out, steps);
}

std::int64_t joinVectorsOfMany(const CostVectors& v, const std::int32_t* const* rows, int n,
                               std::int32_t* out, std::int32_t* steps) {
    const int count = v.count, ints = v.count * v.states;
    if (count == 0) return 0;
    // The sum is cleared before the children are read, so out must not overlap any of the rows.
    std::fill(out, out + ints, 0);
    for (int r = 0; r < n; ++r)
        for (int j = 0; j < ints; ++j) out[j] += rows[r][j];
    std::vector<std::int32_t> least(static_cast<std::size_t>(count));
    // Children 0, 1, 2 and 2, 1, 0 add up to 2, 2, 2: the least is 2, and 0, 0, 0 is left. At
    // weight 3 that adds 6 to the total but 2 to steps.
    settle(out, count, v.states, least.data());
    passUpAll(out, count, v.states);
    std::int64_t total = 0;
    for (int i = 0; i < count; ++i) total += static_cast<std::int64_t>(least[i]) * v.weight[i];
    if (steps != nullptr)
        for (int i = 0; i < count; ++i) steps[i] += least[i];
    return total;
}

void branchVector(const CostVectors& v, const std::int32_t* below, const std::int32_t* above,
                  std::int32_t* out) {
    const int ints = v.count * v.states;
    if (v.count == 0) return;
    for (int j = 0; j < ints; ++j) out[j] = below[j] + above[j];
    std::vector<std::int32_t> least(static_cast<std::size_t>(v.count));
    // The least is dropped, so the point holds relative costs and no steps are reported.
    settle(out, v.count, v.states, least.data());
}

std::int64_t vectorMeetCost(const CostVectors& v, const std::int32_t* point,
                            const std::int32_t* subtree, std::int64_t bound) {
    const int count = v.count;
    if (count == 0) return 0;
    // Neither input is changed, and state 0 starts the least. The subtree's vector already
    // includes its branch, so a plain sum is enough: point 0, 0, 1 with subtree 2, 1, 0 gives 2,
    // 1, 1, a cost of 1.
    std::vector<std::int32_t> least(point, point + count);
    for (int i = 0; i < count; ++i) least[i] += subtree[i];
    for (int s = 1; s < v.states; ++s) {
        const std::int32_t* p = point + static_cast<std::ptrdiff_t>(s) * count;
        const std::int32_t* q = subtree + static_cast<std::ptrdiff_t>(s) * count;
        for (int i = 0; i < count; ++i) least[i] = std::min(least[i], p[i] + q[i]);
    }
    std::int64_t total = 0;
    for (int i = 0; i < count; ++i) total += static_cast<std::int64_t>(least[i]) * v.weight[i];
    (void)bound;  // counted whole: the characters come a vector at a time
    return total;
}

void passUpPoint(const CostVectors& v, std::int32_t* x) {
    if (v.count > 0) passUpAll(x, v.count, v.states);
}

}  // namespace arbrix::search
