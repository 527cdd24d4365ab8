/*
 * Checks the optimisation of characters on trees against values worked out by hand and against a
 * slower reference method. Most tests state a matrix as columns of state sets and a tree as
 * bracket tokens; the fixture builds both, refreshes the bounds and lays the tree out, and the
 * test then reads node sets, ambiguity counts, steps and origin counts. The tests on random data
 * instead compare two routes to the same figures: all characters at once against one by one, or
 * the sweeps against the reference. A few fill a fit, a score or a small state table directly,
 * with no tree.
 */
#include "arbrix/tree/optimise.h"

#include <gtest/gtest.h>

#include <random>

#include "arbrix/tree/optimise_test_expect.h"
#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_model.h"
#include "core/reader/reader.h"

namespace arbrix {
namespace {

// Brackets of the token lists; the plain numbers between them are taxon indices.
constexpr int O = core::openGroupToken;
constexpr int C = core::closeGroupToken;
constexpr core::StateSet missing = core::missingSet;

core::StateSet set(std::initializer_list<int> states) {
    return testing::setOf(states);
}

// A matrix of given columns (one vector of cells per character), a model
// sized for it and the tree built from tokens, laid out and optimised.
struct Fixture {
    core::DataMatrix m;
    TreeModel model;

    // Columns are indexed by character first and taxon second, and each needs at least ntax cells.
    // The checks here are EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow; after a failure the remaining steps still run.
    Fixture(int ntax, const std::vector<std::vector<core::StateSet>>& columns,
            const std::vector<int>& tokens, std::vector<bool> nonadditive = {}) {
        const int nchar = static_cast<int>(columns.size());
        EXPECT_EQ(core::allocateMatrix(m, core::CellForm::stateSets, ntax, nchar),
                  core::Error::none);
        m.matrixRead = true;
        for (int c = 0; c < nchar; ++c) {
            for (int k = 0; k < ntax; ++k) {
                core::setStateCell(m, k, c, columns[c][k]);
                // A missing cell says nothing about which states occur, so it must not raise the
                // highest state.
                if (columns[c][k] != missing) {
                    m.characters[c].highestState =
                        std::max(m.characters[c].highestState, core::highestState(columns[c][k]));
                }
            }
            // The list may be shorter than the matrix: the size test keeps the index in range, and
            // characters past its end are additive.
            m.characters[c].nonadditive =
                c < static_cast<int>(nonadditive.size()) && nonadditive[c];
        }
        EXPECT_EQ(allocateTreeArrays(model, m, 100), core::Error::none);
        EXPECT_EQ(buildTreeFromTokens(model.tree, ntax, tokens), core::Error::none);
        refreshBounds(model, m);
        relayout(model, m);
    }
    // Terminals are nodes 0 to ntax - 1 and internal nodes follow, so in the three-taxon
    // dichotomous trees 3 is the inner node and 4 the root.
    core::StateSet at(int node, int c = 0) const { return m.nodeStates.at(node, c); }
    int ambiguity(int node, int c = 0) const { return m.nodeStates.ambiguityRow(node)[c]; }
};

TEST(Optimise, ThreeTaxaTieResolvedByEitherRule) {
    // (0 (1 2)) with states 0, 1, 1, additive: node 3 takes {1}; the root
    // ties between 0 and 1.
    Fixture f(3,
              {
                  {set({0}), set({1}), set({1})}
    },
              {O, 0, O, 1, 2, C, C});
    EXPECT_EQ(f.at(3), set({1}));
    // The root's neighbours {0} and {1} have two interval ends at or below 0 and four at or below
    // 1. With two neighbours, the count reaches 2 at state 0 and first exceeds it at state 1, so
    // both tie. The lowest state is kept, while the ambiguity still records the tie: two states
    // less one.
    EXPECT_EQ(f.at(4), set({0}));
    EXPECT_EQ(f.ambiguity(4), 1);
    EXPECT_EQ(branchSteps(f.m.nodeStates, f.m.characters[0], 3, 4, 0), 1);
    EXPECT_EQ(branchSteps(f.m.nodeStates, f.m.characters[0], 0, 4, 0), 0);
    EXPECT_EQ(f.model.fit.steps[0], 1);

    // The other rule puts 1 at the root, which moves the single step from the branch of node 3 to
    // that of taxon 0. The length must not depend on the rule.
    optimiseAll(f.model.tree, f.m, f.model.fit, f.model.score, TieRule::highestState);
    EXPECT_EQ(f.at(4), set({1}));
    EXPECT_EQ(branchSteps(f.m.nodeStates, f.m.characters[0], 0, 4, 0), 1);
    EXPECT_EQ(branchSteps(f.m.nodeStates, f.m.characters[0], 3, 4, 0), 0);
    EXPECT_EQ(f.model.fit.steps[0], 1);
    EXPECT_EQ(f.model.score.length, 1);
}

TEST(Optimise, PolymorphicAndMissingTerminalsCostNothing) {
    // ((0 1) 2) with taxon 0 {0,1}, taxon 1 and 2 in state 1, then taxon 0 missing.
    for (const core::StateSet first : {set({0, 1}), missing}) {
        SCOPED_TRACE(first);
        Fixture f(3,
                  {
                      {first, set({1}), set({1})}
        },
                  {O, O, 0, 1, C, 2, C});
        EXPECT_EQ(f.at(3), set({1}));
        EXPECT_EQ(f.model.fit.steps[0], 0);
        // The fixture has a single character, so the first number is the character and the second
        // the state.
        EXPECT_EQ(originCount(f.model.fit, 0, 0), 0);
        EXPECT_EQ(originCount(f.model.fit, 0, 1), 1);  // the root, once
    }
}

TEST(Optimise, AllNeighboursMissingGiveEveryStateFromZero) {
    Fixture f(3,
              {
                  {missing, missing, missing}
    },
              {O, O, 0, 1, C, 2, C});
    // No coded cell raised the highest state in the constructor, so it is set by hand and the tree
    // laid out again. Three tied states, 0 to 2, give an ambiguity of 2.
    f.m.characters[0].highestState = 2;
    relayout(f.model, f.m);
    // Every state 0 to 2 costs nothing; the rule resolves the tie at the root
    // and node 3 keeps what its ambiguous parent allows.
    EXPECT_EQ(f.ambiguity(4), 2);
    EXPECT_EQ(f.at(4), set({0}));
    EXPECT_EQ(f.ambiguity(3), 2);
    EXPECT_EQ(f.at(3), set({0}));
    EXPECT_EQ(f.model.fit.steps[0], 0);
}

TEST(Optimise, WidePolytomiesCostAnyNumberOfSteps) {
    // A bush of 1,500 taxa in five states, nonadditive: every state costs
    // more than a thousand steps at the root, yet the least still wins.
    const int ntax = 1500;
    std::vector<core::StateSet> cells(ntax);
    for (int k = 0; k < ntax; ++k) cells[k] = set({k % 5 == 0 ? 0 : k % 4 + 1});
    std::vector<int> tokens{O};
    for (int k = 0; k < ntax; ++k) tokens.push_back(k);
    Fixture f(ntax, {cells}, tokens, {true});
    // Each of the five states occurs in 300 taxa, so all tie at 1,200 steps and the lowest is
    // kept. Above 63 neighbours searchNodeRow takes its widest counters.
    EXPECT_EQ(f.at(ntax), set({0}));
    EXPECT_EQ(f.model.fit.steps[0], ntax - ntax / 5);
}

TEST(Optimise, BoundsOfThreeMissingFive) {
    struct Case {
        const char* what;
        std::vector<core::StateSet> cells;
        bool nonadditive;
        int m, g, observed;
    };
    // The minimum is the range of states for an additive character (5 - 3 = 2) and the number of
    // states less one for a nonadditive one (2 - 1 = 1). A polymorphic cell enters it by its
    // lowest state: {1,2}, {2}, {2} count as 1, 2, 2, giving 1, yet the bush costs 0 because every
    // cell holds 2.
    const Case cases[] = {
        {"3 and missing",                 {set({3}), missing, set({3})},     false, 0, 0, 1},
        {"3, missing, 5 additive",        {set({3}), missing, set({5})},     false, 2, 2, 2},
        {"3, missing, 5 nonadditive",     {set({3}), missing, set({5})},     true,  1, 1, 2},
        {"all missing",                   {missing, missing, missing},       false, 0, 0, 0},
        {"polymorphic counts its lowest", {set({1, 2}), set({2}), set({2})}, false, 1, 0, 2},
        {"2 and 3 additive",              {set({2}), set({3}), set({3})},    false, 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(3, {c.cells}, {O, 0, 1, 2, C}, {c.nonadditive});
        EXPECT_EQ(f.model.fit.minimumSteps[0], c.m);
        EXPECT_EQ(f.model.fit.bushSteps[0], c.g);
        EXPECT_EQ(f.model.fit.observedStateCount[0], c.observed);
        EXPECT_EQ(f.m.characters[0].minimumSteps, c.m);
    }
}

TEST(Optimise, BoundsOfAllCharactersAtOnceAgreeWithOneByOne) {
    std::mt19937 rng(99);
    // None of these sizes is a multiple of 16, so a row leaves a partly filled vector at its end:
    // 50 characters are three vectors of sixteen and two over.
    for (const testing::RandomMatrixShape& shape : {
             testing::RandomMatrixShape{7,  50, 0.3, 0.2},
             testing::RandomMatrixShape{40, 37, 0.9, 0.1},
             testing::RandomMatrixShape{1,  3,  0.5, 0.5}
    }) {
        core::DataMatrix m = testing::randomMatrix(rng, shape);
        CharacterFit all, one;
        ASSERT_EQ(allocateCharacterFit(all, m.nchar), core::Error::none);
        ASSERT_EQ(allocateCharacterFit(one, m.nchar), core::Error::none);
        computeAllBounds(m, all);
        for (int c = 0; c < m.nchar; ++c) computeBounds(m, one, c);
        EXPECT_EQ(all.minimumSteps, one.minimumSteps);
        EXPECT_EQ(all.bushSteps, one.bushSteps);
        EXPECT_EQ(all.observedStateCount, one.observedStateCount);
    }
}

TEST(Optimise, BushStepsOfAWideMatrixAreNotCapped) {
    // 12,000 taxa, half in state 0 and half in state 9, additive: g = 54,000.
    core::DataMatrix m;
    ASSERT_EQ(core::allocateMatrix(m, core::CellForm::stateSets, 12000, 1), core::Error::none);
    // Any state s from 0 to 9 costs 6,000 * s + 6,000 * (9 - s) = 54,000, more than a signed
    // 16-bit number can hold.
    for (int k = 0; k < 12000; ++k) core::setStateCell(m, k, 0, set({k % 2 ? 9 : 0}));
    m.characters[0].highestState = 9;
    CharacterFit f;
    ASSERT_EQ(allocateCharacterFit(f, 1), core::Error::none);
    computeBounds(m, f, 0);
    EXPECT_EQ(f.bushSteps[0], 54000);
    computeAllBounds(m, f);
    EXPECT_EQ(f.bushSteps[0], 54000);
    EXPECT_EQ(f.minimumSteps[0], 9);
}

TEST(Optimise, IndicesAndTheirLimits) {
    CharacterFit f;
    ASSERT_EQ(allocateCharacterFit(f, 4), core::Error::none);
    struct Case {
        int steps, m, g, ci, ri;
    };
    // Percentages are cut to whole numbers and held within 0 to 100: 1 / 9 gives 11, and (5 - 9) /
    // (5 - 1) is negative and gives 0. When all three figures are equal both indices are 100, so
    // nothing is divided by zero.
    const Case cases[] = {
        {0, 0, 0, 100, 100},
        {4, 2, 6, 50,  50 },
        {3, 3, 3, 100, 100},
        {1, 2, 5, 100, 100}, // steps below m
        {9, 1, 5, 11,  0  }, // steps above g
    };
    for (const auto& c : cases) {
        f.steps[0] = c.steps;
        f.minimumSteps[0] = c.m;
        f.bushSteps[0] = c.g;
        EXPECT_EQ(characterCI(f, 0), c.ci) << c.steps << " " << c.m << " " << c.g;
        EXPECT_EQ(characterRI(f, 0), c.ri) << c.steps << " " << c.m << " " << c.g;
    }
    TreeScore s;
    // A score with nothing in it has no index at all, unlike a character of no steps, which gets
    // 100.
    EXPECT_EQ(treeCI(s), std::nullopt);
    EXPECT_EQ(treeRI(s), std::nullopt);
    s.weightedLength = 3;
    s.minimumTotal = 2;
    s.bushTotal = 5;
    EXPECT_EQ(treeCI(s), 66);
    EXPECT_EQ(treeRI(s), 66);
}

TEST(Optimise, ReversalsAndHomoplasyByEitherConcept) {
    // ((0 1) (2 3)) 4: state 1 in taxa 0 and 2 (two origins), state 2 in taxon 4.
    const std::vector<int> tokens{O, O, O, 0, 1, C, O, 2, 3, C, C, 4, C};
    Fixture f(5,
              {
                  {set({1}), set({0}), set({1}), set({0}), set({2})}
    },
              tokens, {true});
    const auto& ns = f.m.nodeStates;
    const int root = f.model.tree.root;
    ASSERT_EQ(f.at(root), set({0}));
    EXPECT_TRUE(isHomoplastic(ns, f.model.fit, 0, 0, 0));
    EXPECT_TRUE(isHomoplastic(ns, f.model.fit, 0, 2, 0));
    EXPECT_FALSE(isHomoplastic(ns, f.model.fit, 0, 4, 0));
    EXPECT_GT(f.model.fit.steps[0], f.model.fit.minimumSteps[0]);
    // The other concept flags taxon 4 although state 2 arises once: the character takes 3 steps
    // where 2 would do for its three states.
    EXPECT_TRUE(isHomoplastic(ns, f.model.fit, 1, 4, 0));

    // A change from 2 to 0 is a reversal only when the character is additive.
    core::CharacterInfo additive;
    core::NodeStates two;
    two.rows = 2;
    two.columns = 1;
    two.sets = {set({0}), set({2})};
    two.ambiguity = {0, 0};
    EXPECT_TRUE(isReversal(two, additive, 0, 1, 0));
    EXPECT_FALSE(isReversal(two, f.m.characters[0], 0, 1, 0));
    // Seen from the other end the change rises from 0 to 2, which is no reversal.
    EXPECT_FALSE(isReversal(two, additive, 1, 0, 0));
}

TEST(Optimise, OneCharacterAgreesWithTheWholeRun) {
    std::mt19937 rng(7);
    core::DataMatrix m = testing::randomMatrix(rng, {30, 12, 0.1, 0.1});
    TreeModel model;
    ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
    testing::randomTree(rng, model.tree);
    refreshBounds(model, m);
    relayout(model, m);
    const TreeScore before = model.score;
    // This is a copy, so the runs below cannot alter what they are compared with.
    const auto sets = m.nodeStates.sets;
    for (int c = 0; c < m.nchar; ++c) {
        optimiseCharacter(model.tree, m, model.fit, model.score, TieRule::lowestState, c);
    }
    EXPECT_EQ(m.nodeStates.sets, sets);
    EXPECT_EQ(model.score.length, before.length);
    EXPECT_EQ(model.score.weightedLength, before.weightedLength);
    // Under the other rule, one character's change moves L by its difference.
    optimiseCharacter(model.tree, m, model.fit, model.score, TieRule::highestState, 3);
    const testing::Reference r = testing::referenceOptimise(model.tree, m, TieRule::lowestState);
    long expected = before.length;
    // A deactivated character adds nothing to L, so changing its rule must leave L alone.
    if (!m.characters[3].deactivated) {
        const testing::Reference high =
            testing::referenceOptimise(model.tree, m, TieRule::highestState);
        expected += high.steps[3] - r.steps[3];
    }
    EXPECT_EQ(model.score.length, expected);
}

TEST(Optimise, SweepsAgreeWithTheLiteralMethodOnRandomData) {
    const unsigned seed = 20260101;
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    // As bushes these give roots of 2 to 150 neighbours, which reach the special cases for two and
    // three as well as the 6-bit and 16-bit counters of searchNodeRow. Rows of 17 and 33
    // characters run one past a whole vector.
    const testing::RandomMatrixShape shapes[] = {
        {2,   1,   0.1,  0.0 },
        {3,   17,  0.3,  0.2 },
        {12,  40,  0.1,  0.1 },
        {40,  33,  0.5,  0.1 },
        {25,  100, 0.1,  0.02},
        {60,  70,  0.05, 0.3 },
        {150, 20,  0.1,  0.1 },
    };
    for (const auto& shape : shapes) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(::testing::Message()
                         << shape.ntax << "x" << shape.nchar << " round " << round);
            core::DataMatrix m = testing::randomMatrix(rng, shape);
            TreeModel model;
            ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
            // Dichotomous, with polytomies, with wide polytomies, and a bush.
            const double polytomies[] = {0.1, 0.6, 0.95, 0.0};
            testing::randomTree(rng, model.tree, polytomies[round]);
            if (round == 3) {
                ASSERT_TRUE(makeBush(model.tree));
                rebuildChildren(model.tree);
            }
            // Both rules run on the same matrix and model, so the second run must overwrite
            // everything the first one left.
            for (const TieRule rule : {TieRule::lowestState, TieRule::highestState}) {
                const testing::Reference r = testing::referenceOptimise(model.tree, m, rule);
                optimiseAll(model.tree, m, model.fit, model.score, rule);
                // A fatal failure inside the helper returns only from the helper; this wrapper
                // ends the test at the first mismatch.
                ASSERT_NO_FATAL_FAILURE(testing::expectAsReference(model, m, r));
            }
        }
    }
}

TEST(Optimise, MissingChildrenLetTheParentsSetDown) {
    // (0 ((1 2) 3)): node 4 = (1 2) with 1 missing takes its parent's set.
    Fixture f(4,
              {
                  {set({1}), missing, set({0}), set({1})}
    },
              {O, 0, O, O, 1, 2, C, 3, C, C});
    const int inner = f.model.tree.parent[1];
    const int up = f.model.tree.parent[inner];
    // At the inner node the missing cell favours no state, so {0} from taxon 2 ties with {1} from
    // the parent, and the lowest state wins. Adopting the parent's set then moves the step to the
    // branch of taxon 2.
    ASSERT_EQ(f.at(inner), set({0}));
    ASSERT_EQ(f.at(up), set({1}));
    adoptParentStatesAtMissing(f.model.tree, f.m);
    EXPECT_EQ(f.at(inner), set({1}));
    EXPECT_EQ(f.model.fit.steps[0], 1);  // nothing recounted
}

}  // namespace
}  // namespace arbrix
