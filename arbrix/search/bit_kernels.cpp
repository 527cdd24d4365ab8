/*
 * Joins pairs of packed rows and counts their steps 64 characters at a time, and tallies steps per
 * character over many joins. Within a run, plane k of word i lies at offset + k * words + i, and a
 * character shares a state when some plane holds its bit in both rows. joinSets and
 * joinSetsMarking share one template, while disjointCost makes only the comparison, writes no sets
 * and can stop early. BitTally must be reset before masks are added, and takes one mask per word,
 * the form joinSetsMarking writes.
 */
#include "arbrix/search/bit_kernels.h"

#include <algorithm>
#include <bit>

#include "base/lanes.h"

// Clones for wider vectors only where the compiler optimises (and knows
// the processor family).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#define ARBRIX_SEARCH_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ARBRIX_SEARCH_CLONES
#endif

namespace arbrix::search {

namespace {

// Runs are swept in chunks of this many words, so that the scratch of one
// chunk stays in registers and the cost check comes often enough.
constexpr int chunkWords = 32;
// Runs of fewer words than this (small matrices: most runs are one word)
// go a word at a time, without the chunk's scratch.
constexpr int fewWords = 4;

// Fitch's join over every run; `stepped` takes each word's mask of
// characters with a step, or (when null) the steps are counted. Forced
// inline, so that each clone below has it at its own width.
template <bool marking>
BASE_INLINE std::int64_t join(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                              std::uint64_t* out, std::uint64_t* stepped) {
    // Stays zero when marking, since the masks replace the count; joinSetsMarking therefore drops
    // the result, and its masks carry no weights.
    std::int64_t total = 0;
    for (int r = 0; r < runs.count; ++r) {
        const WordRun& run = runs.first[r];
        const int planes = run.planes, words = run.words;
        std::int64_t steps = 0;
        if (words < fewWords) {
            for (int i = 0; i < words; ++i) {
                const std::size_t at = static_cast<std::size_t>(run.offset + i);
                std::uint64_t shared = 0;
                // This pass must cover all the planes before the next one writes, because out may
                // be a or b and an early write would spoil the comparison.
                for (int k = 0; k < planes; ++k) shared |= a[at + k * words] & b[at + k * words];
                for (int k = 0; k < planes; ++k) {
                    const std::uint64_t x = a[at + k * words], y = b[at + k * words];
                    // With two planes, a character with bits 1,0 in a and 0,1 in b shares nothing,
                    // so out gets 1,1 and a step is due. Bits 1,1 against 0,1 share the second
                    // plane, so out gets 0,1 for free.
                    out[at + k * words] = (x & y) | ((x | y) & ~shared);
                }
                // A zero bit in shared is a step wherever it stands in the word, so a position
                // without a character is charged too unless both rows have a state in common
                // there.
                if constexpr (marking)
                    stepped[run.firstWord + i] = ~shared;
                else
                    steps += std::popcount(~shared);
            }
            total += steps * run.weight;
            continue;
        }
        // A run of 70 words goes as chunks of 32, 32 and 6. Both plane loops finish a chunk before
        // the next begins, so joining in place changes only words that later chunks do not read.
        for (int first = 0; first < words; first += chunkWords) {
            const int n = std::min(chunkWords, words - first);
            std::uint64_t shared[chunkWords] = {};
            for (int k = 0; k < planes; ++k) {
                const std::size_t at = static_cast<std::size_t>(run.offset + k * words + first);
                for (int i = 0; i < n; ++i) shared[i] |= a[at + i] & b[at + i];
            }
            for (int k = 0; k < planes; ++k) {
                const std::size_t at = static_cast<std::size_t>(run.offset + k * words + first);
                for (int i = 0; i < n; ++i) {
                    const std::uint64_t x = a[at + i], y = b[at + i];
                    out[at + i] = (x & y) | ((x | y) & ~shared[i]);
                }
            }
            if constexpr (marking) {
                // Indexed from firstWord with no plane factor: a word has one mask however many
                // planes its run has.
                for (int i = 0; i < n; ++i) stepped[run.firstWord + first + i] = ~shared[i];
            } else {
                for (int i = 0; i < n; ++i) steps += std::popcount(~shared[i]);
            }
        }
        total += steps * run.weight;
    }
    return total;
}

}  // namespace

ARBRIX_SEARCH_CLONES
std::int64_t joinSets(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                      std::uint64_t* out) {
    return join<false>(runs, a, b, out, nullptr);
}

ARBRIX_SEARCH_CLONES
void joinSetsMarking(Runs runs, const std::uint64_t* a, const std::uint64_t* b, std::uint64_t* out,
                     std::uint64_t* stepped) {
    (void)join<true>(runs, a, b, out, stepped);
}

ARBRIX_SEARCH_CLONES
std::int64_t disjointCost(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                          std::int64_t bound) {
    std::int64_t total = 0;
    for (int r = 0; r < runs.count; ++r) {
        const WordRun& run = runs.first[r];
        const int planes = run.planes, words = run.words;
        if (words < fewWords) {
            for (int i = 0; i < words; ++i) {
                const std::size_t at = static_cast<std::size_t>(run.offset + i);
                std::uint64_t shared = 0;
                for (int k = 0; k < planes; ++k) shared |= a[at + k * words] & b[at + k * words];
                total += static_cast<std::int64_t>(std::popcount(~shared)) * run.weight;
            }
            // Tested once per short run here and once per chunk below, so the result can pass
            // bound by more than one step. A result above bound is thus only proof of excess,
            // while one at or below it is the exact cost.
            if (total > bound) return total;
            continue;
        }
        for (int first = 0; first < words; first += chunkWords) {
            const int n = std::min(chunkWords, words - first);
            std::uint64_t shared[chunkWords] = {};
            for (int k = 0; k < planes; ++k) {
                const std::size_t at = static_cast<std::size_t>(run.offset + k * words + first);
                for (int i = 0; i < n; ++i) shared[i] |= a[at + i] & b[at + i];
            }
            std::int64_t steps = 0;
            for (int i = 0; i < n; ++i) steps += std::popcount(~shared[i]);
            total += steps * run.weight;
            if (total > bound) return total;
        }
    }
    return total;
}

namespace {

#if BASE_HAS_64_BYTE_LANES
// A byte counts at most this many masks before it is emptied into counts.
constexpr int mostPending = 255;

// Each mask word serves directly as the lane mask: bit i of word w raises byte w * 64 + i by one,
// and bytes whose bit is clear keep their value.
BASE_TARGET_64_BYTE_LANES void addToBytes(std::uint8_t* counts, const std::uint64_t* masks,
                                          int words) {
    const __m512i one = _mm512_set1_epi8(1);
    for (int w = 0; w < words; ++w) {
        std::uint8_t* at = counts + static_cast<std::size_t>(w) * bitsPerWord;
        const __m512i c = _mm512_loadu_si512(at);
        _mm512_storeu_si512(at, _mm512_mask_add_epi8(c, masks[w], c, one));
    }
}
#endif

// Moves the byte counters into the 32-bit counts and clears them, so that a mask is never counted
// twice. Both vectors have the same size from reset.
void emptyBytes(BitTally& t) {
    for (std::size_t i = 0; i < t.byteCounts.size(); ++i) t.counts[i] += t.byteCounts[i];
    std::fill(t.byteCounts.begin(), t.byteCounts.end(), 0);
    t.pending = 0;
}

}  // namespace

void BitTally::reset(int wordCount, int mostMasks, int mostLaneBytes) {
    words = wordCount;
    pending = 0;
#if BASE_HAS_64_BYTE_LANES
    bytes = base::widestLaneBytes(mostLaneBytes) >= 64;
#else
    (void)mostLaneBytes;
    bytes = false;
#endif
    const std::size_t slots = static_cast<std::size_t>(words) * bitsPerWord;
    if (bytes) {
        byteCounts.assign(slots, 0);
        counts.assign(slots, 0);
        sliced.clear();
    } else {
        // The number of bits needed to write mostMasks: 5 masks need 3 levels, which count up to
        // 7. Adding more masks than the levels can hold loses the top carry, so mostMasks must be
        // a true upper limit; zero is raised to one to keep a level.
        levels = 32 - std::countl_zero(static_cast<unsigned>(std::max(mostMasks, 1)));
        sliced.assign(static_cast<std::size_t>(words) * levels, 0);
        byteCounts.clear();
        counts.clear();
    }
}

void BitTally::add(const std::uint64_t* masks) {
#if BASE_HAS_64_BYTE_LANES
    if (bytes) {
        // After 255 masks a byte may stand at 255 and the next would wrap it to 0, so the bytes
        // are emptied before the add, not after it.
        if (pending == mostPending) emptyBytes(*this);
        addToBytes(byteCounts.data(), masks, words);
        ++pending;
        return;
    }
#endif
    for (int w = 0; w < words; ++w)
        addToCounter(sliced.data() + static_cast<std::size_t>(w) * levels, levels, masks[w]);
}

// Not const, because masks still pending in the bytes are first folded into the counts. Only the
// first call after an add pays for that; later calls just read.
int BitTally::count(int word, int bit) {
    if (bytes) {
        if (pending > 0) emptyBytes(*this);
        return static_cast<int>(counts[static_cast<std::size_t>(word) * bitsPerWord + bit]);
    }
    const std::uint64_t* counter = sliced.data() + static_cast<std::size_t>(word) * levels;
    int n = 0;
    // Puts the number together from one bit per level, lowest first: bits 1, 0, 1 over three
    // levels give 1 + 4 = 5.
    for (int j = 0; j < levels; ++j) n |= static_cast<int>((counter[j] >> bit) & 1u) << j;
    return n;
}

}  // namespace arbrix::search
