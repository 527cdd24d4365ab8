#pragma once
// Bremer support (the decay index): for each group of a tree, the extra
// steps of the shortest tree that lacks it, found by a search under a
// converse constraint (every tree it keeps must lack the group). A heuristic
// search may miss a shorter tree lacking the group, so its values are upper
// bounds; a search that looks at every tree up to its bound (branch and
// bound) gives exact ones.
//
// Relative Bremer support (Goloboff and Farris 2001) compares the tree with
// the shortest tree found lacking the group character by character: F, the
// steps the characters favouring the group lose there, and C, the steps
// the contradicting ones gain; it is (F - C) / F, in percent (F - C being the
// Bremer support itself).

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "arbrix/tree/consensus.h"

namespace arbrix::support {

// The shortest tree found lacking a group: its weighted length and the
// weighted steps of every character on it; no length when none was found
// (stopped).
struct ConverseOutcome {
    std::int64_t length = -1;
    std::vector<std::int64_t> steps;
};

// One converse-constraint search for `forbidden` (a group of the tree, any
// rooting), from its own seed. Called from several threads at once.
using ConverseSearch = std::function<ConverseOutcome(const TaxonSet& forbidden, std::uint64_t seed,
                                                     const std::atomic<bool>& stop)>;

struct BremerRequest {
    std::vector<TaxonSet> groups;     // the groups of the tree
    std::int64_t length = 0;          // the tree's weighted length
    std::vector<std::int64_t> steps;  // its weighted steps per character
    std::uint64_t seed = 1;
    int threads = 1;
};

struct BremerValue {
    std::optional<std::int64_t> bremer;  // none when its search did not finish
    double relative = 0;                 // percent
    std::int64_t lengthWithout = -1;
};

struct BremerProgress {
    std::atomic<int> done{0};
};

// Each group's search on `threads` threads, groups in order; a group's
// seed comes from the seed and its place alone.
std::vector<BremerValue> bremerSupport(const BremerRequest& r, const ConverseSearch& search,
                                       BremerProgress& progress, const std::atomic<bool>& stop);

// (F - C) / F in percent from the steps with the group and without it; 0
// when nothing favours the group.
double relativeBremer(const std::vector<std::int64_t>& with,
                      const std::vector<std::int64_t>& without);

}  // namespace arbrix::support
