#include "arbrix/tree/tree_edit.h"

#include <algorithm>
#include <vector>

namespace arbrix {

namespace {

// A tree text may hold groups of one member (or none), which use up node
// numbers: a dichotomous tree's root, 2 * ntax - 2, is the highest the arrays
// and the stored copies hold, so a node can be added only below it.
bool roomForNode(const Tree& t) {
    return t.root + 1 <= 2 * t.ntax - 2;
}

}  // namespace

bool collapseNode(Tree& t, int n) {
    if (n < t.ntax || n > t.root - 1) return false;
    const int p = t.parent[n];
    for (int k = 0; k < n; ++k) {
        if (t.parent[k] == n) t.parent[k] = p;
    }
    // n becomes the node above the old root; the renumbering gives it the
    // old root number, and it drops out of the tree as the new sentinel.
    t.parent[t.root] = n;
    t.parent[n] = t.root + 1;
    renumberNodes(t);
    --t.root;
    return true;
}

bool unrootTree(Tree& t) {
    const int count = t.childCount[t.root];
    if (count >= 3 || count == 0) return false;
    int b = childAt(t, t.root, 0);
    int a = -1;
    if (count == 2) {
        a = childAt(t, t.root, 1);
        if (!isTerminal(t, a)) std::swap(a, b);
    }
    if (isTerminal(t, b)) return false;
    if (a >= 0) t.parent[a] = b;
    renumberNodes(t);
    --t.root;
    return true;
}

bool rerootAt(Tree& t, int n) {
    if (n >= t.root || n < 0) return false;
    if (t.parent[n] >= t.root) return false;
    if (t.childCount[t.root] > 2) {
        if (!roomForNode(t)) return false;
        // Split the root's last child off under a new root first.
        const int x = childAt(t, t.root, t.childCount[t.root] - 1);
        t.parent[t.root] = t.root + 1;
        t.parent[x] = t.root + 1;
        ++t.root;
    }
    const int q = t.parent[n];
    std::vector<int> path;
    for (int k = n; k != t.root; k = t.parent[k]) path.push_back(k);
    path.push_back(t.root);
    for (int k = static_cast<int>(path.size()) - 1; k >= 1; --k) t.parent[path[k]] = path[k - 1];
    // The old root's child off the path goes to its child on the path, which
    // leaves the old root node empty for the new root.
    for (int k = 0; k < t.root; ++k) {
        if (t.parent[k] == t.root) t.parent[k] = t.parent[t.root];
    }
    t.parent[t.root] = t.root + 1;
    t.parent[q] = t.root;
    t.parent[n] = t.root;
    renumberNodes(t);
    return true;
}

bool rerootOnOutgroup(Tree& t, int primeOutgroup) {
    if (primeOutgroup < 0 || primeOutgroup >= t.ntax) return false;
    return rerootAt(t, primeOutgroup);
}

bool moveSubtree(Tree& t, int n, int d) {
    if (d < 0 || d > t.root || n < 0 || n >= t.root) return false;
    // Onto its own branch the node would become its own parent.
    if (d == n || t.parent[d] == n) return false;
    int c = t.parent[n];
    if (t.childCount[c] <= 2 && (d == c || t.parent[d] == c)) return false;
    for (int k = d; k < t.root; k = t.parent[k]) {
        if (t.parent[k] == n) {
            // d lies inside n's subtree: take d's subtree out beside n instead.
            std::swap(n, d);
            c = t.parent[n];
            break;
        }
    }
    if (t.childCount[c] > 2 && !roomForNode(t)) return false;
    int inserted;
    if (t.childCount[c] > 2) {
        t.parent[t.root] = t.root + 2;
        ++t.root;
        inserted = t.root;
        t.parent[n] = inserted;
    } else {
        // c is reused as the new node: its other child, if any, takes c's place.
        if (t.childCount[c] == 2) {
            const int first = childAt(t, c, 0);
            const int s = first != n ? first : childAt(t, c, 1);
            t.parent[s] = t.parent[c];
        }
        inserted = c;
    }
    t.parent[inserted] = t.parent[d];
    t.parent[d] = inserted;
    renumberNodes(t);
    return true;
}

bool rotateNode(Tree& t, int n) {
    if (n < t.ntax || n > t.root) return false;
    const auto first = t.childList.begin() + t.firstChild[n];
    if (t.childCount[n] > 1) std::rotate(first, first + 1, first + t.childCount[n]);
    return true;
}

}  // namespace arbrix
