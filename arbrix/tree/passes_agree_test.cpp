// The passes built for speed against the literal ones, on random matrices
// and trees: bounds in one counting pass, the optimisation in blocks of
// characters on one thread and on several, and the flags that let start-up
// skip a pass.

#include <gtest/gtest.h>

#include <random>

#include "arbrix/tree/optimise.h"
#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/parallel.h"
#include "arbrix/tree/tree_model.h"

namespace arbrix {
namespace {

// Several blocks of characters (of 128 for the sweeps, 512 for the bounds)
// with a ragged last one.
const testing::RandomMatrixShape wideShapes[] = {
    {9,  1100, 0.1, 0.1 },
    {30, 700,  0.4, 0.05},
    {4,  131,  0.0, 0.3 },
};

struct ThreadCount {
    explicit ThreadCount(int n) { setOptimiserThreads(n); }
    ~ThreadCount() { setOptimiserThreads(0); }
};

TEST(PassesAgree, BoundsInOneCountingPassMatchTheLiteralCount) {
    std::mt19937 rng(4242);
    for (const auto& shape : wideShapes) {
        core::DataMatrix m = testing::randomMatrix(rng, shape);
        // Codes changed since reading: cells above the characters' read
        // highest states must still be counted, in a block of such
        // characters too.
        m.characters[5].highestState = 0;
        if (m.nchar < 200)
            for (core::CharacterInfo& info : m.characters) info.highestState = 0;
        for (const int threads : {1, 3}) {
            const ThreadCount use(threads);
            CharacterFit all, one;
            ASSERT_EQ(allocateCharacterFit(all, m.nchar), core::Error::none);
            ASSERT_EQ(allocateCharacterFit(one, m.nchar), core::Error::none);
            computeAllBounds(m, all);
            for (int c = 0; c < m.nchar; ++c) computeBounds(m, one, c);
            EXPECT_EQ(all.minimumSteps, one.minimumSteps) << threads;
            EXPECT_EQ(all.bushSteps, one.bushSteps) << threads;
            EXPECT_EQ(all.observedStateCount, one.observedStateCount) << threads;
        }
    }
}

TEST(PassesAgree, BlockedSweepsOnAnyThreadCountMatchTheLiteralMethod) {
    std::mt19937 rng(777);
    for (const auto& shape : wideShapes) {
        core::DataMatrix m = testing::randomMatrix(rng, shape);
        TreeModel model;
        ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
        testing::randomTree(rng, model.tree, 0.3);
        const testing::Reference r =
            testing::referenceOptimise(model.tree, m, TieRule::lowestState);
        for (const int threads : {1, 2, 5}) {
            SCOPED_TRACE(::testing::Message() << shape.ntax << "x" << shape.nchar << " on "
                                              << threads << " threads");
            const ThreadCount use(threads);
            optimiseAll(model.tree, m, model.fit, model.score, TieRule::lowestState);
            const std::size_t used =
                static_cast<std::size_t>(model.tree.root + 2) * m.nodeStates.columns;
            for (std::size_t i = 0; i < used; ++i) {
                if (static_cast<int>(i % m.nodeStates.columns) == m.nchar) continue;
                ASSERT_EQ(m.nodeStates.sets[i], r.sets[i]) << "entry " << i;
                ASSERT_EQ(m.nodeStates.ambiguity[i], r.ambiguity[i]) << "entry " << i;
            }
            for (int c = 0; c < m.nchar; ++c) {
                ASSERT_EQ(model.fit.steps[c], r.steps[c]) << "character " << c;
                for (int s = 0; s < core::maxStates; ++s)
                    ASSERT_EQ(originCount(model.fit, c, s), r.origins[c][s]) << c << " " << s;
            }
            EXPECT_EQ(model.score.length, r.length);
            EXPECT_EQ(model.score.weightedLength, r.weightedLength);
        }
    }
}

TEST(PassesAgree, StatesStayCurrentUntilTheTreeOrTheCodesChange) {
    std::mt19937 rng(5);
    core::DataMatrix m = testing::randomMatrix(rng, {6, 8, 0.1, 0.1});
    TreeModel model;
    ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
    EXPECT_TRUE(model.boundsStale);
    EXPECT_FALSE(statesCurrent(model));  // nothing optimised yet
    ASSERT_TRUE(makePectinate(model.tree));
    relayout(model, m);
    EXPECT_TRUE(statesCurrent(model));
    refreshBounds(model, m);
    EXPECT_FALSE(model.boundsStale);

    markCodesChanged(model);  // a ccode section after the tree
    EXPECT_TRUE(model.boundsStale);
    EXPECT_FALSE(statesCurrent(model));
    relayout(model, m);
    EXPECT_TRUE(statesCurrent(model));

    ASSERT_TRUE(makeBush(model.tree));  // another tree, not yet optimised
    EXPECT_FALSE(statesCurrent(model));
    // Skipping the optimisation leaves the same states as running it.
    relayout(model, m);
    const std::vector<core::StateSet> optimised = m.nodeStates.sets;
    relayoutIfStale(model, m);
    EXPECT_EQ(m.nodeStates.sets, optimised);
    EXPECT_EQ(model.tree.childCount[model.tree.root], m.ntax);
}

}  // namespace
}  // namespace arbrix
