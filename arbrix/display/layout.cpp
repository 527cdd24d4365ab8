#include "arbrix/display/layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "arbrix/tree/parallel.h"

// The vector helpers are inlined; no vector crosses a call boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace arbrix {

void balanceChildLists(Tree& t) {
    for (int node = t.root; node >= t.ntax; --node) {
        const int first = t.firstChild[node];
        const int count = t.childCount[node];
        for (int p = first; p + 1 < first + count; ++p) {
            if (t.leafCount[t.childList[p + 1]] < t.leafCount[t.childList[p]])
                std::swap(t.childList[p], t.childList[p + 1]);
        }
    }
}

void layoutTree(TreeModel& model, core::DataMatrix& m, bool balance) {
    relayout(model, m);
    if (balance) balanceChildLists(model.tree);
}

void layoutTreeIfStale(TreeModel& model, core::DataMatrix& m, bool balance) {
    relayoutIfStale(model, m);
    if (balance) balanceChildLists(model.tree);
}

int branchChangeCount(const core::DataMatrix& m, int node, int parent) {
    const core::StateSet* here = m.nodeStates.row(node);
    const core::StateSet* above = m.nodeStates.row(parent);
    int changes = 0;
    for (int c = 0; c < m.nchar; ++c) {
        if (m.characters[c].deactivated) continue;
        if (here[c] != above[c] && !core::isMissing(here[c])) ++changes;
    }
    return changes;
}

void placeRowsKeepingChanges(TreeLayout& layout, const Tree& t, int rowHeight, int rowOffset) {
    auto& nodes = layout.nodes;
    // Parents are numbered above their children, so a descending sweep hands
    // every node its starting offset before the node itself is placed.
    std::vector<int> start(static_cast<std::size_t>(t.root) + 1, 0);
    start[t.root] = firstRowOffset(rowHeight);
    for (int node = t.root; node >= 0; --node) {
        const int offset = start[node];
        nodes[node].y = offset + (t.leafCount[node] * rowHeight) / 2;
        if (isTerminal(t, node)) continue;
        int next = offset;
        for (int i = 0; i < t.childCount[node]; ++i) {
            const int child = childAt(t, node, i);
            start[child] = next;
            next += t.leafCount[child] * rowHeight;
        }
    }
    layout.rootPlacedY = nodes[t.root].y;
    for (int node = 0; node < t.ntax; ++node)
        nodes[node].textRow = nodes[node].y / rowHeight + rowOffset + 1;
    for (int node = t.ntax; node < t.root; ++node) {
        if (t.childCount[node] == 0) continue;
        const int firstY = nodes[childAt(t, node, 0)].y;
        const int lastY = nodes[childAt(t, node, t.childCount[node] - 1)].y;
        nodes[node].y = firstY + (lastY - firstY) / 2;
    }
}

namespace {

using Lanes = std::uint16_t __attribute__((vector_size(32)));
constexpr int laneCount = 16;

Lanes loadLanes(const std::uint16_t* p, int n, std::uint16_t fill) {
    Lanes v = Lanes{} + fill;
    std::memcpy(&v, p, static_cast<std::size_t>(n) * sizeof(std::uint16_t));
    return v;
}

// Changes on one branch, sixteen characters at a time, against the active
// mask rather than the character records: the rows and the mask are all the
// count reads. Each lane counts at most nchar / 16 changes, well within 16 bits.
int countChanges(const core::StateSet* here, const core::StateSet* above,
                 const std::uint16_t* active, int nchar) {
    Lanes total = Lanes{};
    auto at = [&](int c, int n) {
        const Lanes h = loadLanes(here + c, n, core::missingSet);
        const Lanes a = loadLanes(above + c, n, core::missingSet);
        const Lanes on = loadLanes(active + c, n, 0);
        const Lanes changed = reinterpret_cast<Lanes>(h != a) &
                              reinterpret_cast<Lanes>(h != core::missingSet) & on;
        total += changed & 1;
    };
    int c = 0;
    for (; c + laneCount <= nchar; c += laneCount) at(c, laneCount);
    if (c < nchar) at(c, nchar - c);
    int sum = 0;
    for (int i = 0; i < laneCount; ++i) sum += total[i];
    return sum;
}

}  // namespace

