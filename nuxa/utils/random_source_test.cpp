#include "nuxa/utils/random_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "nuxa/utils/spinouts.h"

namespace nuxa {
namespace {

// Worked by hand from state x 1103515245 + 12345 and bits 16-30.
TEST(RandomSource, DrawsFollowTheGeneratorsRuleForTwoSeeds) {
    struct Case {
        std::uint32_t seed;
        std::vector<int> draws;
    };
    const Case cases[] = {
        {1, {16838, 5758, 10113, 17515, 31051, 5627}},
        {7, {19564, 9806, 10868, 22674, 32531, 3365}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        RandomSource r;
        seed_random(r, c.seed);
        for (const int expected : c.draws) EXPECT_EQ(draw_random(r), expected);
    }
}

TEST(RandomSource, TimeSeedIsTheFirstDrawLessTheSecondOfTheClocksProduct) {
    platform::ClockReading clock;
    clock.month = 12;
    clock.day = 25;
    clock.dayOfWeek = 5;
    clock.minute = 30;
    clock.second = 15;
    clock.hundredths = 42;
    // 12 x 25 x 5 x 30 x 15 x 42 = 28350000; its draws 24338 and 10754.
    RandomSource r;
    EXPECT_EQ(time_seed(r, clock), 13584u);
    EXPECT_EQ(draw_random(r), 10913) << "the generator goes on from the new seed";

    // A set SEED wins over the clock; 0 takes the clock.
    EXPECT_EQ(seed_source(r, 7, clock), 7u);
    EXPECT_EQ(draw_random(r), 19564);
    EXPECT_EQ(seed_source(r, 0, clock), 13584u);
    // A draw that came out larger than the second one still gives an unsigned
    // seed: first - second wraps.
    clock.hundredths = 1;
    RandomSource w;
    seed_random(w, 12u * 25 * 5 * 30 * 15);
    const int first = draw_random(w), second = draw_random(w);
    EXPECT_EQ(time_seed(r, clock), static_cast<std::uint32_t>(first - second));
}

TEST(RandomSource, SpinoutOrderDrawsUntilAnUnusedTaxonAndFoldsLargeIndicesToZero) {
    RandomSource r;
    std::vector<int> order;
    // Seed 7, five taxa, step 6553: 19564 -> 2, 9806 -> 1, 10868 -> 1 used,
    // 22674 -> 3, 32531 -> 4, 3365 -> 0.
    seed_random(r, 7);
    ASSERT_TRUE(spinout_order(r, 5, order));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4, 0}));
    // Seed 1: 16838 -> 2, 5758 -> 0, 10113 -> 1, 17515 -> 2 used, 31051 -> 4,
    // 5627 -> 0 used ... -> 3.
    seed_random(r, 1);
    ASSERT_TRUE(spinout_order(r, 5, order));
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 4, 3}));
    // A seed whose first draw is 32767: with three taxa (step 10922) that is
    // index 3, past the last taxon, and stands for taxon 0; then 12691 -> 1,
    // 14707 -> 1 used, 27215 -> 2.
    seed_random(r, 2433918595u);
    ASSERT_TRUE(spinout_order(r, 3, order));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace nuxa
