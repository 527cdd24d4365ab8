#pragma once
// The kept trees: those read after tread and those the user keeps by name.
// Each holds the parent array of nodes 0 to 2 * ntax - 1, whose last entry is
// overwritten by the root number, and its unweighted length when stored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arbrix/tree/tree.h"
#include "core/errors.h"

namespace arbrix {

struct StoredTree {
    std::string name;  // may be empty
    std::vector<int> parent;
    int length = 0;
    // A consensus of the other trees, which can be built again: 1 for the
    // first kept, 2 for the next, ...; 0 for any other tree.
    int consensus = 0;
};

struct TreeStore {
    int capacity = 0;  // MAXTREE - 1
    int count = 0;
    int current = 0;        // the tree last stored or recalled
    int consensusKept = 0;  // the consensus trees numbered so far
    std::vector<StoredTree> entries;
};

// Sizes the store for maxTree slots; capacity = maxTree - 1.
[[nodiscard]] core::Error allocateTreeStore(TreeStore& store, int maxTree);

// Stores the current tree as entry number count and counts it. False, with
// nothing changed, when the store is full or memory for the copy is short.
[[nodiscard]] bool keepTree(TreeStore& store, const Tree& t, std::string_view name, int length);

// Keeps a consensus tree: in the next place, or, when the store is full, in
// the place of the oldest consensus kept (the trees it summarises are all
// there to build it again). The place used, or -1 when the store is full of
// other trees or memory for the copy is short; *replaced says whether a
// consensus gave up its place.
[[nodiscard]] int keepConsensusTree(TreeStore& store, const Tree& t, std::string_view name,
                                    int length, bool* replaced);

// Makes stored tree index the current tree: parent array and root back,
// child lists and leaf counts rebuilt. Laying out, optimising and redrawing
// are the caller's (the quiet recall of the writers skips them); until the
// caller optimises, the internal nodes' state rows still hold the previous
// tree's assignment. False for an index out of range.
bool recallTree(TreeStore& store, Tree& t, int index);

// The neighbouring stored tree for the previous and next keys, if any.
std::optional<int> previousTreeIndex(const TreeStore& store);
std::optional<int> nextTreeIndex(const TreeStore& store);

// One line of the tree list with its text colour and place: 24 lines in the
// first column, the rest in a window from column 40, rows 1 to 24, which
// scrolls as more are written.
struct TreeListLine {
    std::string text;  // "%d. len=%d \"%s\"\n"
    int colour = 1;
    int column = 0;
};
constexpr int treeListColumnRows = 24;
constexpr int treeListSecondColumn = 40;
std::vector<TreeListLine> treeListLines(const TreeStore& store);

// "ENTER TREE NUMBER (0-%d): "
std::string treeNumberPrompt(const TreeStore& store);
// The tree an answer to that prompt picks: a number from 0 to count - 1, with
// blanks around it allowed. Anything else (an empty line included) picks none.
std::optional<int> treeNumberAnswer(const TreeStore& store, std::string_view answer);

// "ENTER NAME OF TREE %d: "
std::string keepNamePrompt(const TreeStore& store);
constexpr const char* keepFailedMessage = "INSUFFICIENT MEMORY FOR KEEP";

}  // namespace arbrix
