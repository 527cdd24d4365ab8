#include "arbrix/search/literal_length.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <vector>

namespace arbrix::search {

// A terminal cell as a set of up to 32 states; anyState for a missing entry.
// Files with states above 15 hold their cells in the wide table.
unsigned cellSet(const core::DataMatrix& m, int taxon, int c) {
    if (m.wideStates) {
        const core::WideStateSet s = core::wideCell(m, taxon, c);
        return s == core::wideMissingSet ? anyState : s;
    }
    const core::StateSet s = core::stateCell(m, taxon, c);
    return core::isMissing(s) ? anyState : s;
}

namespace {

constexpr int unreachable = INT_MAX / 4;

// The states a column uses: the union of its coded cells.
unsigned columnStates(const core::DataMatrix& m, int c) {
    unsigned all = 0;
    for (int taxon = 0; taxon < m.ntax; ++taxon) {
        const unsigned s = cellSet(m, taxon, c);
        if (s != anyState) all |= s;
    }
    return all;
}

int stateSpan(unsigned states) {
    return states == 0 ? 0 : 32 - std::countl_zero(states);
}

// The cost of a child's subtree seen from each state of its parent: the
// least of the child's own costs plus the branch's steps.
void costFromParent(const int* child, int k, bool nonadditive, int* out) {
    if (nonadditive) {
        const int best = *std::min_element(child, child + k);
        for (int s = 0; s < k; ++s) out[s] = std::min(child[s], best + 1);
        return;
    }
    out[0] = child[0];
    for (int s = 1; s < k; ++s) out[s] = std::min(child[s], out[s - 1] + 1);
    for (int s = k - 2; s >= 0; --s) out[s] = std::min(out[s], out[s + 1] + 1);
}

// Distance from state s to the nearest state of a set.
int distanceToSet(unsigned set, int s, bool nonadditive) {
    if ((set >> s) & 1u) return 0;
    if (nonadditive) return 1;
    int best = unreachable;
    for (unsigned rest = set; rest != 0; rest &= rest - 1) {
        const int t = std::countr_zero(rest);
        best = std::min(best, std::abs(s - t));
    }
    return best;
}

int stepsWithBuffer(const RootedTree& t, const core::DataMatrix& m, int c, std::vector<int>& cost,
                    std::vector<int>& scratch) {
    const unsigned states = columnStates(m, c);
    const int k = stateSpan(states);
    if (k <= 1) return 0;
    const bool nonadditive = m.characters[c].nonadditive != 0;
    const int nodes = t.root + 1;
    cost.assign(static_cast<std::size_t>(nodes) * k, 0);
    scratch.resize(k);
    for (int taxon = 0; taxon < t.ntax && taxon < nodes; ++taxon) {
        const unsigned s = cellSet(m, taxon, c);
        int* row = cost.data() + static_cast<std::size_t>(taxon) * k;
        if (s == anyState || (s & states) == 0) continue;  // any state
        for (int state = 0; state < k; ++state) row[state] = (s >> state) & 1u ? 0 : unreachable;
    }
    // Parents are numbered above their children, so one upward sweep sees
    // every child before its parent.
    for (int node = t.ntax; node < nodes; ++node) {
        if (t.childCount(node) == 0) continue;
        int* row = cost.data() + static_cast<std::size_t>(node) * k;
        for (int i = 0; i < t.childCount(node); ++i) {
            const int child = t.childrenOf(node)[i];
            costFromParent(cost.data() + static_cast<std::size_t>(child) * k, k, nonadditive,
                           scratch.data());
            for (int s = 0; s < k; ++s) row[s] += scratch[s];
        }
    }
    const int* root = cost.data() + static_cast<std::size_t>(t.root) * k;
    return *std::min_element(root, root + k);
}

// The least number of extra states, taken from `pool`, that meet every set.
int fewestStatesMeeting(const std::vector<unsigned>& sets, unsigned pool) {
    // Subsets of the pool by increasing size; the pool is at most 32 states
    // and the search stops at the first size that meets every set.
    const int n = std::popcount(pool);
    std::vector<int> bits;
    for (unsigned rest = pool; rest != 0; rest &= rest - 1) bits.push_back(std::countr_zero(rest));
    if (n > 20) {
        // Too many to try every subset: take greedily the state that meets
        // the most sets still unmet (an upper bound, exact in practice).
        std::vector<unsigned> unmet = sets;
        int count = 0;
        while (!unmet.empty()) {
            int best = bits.front(), bestHits = -1;
            for (const int b : bits) {
                const int hits = static_cast<int>(std::count_if(
                    unmet.begin(), unmet.end(), [b](unsigned s) { return (s >> b) & 1u; }));
                if (hits > bestHits) best = b, bestHits = hits;
            }
            std::erase_if(unmet, [best](unsigned s) { return (s >> best) & 1u; });
            ++count;
        }
        return count;
    }
    int best = n;
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
        const int size = std::popcount(mask);
        if (size >= best) continue;
        unsigned chosen = 0;
        for (int i = 0; i < n; ++i)
            if (mask & (1u << i)) chosen |= 1u << bits[i];
        if (std::all_of(sets.begin(), sets.end(),
                        [chosen](unsigned s) { return (s & chosen) != 0; }))
            best = size;
    }
    return best;
}

}  // namespace

