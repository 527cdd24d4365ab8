#pragma once
// The searches of resampling and of Bremer support, made with the tree
// search: what one replicate, or one group's converse constraint, hands to
// the engine and takes back from it.

#include <string>

#include "arbrix/search/rooted_tree.h"
#include "arbrix/support/bremer.h"
#include "arbrix/support/resample.h"
#include "core/data_matrix.h"

namespace arbrix::support {

// How hard each search looks. A replicate of resampling: `starts` Wagner
// trees by random addition, each swapped by TBR and given `ratchet` rounds
// of the parsimony ratchet, then up to `keep` trees of the best length
// reached from them (zero-length branches collapsed), whose strict
// consensus is the replicate's result. A converse-constraint search of
// Bremer support: the same starts and rounds keeping to trees that lack the
// group, or with `exact` branch and bound over every such tree.
struct SearchStrength {
    int starts = 3;
    int ratchet = 0;
    int keep = 10;
    bool exact = false;
};
constexpr SearchStrength quickReplicateSearch{3, 0, 10, false};
constexpr SearchStrength bremerSearch{5, 5, 1, false};

// "3 WAGNER TREES BY RANDOM ADDITION, TBR, ..." for the reports.
std::string describeStrength(const SearchStrength& s, bool replicate);

// A replicate's search on one thread, its trees rooted on the outgroup.
ReplicateSearch replicateSearch(const core::DataMatrix& m, const SearchStrength& s, int outgroup);

// A converse-constraint search on one thread; the steps are weighted, per
// character (inactive ones 0).
ConverseSearch converseSearch(const core::DataMatrix& m, const SearchStrength& s, int outgroup);

// A tree the search found, as a tree of the program's (child lists and leaf
// counts built).
Tree treeOfSearch(const search::RootedTree& r);

// Weights of the matrix as the search counts them: each active
// character's weight, 0 for inactive ones.
std::vector<int> activeWeights(const core::DataMatrix& m);

}  // namespace arbrix::support
