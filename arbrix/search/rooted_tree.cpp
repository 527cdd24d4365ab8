/*
 * Converts between a parent array and child lists held in one array, counting the children first
 * and then placing them.
 */
#include "arbrix/search/rooted_tree.h"

namespace arbrix::search {

RootedTree rootedFromParents(int ntax, int root, const std::vector<int>& parent) {
    RootedTree t;
    t.ntax = ntax;
    t.root = root;
    t.childStart.assign(static_cast<std::size_t>(root) + 2, 0);
    for (int v = 0; v < root; ++v) {
        const int p = parent[static_cast<std::size_t>(v)];
        // Counted one slot ahead so that the running sum gives starts: parents 3, 3, 4, 4 with
        // root 4 become 0 0 0 0 2 4, which puts node 3's children at 0 to 1 and node 4's at 2 to
        // 3.
        if (p > v && p <= root) ++t.childStart[static_cast<std::size_t>(p) + 1];
    }
    for (int v = 0; v <= root; ++v) t.childStart[v + 1] += t.childStart[v];
    t.children.resize(static_cast<std::size_t>(t.childStart[root + 1]));
    std::vector<int> fill(t.childStart.begin(), t.childStart.end() - 1);
    for (int v = 0; v < root; ++v) {
        const int p = parent[static_cast<std::size_t>(v)];
        if (p > v && p <= root) t.children[static_cast<std::size_t>(fill[p]++)] = v;
    }
    return t;
}

std::vector<int> parentsOf(const RootedTree& t) {
    std::vector<int> parent(static_cast<std::size_t>(2 * t.ntax + 1), 2 * t.ntax);
    for (int v = 0; v <= t.root; ++v)
        for (int i = 0; i < t.childCount(v); ++i) parent[t.childrenOf(v)[i]] = v;
    parent[t.root] = t.root + 1;
    return parent;
}

}  // namespace arbrix::search
