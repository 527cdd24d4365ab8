#include "arbrix/search/branch_swap.h"

#include <gtest/gtest.h>

#include <numeric>

#include "arbrix/search/literal_length.h"
#include "arbrix/search/search_test_support.h"
#include "arbrix/search/tree_length.h"

namespace arbrix::search {
namespace {

std::int64_t literalWeightedLength(const core::DataMatrix& m, const RootedTree& t) {
    std::int64_t total = 0;
    for (int c = 0; c < m.nchar; ++c)
        if (!m.characters[c].deactivated)
            total += static_cast<std::int64_t>(m.characters[c].weight) * literalSteps(t, m, c);
    return total;
}

const testing::MatrixShape shapes[] = {
    {12, 30, 4,  0.5, 0.1, 0.1, 0.5, true},
    {20, 40, 6,  0.5, 0.2, 0.1, 0.0, true}, // cost vectors too
    {16, 30, 32, 0.3, 0.1, 0.1, 0.5, true}, // states above 15
};

// Wagner's tree and swapping to a local optimum report lengths that the
// literal count gives the trees, and a tree survives the round trip through
// the program's numbering.
TEST(BranchSwap, LengthsAreThoseOfTheTreesMade) {
    for (const auto& shape : shapes) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(seed);
            std::mt19937 gen(seed);
            const core::DataMatrix m = testing::randomMatrix(gen, shape);
            const PackedMatrix p = packMatrix(m, searchRequest(m));
            std::mt19937_64 rng(seed);
            std::vector<int> order(static_cast<std::size_t>(m.ntax));
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), rng);
            TreeRows rows;
            rows.attach(p, m.ntax);
            SearchTree t = wagnerTree(p, order, rng, rows);
            EXPECT_EQ(treeLength(t, rows), literalWeightedLength(m, rootedOf(t, 0)));
            Swapper s;
            s.attach(p, m.ntax);
            for (const Swapping how : {Swapping::spr, Swapping::tbr}) {
                const std::int64_t before = treeLength(t, rows);
                const std::int64_t after = swapToOptimum(t, rows, s, how, rng);
                EXPECT_LE(after, before);
                EXPECT_EQ(after, literalWeightedLength(m, rootedOf(t, 3)));
            }
            const TreeKey key = keyOf(t);
            EXPECT_EQ(keyOf(searchTreeOf(rootedOf(t, 5))), key);
            // Every neighbour's length, as reported, is the length it has.
            int seen = 0;
            everyRearrangement(t, rows, s, Swapping::tbr, 3, [&](const Rearrangement& r) {
                SearchTree n = t;
                rearrange(n, r);
                TreeRows check;
                check.attach(p, m.ntax);
                EXPECT_EQ(treeLength(n, check), r.length);
                return ++seen < 200;
            });
            EXPECT_GT(seen, 0);
        }
    }
}

// A tree with polytomies is resolved; a dichotomous one comes back as it was.
TEST(BranchSwap, SearchTreesFromRootedTrees) {
    std::mt19937 gen(3);
    const RootedTree bushy = testing::randomTree(gen, 15, 0.4);
    const SearchTree resolved = searchTreeOf(bushy);
    std::vector<int> order;
    postorder(resolved, order);
    EXPECT_EQ(static_cast<int>(order.size()), resolved.nodes() - 1);
    const RootedTree binary = testing::randomTree(gen, 15, 0.0);
    EXPECT_EQ(keyOf(searchTreeOf(rootedOf(searchTreeOf(binary), 7))), keyOf(searchTreeOf(binary)));
}

}  // namespace
}  // namespace arbrix::search
