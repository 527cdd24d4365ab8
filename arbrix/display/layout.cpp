/*
 * Turns a tree into screen positions in two stages, rows first and columns after. The column stage
 * reads the change counts, rows and root position that the row stage leaves in the layout, so it
 * cannot run on a fresh one. Both rely on the node numbering: terminals come first, parents stand
 * above their children and the root is the highest, so a plain loop over the numbers visits
 * parents before children or the reverse.
 */
#include "arbrix/display/layout.h"

#include <algorithm>
#include <utility>

#include "arbrix/tree/change_counts.h"

namespace arbrix {

// A single pass per list carries the largest child to the end but need not sort the rest: leaf
// counts 3, 2, 1 become 2, 1, 3. Equal neighbours keep their order.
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

namespace {

// Packed, the first terminal stands 4 pixels below the top of the names'
// rows and the last at most 4 above their bottom, so that each name's 8
// rows fit inside them.
constexpr int packMargin = 4;

// With rows 28 to 307 and a row height of 14, 20 names fit, so 21 taxa are packed. Requiring more
// than one taxon also keeps the division by ntax - 1 in terminalPitch from being by zero.
bool packed(const TreeLayout& layout, int ntax, int rowHeight) {
    if (layout.packBottom <= layout.packTop || rowHeight <= 0) return false;
    return ntax > (layout.packBottom - layout.packTop + 1) / rowHeight && ntax > 1;
}

}  // namespace

int terminalPitch(const TreeLayout& layout, int ntax, int rowHeight) {
    const int row = rowHeight * 256;
    if (!packed(layout, ntax, rowHeight)) return row;
    const long span = layout.packBottom - layout.packTop - 2 * packMargin;
    // The 21 taxa of such a span leave 20 gaps in 271 pixels: 271 * 256 / 20 = 3468, about 13.5
    // pixels. Where the lower limit takes over, the tree runs on past packBottom.
    const long pitch = span * 256 / (ntax - 1);
    return static_cast<int>(std::clamp<long>(pitch, closestTerminalPitch, row));
}

void placeRowsKeepingChanges(TreeLayout& layout, const Tree& t, int rowHeight, int rowOffset) {
    auto& nodes = layout.nodes;
    // Offsets in 1/256 pixel, so that packed terminals keep their fraction.
    const long pitch = terminalPitch(layout, t.ntax, rowHeight);
    // Parents are numbered above their children, so a descending sweep hands
    // every node its starting offset before the node itself is placed.
    std::vector<long> start(static_cast<std::size_t>(t.root) + 1, 0);
    // A terminal is placed half a pitch below its starting offset, so half a pitch is taken off
    // here to put the first one exactly at packTop + packMargin.
    start[t.root] = packed(layout, t.ntax, rowHeight)
                        ? (layout.packTop + packMargin) * 256L - pitch / 2
                        : firstRowOffset(rowHeight) * 256L;
    for (int node = t.root; node >= 0; --node) {
        const long offset = start[node];
        // The middle of the block of rows the node's leaves take up. Unpacked at row height 14,
        // the first terminal gets 26 + 7 = 33 and the next 47.
        nodes[node].y = static_cast<int>((offset + t.leafCount[node] * pitch / 2) / 256);
        if (isTerminal(t, node)) continue;
        long next = offset;
        for (int i = 0; i < t.childCount[node]; ++i) {
            const int child = childAt(t, node, i);
            start[child] = next;
            next += t.leafCount[child] * pitch;
        }
    }
    // Kept because placeColumns overwrites the root's y but still derives its text row from this
    // value.
    layout.rootPlacedY = nodes[t.root].y;
    for (int node = 0; node < t.ntax; ++node)
        nodes[node].textRow = nodes[node].y / rowHeight + rowOffset + 1;
    // Ascending, so that internal children are already centred when their parent reads them. The
    // root is left to placeColumns.
    for (int node = t.ntax; node < t.root; ++node) {
        if (t.childCount[node] == 0) continue;
        const int firstY = nodes[childAt(t, node, 0)].y;
        const int lastY = nodes[childAt(t, node, t.childCount[node] - 1)].y;
        nodes[node].y = firstY + (lastY - firstY) / 2;
    }
}

void placeRows(TreeLayout& layout, const Tree& t, const core::DataMatrix& m, int rowHeight,
               int rowOffset, const std::vector<int>* changeCounts) {
    layout.nodes.resize(t.parent.size());
    layout.nodes[t.root].x = 5;
    std::vector<int> counted;
    // Given counts are used only when they cover every node below the root; otherwise all are
    // counted afresh.
    if (changeCounts == nullptr || changeCounts->size() < static_cast<std::size_t>(t.root)) {
        counted = countBranchChanges(t, m);
        changeCounts = &counted;
    }
    for (int node = 0; node < t.root; ++node)
        layout.nodes[node].changeCount = (*changeCounts)[node];
    placeRowsKeepingChanges(layout, t, rowHeight, rowOffset);
    layout.computed = true;
}

void resetLayout(TreeLayout& layout, const Tree& t, const core::DataMatrix& m, int rowHeight,
                 int rowOffset, const std::vector<int>* changeCounts) {
    layout.nodes.assign(t.parent.size(), NodeLayout{});
    placeRows(layout, t, m, rowHeight, rowOffset, changeCounts);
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
    // Descending, so the parent's column is final before its children add their branch lengths to
    // it.
    for (int node = t.root - 1; node >= 0; --node) {
        const int parentX = nodes[t.parent[node]].x;
        const int changes = nodes[node].changeCount;
        // With hashmarks 1 wide and 3 apart the pitch is 4, so a branch with 2 changes is 20
        // pixels long.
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
        // Worked out from the children each time, so repeated redraws do not shift the root.
        root.y = nodes[childAt(t, t.root, 0)].y;
        root.y += (nodes[childAt(t, t.root, t.childCount[t.root] - 1)].y - root.y) / 2;
    }
    // Replaces the columns set above and the rows of internal nodes; terminals keep their rows. A
    // node with 4 leaves stands at x = 390, 21 pixels below its first terminal, which is halfway
    // down its leaves when they are 14 pixels apart.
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
