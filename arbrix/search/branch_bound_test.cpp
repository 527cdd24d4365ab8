/*
 * Checks the exact search against brute force on small random matrices, and the heuristic search
 * against itself under different threadings. The first test scores every tree of a packed matrix
 * and holds branchAndBound and both runSearch modes to the minimum found. The second takes its
 * first run, on one thread, as the reference that the later runs must match.
 */
#include "arbrix/search/branch_bound.h"

#include <gtest/gtest.h>

#include "arbrix/search/collapse.h"
#include "arbrix/search/literal_length.h"
#include "arbrix/search/search.h"
#include "arbrix/search/search_test_support.h"
#include "arbrix/search/tree_length.h"
#include "arbrix/tree/parallel.h"

namespace arbrix::search {
namespace {

// Branch and bound finds the length, and the number of trees of it, that
// trying every tree finds; the heuristic search reaches the same length.
TEST(BranchAndBound, AsEveryTreeTriedOnRandomMatrices) {
    struct Case {
        int ntax, nchar, states;
        double additive, polymorphic;
    };
    const Case cases[] = {
        {5,  8,  3, 0.5, 0.1},
        {7,  12, 4, 0.5, 0.1},
        {8,  20, 3, 0.3, 0.0},
        {9,  15, 5, 0.5, 0.2},
        {10, 25, 3, 0.5, 0.1},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(std::to_string(c.ntax) + " taxa, seed " + std::to_string(seed));
            // Seed 2 with 9 taxa gives 209: each case and seed has its own matrix, repeatable from
            // the trace, as long as ntax stays below 100.
            std::mt19937 gen(seed * 100 + c.ntax);
            const core::DataMatrix m = testing::randomMatrix(
                gen, {c.ntax, c.nchar, c.states, c.additive, 0.1, c.polymorphic, 0.5, true});
            const PackedMatrix p = packMatrix(m, searchRequest(m));
            std::int64_t shortest = INT64_MAX, count = 0, all = 0;
            everyTree(p, [&](const SearchTree&, std::int64_t length) {
                ++all;
                // A shorter tree resets the count and is then counted by the next test: lengths 9,
                // 7, 7 end with shortest 7 and count 2.
                if (length < shortest) shortest = length, count = 0;
                if (length == shortest) ++count;
            });
            std::int64_t trees = 1;
            // The unrooted binary trees on n labelled leaves number 3 * 5 * ... * (2n - 5): 15 for
            // 5 taxa, 2027025 for 10. This guards the reference itself, since a skipped or
            // repeated tree would spoil the count.
            for (int k = 3; k <= 2 * c.ntax - 5; k += 2) trees *= k;
            EXPECT_EQ(all, trees);
            std::atomic<bool> stop{false};
            // The length passed in is three above the optimum, so the answer is not handed over.
            const ExactSearch exact = branchAndBound(p, shortest + 3, 1000000, stop);
            EXPECT_TRUE(exact.complete);
            EXPECT_EQ(exact.length, shortest);
            EXPECT_EQ(exact.found, count);
            for (const SearchTree& t : exact.trees) {
                TreeRows rows;
                rows.attach(p, m.ntax);
                EXPECT_EQ(treeLength(t, rows), shortest);
            }
            SearchOptions o;
            o.seed = seed;
            SearchProgress progress;
            EXPECT_EQ(runSearch(m, o, progress, stop).length, shortest);
            o.exact = true;
            const SearchResult proven = runSearch(m, o, progress, stop);
            EXPECT_TRUE(proven.proven);
            EXPECT_EQ(proven.length, shortest);
        }
    }
}

// The same seed gives the same trees on one thread and on eight, on
// threads of the search's own or lent by a pool, and when the threads lent
// run their loops one after another (a pool busy with another job).
TEST(Search, SameTreesForAnyNumberOfThreads) {
    std::mt19937 gen(11);
    const core::DataMatrix m = testing::randomMatrix(gen, {25, 50, 4, 0.3, 0.1, 0.05, 0.5, true});
    WorkerPool pool;
    using SideBySide = std::function<void(int, const std::function<void(int)>&)>;
    // Index i + 1 starts only after body(i) returns, so a body waiting for a later index would
    // hang here.
    const SideBySide oneAfterAnother = [](int count, const std::function<void(int)>& body) {
        for (int i = 0; i < count; ++i) body(i);
    };
    const SideBySide onThePool = [&pool](int count, const std::function<void(int)>& body) {
        sideBySide(pool, count, body);
    };
    const std::pair<int, SideBySide> ways[] = {
        {1, {}             },
        {8, {}             },
        {8, oneAfterAnother},
        {8, onThePool      }
    };
    std::vector<GroupsKey> first;
    std::int64_t length = -1;
    for (const auto& [threads, lent] : ways) {
        SCOPED_TRACE(threads);
        SearchOptions o;
        o.seed = 77;
        o.threads = threads;
        o.sideBySide = lent;
        o.hits = 0;
        o.replicates = 4;
        SearchProgress progress;
        std::atomic<bool> stop{false};
        const SearchResult r = runSearch(m, o, progress, stop);
        std::vector<GroupsKey> keys;
        for (const RootedTree& t : r.trees) keys.push_back(groupsKeyOf(t));
        // Without this, two empty lists would compare equal below.
        EXPECT_FALSE(keys.empty());
        if (length < 0) {
            length = r.length;
            first = keys;
        }
        EXPECT_EQ(r.length, length);
        // Vectors compare element by element, so the order of the trees must agree too.
        EXPECT_EQ(keys, first);
    }
}

}  // namespace
}  // namespace arbrix::search
