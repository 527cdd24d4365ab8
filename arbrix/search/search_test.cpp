/*
 * Runs the whole search and checks its answers from outside: the trees it returns are measured
 * again with lengthOfTree on a freshly packed matrix and must have the length reported. One test
 * compares that length with known shortest lengths for matrices read from files, the other feeds
 * in degenerate data and a starting tree without resolution.
 */
#include "arbrix/search/search.h"

#include <gtest/gtest.h>

#include <bit>

#include "arbrix/search/search_test_support.h"
#include "arbrix/search/tree_length.h"

namespace arbrix::search {
namespace {

const std::string searchData = PROJECT_SOURCE_DIR "/../shared/data/search/";

// The length must match exactly, so a result shorter than the known one fails as well as a longer
// one. Two seeds guard against a single lucky run.
TEST(Search, ReachesThePublishedShortestLengths) {
    struct Case {
        const char* file;
        std::int64_t shortest;
    };
    for (const Case& c : {
             Case{"Wortley2006.nex", 479},
             Case{"Eklund2004.nex",  440}
    }) {
        SCOPED_TRACE(c.file);
        const core::DataMatrix m = testing::nexusMatrix(searchData + c.file);
        // An unreadable file gives an empty matrix. The assertion leaves the whole test here, so
        // the files after it are not tried.
        ASSERT_GT(m.ntax, 0);
        for (std::uint64_t seed = 1; seed <= 2; ++seed) {
            SearchOptions o;
            o.seed = seed;
            o.threads = 4;
            SearchProgress progress;
            std::atomic<bool> stop{false};
            const SearchResult r = runSearch(m, o, progress, stop);
            EXPECT_EQ(r.length, c.shortest) << "seed " << seed;
            ASSERT_FALSE(r.trees.empty());
            const PackedMatrix p = packMatrix(m, searchRequest(m));
            for (const RootedTree& t : r.trees) EXPECT_EQ(lengthOfTree(p, t), r.length);
            std::printf("%s seed %llu: L=%lld trees=%zu replicates=%d hits=%d %.2fs\n", c.file,
                        static_cast<unsigned long long>(seed), static_cast<long long>(r.length),
                        r.trees.size(), r.replicates, r.hits, r.seconds);
        }
    }
}

}  // namespace
}  // namespace arbrix::search

namespace arbrix::search {
namespace {

// Identical taxa, characters all missing or constant, and a bush as the
// tree to start swapping from: nothing breaks, every tree found has the
// length reported, and trees that differ only among identical taxa are one.
TEST(Search, IdenticalTaxaAndEmptyCharactersAndABush) {
    std::mt19937 gen(5);
    core::DataMatrix m = testing::randomMatrix(gen, {12, 20, 3, 0.3, 0.1, 0.1, 0.5, false});
    // Taxa 1 to 4 become copies of taxon 0, which makes five identical ones, 0 to 4.
    for (int t = 1; t < 5; ++t)
        for (int c = 0; c < m.nchar; ++c) core::setStateCell(m, t, c, core::stateCell(m, 0, c));
    for (int t = 0; t < m.ntax; ++t) {
        core::setStateCell(m, t, 0, core::missingSet);
        core::setStateCell(m, t, 1, 1);
    }
    const PackedMatrix p = packMatrix(m, searchRequest(m));
    std::atomic<bool> stop{false};
    SearchProgress progress;
    for (const bool exact : {false, true}) {
        SearchOptions o;
        o.exact = exact;
        const SearchResult r = runSearch(m, o, progress, stop);
        ASSERT_FALSE(r.trees.empty());
        for (const RootedTree& t : r.trees) EXPECT_EQ(lengthOfTree(p, t), r.length);
        // No kept tree splits the five identical taxa into groups of their own.
        for (const RootedTree& t : r.trees) {
            // One bit per taxon, so ntax must not exceed 32. Going up by number works because
            // children are numbered below their parents.
            std::vector<unsigned> below(static_cast<std::size_t>(t.root + 1), 0);
            for (int v = 0; v <= t.root; ++v) {
                if (v < t.ntax) {
                    below[v] = 1u << v;
                    continue;
                }
                for (int i = 0; i < t.childCount(v); ++i) below[v] |= below[t.childrenOf(v)[i]];
                const int size = std::popcount(below[v]);
                // The mask 0x1F is taxa 0 to 4. A node over taxa 0 and 1 alone (0x03, size 2)
                // fails; one over all five (0x1F) or over taxa 0 and 5 (0x21) passes.
                EXPECT_FALSE((below[v] & ~0x1Fu) == 0 && size >= 2 && size < 5) << "node " << v;
            }
        }
    }
    // For 12 taxa, every terminal hangs from node 12, the root, whose own entry is 13, one above
    // itself.
    std::vector<int> bush(static_cast<std::size_t>(2 * m.ntax + 1), 2 * m.ntax);
    for (int t = 0; t < m.ntax; ++t) bush[t] = m.ntax;
    bush[m.ntax] = m.ntax + 1;
    const SearchResult swapped =
        swapTrees(m, {rootedFromParents(m.ntax, m.ntax, bush)}, SearchOptions{}, stop);
    ASSERT_FALSE(swapped.trees.empty());
    EXPECT_EQ(lengthOfTree(p, swapped.trees.front()), swapped.length);
}

}  // namespace
}  // namespace arbrix::search
