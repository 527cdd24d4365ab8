#include "arbrix/tree/change_counts.h"

#include "arbrix/tree/parallel.h"
#include "base/lanes.h"

// The lane helpers are inlined; no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace arbrix {

int branchChangeCount(const core::DataMatrix& m, int node, int parent) {
    const core::StateSet* here = m.nodeStates.row(node);
    const core::StateSet* above = m.nodeStates.row(parent);
    int changes = 0;
    for (int c = 0; c < m.nchar; ++c) {
        if (m.characters[c].deactivated) continue;
        if (here[c] != above[c] && !core::isMissing(here[c])) ++changes;
    }
    return changes;
}

std::vector<std::uint16_t> activeCharacterMask(const core::DataMatrix& m) {
    std::vector<std::uint16_t> active(static_cast<std::size_t>(m.nchar));
    for (int c = 0; c < m.nchar; ++c) active[c] = m.characters[c].deactivated ? 0 : 0xFFFF;
    return active;
}

namespace {

// Changes on one branch, sixteen characters at a time, against the active
// mask rather than the character records: the rows and the mask are all the
// count reads. Each lane counts at most nchar / 16 changes, well within 16 bits.
int countChanges(const core::StateSet* here, const core::StateSet* above,
                 const std::uint16_t* active, int nchar) {
    using Lanes = base::Lanes<core::StateSet, 32>;
    constexpr int laneCount = base::laneCount<Lanes>;
    const Lanes missing = base::splat<Lanes>(core::missingSet);
    Lanes total = Lanes{};
    auto at = [&](int c, int n) {
        const Lanes h = base::load<Lanes>(here + c, n, core::missingSet);
        const Lanes a = base::load<Lanes>(above + c, n, core::missingSet);
        const Lanes on = base::load<Lanes>(active + c, n, 0);
        const Lanes changed = ~base::equal(h, a) & ~base::equal(h, missing) & on;
        total += changed & 1;
    };
    int c = 0;
    for (; c + laneCount <= nchar; c += laneCount) at(c, laneCount);
    if (c < nchar) at(c, nchar - c);
    return base::sumLanes(total);
}

}  // namespace

std::vector<int> countBranchChanges(const Tree& t, const core::DataMatrix& m, WorkerPool* workers) {
    std::vector<int> counts(static_cast<std::size_t>(t.root) + 1, 0);
    const std::vector<std::uint16_t> active = activeCharacterMask(m);
    const int nchar = m.nchar;
    // Branches are independent: blocks of nodes go to the threads.
    const std::size_t cells = static_cast<std::size_t>(nchar) * static_cast<std::size_t>(t.root);
    parallelBlocks(workers, t.root, 64, cells, [&](int first, int last) {
        for (int node = first; node < last; ++node) {
            counts[node] = countChanges(m.nodeStates.row(node), m.nodeStates.row(t.parent[node]),
                                        active.data(), nchar);
        }
    });
    return counts;
}

}  // namespace arbrix