std::vector<std::uint16_t> activeCharacterMask(const core::DataMatrix& m) {
    std::vector<std::uint16_t> active(static_cast<std::size_t>(m.nchar));
    for (int c = 0; c < m.nchar; ++c) active[c] = m.characters[c].deactivated ? 0 : 0xFFFF;
    return active;
}

void countBranchChanges(TreeLayout& layout, const Tree& t, const core::DataMatrix& m,
                        WorkerPool* workers) {
    const std::vector<std::uint16_t> active = activeCharacterMask(m);
    const int nchar = m.nchar;
    // Branches are independent: blocks of nodes go to the optimiser's threads.
    const std::size_t cells = static_cast<std::size_t>(nchar) * static_cast<std::size_t>(t.root);
    parallelBlocks(workers, t.root, 64, cells, [&](int first, int last) {
        for (int node = first; node < last; ++node) {
            layout.nodes[node].changeCount =
                countChanges(m.nodeStates.row(node), m.nodeStates.row(t.parent[node]),
                             active.data(), nchar);
        }
    });
}

void placeRows(TreeLayout& layout, const Tree& t, const core::DataMatrix& m, int rowHeight,
               int rowOffset, const std::vector<int>* changeCounts, WorkerPool* workers) {
    layout.nodes.resize(t.parent.size());
    layout.nodes[t.root].x = 5;
    if (changeCounts != nullptr && changeCounts->size() >= static_cast<std::size_t>(t.root)) {
        for (int node = 0; node < t.root; ++node) layout.nodes[node].changeCount = (*changeCounts)[node];
    } else {
        countBranchChanges(layout, t, m, workers);
    }
    placeRowsKeepingChanges(layout, t, rowHeight, rowOffset);
    layout.computed = true;
}

void resetLayout(TreeLayout& layout, const Tree& t, const core::DataMatrix& m, int rowHeight,
                 int rowOffset, const std::vector<int>* changeCounts, WorkerPool* workers) {
    layout.nodes.assign(t.parent.size(), NodeLayout{});
    placeRows(layout, t, m, rowHeight, rowOffset, changeCounts, workers);
}

namespace {

// The terminal reached by following first children down from a node.
int firstTerminal(const Tree& t, int node) {
    while (!isTerminal(t, node) && t.childCount[node] > 0) node = childAt(t, node, 0);
    return node;
}

}  // namespace

void placeColumns(TreeLayout& layout, const Tree& t, const PlacementRules& rules, int rowHeight,
                  int rowOffset, const std::vector<int>* leastLength) {
    auto& nodes = layout.nodes;
    const int pitch = rules.hashmarkWidth + rules.hashmarkGap;
    for (int node = t.root - 1; node >= 0; --node) {
        const int parentX = nodes[t.parent[node]].x;
        const int changes = nodes[node].changeCount;
        int length = pitch * (changes + 3);
        if (leastLength != nullptr && node < static_cast<int>(leastLength->size()))
            length = std::max(length, (*leastLength)[node]);
        if (changes > 0 || isTerminal(t, node) || rules.dichot)
            nodes[node].x = parentX + length;
        else
            nodes[node].x = parentX;
    }
    if (rules.align) {
        int rightmost = 0;
        for (int node = 0; node < t.ntax; ++node) rightmost = std::max(rightmost, nodes[node].x);
        for (int node = 0; node < t.ntax; ++node) nodes[node].x = rightmost;
    }
    NodeLayout& root = nodes[t.root];
    root.textRow = layout.rootPlacedY / rowHeight + rowOffset;
    if (t.childCount[t.root] > 0) {
        root.y = nodes[childAt(t, t.root, 0)].y;
        root.y += (nodes[childAt(t, t.root, t.childCount[t.root] - 1)].y - root.y) / 2;
    }
    if (rules.mctree) {
        for (int node = 0; node < t.ntax; ++node) nodes[node].x = 450;
        for (int node = t.ntax; node <= t.root; ++node) {
            const int leaves = t.leafCount[node];
            nodes[node].y = nodes[firstTerminal(t, node)].y + 7 * leaves - 7;
            nodes[node].x = 450 - 15 * leaves;
        }
    }
}

}  // namespace arbrix
