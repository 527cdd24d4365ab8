#pragma once
// The kept trees taken together: each tree's figures computed afresh, the
// shortest among them, per character the fewest and most steps over the
// trees, and their strict consensus.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arbrix/tree/tree_model.h"

namespace arbrix {

struct KeptTreeFigures {
    int index = 0;
    std::string name;
    std::int32_t length = 0;
    std::int32_t weightedLength = 0;
    std::optional<int> ci, ri;
    std::int64_t exactLength = 0;  // the exact count (EXACT) of the tree
    std::int64_t exactWeightedLength = 0;
};

struct KeptTreesSummary {
    std::vector<KeptTreeFigures> trees;
    std::vector<int> shortest;              // indices of the trees of least weighted length
    std::vector<std::int32_t> fewestSteps;  // per character, over the trees
    std::vector<std::int32_t> mostSteps;
    Tree consensus;            // strict consensus, child lists built
    int consensusGroups = 0;   // groups below the root
    std::vector<Tree> shapes;  // the kept trees, child lists built, in store order
};

// Recalls every kept tree in turn, optimises it and reads its figures, then
// puts the tree that was on the screen back exactly as it was (shape and
// child order) and optimises it again. False when no tree is kept.
bool summariseKeptTrees(TreeModel& model, core::DataMatrix& m, KeptTreesSummary& out);

// The groups found in every one of the trees, as a tree: a terminal hangs
// from the smallest common group that holds it.
void strictConsensus(const std::vector<Tree>& trees, int ntax, Tree& out, int& groups);

}  // namespace arbrix
