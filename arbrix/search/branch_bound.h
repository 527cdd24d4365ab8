#pragma once
// The exact search: every tree is built by adding the taxa one at a time
// to every branch (Hendy and Penny's branch and bound), and a partial tree
// already longer than the shortest tree known is not built further, since
// adding taxa never shortens a tree. Taxa are added in an order that
// lengthens the partial trees early (each next the one whose best place
// costs most), so that the bound cuts as soon as it can.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/search_tree.h"

namespace arbrix::search {

struct ExactSearch {
    std::int64_t length = 0;        // the shortest length
    std::vector<SearchTree> trees;  // trees of that length, at most `keep`
    std::int64_t found = 0;         // trees of that length in all
    bool complete = false;          // every tree was looked at (not stopped)
    std::int64_t partialTrees = 0;  // partial trees built
};

// `upper`: a length some tree is known to have (from a heuristic search);
// trees up to it are looked at. With `accept`, only the complete trees it
// accepts count (a converse constraint); the bound still cuts, since adding
// taxa never shortens a tree.
ExactSearch branchAndBound(const PackedMatrix& p, std::int64_t upper, int keep,
                           const std::atomic<bool>& stop,
                           const std::function<bool(const SearchTree&)>& accept = {});

// Every fully resolved tree with its length (for tests: a few taxa only).
void everyTree(const PackedMatrix& p,
               const std::function<void(const SearchTree&, std::int64_t)>& each);

}  // namespace arbrix::search
