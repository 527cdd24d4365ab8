#pragma once
// Edits of the current tree's shape. Each keeps the numbering (parents above
// children, the root highest, its parent the sentinel) through renumberNodes
// and reports whether it changed anything. The operations that read the
// order of a node's children (unroot, reroot, move) read the child lists as
// the last layout left them. After a change the caller lays out and
// optimises again (relayout, then the display's own passes) and redraws; a
// refusal changes nothing and the caller rings the bell where it should.

#include "arbrix/tree/tree.h"

namespace arbrix {

// Removes internal node n (not the root); its children join n's parent.
bool collapseNode(Tree& t, int n);

// Merges the root's internal child into a root of at most two children: the
// second child in list order when it is internal, else the first.
bool unrootTree(Tree& t);

// Places the root on the branch between n and its parent. Refused for the
// root, a child of the root or a number out of range.
bool rerootAt(Tree& t, int n);

// rerootAt on the prime outgroup; nothing when none is set.
bool rerootOnOutgroup(Tree& t, int primeOutgroup);

// Makes n, with everything below it, the sister of d on a new node inserted
// on the branch above d. When d lies inside n's subtree the roles change and
// d's subtree is moved out beside n. Refused when the tree would stay the
// same (d = n, d a child of n, d the parent or a sibling of n when n's parent
// is dichotomous) or a number is out of range.
bool moveSubtree(Tree& t, int n, int d);

// n's first child moves to the end of its list (until the next rebuild).
bool rotateNode(Tree& t, int n);

}  // namespace arbrix
