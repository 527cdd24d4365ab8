#pragma once
// A rooted tree in the program's numbering (terminals 0 to ntax - 1, every
// parent numbered above its children, the root highest), as the engine
// reads it: child lists in one array. A node may have any number of
// children; an internal node without any stands for nothing (it is passed
// over, as a missing entry would be).

#include <vector>

namespace arbrix::search {

struct RootedTree {
    int ntax = 0;
    int root = 0;
    std::vector<int> childStart;  // root + 2 entries: node v's children are
    std::vector<int> children;    // children[childStart[v] .. childStart[v + 1])

    int childCount(int v) const { return childStart[v + 1] - childStart[v]; }
    const int* childrenOf(int v) const { return children.data() + childStart[v]; }
};

// From a parent array over nodes 0 to root (the root's own entry is not
// read). Nodes whose parent is not above them are left out.
RootedTree rootedFromParents(int ntax, int root, const std::vector<int>& parent);

// The parent array of such a tree: 2 * ntax + 1 entries, the root's parent
// root + 1, entries of nodes outside the tree 2 * ntax.
std::vector<int> parentsOf(const RootedTree& t);

}  // namespace arbrix::search
