#include "arbrix/search/constraint.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "arbrix/search/branch_bound.h"
#include "arbrix/search/search.h"
#include "arbrix/search/search_test_support.h"

namespace arbrix::search {
namespace {

using Side = std::vector<std::uint64_t>;

// The branches of a rooted tree as the sides without terminal 0, found
// from its parent array alone: the reference the constraint is held to.
std::set<Side> sidesOf(const RootedTree& t) {
    const std::vector<int> parent = parentsOf(t);
    std::set<Side> out;
    for (int v = t.ntax; v <= t.root; ++v) {
        Side below(1, 0);
        bool any = false;
        for (int k = 0; k < t.ntax; ++k) {
            int x = k;
            while (x != v && x < t.root) x = parent[x];
            if (x == v) below[0] |= std::uint64_t{1} << k, any = true;
        }
        if (!any) continue;
        if (below[0] & 1) below[0] = ~below[0] & ((std::uint64_t{1} << t.ntax) - 1);
        const int n = std::popcount(below[0]);
        if (n >= 2 && n <= t.ntax - 2) out.insert(below);
    }
    return out;
}

TEST(ConverseConstraint, AGroupIsFoundInAnyRootingAndTrivialGroupsConstrainNothing) {
    // ((0 1)(2 (3 4))) over five taxa: its branches part {0 1}, {3 4} and
    // {2 3 4} (the same branch as {0 1}) from the rest.
    const SearchTree t = searchTreeOf(rootedFromParents(5, 8, {5, 5, 7, 6, 6, 8, 7, 8, 9}));
    struct Case {
        std::uint64_t group;
        bool lacks;
    };
    const Case cases[] = {
        {0b00011, false},
        {0b11100, false},
        {0b11000, false},
        {0b00111, false},
        {0b00110, true },
        {0b01010, true },
        {0b10001, true },
        {0b00001, true },
        {0b11110, true },
        {0b11111, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(lacksEvery(converseConstraint({{c.group}}, 5), t), c.lacks);
    }
    EXPECT_TRUE(converseConstraint({{0b00001}, {0b11110}}, 5).empty());
    EXPECT_FALSE(lacksEvery(converseConstraint({{0b00110}, {0b11000}}, 5), t));
}

// Every start holds (A B), which three characters carry; the search must
// still leave it, from every start, and find the shortest tree without it.
TEST(ConverseConstraint, AGroupEveryStartHoldsIsLeftAllTheSame) {
    const char* rows[] = {"1110000000", "1110000001", "0001000000", "0000011000",
                          "0000010100", "0000001100", "0000000011", "0000000011"};
    core::DataMatrix m;
    ASSERT_EQ(core::allocateMatrix(m, core::CellForm::stateSets, 8, 10), core::Error::none);
    m.matrixRead = true;
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 10; ++c)
            core::setStateCell(m, k, c, static_cast<core::StateSet>(1u << (rows[k][c] - '0')));
    for (int c = 0; c < 10; ++c)
        m.characters[c].nonadditive = true, m.characters[c].highestState = 1;
    const PackedMatrix p = packMatrix(m, searchRequest(m));
    struct Case {
        std::uint64_t group;
        std::int64_t shortestLacking;
    };
    // The shortest tree is 12 steps; without (A B) 14, without (G H) 13.
    for (const Case& c : {
             Case{0b11,       14},
             Case{0b11111100, 14},
             Case{0b11000000, 13}
    }) {
        SCOPED_TRACE(c.group);
        std::int64_t expected = INT64_MAX;
        const ConverseConstraint constraint = converseConstraint({{c.group}}, 8);
        everyTree(p, [&](const SearchTree& t, std::int64_t length) {
            if (lacksEvery(constraint, t)) expected = std::min(expected, length);
        });
        EXPECT_EQ(expected, c.shortestLacking);
        SearchOptions o;
        o.replicates = 5;
        o.forbidden = {{c.group}};
        SearchProgress progress;
        const std::atomic<bool> stop{false};
        const SearchResult r = runSearch(m, o, progress, stop);
        EXPECT_EQ(r.length, c.shortestLacking);
        EXPECT_FALSE(r.trees.empty());
    }
}

// On small random matrices, the search under a converse constraint finds
// the length of the shortest of all trees that lack the group, heuristic and
// exact alike, and keeps only trees that lack it.
TEST(ConverseConstraint, TheSearchFindsTheShortestTreeLackingTheGroupAsEveryTreeTried) {
    for (const int ntax : {6, 7, 8}) {
        for (std::uint32_t seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(std::to_string(ntax) + " taxa, seed " + std::to_string(seed));
            std::mt19937 gen(seed * 31 + ntax);
            const core::DataMatrix m =
                testing::randomMatrix(gen, {ntax, 3 * ntax, 3, 0.3, 0.1, 0.05, 0.5, true});
            const PackedMatrix p = packMatrix(m, searchRequest(m));
            std::map<Side, std::int64_t> shortestLacking;  // per side of any shortest tree
            std::vector<std::pair<std::set<Side>, std::int64_t>> all;
            std::int64_t shortest = INT64_MAX;
            everyTree(p, [&](const SearchTree& t, std::int64_t length) {
                all.push_back({sidesOf(rootedOf(t, 0)), length});
                shortest = std::min(shortest, length);
            });
            for (const auto& [sides, length] : all)
                if (length == shortest)
                    for (const Side& s : sides) shortestLacking[s] = INT64_MAX;
            for (auto& [side, best] : shortestLacking)
                for (const auto& [sides, length] : all)
                    if (!sides.count(side)) best = std::min(best, length);
            ASSERT_FALSE(shortestLacking.empty());
            int checked = 0;
            for (const auto& [side, best] : shortestLacking) {
                ++checked;
                SCOPED_TRACE(side[0]);
                SearchOptions o;
                o.seed = seed;
                o.forbidden = {side};
                SearchProgress progress;
                const std::atomic<bool> stop{false};
                const SearchResult r = runSearch(m, o, progress, stop);
                EXPECT_EQ(r.length, best);
                ASSERT_FALSE(r.trees.empty());
                for (const RootedTree& t : r.trees) EXPECT_FALSE(sidesOf(t).count(side));
                o.exact = true;
                const SearchResult exact = runSearch(m, o, progress, stop);
                EXPECT_TRUE(exact.proven);
                EXPECT_EQ(exact.length, best);
                for (const RootedTree& t : exact.trees) EXPECT_FALSE(sidesOf(t).count(side));
            }
        }
    }
}

}  // namespace
}  // namespace arbrix::search
