#pragma once
// Where every node of the current tree stands on the screen. The child
// lists, leaf counts and the balancing order live in the Tree itself, so the
// layout only adds pixel positions, text rows and the change count of each
// branch.

#include <cstdint>
#include <vector>

#include "arbrix/tree/tree.h"
#include "arbrix/tree/tree_model.h"
#include "core/data_matrix.h"

namespace arbrix {

// One entry per node, indexed like the tree.
struct NodeLayout {
    int x = 0;            // pixel column
    int y = 0;            // pixel row
    int textRow = 0;      // row of the node's label or number; outside the tree rows: not written
    int changeCount = 0;  // active characters that change on the branch below the node
};

// The scroll state of the picture: a pixel origin and the text offsets that
// keep the labels in step with it.
struct ViewOrigin {
    int x = 1, y = 1;      // pixels
    int columnOffset = 0;  // text columns scrolled
    int rowOffset = 0;     // text rows scrolled
    int printRowOffset = 0;  // the same rows, for the rows of the printed page
};

// What the placement rules read; taken from the settings at each call.
struct PlacementRules {
    int hashmarkWidth = 1;  // HWSCRN, pixels
    int hashmarkGap = 3;    // HDSCRN, pixels
    bool dichot = false;    // unsupported branches keep their length
    bool align = false;     // terminals at the rightmost terminal's column
    bool mctree = false;    // equidistant node map
};

struct TreeLayout {
    std::vector<NodeLayout> nodes;  // 2 * ntax + 1 entries
    int rootPlacedY = 0;            // the root's row before it is centred on its children
    bool computed = false;          // a layout has been made since the tree was read
};

// One balancing pass over every child list, internal nodes from the root
// down: neighbours whose leaf counts are out of order are swapped once, so
// the child with the most terminals tends to the end (drawn lowest).
void balanceChildLists(Tree& t);

// After every change of the tree's shape: child lists, optimisation with the
// lowest-state rule, leaf counts and, with BALANCE, the balancing pass.
void layoutTree(TreeModel& model, core::DataMatrix& m, bool balance);
// The same, optimising only when the states are not current (start-up).
void layoutTreeIfStale(TreeModel& model, core::DataMatrix& m, bool balance);

// Active characters whose state at the node differs from its parent's; a
// missing state at the node does not count.
// The literal count, character by character.
int branchChangeCount(const core::DataMatrix& m, int node, int parent);
// 0xFFFF for every active character, 0 for a deactivated one.
std::vector<std::uint16_t> activeCharacterMask(const core::DataMatrix& m);
// The change count of every branch below the root, from the node rows and
// the active mask, as branchChangeCount gives it; blocks of branches go to
// the workers' threads.
void countBranchChanges(TreeLayout& layout, const Tree& t, const core::DataMatrix& m,
                        WorkerPool* workers = nullptr);

// Rows of every node (and the root's column): terminals one row height
// apart in child-list order, internal nodes midway between their first and
// last child. Recomputes the change counts, or takes those given (from the
// optimisation's own pass: currentChangeCounts of the tree model).
void placeRows(TreeLayout& layout, const Tree& t, const core::DataMatrix& m, int rowHeight,
               int rowOffset, const std::vector<int>* changeCounts = nullptr,
               WorkerPool* workers = nullptr);
// The vertical part alone, for reorderings that keep the shape and the states.
void placeRowsKeepingChanges(TreeLayout& layout, const Tree& t, int rowHeight, int rowOffset);

// Every position cleared, then placeRows.
void resetLayout(TreeLayout& layout, const Tree& t, const core::DataMatrix& m, int rowHeight,
                 int rowOffset, const std::vector<int>* changeCounts = nullptr,
                 WorkerPool* workers = nullptr);

// Columns, done at every redraw: each branch is three hashmark pitches longer
// than its hashmarks need; an internal branch without changes shrinks to
// nothing unless DICHOT keeps it. Also centres the root on its children.
// `leastLength`, per node, lengthens a branch that is drawn to at least that
// many pixels (room for a label over it).
void placeColumns(TreeLayout& layout, const Tree& t, const PlacementRules& rules, int rowHeight,
                  int rowOffset, const std::vector<int>* leastLength = nullptr);

// The first tree row's pixel offset: the tree starts below the two header rows.
inline int firstRowOffset(int rowHeight) {
    return 2 * (rowHeight - 1);
}

}  // namespace arbrix
