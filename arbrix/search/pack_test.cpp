#include <gtest/gtest.h>

#include <bit>

#include "arbrix/search/bit_kernels.h"
#include "arbrix/search/literal_length.h"
#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/search_test_support.h"

namespace arbrix::search {
namespace {

struct Shape {
    const char* name;
    testing::MatrixShape shape;
};

// Windows of columns near the ends of rows, words mixing kinds, thresholds
// in words of more planes, wide cells, and more taxa than a byte counts.
const Shape shapes[] = {
    {"nonadditive, many columns",      {40, 300, 10, 0.0, 0.1, 0.05, 0.5, true}},
    {"additive runs",                  {40, 300, 10, 1.0, 0.1, 0.1, 1.0, true} },
    {"mixed kinds",                    {30, 200, 6, 0.5, 0.2, 0.1, 0.5, true}  },
    {"states above 15",                {20, 120, 32, 0.5, 0.1, 0.1, 0.7, true} },
    {"fewer columns than a window",    {9, 5, 4, 0.5, 0.1, 0.1, 0.5, true}     },
    {"one window of columns",          {12, 64, 4, 0.3, 0.1, 0.1, 0.5, false}  },
    {"many thresholds to a character", {20, 30, 16, 1.0, 0.05, 0.0, 1.0, false}},
    {"more than 255 taxa",             {600, 70, 5, 0.5, 0.1, 0.05, 0.8, false}},
};

// The blocked fill makes the pack the literal fill makes, bit for bit, for
// the count of every character and for the search; the bounds it tallies in
// the same pass are the literal count's.
TEST(Pack, BlockedFillAndBoundsAsTheLiteral) {
    for (const Shape& s : shapes) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(s.name) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            const core::DataMatrix m = testing::randomMatrix(rng, s.shape);
            for (PackRequest request : {everyCharacter(m), searchRequest(m)}) {
                PackRequest literal = request;
                literal.literal = true;
                CharacterBounds fast, slow;
                const PackedMatrix a = packMatrix(m, request, &fast);
                const PackedMatrix b = packMatrix(m, literal, &slow);
                ASSERT_EQ(a.rowWords, b.rowWords);
                ASSERT_EQ(a.runs.size(), b.runs.size());
                for (std::size_t r = 0; r < a.runs.size(); ++r) {
                    EXPECT_EQ(a.runs[r].planes, b.runs[r].planes);
                    EXPECT_EQ(a.runs[r].weight, b.runs[r].weight);
                    EXPECT_EQ(a.runs[r].words, b.runs[r].words);
                }
                EXPECT_EQ(a.slotCharacter, b.slotCharacter);
                EXPECT_EQ(a.constantLength, b.constantLength);
                ASSERT_EQ(a.tips, b.tips);
                EXPECT_EQ(fast.minimum, slow.minimum);
                EXPECT_EQ(fast.bush, slow.bush);
                if (!request.dropUninformative) {
                    for (int c = 0; c < m.nchar; ++c) {
                        SCOPED_TRACE(c);
                        ASSERT_EQ(fast.minimum[c], literalMinimumSteps(m, c));
                        ASSERT_EQ(fast.bush[c], literalBushSteps(m, c));
                    }
                }
            }
        }
    }
}

// The columns' summary is the union of the coded cells; the fingerprint
// follows every cell, the order of the rows and the additivity.
TEST(Pack, SummaryAndFingerprintFollowTheCells) {
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        std::mt19937 rng(7);
        core::DataMatrix m = testing::randomMatrix(rng, s.shape);
        ColumnSummary summary;
        const std::uint64_t print = matrixFingerprint(m, &summary);
        for (int c = 0; c < m.nchar; ++c) {
            unsigned states = 0;
            bool runs = true;
            for (int t = 0; t < m.ntax; ++t) {
                const unsigned cell = cellSet(m, t, c);
                if (cell == anyState || cell == 0) continue;
                states |= cell;
                // A run of bits plus its lowest is a power of two, or 0 past the top.
                const unsigned x = cell + (cell & (0u - cell));
                runs &= (x & (x - 1)) == 0;
            }
            ASSERT_EQ(summary.states[c], states) << c;
            ASSERT_EQ(summary.intervals[c] != 0, runs) << c;
        }
        EXPECT_EQ(matrixFingerprint(m), print);
        const core::DataMatrix same = m;
        EXPECT_EQ(matrixFingerprint(same), print);

        auto changed = [&](auto&& change) {
            core::DataMatrix x = m;
            change(x);
            return matrixFingerprint(x) != print;
        };
        auto setCell = [](core::DataMatrix& x, int t, int c, unsigned cell) {
            if (x.wideStates) x.wideSets[static_cast<std::size_t>(t) * x.nchar + c] = cell;
            core::setStateCell(x, t, c, static_cast<core::StateSet>(cell & 0xFFFFu));
        };
        const int last = m.nchar - 1;
        EXPECT_TRUE(changed([&](core::DataMatrix& x) {
            setCell(x, m.ntax - 1, last, cellSet(x, m.ntax - 1, last) ^ 2u);
        }));
        EXPECT_TRUE(changed(
            [&](core::DataMatrix& x) { setCell(x, 0, 0, cellSet(x, 0, 0) == 1u ? 2u : 1u); }));
        int other = 1;
        auto sameRow = [&](int t) {
            for (int c = 0; c < m.nchar; ++c)
                if (cellSet(m, 0, c) != cellSet(m, t, c)) return false;
            return true;
        };
        while (other < m.ntax && sameRow(other)) ++other;
        ASSERT_LT(other, m.ntax);
        EXPECT_TRUE(changed([&](core::DataMatrix& x) {
            for (int c = 0; c < x.nchar; ++c) {
                const unsigned a = cellSet(m, 0, c), b = cellSet(m, other, c);
                setCell(x, 0, c, b);
                setCell(x, other, c, a);
            }
        }));
        EXPECT_TRUE(changed([&](core::DataMatrix& x) { x.characters[last].nonadditive ^= 1; }));
    }
}

// Both kinds of counter count every bit of every mask, past the point
// where byte counters are emptied.
TEST(Pack, BitTallyCountsEveryMask) {
    std::mt19937_64 rng(3);
    const int words = 5, masks = 700;
    std::vector<std::vector<int>> expected(words, std::vector<int>(bitsPerWord, 0));
    BitTally bytes, sliced;
    bytes.reset(words, masks);
    sliced.reset(words, masks, 32);
    EXPECT_FALSE(sliced.bytes);
    std::vector<std::uint64_t> mask(words);
    for (int i = 0; i < masks; ++i) {
        for (int w = 0; w < words; ++w) {
            mask[w] = rng() & rng();
            if (i % 3 == 0) mask[w] = ~std::uint64_t{0};
            for (int b = 0; b < bitsPerWord; ++b)
                expected[w][b] += static_cast<int>((mask[w] >> b) & 1u);
        }
        bytes.add(mask.data());
        sliced.add(mask.data());
    }
    for (int w = 0; w < words; ++w) {
        for (int b = 0; b < bitsPerWord; ++b) {
            ASSERT_EQ(bytes.count(w, b), expected[w][b]);
            ASSERT_EQ(sliced.count(w, b), expected[w][b]);
        }
    }
}

}  // namespace
}  // namespace arbrix::search
