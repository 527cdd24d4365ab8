#include "arbrix/search/bit_kernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// Fitch's join over every run; `stepped` takes each word's mask of
// characters with a step, or (when null) the steps are counted.
template <bool marking>
inline std::int64_t join(Runs runs, const std::uint64_t* a, const std::uint64_t* b, std::uint64_t* out,
                         std::uint64_t* stepped) {
    std::int64_t total = 0;
    for (int r = 0; r < runs.count; ++r) {
        const WordRun& run = runs.first[r];
        const int planes = run.planes, words = run.words;
        std::int64_t steps = 0;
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
std::int64_t joinSets(Runs runs, const std::uint64_t* a, const std::uint64_t* b, std::uint64_t* out) {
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

template <class Cell>
void planesOfCellsOneByOne(const Cell* cells, int n, Cell missing, int planes, std::uint64_t* out,
                           std::size_t stride) {
    for (int k = 0; k < planes; ++k) out[k * stride] = 0;
    for (int j = 0; j < n; ++j) {
        const unsigned cell = cells[j];
        const unsigned bits = cell == missing || cell == 0 ? ~0u : cell;
        for (int k = 0; k < planes; ++k) out[k * stride] |= static_cast<std::uint64_t>((bits >> k) & 1u) << j;
    }
}

#if BASE_HAS_64_BYTE_LANES
// Thirty-two 16-bit cells to a vector: one test per plane gives the plane's
// bits of those cells at once.
BASE_TARGET_64_BYTE_LANES
void planesOfCells64(const std::uint16_t* cells, int n, int planes, std::uint64_t* out, std::size_t stride) {
    std::uint16_t buffer[64];
    std::memcpy(buffer, cells, static_cast<std::size_t>(n) * sizeof(std::uint16_t));
    std::fill(buffer + n, buffer + 64, std::uint16_t{0xFFFF});
    const __m512i low = _mm512_loadu_si512(buffer), high = _mm512_loadu_si512(buffer + 32);
    // Missing (all bits) already holds every state; empty cells take them all.
    const std::uint64_t empty = static_cast<std::uint64_t>(_mm512_testn_epi16_mask(low, low)) |
                                static_cast<std::uint64_t>(_mm512_testn_epi16_mask(high, high)) << 32;
    const std::uint64_t past = n >= 64 ? 0 : ~std::uint64_t{0} << n;
    for (int k = 0; k < planes; ++k) {
        const __m512i bit = _mm512_set1_epi16(static_cast<short>(k < 16 ? 1u << k : 0u));
        const std::uint64_t held = static_cast<std::uint64_t>(_mm512_test_epi16_mask(low, bit)) |
                                   static_cast<std::uint64_t>(_mm512_test_epi16_mask(high, bit)) << 32;
        out[k * stride] = (held | empty) & ~past;
    }
}
#endif

}  // namespace

void planesOfCells(const std::uint16_t* cells, int n, std::uint16_t missing, int planes, std::uint64_t* out,
                   std::size_t stride) {
#if BASE_HAS_64_BYTE_LANES
    if (missing == 0xFFFF && planes <= 16 && base::has64ByteLanes()) {
        planesOfCells64(cells, n, planes, out, stride);
        return;
    }
#endif
    planesOfCellsOneByOne(cells, n, missing, planes, out, stride);
}

void planesOfCells(const std::uint32_t* cells, int n, std::uint32_t missing, int planes, std::uint64_t* out,
                   std::size_t stride) {
    planesOfCellsOneByOne(cells, n, missing, planes, out, stride);
}

}  // namespace arbrix::search
