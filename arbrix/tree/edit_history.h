#pragma once
// Undo and redo of the tree's shape and the character codes. A step is
// whatever one key, one pointer press or one command changed: the shape
// (parent array and child order), the weights, the additivity and activity
// of the characters, and which kept tree is current. The step is found by
// comparing what was there before with what is there after, so every edit,
// old or new, is undoable without each one having to say so.

#include <cstdint>
#include <vector>

#include "arbrix/tree/tree_model.h"

namespace arbrix {

struct EditSnapshot {
    int ntax = 0, nchar = 0;  // the matrix the snapshot belongs to
    std::vector<int> parent;
    int root = 0;
    std::vector<int> childList, firstChild, childCount;
    std::vector<std::uint8_t> weight, nonadditive, deactivated;
    int currentTree = 0;
};

struct EditHistory {
    std::vector<EditSnapshot> undo;  // oldest first
    std::vector<EditSnapshot> redo;
    int depth = 0;       // > 0 while a step is being recorded
    bool moved = false;  // the step was an undo or redo itself: nothing to record
};

// Steps kept before the oldest is dropped.
constexpr std::size_t editHistoryDepth = 500;

EditSnapshot takeSnapshot(const TreeModel& model, const core::DataMatrix& m);
bool sameSnapshot(const EditSnapshot& a, const EditSnapshot& b);
// True when the character codes (not the shape) differ.
bool codesDiffer(const EditSnapshot& a, const EditSnapshot& b);

// A finished step: kept when something changed, and then redo is cleared.
// A step that read another matrix (other counts) starts the history afresh:
// the old shapes and codes belong to a matrix no longer held.
void recordStep(EditHistory& h, EditSnapshot before, const EditSnapshot& after);

// Whether a snapshot fits the matrix now held.
bool snapshotFits(const EditSnapshot& snap, const TreeModel& model, const core::DataMatrix& m);

// Puts a snapshot's shape, child order, codes and current tree back. The
// caller re-optimises (bounds too when the codes changed) and then puts the
// child order back with restoreChildOrder, since a layout rebuilds it.
void restoreSnapshot(const EditSnapshot& snap, TreeModel& model, core::DataMatrix& m);
void restoreChildOrder(const EditSnapshot& snap, TreeModel& model);

}  // namespace arbrix
