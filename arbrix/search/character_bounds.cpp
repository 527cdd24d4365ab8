#include "arbrix/search/character_bounds.h"

#include <algorithm>
#include <bit>

#include "arbrix/search/literal_length.h"
#include "arbrix/search/pack_plan.h"

namespace arbrix::search {

namespace {

// m and g of the characters kept as cost vectors, from their terminals'
// vectors (the distance from each state to the nearest state of the cell):
// g is the least over the states of the summed distances; m the shortest
// stretch of states that meets every cell, found for each lowest state L
// from the highest of the cells' lowest states at or above L.
void vectorBounds(const PackedMatrix& p, std::vector<std::int32_t>& minimum,
                  std::vector<std::int32_t>& bush) {
    const CostVectors& v = p.vectors;
    const int count = v.count, states = v.states;
    if (count == 0) return;
    std::vector<std::int64_t> sums(static_cast<std::size_t>(count) * states, 0);
    std::vector<std::int32_t> high(static_cast<std::size_t>(count) * states, -1);
    std::vector<std::int32_t> next(static_cast<std::size_t>(count));
    for (int t = 0; t < p.ntax; ++t) {
        const std::int32_t* tip = p.tipVector(t);
        for (int j = 0; j < count * states; ++j) sums[j] += tip[j];
        std::fill(next.begin(), next.end(), states);  // no state at or above
        for (int low = states - 1; low >= 0; --low) {
            const std::int32_t* row = tip + static_cast<std::ptrdiff_t>(low) * count;
            std::int32_t* most = high.data() + static_cast<std::ptrdiff_t>(low) * count;
            for (int i = 0; i < count; ++i) {
                next[i] = row[i] == 0 ? low : next[i];
                most[i] = std::max(most[i], next[i]);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        std::int64_t fewest = sums[i];
        int stretch = -1;
        for (int s = 0; s < states; ++s) {
            fewest = std::min(fewest, sums[static_cast<std::size_t>(s) * count + i]);
            const int top = high[static_cast<std::size_t>(s) * count + i];
            if (top < states && (stretch < 0 || top - s < stretch)) stretch = top - s;
        }
        bush[v.character[i]] = static_cast<std::int32_t>(fewest);
        minimum[v.character[i]] = std::max(stretch, 0);
    }
}

}  // namespace

// A word's bit stands for a nonadditive character or one threshold of an
// additive one (whose m and g are the sums over its thresholds). g: the
// coded cells less those holding the state most of them hold. m: the
// states some cell holds alone, less one, unless a polymorphic cell holds
// none of them; such characters are left to the literal count.
void boundsFromTallies(const PackedMatrix& p, const core::DataMatrix& m, const SlotTallies& tallies,
                       CharacterBounds& bounds) {
    bounds.minimum.assign(static_cast<std::size_t>(p.nchar), 0);
    bounds.bush.assign(static_cast<std::size_t>(p.nchar), 0);
    std::vector<std::uint8_t> literal(static_cast<std::size_t>(p.nchar), 0);
    for (const WordRun& run : p.runs) {
        const int planes = run.planes;
        for (int i = 0; i < run.words; ++i) {
            const int word = run.firstWord + i;
            const std::uint32_t* counts = tallies.countsOf(word);
            const std::uint64_t* forced = tallies.forced.data() + tallies.forcedAt[word];
            std::uint64_t unmet = 0;
            if (tallies.several[word] != 0) {
                for (int t = 0; t < p.ntax; ++t) {
                    const std::uint64_t* row = p.tip(t) + run.offset + i;
                    std::uint64_t all = ~std::uint64_t{0}, one = 0, two = 0, met = 0;
                    for (int k = 0; k < planes; ++k) {
                        const std::uint64_t x = row[k * run.words];
                        all &= x;
                        two |= one & x;
                        one |= x;
                        met |= x & forced[k];
                    }
                    unmet |= two & ~all & ~met;
                }
            }
            for (int b = 0; b < bitsPerWord; ++b) {
                const int c = p.slotCharacter[static_cast<std::size_t>(word) * bitsPerWord + b];
                if (c < 0) continue;
                std::uint32_t most = 0;
                int kinds = 0;
                for (int k = 0; k < planes; ++k) {
                    most = std::max(most, counts[k * bitsPerWord + b]);
                    kinds += static_cast<int>((forced[k] >> b) & 1u);
                }
                bounds.bush[c] +=
                    static_cast<std::int32_t>(counts[planes * bitsPerWord + b] - most);
                bounds.minimum[c] += std::max(0, kinds - 1);
                if ((unmet >> b) & 1u) literal[c] = 1;
            }
        }
    }
    vectorBounds(p, bounds.minimum, bounds.bush);
    for (int c = 0; c < p.nchar; ++c)
        if (literal[c] != 0) bounds.minimum[c] = literalMinimumSteps(m, c);
}

void characterBounds(const PackedMatrix& p, const core::DataMatrix& m,
                     std::vector<std::int32_t>& minimum, std::vector<std::int32_t>& bush) {
    SlotTallies tallies;
    tallyTips(p, tallies);
    CharacterBounds bounds;
    boundsFromTallies(p, m, tallies, bounds);
    minimum = std::move(bounds.minimum);
    bush = std::move(bounds.bush);
}

}  // namespace arbrix::search
