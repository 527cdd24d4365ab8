// Change counts of every branch from the node rows and the active mask, and
// from the optimisation's own pass, against the count character by character, on random matrices and trees
// wider than a vector of characters, on one thread and on several.

#include <gtest/gtest.h>

#include <random>

#include "arbrix/display/layout.h"
#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/parallel.h"

namespace arbrix {
namespace {

TEST(ChangeCounts, FromTheRowsAndTheActiveMaskAsCountedOneByOne) {
    std::mt19937 rng(31);
    const arbrix::testing::RandomMatrixShape shapes[] = {
        {5, 3, 0.2, 0.1},
        {40, 75, 0.1, 0.1},
        {150, 333, 0.3, 0.0},
    };
    for (const auto& shape : shapes) {
        core::DataMatrix m = arbrix::testing::randomMatrix(rng, shape);
        TreeModel model;
        ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
        arbrix::testing::randomTree(rng, model.tree, 0.3);
        relayout(model, m);
        for (const int threads : {1, 4}) {
            setOptimiserThreads(threads);
            TreeLayout layout;
            layout.nodes.resize(model.tree.parent.size());
            countBranchChanges(layout, model.tree, m);
            // The same counts from the optimisation's own pass.
            std::vector<int> fromOptimisation;
            relayout(model, m, &fromOptimisation);
            ASSERT_EQ(fromOptimisation.size(), static_cast<std::size_t>(model.tree.root) + 1);
            for (int node = 0; node < model.tree.root; ++node) {
                const int literal = branchChangeCount(m, node, model.tree.parent[node]);
                ASSERT_EQ(layout.nodes[node].changeCount, literal)
                    << shape.ntax << "x" << shape.nchar << " node " << node;
                ASSERT_EQ(fromOptimisation[node], literal) << "node " << node;
            }
        }
        setOptimiserThreads(0);
    }
}

}  // namespace
}  // namespace arbrix
