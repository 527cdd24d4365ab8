/*
 * Checks the engine-backed searches on random matrices small enough to verify. Bremer values are
 * compared with those found by scoring every tree of six or seven taxa, for both the heuristic and
 * the exact converse search. Resampling is run on one thread and on eight with the same seed, and
 * the group counts must agree. The generators are seeded with constants, so a failing case can be
 * repeated.
 */
#include "arbrix/support/engine_searches.h"

#include <gtest/gtest.h>

#include <random>

#include "arbrix/support/support_test_support.h"

namespace arbrix::support {
namespace {

// Random rows of states 0 to 2 (a few cells missing), each column informative.
core::DataMatrix randomMatrix(std::mt19937& rng, int ntax, int nchar) {
    std::vector<std::string> rows(static_cast<std::size_t>(ntax), std::string(nchar, '0'));
    for (int c = 0; c < nchar; ++c) {
        for (int k = 0; k < ntax; ++k) {
            // The draw is 0 to 19: 0 makes a missing cell, one in twenty on average, and the rest
            // give a state by remainder, so 7 becomes '1' and 18 becomes '0'.
            const int u = static_cast<int>(rng() % 20);
            rows[k][c] = u == 0 ? '?' : static_cast<char>('0' + u % 3);
        }
    }
    return testing::matrixOf(rows);
}

// The side of a group without taxon 0, as the exhaustive count keys it.
TaxonSet sideOf(const TaxonSet& g, int ntax) {
    return splitSide(g, ntax, 0);
}

TEST(BremerSupport, EqualsTheShortestOfEveryTreeLackingEachGroup) {
    for (const int ntax : {6, 7}) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::to_string(ntax) + " taxa, seed " + std::to_string(seed));
            // Each pairing of taxon count and seed gets its own generator seed: 6 taxa with seed 1
            // use 13, 7 taxa with seed 3 use 28.
            std::mt19937 rng(seed * 7 + ntax);
            const core::DataMatrix m = randomMatrix(rng, ntax, 2 * ntax);
            const std::vector<Tree> all = testing::everyTree(ntax);
            const testing::Shortest best = testing::shortestTrees(all, m, {});
            const Tree& chosen = best.trees.front();
            BremerRequest request;
            request.length = best.length;
            request.steps.assign(static_cast<std::size_t>(m.nchar), 0);
            // With weight 1 on a single character and 0 on the others, the tree's length is that
            // character's own steps, which gives the request its steps one by one.
            for (int c = 0; c < m.nchar; ++c) {
                std::vector<int> one(static_cast<std::size_t>(m.nchar), 0);
                one[c] = 1;
                request.steps[c] = testing::fitchLength(chosen, m, one);
            }
            std::vector<long> expected;
            for (const TaxonSet& g : groupsOf(chosen)) {
                const TaxonSet side = sideOf(g, ntax);
                // Splits with fewer than two taxa on a side are left out of both the request and
                // the expected values, which must stay parallel because they are compared by
                // index.
                if (!informativeSplit(side, ntax)) continue;
                // -1 means no tree lacking the group has been seen yet. If the shortest such tree
                // has 17 steps and the best tree 15, the expected support is 2.
                long shortest = -1;
                for (const Tree& t : all) {
                    bool holds = false;
                    // Sides are compared rather than groups, so a tree holding the same split
                    // under another rooting still counts as holding it.
                    for (const TaxonSet& h : groupsOf(t)) holds = holds || sideOf(h, ntax) == side;
                    const long l = testing::fitchLength(t, m, {});
                    if (!holds && (shortest < 0 || l < shortest)) shortest = l;
                }
                request.groups.push_back(g);
                expected.push_back(shortest - best.length);
            }
            ASSERT_FALSE(request.groups.empty());
            for (const bool exact : {false, true}) {
                SCOPED_TRACE(exact ? "exact" : "heuristic");
                SearchStrength strength = bremerSearch;
                strength.exact = exact;
                request.threads = exact ? 1 : 4;
                BremerProgress progress;
                const std::atomic<bool> stop{false};
                const std::vector<BremerValue> values =
                    bremerSupport(request, converseSearch(m, strength, 0), progress, stop);
                ASSERT_EQ(values.size(), expected.size());
                for (std::size_t i = 0; i < values.size(); ++i) {
                    ASSERT_TRUE(values[i].bremer.has_value());
                    EXPECT_EQ(*values[i].bremer, expected[i]) << "group " << i;
                    if (*values[i].bremer > 0) {
                        EXPECT_GT(values[i].relative, 0);
                    }
                }
            }
        }
    }
}

TEST(Resampling, TheSameSeedGivesTheSameFrequenciesOnOneThreadAndOnEight) {
    std::mt19937 rng(5);
    const core::DataMatrix m = randomMatrix(rng, 14, 30);
    const std::vector<int> weights = activeWeights(m);
    for (const ResampleMethod method :
         {ResampleMethod::bootstrap, ResampleMethod::jackknife, ResampleMethod::symmetric}) {
        SCOPED_TRACE(methodName(method));
        ResampleOptions o;
        o.method = method;
        o.probability = defaultProbability(method);
        o.replicates = 40;
        o.seed = 11;
        ResampleProgress progress;
        const std::atomic<bool> stop{false};
        o.threads = 1;
        const ResampleCounts one = runReplicates(
            o, weights, m.ntax, 0, replicateSearch(m, quickReplicateSearch, 0), progress, stop);
        o.threads = 8;
        const ResampleCounts eight = runReplicates(
            o, weights, m.ntax, 0, replicateSearch(m, quickReplicateSearch, 0), progress, stop);
        EXPECT_EQ(one.replicates, 40);
        EXPECT_EQ(one.groups, eight.groups);
        // Two empty maps would also be equal, so this makes sure that the comparison had groups to
        // compare.
        EXPECT_GT(one.groups.size(), 5u);
    }
}

}  // namespace
}  // namespace arbrix::support
