#include "arbrix/search/cost_vectors.h"

#include <algorithm>

namespace arbrix::search {

namespace {

std::int32_t settle(std::int32_t* x, int states) {
    const std::int32_t least = *std::min_element(x, x + states);
    for (int s = 0; s < states; ++s) x[s] -= least;
    return least;
}

}  // namespace

std::int64_t joinVectors(const CostVectors& v, const std::int32_t* a, const std::int32_t* b,
                         std::int32_t* out, std::int32_t* steps) {
    const int* rows[2] = {a, b};
    return joinVectorsOfMany(v, rows, 2, out, steps);
}

std::int64_t joinVectorsOfMany(const CostVectors& v, const std::int32_t* const* rows, int n,
                               std::int32_t* out, std::int32_t* steps) {
    std::int64_t total = 0;
    const int k = v.states;
    for (int i = 0; i < v.count; ++i) {
        std::int32_t* x = out + static_cast<std::ptrdiff_t>(i) * k;
        std::int32_t sum[32] = {};
        for (int r = 0; r < n; ++r)
            for (int s = 0; s < k; ++s) sum[s] += rows[r][static_cast<std::ptrdiff_t>(i) * k + s];
        std::copy(sum, sum + k, x);
        const std::int32_t least = settle(x, k);
        passUpLinear(x, k);
        total += static_cast<std::int64_t>(least) * v.weight[i];
        if (steps != nullptr) steps[i] += least;
    }
    return total;
}

void branchVector(const CostVectors& v, const std::int32_t* below, const std::int32_t* above,
                  std::int32_t* out) {
    const int k = v.states;
    for (int i = 0; i < v.count; ++i) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * k;
        for (int s = 0; s < k; ++s) out[at + s] = below[at + s] + above[at + s];
        (void)settle(out + at, k);
    }
}

std::int64_t vectorMeetCost(const CostVectors& v, const std::int32_t* point,
                            const std::int32_t* subtree, std::int64_t bound) {
    std::int64_t total = 0;
    const int k = v.states;
    for (int i = 0; i < v.count; ++i) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * k;
        std::int32_t least = point[at] + subtree[at];
        for (int s = 1; s < k; ++s) least = std::min(least, point[at + s] + subtree[at + s]);
        total += static_cast<std::int64_t>(least) * v.weight[i];
        if (total > bound) return total;
    }
    return total;
}

void passUpPoint(const CostVectors& v, std::int32_t* x) {
    for (int i = 0; i < v.count; ++i) passUpLinear(x + static_cast<std::ptrdiff_t>(i) * v.states, v.states);
}

}  // namespace arbrix::search
