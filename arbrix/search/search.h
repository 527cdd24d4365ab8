#pragma once
// The tree search: replicates that each build a Wagner tree from a random
// addition sequence and improve it by branch swapping, sectorial searches,
// the parsimony ratchet and tree drifting; tree fusing between the best
// trees of the replicates; an exact search (branch and bound) for small
// matrices. Replicates run side by side on threads; their results are taken
// in replicate order, so a seed gives the same trees on any number of
// threads (only a time limit or an interruption depends on speed).

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "arbrix/search/search_tree.h"
#include "core/data_matrix.h"

namespace arbrix::search {

// Replicates at most when the search stops by hits and no number is given.
constexpr int defaultMostReplicates = 100;

struct SearchOptions {
    bool exact = false;  // branch and bound instead of the heuristics
    bool spr = false;    // swap by SPR instead of TBR
    int replicates =
        0;  // the most replicates; 0 = as many as the hits need, at most defaultMostReplicates
    int hits = 5;        // stop once the best length was reached this often; 0 = no such stop
    int ratchet = 10;    // ratchet rounds in each replicate
    int drift = 5;       // drift cycles in each replicate
    int sectors = -1;    // sectorial rounds per replicate; -1 = some above 60 taxa, none below
    bool fuse = true;    // fuse the best trees of the replicates
    double seconds = 0;  // time limit; 0 = none
    std::int64_t target = -1;  // stop once a replicate reaches this length or less; -1 = none
    std::uint64_t seed = 1;
    int threads = 1;
    // Runs body(0) to body(count - 1) side by side and returns once every
    // one has: the program's own threads, lent to the search (a session's
    // pool). Empty: the search starts threads of its own.
    std::function<void(int count, const std::function<void(int)>& body)> sideBySide;
    int keep = 100;       // trees to keep at most (distinct after collapsing)
    bool collect = true;  // every tree of the best length reached by swapping kept too
    int outgroup = 0;     // the taxon the kept trees are rooted on
    // Per character weights other than the matrix's (resampling): empty =
    // the active characters with their weights.
    std::vector<int> weights;
    // A converse constraint: groups (bit k of word k / 64 is taxon k, any
    // rooting) that no tree found may hold. Under it the replicates build
    // and swap (TBR or SPR) and run the ratchet, keeping to allowed trees;
    // sectors, drift, fusing and the collection of equal trees are left out.
    std::vector<std::vector<std::uint64_t>> forbidden;
};

// What a running search has done so far, for a progress line; written by
// the search, read from any thread.
struct SearchProgress {
    std::atomic<int> stage{0};  // SearchStage
    std::atomic<int> replicate{0};
    std::atomic<std::int64_t> best{-1};
    std::atomic<int> hits{0};
    std::atomic<int> trees{0};
    std::atomic<std::int64_t> rearrangements{0};
};

enum class SearchStage {
    starting,
    wagner,
    swapping,
    sectors,
    ratchet,
    drift,
    fusing,
    collecting,
    exact,
    done
};
const char* stageName(SearchStage s);

enum class SearchEnd { finished, hitsReached, replicatesDone, targetReached, timeUp, interrupted };

struct SearchResult {
    std::int64_t length = 0;        // weighted length of the trees
    std::vector<RootedTree> trees;  // distinct after collapsing, rooted on the outgroup
    int replicates = 0;             // replicates whose result counted
    int hits = 0;
    SearchEnd end = SearchEnd::finished;
    bool proven = false;  // branch and bound finished: no tree is shorter
    std::int64_t rearrangements = 0;
    double seconds = 0;
    double secondsToBest = 0;  // until the best length was first reached
};

// Searches the matrix for its shortest trees. `stop` set from outside ends
// the search at the next check, with what it has found.
SearchResult runSearch(const core::DataMatrix& m, const SearchOptions& options,
                       SearchProgress& progress, const std::atomic<bool>& stop);

// Branch swapping on the trees given: each swapped to a local optimum, the
// shortest kept (with o.collect, every tree of that length within reach of
// them too), distinct after collapsing.
SearchResult swapTrees(const core::DataMatrix& m, const std::vector<RootedTree>& start,
                       const SearchOptions& o, const std::atomic<bool>& stop);

}  // namespace arbrix::search
