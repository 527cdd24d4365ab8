#pragma once
// The methods of the search, each on one thread's working rows: a Wagner
// tree with swapping, a round of the ratchet, a drift cycle, a sectorial
// round, fusing two trees. Each takes the best tree so far and its length
// and returns the length of the tree it leaves (never longer).

#include <atomic>
#include <cstdint>
#include <random>

#include "arbrix/search/branch_swap.h"
#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/search_tree.h"
#include "core/data_matrix.h"

namespace arbrix::search {

struct Work {
    const core::DataMatrix* matrix = nullptr;
    const PackedMatrix* data = nullptr;
    const PackRequest* request = nullptr;
    Swapping how = Swapping::tbr;
    TreeRows rows;
    Swapper swapper;
    const std::atomic<bool>* stop = nullptr;

    void attach(const core::DataMatrix& m, const PackedMatrix& p, const PackRequest& r,
                const std::atomic<bool>& halt);
    bool stopped() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};

// A random addition sequence (terminal 0 first), Wagner's tree, swapping.
SearchTree randomAdditionTree(Work& w, std::mt19937_64& rng, std::int64_t& length);

// The ratchet (Nixon 1999): a share of the characters weighted twice or
// not at all, the tree swapped under those weights, then under the real
// ones again; kept when it is no longer.
std::int64_t ratchetRound(Work& w, SearchTree& t, std::int64_t length, std::mt19937_64& rng);

// Tree drifting: a run of rearrangements accepted although no shorter (the
// longer the less likely), then swapping; kept when it is no longer.
std::int64_t driftCycle(Work& w, SearchTree& t, std::int64_t length, std::mt19937_64& rng);

// A sectorial round: a clade of the tree, with the rest of the tree as one
// terminal (its set seen from the clade), searched by itself; a shorter
// clade makes the whole tree exactly as much shorter.
std::int64_t sectorialRound(Work& w, SearchTree& t, std::int64_t length, std::mt19937_64& rng);

// Tree fusing: every clade `other` shares with `t`, resolved as `other`
// resolves it, kept where the tree gets shorter; then swapping.
std::int64_t fuseInto(Work& w, SearchTree& t, std::int64_t length, const SearchTree& other,
                      std::mt19937_64& rng);

}  // namespace arbrix::search