int literalSteps(const RootedTree& t, const core::DataMatrix& m, int c) {
    std::vector<int> cost, scratch;
    return stepsWithBuffer(t, m, c, cost, scratch);
}

int literalMinimumSteps(const core::DataMatrix& m, int c) {
    std::vector<unsigned> sets;
    for (int taxon = 0; taxon < m.ntax; ++taxon) {
        const unsigned s = cellSet(m, taxon, c);
        if (s != anyState && s != 0) sets.push_back(s);
    }
    if (sets.empty()) return 0;
    std::sort(sets.begin(), sets.end());
    sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
    if (m.characters[c].nonadditive == 0) {
        // The states of an additive character lie on a line: the fewest
        // steps are the shortest stretch of it that meets every cell.
        unsigned all = 0;
        for (const unsigned s : sets) all |= s;
        int best = unreachable;
        for (int low = 0; low < stateSpan(all); ++low) {
            int high = low;
            bool feasible = true;
            for (const unsigned s : sets) {
                const unsigned above = s & ~((1u << low) - 1u);
                if (above == 0) {
                    feasible = false;
                    break;
                }
                high = std::max(high, std::countr_zero(above));
            }
            if (feasible) best = std::min(best, high - low);
        }
        return best == unreachable ? 0 : best;
    }
    // Nonadditive: one step for every state beyond the first that must be
    // present; single states are forced, polymorphic cells not met by them
    // take the fewest further states.
    unsigned forced = 0;
    for (const unsigned s : sets)
        if (std::has_single_bit(s)) forced |= s;
    std::vector<unsigned> unmet;
    unsigned pool = 0;
    for (const unsigned s : sets) {
        if ((s & forced) == 0) {
            unmet.push_back(s);
            pool |= s;
        }
    }
    const int extra = unmet.empty() ? 0 : fewestStatesMeeting(unmet, pool);
    return std::max(0, std::popcount(forced) + extra - 1);
}

int literalBushSteps(const core::DataMatrix& m, int c) {
    const unsigned states = columnStates(m, c);
    const int k = stateSpan(states);
    if (k <= 1) return 0;
    const bool nonadditive = m.characters[c].nonadditive != 0;
    std::vector<unsigned> sets;
    for (int taxon = 0; taxon < m.ntax; ++taxon) {
        const unsigned s = cellSet(m, taxon, c);
        if (s != anyState && (s & states) != 0) sets.push_back(s);
    }
    std::sort(sets.begin(), sets.end());
    int best = unreachable;
    for (int root = 0; root < k; ++root) {
        int total = 0;
        for (std::size_t i = 0; i < sets.size();) {
            std::size_t j = i;
            while (j < sets.size() && sets[j] == sets[i]) ++j;
            total += static_cast<int>(j - i) * distanceToSet(sets[i], root, nonadditive);
            i = j;
        }
        best = std::min(best, total);
    }
    return best;
}

}  // namespace arbrix::search
