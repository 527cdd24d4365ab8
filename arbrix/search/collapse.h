#pragma once
// Kept trees are collapsed before they are compared and kept: a branch goes
// when its minimum length is 0, that is when every character has a most
// parsimonious reconstruction with no change on it, so that no character
// supports it. Branches are taken one at a time, from the terminals up, and
// each is judged on the tree as collapsed so far; a collapsed tree
// therefore keeps exactly the length of the tree it came from (collapsing
// several branches at once can lengthen a tree). The branch to the
// outgroup, which holds the root, is never collapsed.

#include <cstdint>
#include <vector>

#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/rooted_tree.h"

namespace arbrix::search {

RootedTree collapseUnsupported(const PackedMatrix& p, const RootedTree& t);

// The tree's groups, hashed and summed: equal for trees of the same groups
// (rooted trees over the same root), whatever their numbering.
struct GroupsKey {
    std::uint64_t a = 0, b = 0;
    bool operator==(const GroupsKey&) const = default;
    bool operator<(const GroupsKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};
GroupsKey groupsKeyOf(const RootedTree& t);

}  // namespace arbrix::search
