#include "arbrix/search/bit_kernels.h"

#include <algorithm>
#include <bit>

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

}  // namespace

ARBRIX_SEARCH_CLONES
std::int64_t joinSets(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                      std::uint64_t* out) {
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
            for (int i = 0; i < n; ++i) steps += std::popcount(~shared[i]);
        }
        total += steps * run.weight;
    }
    return total;
}

ARBRIX_SEARCH_CLONES
void joinSetsMarking(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                     std::uint64_t* out, std::uint64_t* stepped) {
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
            for (int k = 0; k < planes; ++k) {
                const std::size_t at = static_cast<std::size_t>(run.offset + k * words + first);
                for (int i = 0; i < n; ++i) {
                    const std::uint64_t x = a[at + i], y = b[at + i];
                    out[at + i] = (x & y) | ((x | y) & ~shared[i]);
                }
            }
            for (int i = 0; i < n; ++i) stepped[run.firstWord + first + i] = ~shared[i];
        }
    }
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

}  // namespace arbrix::search
