#pragma once
// How a pack is laid out before any cell is read, and the two ways of
// filling it: the literal one, a cell and a bit at a time (the reference),
// and the blocked one, which takes a row's cells 64 at a time from
// windows of neighbouring columns, moves them into the order of the word's
// characters with one permutation, and makes each plane with one test per
// vector (processors with 64-byte lanes). The blocked fill also tallies,
// in the same pass, what the bounds m and g are worked out from.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "arbrix/search/packed_matrix.h"
#include "core/data_matrix.h"

namespace arbrix::search {

enum class UnitKind : std::uint8_t { nonadditive, threshold };

// One bit of a word: a nonadditive character, or one threshold ("state >=
// threshold") of an additive one.
struct PackUnit {
    int character = 0;
    UnitKind kind = UnitKind::nonadditive;
    int threshold = 0;
    int planes = 2;  // the unit's own states (its word may have more planes)
    int weight = 1;
};

struct PackWord {
    int firstUnit = 0, units = 0;  // its bits, in plan.units
    int planes = 2;                // its run's planes (the most of its units')
    std::size_t at = 0;            // its first plane in a row
    std::size_t stride = 0;        // from one plane to the next
    std::uint64_t empty = 0;       // bits that hold no unit (set in every plane)
};

struct PackPlan {
    std::vector<PackUnit> units;
    std::vector<PackWord> words;
};

// The planes a coded cell (not missing, not empty) sets for a unit, as a
// mask of plane bits; a missing or empty cell sets every plane of its word.
unsigned unitPlaneBits(const PackUnit& u, unsigned cell);

// What the terminals hold, per bit of every word (numbered as in the pack), for the bounds: how
// many cells hold each plane's state without being missing (nor holding every plane), how many are
// coded so, the states some cell holds alone, and the bits where a cell holds several states but
// not all.
struct SlotTallies {
    std::vector<std::size_t> countAt;  // per word: its first entry in counts
    std::vector<std::uint32_t>
        counts;  // per word (planes + 1) x 64: plane k's counts, then the coded
    std::vector<std::size_t> forcedAt;  // per word: its first entry in forced
    std::vector<std::uint64_t>
        forced;  // per word and plane: the bits where a cell holds that state alone
    std::vector<std::uint64_t> several;  // per word

    void reset(const PackedMatrix& p);
    std::uint32_t* countsOf(int word) { return counts.data() + countAt[word]; }
    const std::uint32_t* countsOf(int word) const { return counts.data() + countAt[word]; }
};

// p.tips sized and filled, a cell and a bit at a time.
void fillTipsLiteral(const core::DataMatrix& m, const PackPlan& plan, PackedMatrix& p);
// The same by blocks of cells, tallying into `tallies` when given. False
// (nothing done) where the processor or the build has no 64-byte lanes.
// `mostLaneBytes` below 64 refuses too, so that tests can run the literal
// fill on any processor.
bool fillTipsBlocked(const core::DataMatrix& m, const PackPlan& plan, PackedMatrix& p,
                     SlotTallies* tallies, int mostLaneBytes = 0);
// The tallies from filled tips (the reference for the blocked tallies).
void tallyTips(const PackedMatrix& p, SlotTallies& tallies);

// m and g of every packed character from the tallies; characters whose
// polymorphic cells the planes cannot settle, and those kept as cost
// vectors, are worked out from the matrix.
void boundsFromTallies(const PackedMatrix& p, const core::DataMatrix& m, const SlotTallies& tallies,
                       CharacterBounds& bounds);

}  // namespace arbrix::search
