#pragma once
// Branch swapping: SPR (a subtree clipped and put back on every branch of
// the rest by its root) and TBR (also rerooted on each of its own
// branches). Every rearrangement's length comes from the sets of the two
// parts (search_tree.h) without rescoring the tree: the rest's sets are
// worked out once per clipped subtree, the subtree's own branch sets once,
// and each place costs one sweep over the characters, cut short as soon as
// it can no longer beat the bound.

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>

#include "arbrix/search/search_tree.h"

namespace arbrix::search {

enum class Swapping { spr, tbr };

// One rearrangement: clip the subtree of `clip` and join it, rerooted on its
// branch `reroot` (the clip itself: not rerooted), to the branch of `onto`.
struct Rearrangement {
    int clip = -1, reroot = -1, onto = -1;
    std::int64_t length = 0;
};

struct Swapper {
    const PackedMatrix* data = nullptr;
    // The rows of the rest of the tree where clipping changed them, and of
    // the clipped subtree.
    TreeRows rest, part;
    // The rest of the tree with a subtree clipped: each node's branch set
    // (the tree's own row where clipping changed nothing), its nodes in
    // postorder, its length.
    std::vector<const std::uint64_t*> restBranch;
    std::vector<const std::int32_t*> restVectorBranch;
    std::vector<int> restOrder;
    std::int64_t restLength = 0;
    // Scratch of the rest's rows, as pointers into the tree's or the rest's.
    std::vector<const std::uint64_t*> restDown, restUp;
    std::vector<const std::int32_t*> restVectorDown, restVectorUp;
    std::vector<int> restPath;
    std::vector<std::uint8_t> clipped;
    std::int64_t tried = 0;  // rearrangements whose length was counted
    const std::atomic<bool>* stop = nullptr;
    // A constraint on the trees swapping may reach: a rearrangement is made
    // only when the tree it makes is allowed, and a tree that is not allowed
    // gives way to its shortest allowed neighbour. Empty: every tree.
    std::function<bool(const SearchTree&)> allowed;

    void attach(const PackedMatrix& p, int ntax);
};

// Swaps until no rearrangement is shorter (and allowed, under a constraint);
// `rows` holds the tree's sets on return (both passes). Returns the length.
std::int64_t swapToOptimum(SearchTree& t, TreeRows& rows, Swapper& s, Swapping how,
                           std::mt19937_64& rng);

// Every rearrangement whose length is at most `within` above the tree's
// (after both passes on `rows`), handed to `found` with the tree as it is;
// `found` returns false to stop.
void everyRearrangement(const SearchTree& t, TreeRows& rows, Swapper& s, Swapping how,
                        std::int64_t within,
                        const std::function<bool(const Rearrangement&)>& found);

// The same for the one subtree of `clip`.
void rearrangementsOfClip(const SearchTree& t, TreeRows& rows, Swapper& s, Swapping how, int clip,
                          std::int64_t within,
                          const std::function<bool(const Rearrangement&)>& found);

// Makes the rearrangement on the tree.
void rearrange(SearchTree& t, const Rearrangement& r);

}  // namespace arbrix::search
