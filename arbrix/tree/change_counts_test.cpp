// Change counts of every branch from the node rows and the active mask, and
// from the optimisation's own pass, against the count character by character, on random matrices
// and trees wider than a vector of characters, on one thread and on several.

#include <gtest/gtest.h>

#include <random>

#include "arbrix/tree/change_counts.h"
#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/parallel.h"
#include "arbrix/tree/tree_model.h"

namespace arbrix {
namespace {

TEST(ChangeCounts, FromTheRowsAndTheActiveMaskAsCountedOneByOne) {
    std::mt19937 rng(31);
    const arbrix::testing::RandomMatrixShape shapes[] = {
        {5,   3,   0.2, 0.1},
        {40,  75,  0.1, 0.1},
        {150, 333, 0.3, 0.0},
    };
    for (const auto& shape : shapes) {
        core::DataMatrix m = arbrix::testing::randomMatrix(rng, shape);
        TreeModel model;
        ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
        arbrix::testing::randomTree(rng, model.tree, 0.3);
        relayout(model, m);
        for (const int threads : {1, 4}) {
            WorkerPool pool({threads, 0});  // split even these small matrices
            model.optimise.workers = &pool;
            const std::vector<int> counted = countBranchChanges(model.tree, m, &pool);
            // The same counts from the optimisation's own pass.
            relayout(model, m);
            ASSERT_NE(currentChangeCounts(model, m), nullptr);
            const std::vector<int>& fromOptimisation = *currentChangeCounts(model, m);
            ASSERT_EQ(fromOptimisation.size(), static_cast<std::size_t>(model.tree.root) + 1);
            for (int node = 0; node < model.tree.root; ++node) {
                const int literal = branchChangeCount(m, node, model.tree.parent[node]);
                ASSERT_EQ(counted[node], literal)
                    << shape.ntax << "x" << shape.nchar << " node " << node;
                ASSERT_EQ(fromOptimisation[node], literal) << "node " << node;
            }
        }
        model.optimise.workers = nullptr;
        // They stop being current once a character changes its activity or
        // is optimised again on its own.
        m.characters[0].deactivated ^= 1;
        EXPECT_EQ(currentChangeCounts(model, m), nullptr);
        m.characters[0].deactivated ^= 1;
        EXPECT_NE(currentChangeCounts(model, m), nullptr);
        optimiseCharacter(model.tree, m, model.fit, model.score, TieRule::lowestState, 0);
        EXPECT_EQ(currentChangeCounts(model, m), nullptr);
    }
}

}  // namespace
}  // namespace arbrix
