/*
 * Checks that editing a character leaves states, weights and totals agreeing with one another.
 * Each test builds its own Fixture, a small matrix on a fixed tree, and edits it through the
 * functions under test. The expected totals come from the steps the optimisation found, so the
 * tests check the bookkeeping of the edits rather than the optimisation itself, apart from one
 * assertion on character 0's steps.
 */
#include "arbrix/tree/character_edit.h"

#include <gtest/gtest.h>

#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_model.h"
#include "core/reader/reader.h"

namespace arbrix {
namespace {

// Short names let a token list read like a tree in brackets.
constexpr int O = core::openGroupToken;
constexpr int C = core::closeGroupToken;

core::StateSet set(std::initializer_list<int> states) {
    return testing::setOf(states);
}

// Five taxa on ((0 1) (2 (3 4))); character 0 has states 0 1 0 1 0 (2 steps
// on this tree when additive), character 1 is 0 1 2 {0,1} and missing.
struct Fixture {
    core::DataMatrix m;
    TreeModel model;
    Fixture() {
        EXPECT_EQ(core::allocateMatrix(m, core::CellForm::stateSets, 5, 2), core::Error::none);
        m.matrixRead = true;
        // Indexed by character first and taxon second, the reverse of setStateCell's argument
        // order.
        const core::StateSet cells[2][5] = {
            {set({0}), set({1}), set({0}), set({1}),    set({0})        },
            {set({0}), set({1}), set({2}), set({0, 1}), core::missingSet},
        };
        for (int c = 0; c < 2; ++c) {
            for (int k = 0; k < 5; ++k) core::setStateCell(m, k, c, cells[c][k]);
        }
        m.characters[0].highestState = 1;
        m.characters[1].highestState = 2;
        EXPECT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
        EXPECT_EQ(buildTreeFromTokens(model.tree, 5, {O, O, 0, 1, C, O, 2, O, 3, 4, C, C, C}),
                  core::Error::none);
        // The tests read fit and score straight from the model, so both must be filled before the
        // constructor ends.
        refreshBounds(model, m);
        relayout(model, m);
    }
};

TEST(CharacterEdit, MirrorTurnsStatesAroundTheHighest) {
    Fixture f;
    mirrorCharacter(f.model.tree, f.m, 1);
    // The highest state is 2: taxon 3's {0,1} has lowest state 0 and turns into {2}, taxon 2's {2}
    // turns into {0}, and the missing cell stays missing.
    const core::StateSet expected[] = {set({2}), set({1}), set({0}), set({2}), core::missingSet};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(core::stateCell(f.m, k, 1), expected[k]) << k;
    // The neighbouring character must be left alone.
    EXPECT_EQ(core::stateCell(f.m, 0, 0), set({0}));
}

TEST(CharacterEdit, WeightsMoveTheWeightedLength) {
    Fixture f;
    const int steps = f.model.fit.steps[0];
    ASSERT_EQ(steps, 2);
    const int before = f.model.score.weightedLength;
    ASSERT_TRUE(setWeight(f.m, f.model.fit, f.model.score, 0, 3));
    // The weight goes from 1 to 3, so each of the 2 steps counts twice more: 4 in all.
    EXPECT_EQ(f.model.score.weightedLength, before + 2 * steps);
    // The unweighted length equals the old weighted one, since both characters began with weight
    // 1.
    EXPECT_EQ(f.model.score.length, before);

    struct Case {
        const char* answer;
        bool accepted;
        int weight;
    };
    // The cases run in order on one fixture, so a refused or empty answer expects the weight left
    // by the row before. "101" and "-1" are numbers out of range, while "x" is no number at all.
    const Case cases[] = {
        {"",    true,  3  },
        {" 7 ", true,  7  },
        {"101", false, 7  },
        {"-1",  false, 7  },
        {"x",   false, 7  },
        {"0",   true,  0  },
        {"100", true,  100}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(applyWeightAnswer(f.m, f.model.fit, f.model.score, 0, c.answer), c.accepted);
        EXPECT_EQ(f.m.characters[0].weight, c.weight);
        // The total is worked out from scratch for comparison, so an error in one of the
        // successive differences would show up.
        EXPECT_EQ(f.model.score.weightedLength,
                  f.model.fit.steps[1] * f.m.characters[1].weight + steps * c.weight);
    }
}

TEST(CharacterEdit, WeightsChangedByCodesMoveTheWeightedLengthOfActiveCharacters) {
    Fixture f;
    const int before = f.model.score.weightedLength;
    // The weight is written directly first, because followWeightChange adjusts the total and never
    // stores the weight.
    f.m.characters[0].weight = 4;
    followWeightChange(f.m, f.model.fit, f.model.score, 0, 1, 4);
    EXPECT_EQ(f.model.score.weightedLength, before + 3 * f.model.fit.steps[0]);
    deactivateCharacter(f.m, f.model.fit, f.model.score, 1);
    const int without = f.model.score.weightedLength;
    // The character is inactive, so a change from 1 to 9 must not reach the total.
    followWeightChange(f.m, f.model.fit, f.model.score, 1, 1, 9);
    EXPECT_EQ(f.model.score.weightedLength, without);
}

TEST(CharacterEdit, DeactivatingKeepsStepsButDropsThemFromTheTotals) {
    Fixture f;
    const TreeScore before = f.model.score;
    deactivateCharacter(f.m, f.model.fit, f.model.score, 0);
    EXPECT_EQ(f.model.score.length, before.length - f.model.fit.steps[0]);
    // With weight 1, the minimum total falls by exactly the character's own minimum, which shows
    // that the bounds leave out inactive characters.
    EXPECT_EQ(f.model.score.minimumTotal, before.minimumTotal - f.model.fit.minimumSteps[0]);
    deactivateCharacter(f.m, f.model.fit, f.model.score, 0);  // twice changes nothing more
    EXPECT_EQ(f.model.score.length, before.length - f.model.fit.steps[0]);
    activateCharacter(f.m, f.model.fit, f.model.score, 0);
    EXPECT_EQ(f.model.score.length, before.length);
    EXPECT_EQ(f.model.score.weightedLength, before.weightedLength);
    EXPECT_EQ(f.model.score.bushTotal, before.bushTotal);
}

TEST(CharacterEdit, WeightsFromFitAgreeWithTheTotals) {
    Fixture f;
    setWeightsFromFit(f.m, f.model.fit, f.model.score);
    int weighted = 0;
    for (int c = 0; c < 2; ++c) {
        // The same integer division as in the code under test, so the rounding agrees.
        const int w = characterCI(f.model.fit, c) * characterRI(f.model.fit, c) / 100;
        EXPECT_EQ(f.m.characters[c].weight, w) << c;
        weighted += w * f.model.fit.steps[c];
    }
    EXPECT_EQ(f.model.score.weightedLength, weighted);
    // Character 0 (m 1, g 2, 2 steps) fits as badly as a bush: weight 0.
    EXPECT_EQ(f.m.characters[0].weight, 0);
}

}  // namespace
}  // namespace arbrix
