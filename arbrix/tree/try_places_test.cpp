/*
 * Checks the search over all places for a subtree against the plain way: each move is made on a
 * copy of the model, and the lengths are computed afresh. The fixture supplies a small random
 * matrix and tree, already scored, so the state before and after can be compared. A second test
 * records an edit as an undo step and restores it.
 */
#include "arbrix/tree/try_places.h"

#include <gtest/gtest.h>

#include <random>

#include "arbrix/tree/edit_history.h"
#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_edit.h"

namespace arbrix {
namespace {

struct Fixture {
    core::DataMatrix m;
    TreeModel model;
    // The steps build on each other: the arrays are allocated for the matrix just drawn, the tree
    // is drawn into them, and relayout comes last to leave the score the tests start from.
    explicit Fixture(std::mt19937& rng, int ntax = 9, int nchar = 30) {
        m = testing::randomMatrix(rng, {ntax, nchar, 0.1, 0.05});
        EXPECT_EQ(allocateTreeArrays(model, m, 20), core::Error::none);
        testing::randomTree(rng, model.tree, 0.2);
        refreshBounds(model, m);
        relayout(model, m);
    }
};

TEST(TryPlaces, EachPlaceScoresAsTheMoveItselfAndTheTreeStaysAsItWas) {
    std::mt19937 rng(11);
    for (int round = 0; round < 6; ++round) {
        Fixture f(rng);
        const Tree before = f.model.tree;
        const std::int32_t length = f.model.score.length;
        // The remainder keeps node in 0 to root - 1, so the root is never the subtree to move.
        const int node = static_cast<int>(rng() % static_cast<unsigned>(before.root));
        // The second pass starts from the model the first one left, so both thread counts must
        // give the same lengths and put the tree back.
        for (const int threads : {1, 4}) {
            const std::vector<Placement> places = tryEveryPlace(f.model, f.m, node, threads);
            EXPECT_EQ(f.model.tree.parent, before.parent);
            EXPECT_EQ(f.model.score.length, length);
            for (std::size_t i = 1; i < places.size(); ++i)
                EXPECT_LE(places[i - 1].weightedLength, places[i].weightedLength);
            for (const Placement& p : places) {
                // Move and layout write to their arguments, so each place gets fresh copies.
                TreeModel moved = f.model;
                core::DataMatrix copy = f.m;
                ASSERT_TRUE(moveSubtree(moved.tree, node, p.destination));
                relayout(moved, copy);
                EXPECT_EQ(p.length, moved.score.length) << "to " << p.destination;
                EXPECT_EQ(p.weightedLength, moved.score.weightedLength);
            }
            // Every branch outside the subtree that a move takes is tried.
            int accepted = 0;
            for (int d = 0; d <= before.root; ++d) {
                if (isDescendant(before, node, d) || d == node) continue;
                Tree t = before;
                if (moveSubtree(t, node, d)) ++accepted;
            }
            EXPECT_EQ(static_cast<int>(places.size()), accepted);
        }
    }
}

TEST(EditHistory, RecordsOnlyChangesAndRestoresShapeOrderAndCodes) {
    std::mt19937 rng(3);
    Fixture f(rng);
    EditHistory h;
    const EditSnapshot start = takeSnapshot(f.model, f.m);
    recordStep(h, start, takeSnapshot(f.model, f.m));
    EXPECT_TRUE(h.undo.empty()) << "nothing changed, nothing recorded";

    ASSERT_TRUE(rotateNode(f.model.tree, f.model.tree.root));
    // One change in the tree and one in the matrix, so the step has to bring back both.
    f.m.characters[2].weight = 7;
    recordStep(h, start, takeSnapshot(f.model, f.m));
    ASSERT_EQ(h.undo.size(), 1u);
    EXPECT_TRUE(codesDiffer(h.undo.back(), takeSnapshot(f.model, f.m)));

    // Child order has a call of its own; the equality is checked once both have run.
    restoreSnapshot(h.undo.back(), f.model, f.m);
    restoreChildOrder(h.undo.back(), f.model);
    EXPECT_TRUE(sameSnapshot(takeSnapshot(f.model, f.m), start));
    EXPECT_EQ(f.m.characters[2].weight, start.weight[2]);
}

}  // namespace
}  // namespace arbrix
