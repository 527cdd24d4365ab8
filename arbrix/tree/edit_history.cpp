/*
 * Copies the tree's shape and the character codes into snapshots, compares two of them to see
 * whether a step changed anything, and writes one back. recordStep files the earlier snapshot of a
 * changed step under undo. Going back takes two calls, restoreSnapshot and later
 * restoreChildOrder, and snapshotFits should hold before the first.
 */
#include "arbrix/tree/edit_history.h"

#include <algorithm>

namespace arbrix {

EditSnapshot takeSnapshot(const TreeModel& model, const core::DataMatrix& m) {
    EditSnapshot s;
    const Tree& t = model.tree;
    s.ntax = m.ntax;
    s.nchar = m.nchar;
    s.parent = t.parent;
    s.root = t.root;
    s.childList = t.childList;
    s.firstChild = t.firstChild;
    s.childCount = t.childCount;
    // A negative count would turn into a huge size without the max. Characters the matrix does not
    // hold keep zero codes.
    const auto n = static_cast<std::size_t>(std::max(0, m.nchar));
    s.weight.resize(n);
    s.nonadditive.resize(n);
    s.deactivated.resize(n);
    for (std::size_t c = 0; c < n && c < m.characters.size(); ++c) {
        s.weight[c] = m.characters[c].weight;
        s.nonadditive[c] = m.characters[c].nonadditive;
        s.deactivated[c] = m.characters[c].deactivated;
    }
    s.currentTree = model.store.current;
    return s;
}

namespace {

// Only the entries up to the root carry the shape; the child lists of
// nodes above it are left over from earlier shapes.
bool sameShape(const EditSnapshot& a, const EditSnapshot& b) {
    if (a.root != b.root || a.parent.size() != b.parent.size()) return false;
    const auto nodes = static_cast<std::size_t>(a.root) + 1;
    if (!std::equal(a.parent.begin(), a.parent.begin() + nodes, b.parent.begin())) return false;
    // With too few child counts to reach the root, the arrays are compared whole instead of being
    // read past their end.
    if (a.childCount.size() < nodes || b.childCount.size() < nodes)
        return a.childCount == b.childCount;
    for (std::size_t n = 0; n < nodes; ++n) {
        if (a.childCount[n] != b.childCount[n]) return false;
        // Children are reached through each snapshot's own firstChild, so lists stored at
        // different offsets still match; the same children in another order do not.
        for (int i = 0; i < a.childCount[n]; ++i)
            if (a.childList[a.firstChild[n] + i] != b.childList[b.firstChild[n] + i]) return false;
    }
    return true;
}

}  // namespace

bool codesDiffer(const EditSnapshot& a, const EditSnapshot& b) {
    return a.weight != b.weight || a.nonadditive != b.nonadditive || a.deactivated != b.deactivated;
}

bool sameSnapshot(const EditSnapshot& a, const EditSnapshot& b) {
    return a.currentTree == b.currentTree && !codesDiffer(a, b) && sameShape(a, b);
}

void recordStep(EditHistory& h, EditSnapshot before, const EditSnapshot& after) {
    if (before.ntax != after.ntax || before.nchar != after.nchar ||
        before.parent.size() != after.parent.size()) {
        h.undo.clear();
        h.redo.clear();
        return;
    }
    // A step that changed nothing must return before redo is cleared, or an idle key would lose
    // the steps that can be redone.
    if (sameSnapshot(before, after)) return;
    h.undo.push_back(std::move(before));
    if (h.undo.size() > editHistoryDepth) h.undo.erase(h.undo.begin());
    h.redo.clear();
}

bool snapshotFits(const EditSnapshot& snap, const TreeModel& model, const core::DataMatrix& m) {
    return snap.ntax == m.ntax && snap.nchar == m.nchar &&
           snap.parent.size() == model.tree.parent.size() &&
           snap.childCount.size() == model.tree.childCount.size();
}

void restoreSnapshot(const EditSnapshot& snap, TreeModel& model, core::DataMatrix& m) {
    Tree& t = model.tree;
    t.parent = snap.parent;
    t.root = snap.root;
    for (std::size_t c = 0; c < snap.weight.size() && c < m.characters.size(); ++c) {
        m.characters[c].weight = snap.weight[c];
        m.characters[c].nonadditive = snap.nonadditive[c];
        m.characters[c].deactivated = snap.deactivated[c];
    }
    model.store.current = snap.currentTree;
    // Derives the child lists from the parents and root, so both must be set by now. The
    // snapshot's own child order is not written here.
    rebuildChildren(t);
}

void restoreChildOrder(const EditSnapshot& snap, TreeModel& model) {
    Tree& t = model.tree;
    // firstChild and childCount index into childList, so the three are replaced together.
    t.childList = snap.childList;
    t.firstChild = snap.firstChild;
    t.childCount = snap.childCount;
}

}  // namespace arbrix
