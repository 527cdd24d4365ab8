#pragma once
// The inner loops of the engine over the bit planes of packed rows (see
// packed_matrix.h): Fitch's join of two sets, and the count of characters
// whose sets share no state. Every vector instruction of the engine is in
// bit_kernels.cpp; the loops are plain, sweeping one plane of a run of
// words at a time, and the compiler widens them for the processor.

#include <cstddef>
#include <cstdint>

#include "arbrix/search/packed_matrix.h"

namespace arbrix::search {

struct Runs {
    const WordRun* first = nullptr;
    int count = 0;
};
inline Runs runsOf(const PackedMatrix& p) {
    return {p.runs.data(), static_cast<int>(p.runs.size())};
}

// Fitch's step: out takes the states a and b share, or the states of either
// where they share none, and those characters cost a step. Returns the
// weighted steps. `out` may be a or b.
std::int64_t joinSets(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                      std::uint64_t* out);
// The same, writing for every word the mask of its characters that took a
// step (wordCount words) instead of counting them.
void joinSetsMarking(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                     std::uint64_t* out, std::uint64_t* stepped);
// Weighted count of the characters where a and b share no state: the steps
// of joining them. Stops as soon as the count passes `bound` and returns
// what it has counted then (something above bound).
std::int64_t disjointCost(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                          std::int64_t bound);
// The planes of up to 64 cells of consecutive characters (n of them; the
// bits past n are left clear): plane k (k < planes) gets bit j where cell j
// holds state k, every plane where the cell is missing or empty. Plane k is
// written to out[k * stride]. For 16-bit and 32-bit cells.
void planesOfCells(const std::uint16_t* cells, int n, std::uint16_t missing, int planes, std::uint64_t* out,
                   std::size_t stride);
void planesOfCells(const std::uint32_t* cells, int n, std::uint32_t missing, int planes, std::uint64_t* out,
                   std::size_t stride);

// Adds the 64 one-bit numbers of `mask` to a bit-sliced counter of `levels`
// words (level j holds bit j of every counter).
inline void addToCounter(std::uint64_t* counter, int levels, std::uint64_t mask) {
    for (int j = 0; j < levels && mask != 0; ++j) {
        const std::uint64_t carry = counter[j] & mask;
        counter[j] ^= mask;
        mask = carry;
    }
}

}  // namespace arbrix::search
