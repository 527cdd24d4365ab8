/*
 * Turns a search strength into runs of the tree search and reshapes the results for resampling and
 * Bremer support. Two factories each return a closure that builds its options, runs the search
 * under the caller's seed and stop flag, and converts the trees found into the program's own kind.
 * One reduces them to the groups of their strict consensus, the other to a length and weighted
 * steps per character. Both closures hold the matrix by reference, so it must outlive them.
 */
#include "arbrix/support/engine_searches.h"

#include "arbrix/search/search.h"
#include "arbrix/tree/exact_length.h"

namespace arbrix::support {

namespace {

search::SearchOptions optionsFor(const SearchStrength& s, std::uint64_t seed, int outgroup) {
    search::SearchOptions o;
    o.exact = s.exact;
    o.replicates = std::max(s.starts, 1);
    o.hits = 0;
    o.ratchet = s.ratchet;
    o.drift = 0;
    o.sectors = 0;
    o.fuse = false;
    o.seed = seed;
    o.threads = 1;
    // At least one tree is kept, and collecting is on only when more are wanted: keep 10 gives 10
    // with collecting, keep 1 or 0 gives 1 without.
    o.keep = std::max(s.keep, 1);
    o.collect = s.keep > 1;
    o.outgroup = outgroup;
    return o;
}

}  // namespace

Tree treeOfSearch(const search::RootedTree& r) {
    Tree t;
    (void)allocateTree(t, r.ntax);
    const std::vector<int> parent = search::parentsOf(r);
    std::copy(parent.begin(), parent.end(), t.parent.begin());
    t.root = r.root;
    rebuildChildren(t);
    computeLeafCounts(t);
    return t;
}

std::string describeStrength(const SearchStrength& s, bool replicate) {
    if (s.exact) return "BRANCH AND BOUND OVER EVERY TREE LACKING THE GROUP";
    std::string text = std::to_string(s.starts) + " WAGNER TREE" + (s.starts == 1 ? "" : "S") +
                       " BY RANDOM ADDITION, EACH SWAPPED BY TBR";
    if (s.ratchet > 0)
        text +=
            " WITH " + std::to_string(s.ratchet) + " RATCHET ROUND" + (s.ratchet == 1 ? "" : "S");
    if (replicate)
        text +=
            ", UP TO " + std::to_string(s.keep) +
            " TREES OF THE BEST LENGTH (UNSUPPORTED BRANCHES COLLAPSED), THEIR STRICT CONSENSUS";
    return text;
}

std::vector<int> activeWeights(const core::DataMatrix& m) {
    std::vector<int> w(static_cast<std::size_t>(m.nchar), 0);
    for (int c = 0; c < m.nchar; ++c)
        w[c] = m.characters[c].deactivated ? 0 : m.characters[c].weight;
    return w;
}

ReplicateSearch replicateSearch(const core::DataMatrix& m, const SearchStrength& s, int outgroup) {
    return [&m, s, outgroup](const std::vector<int>& weights, std::uint64_t seed,
                             const std::atomic<bool>& stop) {
        search::SearchOptions o = optionsFor(s, seed, outgroup);
        o.weights = weights;
        search::SearchProgress progress;
        const search::SearchResult r = search::runSearch(m, o, progress, stop);
        std::vector<Tree> trees;
        for (const search::RootedTree& t : r.trees) trees.push_back(treeOfSearch(t));
        // The consensus is taken only of one or more trees; a search that finds none hands back no
        // groups.
        if (trees.empty()) return std::vector<TaxonSet>{};
        return groupsOf(strictConsensusOf(trees, m.ntax).tree);
    };
}

ConverseSearch converseSearch(const core::DataMatrix& m, const SearchStrength& s, int outgroup) {
    return [&m, s, outgroup](const TaxonSet& forbidden, std::uint64_t seed,
                             const std::atomic<bool>& stop) {
        search::SearchOptions o = optionsFor(s, seed, outgroup);
        // Only the first tree is read below, so one is enough whatever strength was asked for.
        o.keep = 1;
        o.collect = false;
        o.forbidden = {forbidden};
        search::SearchProgress progress;
        const search::SearchResult r = search::runSearch(m, o, progress, stop);
        ConverseOutcome out;
        // A stopped or fruitless search returns the outcome as constructed, with no length or
        // steps filled in.
        if (r.trees.empty() || stop.load()) return out;
        out.length = r.length;
        ExactFit fit;
        computeExactFit(treeOfSearch(r.trees.front()), m, fit);
        // Inactive characters stay 0. The product is widened first, so 2 steps at weight 3 give 6
        // in 64 bits.
        out.steps.assign(static_cast<std::size_t>(m.nchar), 0);
        for (int c = 0; c < m.nchar; ++c)
            if (!m.characters[c].deactivated)
                out.steps[c] = std::int64_t{fit.steps[c]} * m.characters[c].weight;
        return out;
    };
}

}  // namespace arbrix::support
