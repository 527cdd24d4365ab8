#pragma once
// The inner loops of the engine over the bit planes of packed rows (see
// packed_matrix.h): Fitch's join of two sets, and the count of characters
// whose sets share no state. Every vector instruction of the engine is in
// bit_kernels.cpp; the loops are plain, sweeping one plane of a run of
// words at a time, and the compiler widens them for the processor.

#include <cstddef>
#include <cstdint>
#include <vector>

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
void joinSetsMarking(Runs runs, const std::uint64_t* a, const std::uint64_t* b, std::uint64_t* out,
                     std::uint64_t* stepped);
// Weighted count of the characters where a and b share no state: the steps
// of joining them. Stops as soon as the count passes `bound` and returns
// what it has counted then (something above bound).
std::int64_t disjointCost(Runs runs, const std::uint64_t* a, const std::uint64_t* b,
                          std::int64_t bound);
// Adds the 64 one-bit numbers of `mask` to a bit-sliced counter of `levels`
// words (level j holds bit j of every counter).
inline void addToCounter(std::uint64_t* counter, int levels, std::uint64_t mask) {
    for (int j = 0; j < levels && mask != 0; ++j) {
        const std::uint64_t carry = counter[j] & mask;
        counter[j] ^= mask;
        mask = carry;
    }
}

// For each bit of `words` words, how many of the masks added held it (the
// steps of each character over a tree's nodes): byte counters, 64 to a
// vector, where the processor has 64-byte lanes, emptied into the counts
// before they can overflow; bit-sliced counters elsewhere. `mostLaneBytes`
// below 64 takes the bit-sliced counters anywhere (for tests).
struct BitTally {
    int words = 0;
    int levels = 0;   // bit-sliced: counter bits
    int pending = 0;  // bytes: masks added since the counts were last brought up to date
    bool bytes = false;
    std::vector<std::uint8_t> byteCounts;  // 64 per word
    std::vector<std::uint32_t> counts;     // 64 per word (bytes)
    std::vector<std::uint64_t> sliced;     // levels per word

    void reset(int wordCount, int mostMasks, int mostLaneBytes = 0);
    void add(const std::uint64_t* masks);  // one mask per word
    int count(int word, int bit);          // after the last add
};

}  // namespace arbrix::search
