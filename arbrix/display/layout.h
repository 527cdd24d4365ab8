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
    int x = 1, y = 1;        // pixels
    int columnOffset = 0;    // text columns scrolled
    int rowOffset = 0;       // text rows scrolled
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
    // The drawing pixel rows the taxon names may take when terminals may
    // stand closer than a text row (the window mode, drawn in pixels): a
    // tree with more taxa than those rows hold is packed into them. Both 0:
    // terminals one row height apart, as every mode of fixed size has them.
    int packTop = 0, packBottom = 0;
};

// Terminals stand at least this far apart, in 1/256 pixel (4.5 pixels):
// any two rows apart are then 9 pixels apart, so the 8 rows of a name fit
// between the branches of its neighbours above and below.
constexpr int closestTerminalPitch = 1152;
// The spacing of neighbouring terminals in 1/256 pixel: one row height, or
// packed closer when the layout may pack and the taxa outnumber its rows.
int terminalPitch(const TreeLayout& layout, int ntax, int rowHeight);
// The same in whole pixels, the smaller of two neighbours' distances.
inline int closestTerminalDistance(const TreeLayout& layout, int ntax, int rowHeight) {
    return terminalPitch(layout, ntax, rowHeight) / 256;
}

// One balancing pass over every child list, internal nodes from the root
// down: neighbours whose leaf counts are out of order are swapped once, so
// the child with the most terminals tends to the end (drawn lowest).
void balanceChildLists(Tree& t);

// After every change of the tree's shape: child lists, optimisation with the
// lowest-state rule, leaf counts and, with BALANCE, the balancing pass.
void layoutTree(TreeModel& model, core::DataMatrix& m, bool balance);
// The same, optimising only when the states are not current (start-up).
void layoutTreeIfStale(TreeModel& model, core::DataMatrix& m, bool balance);

// Rows of every node (and the root's column): terminals one row height
// apart in child-list order (or as terminalPitch packs them), internal
// nodes midway between their first and last child. The change counts of the
// branches are those given (from the optimisation's own pass,
// currentChangeCounts of the tree model, or from countBranchChanges), or else
// counted here on the calling thread.
void placeRows(TreeLayout& layout, const Tree& t, const core::DataMatrix& m, int rowHeight,
               int rowOffset, const std::vector<int>* changeCounts = nullptr);
// The vertical part alone, for reorderings that keep the shape and the states.
void placeRowsKeepingChanges(TreeLayout& layout, const Tree& t, int rowHeight, int rowOffset);

// Every position cleared, then placeRows.
void resetLayout(TreeLayout& layout, const Tree& t, const core::DataMatrix& m, int rowHeight,
                 int rowOffset, const std::vector<int>* changeCounts = nullptr);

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
