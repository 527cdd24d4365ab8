#pragma once
// The current tree: a parent array over nodes 0 to 2 * ntax, terminals first,
// every parent numbered above its children, the root highest and the root's
// parent the sentinel root + 1. The child lists derived from it live here too,
// in one place, so that the layout's balancing pass and rotate reorder the very
// lists that unroot, reroot, move and the tree-text writer read.

#include <vector>

#include "core/errors.h"

namespace arbrix {

struct Tree {
    int ntax = 0;
    int root = 0;
    std::vector<int> parent;  // 2 * ntax + 1 entries; entries above the sentinel unused

    // Derived from the parent array by rebuildChildren and computeLeafCounts.
    std::vector<int> childCount;  // per node
    std::vector<int> firstChild;  // per node: index of its first entry in childList
    std::vector<int> childList;   // the children of one node stand together
    std::vector<int> leafCount;   // terminals at or below the node (1 for a terminal)
};

inline int nodeSlots(int ntax) {
    return 2 * ntax + 1;
}
inline int sentinel(const Tree& t) {
    return t.root + 1;
}
inline bool isTerminal(const Tree& t, int node) {
    return node < t.ntax;
}
inline int childAt(const Tree& t, int node, int i) {
    return t.childList[t.firstChild[node] + i];
}

// Sizes every per-node array for 2 * ntax + 1 nodes and sets the root to
// 2 * ntax - 2. A negative count is insufficientMemory; memory used up
// throws as any allocation does (allocateTreeArrays makes it error 10).
[[nodiscard]] core::Error allocateTree(Tree& t, int ntax);

// Child lists in ascending node number, from the parent array. Only nodes
// numbered below a parent are examined, which the numbering makes sufficient.
void rebuildChildren(Tree& t);

// 1 for terminals, summed up the parent array for internal nodes.
void computeLeafCounts(Tree& t);

// True if ancestor is the root; otherwise true when walking up from node
// reaches ancestor before the root. A node is not its own descendant unless
// it is the root.
bool isDescendant(const Tree& t, int ancestor, int node);

// Exchanges the numbers of node a and its parent p in the parent array only.
void swapLabels(Tree& t, int a, int p);

// Restores "every parent above its children" after a topology change by
// swapping a node with its parent until no pass swaps. Per-node data other
// than the parent array does not move; callers re-optimise afterwards.
void renumberNodes(Tree& t);

// Builds the tree from the reader's tokens of one tread tree: internal nodes
// numbered downward from the root in the order their groups open, missing
// taxa attached to the root, unclosed groups at the end allowed. Error::tread
// when the first token is not an open group (a tree needs one group around
// it to have a root); Error::missingSemicolon for a new node whose number is
// already closed. On error the tree is left as it was.
[[nodiscard]] core::Error buildTreeFromTokens(Tree& t, int ntax, const std::vector<int>& tokens);

// The comb (0 (1 (2 ... (ntax-2 ntax-1)))). Returns false (and leaves the tree
// alone) when there are no taxa; the caller prints creatingPectinateText.
bool makePectinate(Tree& t);
constexpr const char* creatingPectinateText = "CREATING PECTINATE TREE\n";

// One root, numbered ntax, carrying every taxon. False when there are no taxa.
bool makeBush(Tree& t);

// True when the parent array satisfies every rule of the numbering: parents
// above children, the root's parent the sentinel, every node 0 to root
// reaching the root. Used by checks and tests.
bool treeIsWellFormed(const Tree& t);

}  // namespace arbrix
