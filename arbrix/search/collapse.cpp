/*
 * Collapses branches that cost a tree no steps, and gives a tree a key that does not depend on its
 * numbering. collapseUnsupported works on a parent array: it tries each inner node's removal,
 * measures the whole tree again and keeps the change if the length held. compacted then closes the
 * gaps in the numbering. groupsKeyOf relies on the same order, children below parents, to gather
 * each group in one upward sweep.
 */
#include "arbrix/search/collapse.h"
#include "arbrix/search/mix.h"

#include "arbrix/search/tree_length.h"

namespace arbrix::search {

namespace {

// The parent array without the nodes left empty, renumbered in the same
// order (so parents stay above their children).
RootedTree compacted(const RootedTree& t, std::vector<int> parent) {
    std::vector<int> number(static_cast<std::size_t>(t.root + 1), -1);
    for (int k = 0; k < t.ntax; ++k) number[k] = k;
    std::vector<int> hasChild(static_cast<std::size_t>(t.root + 1), 0);
    for (int v = 0; v < t.root; ++v)
        if (parent[v] >= 0 && parent[v] <= t.root) hasChild[parent[v]] = 1;
    int next = t.ntax;
    // With five taxa, root 8 and node 6 collapsed, 5 stays 5, 7 becomes 6 and 8 becomes 7, the new
    // root.
    for (int v = t.ntax; v <= t.root; ++v)
        if (hasChild[v]) number[v] = next++;
    const int root = next - 1;
    std::vector<int> out(static_cast<std::size_t>(2 * t.ntax + 1), 2 * t.ntax);
    for (int v = 0; v < t.root; ++v)
        if (number[v] >= 0 && parent[v] >= 0 && parent[v] <= t.root)
            out[number[v]] = number[parent[v]];
    out[root] = root + 1;
    return rootedFromParents(t.ntax, root, out);
}

}  // namespace

RootedTree collapseUnsupported(const PackedMatrix& p, const RootedTree& t) {
    std::vector<int> parent = parentsOf(t);
    const std::int64_t length = lengthOfTree(p, t);
    for (int v = t.ntax; v < t.root; ++v) {
        const int up = parent[v];
        if (up == t.root) continue;  // the root's own branches: the outgroup's
        std::vector<int> trial = parent;
        // Children are numbered below their parent, so those of v all lie before it.
        for (int c = 0; c < v; ++c)
            if (trial[c] == v) trial[c] = up;
        // The -1 marks v as removed, which compacted tests for.
        trial[v] = -1;
        const RootedTree shorter = rootedFromParents(t.ntax, t.root, trial);
        if (lengthOfTree(p, shorter) == length) parent = std::move(trial);
    }
    return compacted(t, parent);
}

GroupsKey groupsKeyOf(const RootedTree& t) {
    std::vector<std::uint64_t> side(static_cast<std::size_t>(t.root + 1), 0);
    GroupsKey key;
    for (int v = 0; v <= t.root; ++v) {
        if (v < t.ntax) {
            side[v] = mixBits(static_cast<std::uint64_t>(v) + 1);
            continue;
        }
        for (int i = 0; i < t.childCount(v); ++i) side[v] ^= side[t.childrenOf(v)[i]];
        if (t.childCount(v) == 0) continue;
        // Addition makes the order of the nodes irrelevant.
        key.a += mixBits(side[v]);
        key.b += mixBits(side[v] ^ 0x5DEECE66Dull);
    }
    return key;
}

}  // namespace arbrix::search
