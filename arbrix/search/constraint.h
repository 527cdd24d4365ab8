#pragma once
// Converse constraints: groups no tree found may hold, for Bremer support
// (the shortest tree lacking a group). A group is a set of taxa, bit k of
// word k / 64 standing for taxon k, in any rooting: a tree holds it when
// one of its branches parts the group from the rest. A group of fewer than
// two taxa, or of all but one or none, is on every tree and constrains
// nothing.

#include <cstdint>
#include <vector>

#include "arbrix/search/search_tree.h"

namespace arbrix::search {

struct ConverseConstraint {
    int ntax = 0;
    std::vector<std::vector<std::uint64_t>> sides;  // each group as its side without terminal 0
    std::vector<std::uint64_t> hashes;              // of each side, as sideHash makes them
    bool empty() const { return sides.empty(); }
};

ConverseConstraint converseConstraint(const std::vector<std::vector<std::uint64_t>>& groups,
                                      int ntax);

// True when no branch of the tree parts off one of the groups.
bool lacksEvery(const ConverseConstraint& c, const SearchTree& t);

}  // namespace arbrix::search
