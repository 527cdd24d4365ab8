/*
 * Checks the exact step counts, bounds and indices of trees against figures reached by other
 * routes. Random matrices and trees are compared with an exhaustive search, with the same data
 * moved to high states, and with a recount that uses no cache; two further tests hold figures
 * worked by hand. The generators have fixed seeds, so the order of the random draws is part of
 * each test and a failing round can be repeated.
 */
#include "arbrix/tree/exact_length.h"

#include <gtest/gtest.h>

#include <random>

#include "arbrix/tree/optimise_test_support.h"

namespace arbrix {
namespace {

using testing::setOf;

// The least steps by trying every assignment of states to the internal
// nodes: nothing shared with the dynamic programming under test.
int bruteForceSteps(const Tree& t, const core::DataMatrix& m, int c, int k) {
    const bool nonadditive = m.characters[c].nonadditive != 0;
    // A nonadditive change costs 1 whatever the states; an additive change from 1 to 3 costs 2.
    auto d = [&](int a, int b) { return a == b ? 0 : (nonadditive ? 1 : std::abs(a - b)); };
    std::vector<int> internal;
    // Nodes without children get no digit in the code below and add no steps, so they don't
    // multiply the assignments to try.
    for (int node = t.ntax; node <= t.root; ++node)
        if (t.childCount[node] > 0) internal.push_back(node);
    std::vector<int> state(static_cast<std::size_t>(t.root + 1), 0);
    int best = INT_MAX;
    // One assignment per combination: six internal nodes with four states give 4 to the 6th, 4096.
    long combos = 1;
    for (std::size_t i = 0; i < internal.size(); ++i) combos *= k;
    for (long code = 0; code < combos; ++code) {
        // The code is read as a number in base k, one digit per internal node. With k = 3, code 5
        // gives the first node state 2 and the second state 1.
        long rest = code;
        for (const int node : internal) {
            state[node] = static_cast<int>(rest % k);
            rest /= k;
        }
        int total = 0;
        // The loop stops short of the root, which has no branch above it to count.
        for (int node = 0; node < t.root; ++node) {
            const int up = t.parent[node];
            if (node >= t.ntax) {
                if (t.childCount[node] > 0) total += d(state[node], state[up]);
                continue;
            }
            const core::StateSet s = core::stateCell(m, node, c);
            // A terminal takes whichever of its states is cheapest under its parent: an additive
            // {0, 3} below state 2 costs 1. A missing cell may take the parent's own state and
            // costs 0. Each coded cell needs a state below k, or leaf would stay at INT_MAX.
            int leaf = INT_MAX;
            for (int x = 0; x < k; ++x)
                if (core::isMissing(s) || (s & (1u << x))) leaf = std::min(leaf, d(x, state[up]));
            total += leaf;
        }
        best = std::min(best, total);
    }
    return best;
}

// Cells hold only states below k, which bruteForceSteps relies on when it is called with the same
// k.
core::DataMatrix smallMatrix(std::mt19937& rng, int ntax, int nchar, int k) {
    core::DataMatrix m;
    EXPECT_EQ(core::allocateMatrix(m, core::CellForm::stateSets, ntax, nchar), core::Error::none);
    m.matrixRead = true;
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> state(0, k - 1);
    for (int c = 0; c < nchar; ++c) {
        m.characters[c].nonadditive = unit(rng) < 0.5;
        m.characters[c].weight = static_cast<std::uint8_t>(1 + c % 3);
        for (int taxon = 0; taxon < ntax; ++taxon) {
            // About a tenth of the cells become missing and another tenth draw a second state. The
            // first state is drawn in either case.
            const double u = unit(rng);
            core::StateSet cell = static_cast<core::StateSet>(1u << state(rng));
            if (u < 0.1) {
                cell = core::missingSet;
            } else if (u < 0.2) {
                // The second draw may repeat the first, so the cell can still end up with a single
                // state.
                cell |= static_cast<core::StateSet>(1u << state(rng));
            }
            core::setStateCell(m, taxon, c, cell);
        }
    }
    return m;
}

TEST(ExactLength, EqualsEveryAssignmentTriedOnRandomTreesAndMatrices) {
    std::mt19937 rng(20261225);
    for (int round = 0; round < 60; ++round) {
        // The periods 4 and 3 share no factor, so twelve rounds pair each size from 4 to 7 taxa
        // with each of 2, 3 and 4 states, and sixty rounds do so five times.
        const int ntax = 4 + round % 4;
        const int k = 2 + round % 3;
        core::DataMatrix m = smallMatrix(rng, ntax, 12, k);
        Tree t;
        ASSERT_EQ(allocateTree(t, ntax), core::Error::none);
        testing::randomTree(rng, t, 0.3);
        for (int c = 0; c < m.nchar; ++c)
            ASSERT_EQ(exactSteps(t, m, c), bruteForceSteps(t, m, c, k))
                << "round " << round << " character " << c;
    }
}

// A file with states above 15 holds its cells in the wide table: the same
// matrix with every state moved up by 17 counts the same steps and bounds.
TEST(ExactLength, WideStatesCountAsTheSameMatrixMovedUp) {
    std::mt19937 rng(31);
    for (int round = 0; round < 20; ++round) {
        const int ntax = 5 + round % 3;
        core::DataMatrix m = smallMatrix(rng, ntax, 8, 4);
        core::DataMatrix wide = m;
        wide.wideStates = true;
        wide.wideSets.assign(static_cast<std::size_t>(ntax) * wide.nchar, core::wideMissingSet);
        for (int taxon = 0; taxon < ntax; ++taxon)
            for (int c = 0; c < m.nchar; ++c) {
                const core::StateSet s = core::stateCell(m, taxon, c);
                // States 0 to 3 become 17 to 20, which no 16-bit set can hold, while their
                // differences stay the same. Missing cells are mapped on their own, because
                // shifting the narrow missing set would give a coded set of high states.
                wide.wideSets[static_cast<std::size_t>(taxon) * wide.nchar + c] =
                    core::isMissing(s) ? core::wideMissingSet : static_cast<std::uint32_t>(s) << 17;
                core::setStateCell(wide, taxon, c,
                                   core::missingSet);  // the narrow table is not read
            }
        Tree t;
        ASSERT_EQ(allocateTree(t, ntax), core::Error::none);
        testing::randomTree(rng, t, 0.3);
        ExactFit narrow, moved;
        computeExactFit(t, m, narrow);
        computeExactFit(t, wide, moved);
        EXPECT_EQ(moved.steps, narrow.steps) << round;
        EXPECT_EQ(moved.minimumSteps, narrow.minimumSteps) << round;
        EXPECT_EQ(moved.bushSteps, narrow.bushSteps) << round;
    }
}

TEST(ExactLength, BoundsOfSingleAndPolymorphicCells) {
    struct Case {
        const char* what;
        bool nonadditive;
        std::vector<core::StateSet> cells;
        // For additive cells 0, 2, 2, 0 the range forces m = 2, and either root state leaves two
        // cells at distance 2, so g = 4. In the additive stretch, root state 3 is held by {0, 3}
        // and {3, 4} and lies 1 from {2}, so g = 1.
        int m, g;
    };
    const core::StateSet q = core::missingSet;
    // clang-format off
    const std::vector<Case> cases = {
        {"binary",                       true,  {setOf({0}), setOf({0}), setOf({1}), setOf({1}), setOf({1})}, 1, 2},
        {"additive 0 and 2 need two",    false, {setOf({0}), setOf({2}), setOf({2}), setOf({0})},             2, 4},
        {"nonadditive 0 and 2 need one", true,  {setOf({0}), setOf({2}), setOf({2}), setOf({0})},             1, 2},
        {"polymorphism met by a single", true,  {setOf({0}), setOf({0, 1}), setOf({0}), setOf({1, 2})},        1, 1},
        {"only polymorphic cells",       true,  {setOf({0, 1}), setOf({1, 2}), setOf({1, 3})},                  0, 0},
        {"additive stretch meets all",   false, {setOf({0, 3}), setOf({2}), setOf({3, 4})},                    1, 1},
        {"missing cells count nothing",  true,  {q, setOf({1}), q, setOf({1})},                                0, 0},
        {"every cell missing",           false, {q, q, q},                                                     0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        core::DataMatrix m;
        ASSERT_EQ(
            core::allocateMatrix(m, core::CellForm::stateSets, static_cast<int>(c.cells.size()), 1),
            core::Error::none);
        m.characters[0].nonadditive = c.nonadditive;
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            core::setStateCell(m, static_cast<int>(i), 0, c.cells[i]);
        EXPECT_EQ(exactMinimumSteps(m, 0), c.m) << c.what;
        EXPECT_EQ(exactBushSteps(m, 0), c.g) << c.what;
    }
}

TEST(ExactLength, TotalsAndIndicesOverActiveCharactersWeighted) {
    // ((0 1) (2 3)): character 0 fits (1 step), character 1 needs 2 against
    // its least 1, character 2 is deactivated.
    core::DataMatrix m;
    ASSERT_EQ(core::allocateMatrix(m, core::CellForm::stateSets, 4, 3), core::Error::none);
    // Indexed by character and then taxon, the reverse of the argument order of setStateCell.
    const int cells[3][4] = {
        {0, 0, 1, 1},
        {0, 1, 0, 1},
        {0, 1, 1, 0}
    };
    for (int c = 0; c < 3; ++c)
        for (int taxon = 0; taxon < 4; ++taxon)
            core::setStateCell(m, taxon, c, setOf({cells[c][taxon]}));
    m.characters[1].weight = 3;
    // Its steps are still counted, as the third entry of fit.steps shows, but they stay out of the
    // totals.
    m.characters[2].deactivated = 1;
    Tree t;
    ASSERT_EQ(allocateTree(t, 4), core::Error::none);
    ASSERT_EQ(buildTreeFromTokens(t, 4, {-1, -1, 0, 1, -2, -1, 2, 3, -2, -2}), core::Error::none);
    rebuildChildren(t);
    ExactFit fit;
    computeExactFit(t, m, fit);
    EXPECT_EQ(fit.steps, (std::vector<std::int32_t>{1, 2, 2}));
    EXPECT_EQ(fit.length, 3);
    EXPECT_EQ(fit.weightedLength, 1 + 3 * 2);
    EXPECT_DOUBLE_EQ(fit.minimumTotal, 1 + 3);
    EXPECT_DOUBLE_EQ(fit.bushTotal, 2 + 3 * 2);
    // CI is 4 / 7, the least weighted steps over the actual ones. RI is (8 - 7) / (8 - 4), and RC
    // is the product of the two.
    EXPECT_DOUBLE_EQ(*exactCI(fit), 4.0 / 7.0);
    EXPECT_DOUBLE_EQ(*exactRI(fit), 1.0 / 4.0);
    EXPECT_DOUBLE_EQ(*exactRC(fit), 1.0 / 7.0);
    EXPECT_DOUBLE_EQ(*exactCharacterCI(fit, 1), 0.5);
    // Character 1 takes 2 steps, as many as on a bush, so (2 - 2) / (2 - 1) leaves nothing
    // retained.
    EXPECT_DOUBLE_EQ(*exactCharacterRI(fit, 1), 0.0);
}

// A count kept between calls follows the matrix: after a cell, a code or
// the order of the rows changes, the figures are those of a count made
// afresh.
TEST(ExactLength, AKeptCountFollowsChangesOfTheMatrix) {
    std::mt19937 rng(11);
    core::DataMatrix m = testing::randomMatrix(rng, {30, 90, 0.1, 0.05});
    Tree t;
    ASSERT_EQ(allocateTree(t, m.ntax), core::Error::none);
    testing::randomTree(rng, t, 0.1);
    ExactCache cache;
    ExactFit kept, fresh;
    // The same cache goes into each call, so a stale entry would show as a difference from the
    // count made without one.
    auto same = [&] {
        computeExactFit(t, m, kept, &cache);
        computeExactFit(t, m, fresh);
        EXPECT_EQ(kept.steps, fresh.steps);
        EXPECT_EQ(kept.minimumSteps, fresh.minimumSteps);
        EXPECT_EQ(kept.bushSteps, fresh.bushSteps);
        EXPECT_EQ(kept.weightedLength, fresh.weightedLength);
    };
    // The first call meets an empty cache; the later ones meet what earlier calls left there.
    same();
    // The new value always differs from the old: a cell holding just state 0 becomes {1, 2}, and
    // any other becomes {0}.
    core::setStateCell(m, 3, 7, static_cast<core::StateSet>(core::stateCell(m, 3, 7) == 1 ? 6 : 1));
    same();
    // No cell changes here, so comparing cells alone would not reveal that the costs have.
    m.characters[40].nonadditive ^= 1;
    same();
    // Swapping two rows leaves each column with the same collection of cells. The bounds therefore
    // stay as they were while the steps on the tree may change.
    for (int c = 0; c < m.nchar; ++c) {
        const core::StateSet a = core::stateCell(m, 0, c);
        core::setStateCell(m, 0, c, core::stateCell(m, 5, c));
        core::setStateCell(m, 5, c, a);
    }
    same();
}

}  // namespace
}  // namespace arbrix
