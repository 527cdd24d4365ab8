/*
 * Tests the resampling from the weight draws up to the final counts. The draws are checked against
 * each method's rule and expected shares, and the GC values against a table small enough to work
 * out by hand. On four taxa the counted frequencies are compared with probabilities summed over
 * every outcome, using both an exhaustive search and the real one. The last test covers
 * independence from the thread count and what remains after a stop.
 */
#include "arbrix/support/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "arbrix/support/engine_searches.h"
#include "arbrix/support/support_test_support.h"

namespace arbrix::support {
namespace {

TaxonSet setOf(int ntax, const std::string& letters) {
    TaxonSet s = noTaxa(ntax);
    // Letters map to taxon numbers from 'A' as 0, so "CD" is taxa 2 and 3.
    for (const char ch : letters) addTaxon(s, ch - 'A');
    return s;
}

TEST(Resample, EachMethodDrawsWeightsByItsRuleAndTheSeedAloneDecidesThem) {
    std::vector<int> weights(400, 1);
    // Every fourth character weighs 3, the others 1, and one is switched off, which leaves 399
    // active. The mixed weights show whether a method scales a character's weight or replaces it.
    for (int c = 0; c < 400; c += 4) weights[c] = 3;
    weights[1] = 0;  // inactive
    for (const ResampleMethod method :
         {ResampleMethod::bootstrap, ResampleMethod::jackknife, ResampleMethod::symmetric}) {
        SCOPED_TRACE(methodName(method));
        ResampleOptions o;
        o.method = method;
        o.probability = defaultProbability(method);
        o.seed = 7;
        const std::vector<int> w = replicateWeights(o, weights, 3);
        EXPECT_EQ(w, replicateWeights(o, weights, 3));
        EXPECT_NE(w, replicateWeights(o, weights, 4));
        o.seed = 8;
        EXPECT_NE(w, replicateWeights(o, weights, 3));
        EXPECT_EQ(w[1], 0) << "an inactive character stays out";
        int dropped = 0, doubled = 0, draws = 0;
        for (std::size_t c = 0; c < w.size(); ++c) {
            if (weights[c] == 0) continue;
            EXPECT_EQ(w[c] % weights[c], 0);
            // Dividing by the original weight recovers how often the character counts: 6 at weight
            // 3 is twice.
            const int times = w[c] / weights[c];
            draws += times;
            dropped += times == 0;
            doubled += times == 2;
            if (method != ResampleMethod::bootstrap) {
                EXPECT_LE(times, 2);
            }
            if (method == ResampleMethod::jackknife) {
                EXPECT_LE(times, 1);
            }
        }
        const double share = dropped / 399.0;
        if (method == ResampleMethod::bootstrap) {
            EXPECT_EQ(draws, 399) << "as many draws as active characters";
            // The chance that 399 draws all miss a given character is (398/399) to the power 399,
            // about 0.367, close to e^-1.
            EXPECT_NEAR(share, std::exp(-1.0), 0.08);
        }
        if (method == ResampleMethod::jackknife) {
            EXPECT_NEAR(share, 0.36, 0.08);
        }
        if (method == ResampleMethod::symmetric) {
            // Half of the 33 percent falls to dropping and half to doubling, hence 0.165 for each.
            EXPECT_NEAR(share, 0.165, 0.06);
            EXPECT_NEAR(doubled / 399.0, 0.165, 0.06);
        }
    }
}

TEST(Resample, GcIsTheFrequencyLessThatOfTheMostFrequentContradictingGroup) {
    // Five taxa, sides counted without E: ten replicates.
    ResampleCounts c;
    c.ntax = 5;
    c.reference = 4;
    c.replicates = 10;
    // The contradiction for CD comes from ABC: they share C, yet each has a taxon the other lacks.
    // So its GC is 30 - 60 = -30. AB shares no taxon with CD and does not count against it.
    c.groups = {
        {setOf(5, "AB"),  7},
        {setOf(5, "ABC"), 6},
        {setOf(5, "BC"),  2},
        {setOf(5, "CD"),  3}
    };
    struct Case {
        std::string group;
        double frequency, gc;
    };
    const Case cases[] = {
        {"AB",   70, 50 }, // BC contradicts it
        {"ABC",  60, 30 }, // CD does
        {"CD",   30, -30}, // ABC does, more often than CD stands
        {"BC",   20, -50}, // AB
        {"DE",   60, 30 }, // the other side of ABC: the same split
        {"AD",   0,  -70}, // absent, and contradicted by AB
        {"ABCD", 0,  0  }, // the trivial split: nothing counts for or against it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.group);
        EXPECT_DOUBLE_EQ(groupFrequency(c, setOf(5, k.group)), k.frequency);
        EXPECT_DOUBLE_EQ(groupGC(c, setOf(5, k.group)), k.gc);
    }
    std::vector<std::string> majority;
    for (const TaxonSet& g : majorityGroups(c)) {
        std::string letters;
        for (const int k : taxaOf(g)) letters += static_cast<char>('A' + k);
        majority.push_back(letters);
    }
    // Only 7 and 6 exceed half of 10. They come out in the key order of the map.
    EXPECT_EQ(majority, (std::vector<std::string>{"AB", "ABC"}));
}

// The replicate's search done exhaustively: the groups of the strict
// consensus of every shortest tree under the replicate's weights.
ReplicateSearch exhaustiveSearch(const core::DataMatrix& m) {
    // The trees are enumerated once and copied into the closure, while the matrix is held by
    // reference and must outlive it. Seed and stop flag are ignored, so the result depends on the
    // weights alone.
    const std::vector<Tree> all = testing::everyTree(m.ntax);
    return [&m, all](const std::vector<int>& weights, std::uint64_t, const std::atomic<bool>&) {
        const testing::Shortest best = testing::shortestTrees(all, m, weights);
        return groupsOf(strictConsensusOf(best.trees, m.ntax).tree);
    };
}

// Four taxa: four characters for (A B)(C D), two for (A C)(B D), one for
// (A D)(B C), three that no tree can tell apart. A replicate's consensus
// holds (A B) exactly when its characters for it outnumber those for each
// rival; that chance is summed here over every outcome of the draws.
TEST(Resample, FrequenciesAreWithinSamplingErrorOfTheValuesByEnumeration) {
    // Rows are taxa A to D. Columns 0 to 3 read 1100 downwards and favour AB, columns 4 and 5 read
    // 1010, column 6 reads 1001, and in the last three one taxon differs alone.
    const core::DataMatrix m =
        testing::matrixOf({"1111111100", "1111000010", "0000110001", "0000001000"});
    const int n = m.nchar;
    const int kinds[4] = {4, 2, 1, 3};  // (AB), (AC), (AD), none
    auto factorial = [](int k) { return std::tgamma(k + 1.0); };
    double bootstrapExact = 0;
    // Sums the multinomial chance of every way to spread ten draws over the four kinds. Four, two,
    // one and three draws, for instance, have 12600 orders and add about 0.035.
    for (int a = 0; a <= n; ++a)
        for (int b = 0; a + b <= n; ++b)
            for (int c = 0; a + b + c <= n; ++c) {
                const int d = n - a - b - c;
                // A tie is not enough: with as many characters for AC as for AB, both trees are
                // equally short and their strict consensus holds neither group.
                if (a <= b || a <= c) continue;
                double p =
                    factorial(n) / (factorial(a) * factorial(b) * factorial(c) * factorial(d));
                const int counts[4] = {a, b, c, d};
                for (int i = 0; i < 4; ++i)
                    p *= std::pow(kinds[i] / static_cast<double>(n), counts[i]);
                bootstrapExact += p;
            }
    // The jackknife keeps each character with chance 0.64, independently.
    auto binomial = [&](int k, int of, double keep) {
        return factorial(of) / (factorial(k) * factorial(of - k)) * std::pow(keep, k) *
               std::pow(1 - keep, of - k);
    };
    // The three characters that favour no tree cannot change the outcome, so they are left out of
    // the product. Keeping all seven others has chance 0.64 to the power 7, about 0.044.
    double jackknifeExact = 0;
    for (int a = 0; a <= kinds[0]; ++a)
        for (int b = 0; b <= kinds[1]; ++b)
            for (int c = 0; c <= kinds[2]; ++c)
                if (a > b && a > c)
                    jackknifeExact += binomial(a, kinds[0], 0.64) * binomial(b, kinds[1], 0.64) *
                                      binomial(c, kinds[2], 0.64);
    const std::vector<int> weights(static_cast<std::size_t>(n), 1);
    // Each replicate searched exhaustively, and by the tree search itself.
    const ReplicateSearch searches[] = {exhaustiveSearch(m),
                                        replicateSearch(m, quickReplicateSearch, 0)};
    const std::pair<ResampleMethod, double> methods[] = {
        {ResampleMethod::bootstrap, bootstrapExact},
        {ResampleMethod::jackknife, jackknifeExact}
    };
    for (const auto& [method, exact] : methods) {
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE(std::string(methodName(method)) +
                         (which == 0 ? " exhaustive" : " search"));
            ResampleOptions o;
            o.method = method;
            o.replicates = 2000;
            o.threads = 4;
            o.seed = 20240611;
            std::printf("seed %llu\n", static_cast<unsigned long long>(o.seed));
            ResampleProgress progress;
            const std::atomic<bool> stop{false};
            const ResampleCounts counts =
                runReplicates(o, weights, 4, 0, searches[which], progress, stop);
            EXPECT_EQ(counts.replicates, 2000);
            EXPECT_FALSE(counts.stopped);
            std::printf("exact %.2f%%, counted %.2f%%\n", 100 * exact,
                        groupFrequency(counts, setOf(4, "AB")));
            // This is the standard error of a share over the replicates, in percentage points. At
            // a true share of 0.5 it is about 1.12, so four of them allow some 4.5 points either
            // way.
            const double error = 100 * std::sqrt(exact * (1 - exact) / o.replicates);
            EXPECT_NEAR(groupFrequency(counts, setOf(4, "AB")), 100 * exact, 4 * error);
            // CD is the other side of the AB split. With taxon 0 as reference both look up the
            // same entry, so both must meet the same value.
            EXPECT_NEAR(groupFrequency(counts, setOf(4, "CD")), 100 * exact, 4 * error);
        }
    }
}

TEST(Resample, TheSameSeedGivesTheSameCountsOnOneThreadOrEightAndAStopKeepsTheFirstReplicates) {
    const core::DataMatrix m = testing::matrixOf(
        {"0000000000", "1100110010", "1110011001", "1111001101", "0111100111", "0011110110"});
    const std::vector<int> weights(10, 1);
    ResampleOptions o;
    o.method = ResampleMethod::symmetric;
    o.probability = 33;
    o.replicates = 60;
    ResampleProgress progress;
    const std::atomic<bool> stop{false};
    o.threads = 1;
    const ResampleCounts one = runReplicates(o, weights, 6, 0, exhaustiveSearch(m), progress, stop);
    o.threads = 8;
    const ResampleCounts eight =
        runReplicates(o, weights, 6, 0, exhaustiveSearch(m), progress, stop);
    EXPECT_EQ(one.groups, eight.groups);
    EXPECT_EQ(one.replicates, 60);
    // Guards against the equality above being met by two empty maps.
    EXPECT_FALSE(one.groups.empty());
    // Stopped at the tenth replicate: the nine before it count, however far
    // the other threads had got.
    std::atomic<bool> halt{false};
    std::atomic<int> calls{0};
    const ReplicateSearch search = exhaustiveSearch(m);
    const ReplicateSearch stopping = [&](const std::vector<int>& w, std::uint64_t seed,
                                         const std::atomic<bool>& s) {
        // The counter's old value is 9 on the tenth call. That search still runs to its end, but
        // runReplicates sees the flag afterwards and drops it, leaving nine.
        if (calls.fetch_add(1) == 9) halt = true;
        return search(w, seed, s);
    };
    // On one thread calls come in replicate order, so the tenth call is the tenth replicate and
    // the count is exact.
    o.threads = 1;
    const ResampleCounts stopped = runReplicates(o, weights, 6, 0, stopping, progress, halt);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.replicates, 9);
}

}  // namespace
}  // namespace arbrix::support
