#include "arbrix/tree/tree.h"

#include <algorithm>

namespace arbrix {

core::Error allocateTree(Tree& t, int ntax) {
    if (ntax < 0) return core::Error::insufficientMemory;
    const auto slots = static_cast<std::size_t>(nodeSlots(ntax));
    t.parent.assign(slots, 0);
    t.childCount.assign(slots, 0);
    t.firstChild.assign(slots, 0);
    t.childList.assign(slots, 0);
    t.leafCount.assign(slots, 0);
    t.ntax = ntax;
    t.root = std::max(0, 2 * ntax - 2);
    // A tree from the start: commands of the data file may optimise before
    // its trees are read (or the comb of a file without them is made), and
    // a parent array of zeros is no tree to walk.
    if (makePectinate(t)) rebuildChildren(t);
    return core::Error::none;
}

void rebuildChildren(Tree& t) {
    // Counting first and filling second gives the same lists as scanning every
    // lower number for each parent, without the quadratic walk.
    std::fill(t.childCount.begin(), t.childCount.end(), 0);
    for (int k = 0; k < t.root; ++k) ++t.childCount[t.parent[k]];
    int position = 0;
    for (int j = t.root; j >= 0; --j) {
        t.firstChild[j] = position;
        position += t.childCount[j];
    }
    // Fill each node's block in ascending child number.
    for (int j = 0; j <= t.root; ++j) t.leafCount[j] = 0;  // reused as fill cursor
    for (int k = 0; k < t.root; ++k) {
        const int p = t.parent[k];
        t.childList[t.firstChild[p] + t.leafCount[p]++] = k;
    }
    computeLeafCounts(t);
}

void computeLeafCounts(Tree& t) {
    for (int j = 0; j <= t.root; ++j) t.leafCount[j] = j < t.ntax ? 1 : 0;
    for (int j = 0; j < t.root; ++j) t.leafCount[t.parent[j]] += t.leafCount[j];
}

bool isDescendant(const Tree& t, int ancestor, int node) {
    if (ancestor == t.root) return true;
    if (node < 0 || node > t.root) return false;
    // Parents are numbered above their children, so the walk ends at the root.
    for (int k = node; k < t.root;) {
        k = t.parent[k];
        if (k == ancestor) return true;
    }
    return false;
}

void swapLabels(Tree& t, int a, int p) {
    for (int k = 0; k <= t.root; ++k) {
        if (t.parent[k] == p) {
            t.parent[k] = a;
        } else if (t.parent[k] == a) {
            t.parent[k] = p;
        }
    }
    // a's own entry now reads a (it held p), and p's entry still holds p's
    // parent: exchange the two entries.
    t.parent[a] = t.parent[p];
    t.parent[p] = a;
}

void renumberNodes(Tree& t) {
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = t.ntax; a <= t.root; ++a) {
            const int p = t.parent[a];
            if (a > p) {
                swapLabels(t, a, p);
                changed = true;
            }
        }
    }
}

core::Error buildTreeFromTokens(Tree& t, int ntax, const std::vector<int>& tokens) {
    using core::Error;
    if (ntax < 1 || static_cast<int>(t.parent.size()) < nodeSlots(ntax)) return Error::tread;
    if (tokens.empty() || tokens.front() != -1) return Error::tread;
    const int groups = static_cast<int>(std::count(tokens.begin(), tokens.end(), -1));
    // More groups than a dichotomous tree has internal nodes would number the
    // root past 2 * ntax - 2, beyond what the arrays and a stored copy hold.
    if (groups > ntax - 1) return Error::tread;

    std::vector<int> parent(static_cast<std::size_t>(nodeSlots(ntax)), 2 * ntax);
    const int root = ntax + groups - 1;
    const int top = root + 1;
    for (int k = 0; k < ntax; ++k) parent[k] = 2 * ntax - 2;
    std::vector<char> closed(static_cast<std::size_t>(nodeSlots(ntax)), 0);
    std::vector<char> seen(static_cast<std::size_t>(ntax), 0);

    int current = top;
    for (const int token : tokens) {
        if (token == -1) {
            // A group after the whole tree closed would hang from the sentinel.
            if (current == top && closed[root]) return Error::tread;
            int node = current - 1;
            while (node >= 0 && closed[node]) --node;
            if (node < ntax) return Error::missingSemicolon;
            parent[node] = current;
            current = node;
        } else if (token == -2) {
            // A surplus closing parenthesis has nothing to close.
            if (current == top) continue;
            closed[current] = 1;
            current = parent[current];
        } else {
            if (token < 0 || token >= ntax || seen[token]) return Error::tread;
            seen[token] = 1;
            parent[token] = current;
            closed[token] = 1;
        }
    }
    for (int k = 0; k < ntax; ++k) {
        if (parent[k] > root) parent[k] = root;
    }
    parent[root] = top;
    t.parent = std::move(parent);
    t.root = root;
    t.ntax = ntax;
    return Error::none;
}

bool makePectinate(Tree& t) {
    const int ntax = t.ntax;
    if (ntax < 1) return false;
    t.root = 2 * ntax - 2;
    t.parent[ntax - 1] = ntax;
    int i = ntax;
    for (int j = ntax - 1; j >= 1; --j) {
        t.parent[j - 1] = i;
        t.parent[i] = i + 1;
        ++i;
    }
    t.parent[t.root] = t.root + 1;
    return true;
}

bool makeBush(Tree& t) {
    const int ntax = t.ntax;
    if (ntax < 1) return false;
    for (int k = 0; k < ntax; ++k) t.parent[k] = ntax;
    t.root = ntax;
    t.parent[ntax] = ntax + 1;
    return true;
}

bool treeIsWellFormed(const Tree& t) {
    if (t.root < 0 || t.root + 1 >= static_cast<int>(t.parent.size())) return false;
    if (t.parent[t.root] != t.root + 1) return false;
    for (int k = 0; k < t.root; ++k) {
        if (t.parent[k] <= k || t.parent[k] > t.root) return false;
    }
    return true;
}

}  // namespace arbrix
