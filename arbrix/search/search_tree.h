#pragma once
// The trees the search works on: unrooted and fully resolved, held rooted
// on terminal 0 for convenience. Nodes 0 to ntax - 1 are the terminals,
// ntax to 2 * ntax - 3 the internal nodes, each with two children; terminal
// 0 sits above everything, its one neighbour (`top`) is the highest node of
// the rest. Lengths do not depend on where a tree is rooted (every count is
// symmetric), so the choice is only one of bookkeeping.
//
// TreeRows holds what the search needs of a tree's state sets: every
// node's set from below (Fitch's first pass), every node's set from above
// (the part of the tree beyond its branch, seen from the branch), and every
// branch's own set (the two joined: the sets a node placed on the branch
// could take at least cost). A subtree's cost on a branch is then the count
// of characters whose root set and the branch's set share no state: exact,
// since each part passes up nothing but its least cost and the states that
// reach it (Goloboff 1996; Ronquist 1998).

#include <cstdint>
#include <random>
#include <vector>

#include "arbrix/search/bit_kernels.h"
#include "arbrix/search/cost_vectors.h"
#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/rooted_tree.h"

namespace arbrix::search {

struct SearchTree {
    int ntax = 0;
    int top = 0;              // the neighbour of terminal 0
    std::vector<int> parent;  // per node; terminal 0's is -1
    std::vector<int> child;   // two per node (internal nodes only)

    int nodes() const { return 2 * ntax - 2; }
    int left(int v) const { return child[2 * v]; }
    int right(int v) const { return child[2 * v + 1]; }
    int sibling(int v) const {
        const int u = parent[v];
        return left(u) == v ? right(u) : left(u);
    }
    void replaceChild(int u, int from, int to) {
        if (child[2 * u] == from)
            child[2 * u] = to;
        else
            child[2 * u + 1] = to;
    }
    // The subtree of v, hanging from the free node u, joined to the branch
    // above w (u takes w's place, w and v its children).
    void attach(int v, int u, int w) {
        const int q = parent[w];
        if (w == top)
            top = u;
        else
            replaceChild(q, w, u);
        parent[u] = q;
        child[2 * u] = w;
        child[2 * u + 1] = v;
        parent[w] = u;
        parent[v] = u;
    }
    // The subtree of v taken out: its parent leaves the tree, v's sibling
    // taking its place. Returns the parent, now free.
    int detach(int v) {
        const int u = parent[v];
        const int s = sibling(v);
        const int g = parent[u];
        if (u == top)
            top = s;
        else
            replaceChild(g, u, s);
        parent[s] = g;
        return u;
    }
};

// A stable key of the tree's shape whatever its numbering: every branch's
// split of the taxa, hashed, summed.
struct TreeKey {
    std::uint64_t a = 0, b = 0;
    bool operator==(const TreeKey&) const = default;
    bool operator<(const TreeKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};
TreeKey keyOf(const SearchTree& t);

// The nodes below `top` with every child before its parent.
void postorder(const SearchTree& t, std::vector<int>& order);

// Rows of sets for one tree. Terminal rows are the pack's.
struct TreeRows {
    const PackedMatrix* data = nullptr;
    std::vector<std::uint64_t> down, up, branch;    // per node, data->rowWords words each
    std::vector<std::int32_t> vdown, vup, vbranch;  // cost vectors, alike
    std::vector<std::int64_t> below;                // steps within each node's subtree
    std::int64_t length = 0;                        // of the whole tree, constant included
    std::vector<int> order;

    void attach(const PackedMatrix& p, int ntax);
    std::uint64_t* downOf(int v) {
        return down.data() + static_cast<std::size_t>(v) * data->rowWords;
    }
    const std::uint64_t* downOf(int v) const {
        return down.data() + static_cast<std::size_t>(v) * data->rowWords;
    }
    std::uint64_t* upOf(int v) { return up.data() + static_cast<std::size_t>(v) * data->rowWords; }
    std::uint64_t* branchOf(int v) {
        return branch.data() + static_cast<std::size_t>(v) * data->rowWords;
    }
    const std::uint64_t* branchOf(int v) const {
        return branch.data() + static_cast<std::size_t>(v) * data->rowWords;
    }
    std::int32_t* vdownOf(int v) {
        return vdown.data() + static_cast<std::size_t>(v) * data->vectorInts();
    }
    const std::int32_t* vdownOf(int v) const {
        return vdown.data() + static_cast<std::size_t>(v) * data->vectorInts();
    }
    std::int32_t* vupOf(int v) {
        return vup.data() + static_cast<std::size_t>(v) * data->vectorInts();
    }
    std::int32_t* vbranchOf(int v) {
        return vbranch.data() + static_cast<std::size_t>(v) * data->vectorInts();
    }
    const std::int32_t* vbranchOf(int v) const {
        return vbranch.data() + static_cast<std::size_t>(v) * data->vectorInts();
    }
};

// Fitch's first pass: every internal node's set and the tree's length.
void passDown(const SearchTree& t, TreeRows& rows);
// The second pass: the sets from above and the branch sets (after passDown).
void passUp(const SearchTree& t, TreeRows& rows);
// The length alone.
std::int64_t treeLength(const SearchTree& t, TreeRows& rows);

// The cost of joining two sets (with their cost vectors), stopping past bound.
inline std::int64_t meetCost(const PackedMatrix& p, const std::uint64_t* a, const std::int32_t* va,
                             const std::uint64_t* b, const std::int32_t* vb, std::int64_t bound) {
    std::int64_t cost = disjointCost(runsOf(p), a, b, bound);
    if (p.vectors.count > 0 && cost <= bound)
        cost += vectorMeetCost(p.vectors, va, vb, bound - cost);
    return cost;
}

// Wagner's tree: the taxa added one at a time in the given order (the first
// three make the start), each on the branch where it costs least, ties
// broken by the generator.
SearchTree wagnerTree(const PackedMatrix& p, const std::vector<int>& order, std::mt19937_64& rng,
                      TreeRows& rows);

// The tree in the program's numbering, rooted on the branch of `outgroup`.
RootedTree rootedOf(const SearchTree& t, int outgroup);
// A search tree from any rooted tree: polytomies resolved as their children
// come (the first two joined, then each next one beside them).
SearchTree searchTreeOf(const RootedTree& r);

}  // namespace arbrix::search
