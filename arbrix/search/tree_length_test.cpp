#include "arbrix/search/tree_length.h"
#include "arbrix/search/character_bounds.h"

#include <gtest/gtest.h>

#include "arbrix/search/literal_length.h"
#include "arbrix/search/search_test_support.h"

namespace arbrix::search {
namespace {

// Every kind of matrix the engine reads, on trees with and without
// polytomies: each character's steps, m and g as the literal count has them.
TEST(TreeLength, EveryCharacterAsTheLiteralCount) {
    struct Case {
        const char* name;
        testing::MatrixShape shape;
        double polytomies;
    };
    const Case cases[] = {
        {"nonadditive",       {12, 40, 5, 0.0, 0.1, 0.0, 0.5, true},    0.0 },
        {"additive",          {12, 40, 5, 1.0, 0.1, 0.0, 0.5, true},    0.0 },
        {"polymorphic runs",  {15, 60, 6, 0.5, 0.1, 0.2, 1.0, true},    0.0 },
        {"polymorphic any",   {15, 60, 6, 0.5, 0.1, 0.2, 0.0, true},    0.2 },
        {"much missing",      {9, 30, 4, 0.5, 0.6, 0.1, 0.5, true},     0.3 },
        {"states above 15",   {14, 50, 32, 0.5, 0.1, 0.1, 0.5, true},   0.1 },
        {"binary, many taxa", {150, 70, 2, 0.3, 0.1, 0.05, 0.5, false}, 0.05},
        {"bush",              {20, 30, 5, 0.5, 0.1, 0.1, 0.5, true},    1.0 },
        {"many characters",   {30, 300, 8, 0.2, 0.1, 0.05, 0.5, false}, 0.0 },
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            const core::DataMatrix m = testing::randomMatrix(rng, c.shape);
            const RootedTree t = testing::randomTree(rng, m.ntax, c.polytomies);
            const PackedMatrix p = packMatrix(m, everyCharacter(m));
            // The case reaches the part of the engine it is meant for.
            if (c.shape.polymorphic > 0 && c.shape.intervals == 0 && c.shape.additive > 0) {
                EXPECT_GT(p.vectors.count, 0);
            }
            if (c.shape.states > 16) {
                EXPECT_TRUE(std::any_of(p.runs.begin(), p.runs.end(),
                                        [](const WordRun& r) { return r.planes > 16; }));
            }
            std::vector<std::int32_t> steps, minimum, bush;
            stepsOnTree(p, t, steps);
            characterBounds(p, m, minimum, bush);
            for (int ch = 0; ch < m.nchar; ++ch) {
                SCOPED_TRACE(ch);
                ASSERT_EQ(steps[ch], literalSteps(t, m, ch));
                ASSERT_EQ(minimum[ch], literalMinimumSteps(m, ch));
                ASSERT_EQ(bush[ch], literalBushSteps(m, ch));
            }
            // The weighted length of the search's pack, uninformative
            // characters left out as a constant, is the weighted sum.
            EXPECT_GT(std::count_if(steps.begin(), steps.end(), [](int x) { return x > 1; }), 0);
            std::int64_t weighted = 0;
            for (int ch = 0; ch < m.nchar; ++ch)
                if (!m.characters[ch].deactivated)
                    weighted += static_cast<std::int64_t>(m.characters[ch].weight) * steps[ch];
            EXPECT_EQ(lengthOfTree(packMatrix(m, searchRequest(m)), t), weighted);
        }
    }
}

}  // namespace
}  // namespace arbrix::search
