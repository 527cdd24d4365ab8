#include "arbrix/tree/optimise_rows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "arbrix/tree/optimise_block.h"
#include "arbrix/tree/parallel.h"
#include "base/lanes.h"

// The sweeps work a node row at a time, sixteen characters to a vector
// (thirty-two on processors with 64-byte vectors, eight for the 32-bit sets
// of files with states above 15). The candidate search is done without
// trying candidates one by one:
//  - nonadditive: a candidate's cost is the number of neighbours that lack it,
//    so the best candidates are those held by the most neighbours; the counts
//    are kept bit-sliced (one word per count bit, bit s for state s), which
//    turns the count and the search for its maximum into plain bit operations;
//  - additive, where every set is an interval [a, b]: the cost is convex in the
//    candidate, and it rises from s to s + 1 exactly when at least as many of
//    the 2k interval ends lie at or below s as there are neighbours (k); the
//    best candidates are the states where that count of ends first reaches k,
//    up to where it first exceeds k. The ends are counted bit-sliced as well.
// Vectors holding an additive character with a polymorphic cell that is not
// an interval (or a lowest state above 0) count every candidate's cost in
// full, bit-sliced too; only nodes of more neighbours than 16-bit costs hold
// take the literal search, character by character. Results are the same
// sets and ambiguity counts as the literal method.
// Files with states above 15 run the same code on 32-bit sets: the passes
// (optimise_lanes.h, optimise_search.h, optimise_branches.h,
// optimise_block.h) are written once over the width of the lanes.
// The change count of every branch, as countBranchChanges counts it, is
// taken in the same pass that resolves the branch.

namespace arbrix {

using core::DataMatrix;
using core::NodeStates;

namespace {

using rows::CharacterMasks;
using rows::NarrowLanes;
using rows::NarrowLanes64;
using rows::Table;
using rows::WideLanes;

// The entry points of each width. Each is compiled for the processors its
// width runs on (64-byte lanes for AVX-512 alone; 32-byte ones for AVX2 and
// for the rest), and every pass under it is inlined into it.
BASE_CLONES_32_BYTE_LANES
void sweepNarrow(const Tree& t, const DataMatrix& m, const Table<std::uint16_t>& table,
                 CharacterFit& f, TieRule rule, const CharacterMasks<std::uint16_t>& masks,
                 int first, int width, int* changes) {
    rows::optimiseBlock<NarrowLanes>(t, m, table, f, rule, masks, first, width, changes);
}
BASE_CLONES_32_BYTE_LANES
void boundsNarrow(DataMatrix& m, const Table<std::uint16_t>& table, CharacterFit& f, int first,
                  int width) {
    rows::boundsBlock<NarrowLanes>(m, table, f, first, width);
}
#if BASE_HAS_64_BYTE_LANES
BASE_TARGET_64_BYTE_LANES
void sweepNarrow64(const Tree& t, const DataMatrix& m, const Table<std::uint16_t>& table,
                   CharacterFit& f, TieRule rule, const CharacterMasks<std::uint16_t>& masks,
                   int first, int width, int* changes) {
    rows::optimiseBlock<NarrowLanes64>(t, m, table, f, rule, masks, first, width, changes);
}
BASE_TARGET_64_BYTE_LANES
void boundsNarrow64(DataMatrix& m, const Table<std::uint16_t>& table, CharacterFit& f, int first,
                    int width) {
    rows::boundsBlock<NarrowLanes64>(m, table, f, first, width);
}
#endif
BASE_CLONES_32_BYTE_LANES
void sweepWide(const Tree& t, const DataMatrix& m, const Table<std::uint32_t>& table,
               CharacterFit& f, TieRule rule, const CharacterMasks<std::uint32_t>& masks, int first,
               int width) {
    rows::optimiseBlock<WideLanes>(t, m, table, f, rule, masks, first, width, nullptr);
}
BASE_CLONES_32_BYTE_LANES
void boundsWide(DataMatrix& m, const Table<std::uint32_t>& table, CharacterFit& f, int first,
                int width) {
    rows::boundsBlock<WideLanes>(m, table, f, first, width);
}
BASE_CLONES_32_BYTE_LANES
void narrowRowWide(const std::uint32_t* from, std::uint16_t* to, int width) {
    rows::narrowRow<WideLanes>(from, to, width);
}

// The passes of the 16-bit tables at one width of lanes.
struct NarrowPasses {
    CharacterMasks<std::uint16_t> (*makeMasks)(const DataMatrix&);
    void (*sweep)(const Tree&, const DataMatrix&, const Table<std::uint16_t>&, CharacterFit&,
                  TieRule, const CharacterMasks<std::uint16_t>&, int, int, int*);
    void (*bounds)(DataMatrix&, const Table<std::uint16_t>&, CharacterFit&, int, int);
};

// The widest lanes the processor has, unless the options cap them.
NarrowPasses narrowPasses(const OptimiseOptions& options) {
#if BASE_HAS_64_BYTE_LANES
    if (base::widestLaneBytes(options.vectorBytes) == 64)
        return {rows::makeMasks<NarrowLanes64>, sweepNarrow64, boundsNarrow64};
#else
    (void)options;
#endif
    return {rows::makeMasks<NarrowLanes>, sweepNarrow, boundsNarrow};
}

Table<std::uint16_t> narrowTable(DataMatrix& m) {
    NodeStates& ns = m.nodeStates;
    const auto columns = static_cast<std::size_t>(ns.columns);
    return {ns.sets.data(),
            columns,
            ns.sets.data() + static_cast<std::size_t>(m.ntax) * columns,
            columns,
            ns.ambiguity.data(),
            columns,
            m.ntax};
}

// The terminal rows are the matrix's own 32-bit cells; the internal rows
// live beside the 16-bit table, sized on first use.
Table<std::uint32_t> wideTable(DataMatrix& m) {
    NodeStates& ns = m.nodeStates;
    const auto columns = static_cast<std::size_t>(ns.columns);
    const std::size_t internalRows = static_cast<std::size_t>(ns.rows - m.ntax);
    if (ns.wideInternal.size() != internalRows * columns)
        ns.wideInternal.assign(internalRows * columns, core::wideMissingSet);
    return {m.wideSets.data(),
            static_cast<std::size_t>(m.nchar),
            ns.wideInternal.data(),
            columns,
            ns.ambiguity.data(),
            columns,
            m.ntax};
}

// The internal rows of characters [first, last) copied into the 16-bit
// table that the screen, the reports and the writers read.
void narrowInternalRows(const Tree& t, DataMatrix& m, int first, int last) {
    NodeStates& ns = m.nodeStates;
    const auto columns = static_cast<std::size_t>(ns.columns);
    for (int node = t.ntax; node <= t.root + 1 && node < ns.rows; ++node) {
        const std::uint32_t* from =
            ns.wideInternal.data() + static_cast<std::size_t>(node - t.ntax) * columns;
        narrowRowWide(from + first, ns.row(node) + first, last - first);
    }
}

// Whole rows sweep fastest (measured: blocks of 128 to 2,048 characters
// that stay in cache cost a fifth more on one thread than rows read from
// end to end); threads each take one contiguous share of the characters.
int blockWidth(int nchar, std::size_t cells, const OptimiseOptions& options) {
    int width = options.blockWidth;
    if (width <= 0) {
        const int threads = threadsFor(options.workers, cells);
        width = (nchar + threads - 1) / threads;
    }
    // Whole vectors of either width.
    return std::max(32, (width + 31) / 32 * 32);
}

}  // namespace

void optimiseRows(const Tree& t, DataMatrix& m, CharacterFit& f, TieRule rule,
                  std::vector<int>* changeCounts, const OptimiseOptions& options) {
    // Characters are independent: each block writes only its own columns and
    // counters, so any split over threads gives the same sets and figures.
    // A block is a multiple of the vector width, so lanes never straddle two.
    if (changeCounts != nullptr) changeCounts->clear();
    const std::size_t cells =
        static_cast<std::size_t>(m.nchar) * (static_cast<std::size_t>(t.root) + 2);
    const int width = blockWidth(m.nchar, cells, options);
    if (m.wideStates) {
        // The screen counts changes in the 16-bit copy: the layout counts them.
        // Rows twice as wide, in three tables, do better in shares of at most
        // 1,024 characters.
        const int wideWidth = options.blockWidth > 0 ? width : std::min(width, 1024);
        const Table<std::uint32_t> table = wideTable(m);
        const CharacterMasks<std::uint32_t> masks = rows::makeMasks<WideLanes>(m);
        parallelBlocks(options.workers, m.nchar, wideWidth, cells, [&](int first, int last) {
            sweepWide(t, m, table, f, rule, masks, first, last - first);
            narrowInternalRows(t, m, first, last);
        });
        return;
    }
    // Each block counts the changes of its own characters on every branch;
    // the counts are summed per node afterwards.
    const auto nodes = static_cast<std::size_t>(t.root) + 1;
    std::vector<int> partial;
    if (changeCounts != nullptr)
        partial.assign(nodes * static_cast<std::size_t>((m.nchar + width - 1) / width), 0);
    const NarrowPasses passes = narrowPasses(options);
    const Table<std::uint16_t> table = narrowTable(m);
    const CharacterMasks<std::uint16_t> masks = passes.makeMasks(m);
    parallelBlocks(options.workers, m.nchar, width, cells, [&](int first, int last) {
        int* changes = partial.empty() ? nullptr : partial.data() + (first / width) * nodes;
        passes.sweep(t, m, table, f, rule, masks, first, last - first, changes);
    });
    if (changeCounts == nullptr) return;
    changeCounts->assign(nodes, 0);
    for (std::size_t b = 0; b < partial.size(); b += nodes)
        for (std::size_t node = 0; node < nodes; ++node) (*changeCounts)[node] += partial[b + node];
}

void optimiseWideCharacter(const Tree& t, DataMatrix& m, CharacterFit& f, TieRule rule, int c) {
    // The whole method on a block of one character; its origin counts stay
    // as they were, as for any one-character optimisation.
    std::array<std::uint16_t, core::maxStates> origins;
    for (int s = 0; s < core::maxStates; ++s) origins[s] = f.origins[s][c];
    const Table<std::uint32_t> table = wideTable(m);
    const CharacterMasks<std::uint32_t> masks = rows::makeMasks<WideLanes>(m);
    sweepWide(t, m, table, f, rule, masks, c, 1);
    narrowInternalRows(t, m, c, c + 1);
    for (int s = 0; s < core::maxStates; ++s) f.origins[s][c] = origins[s];
}

void computeAllBoundsRows(DataMatrix& m, CharacterFit& f, const OptimiseOptions& options) {
    // Blocks of characters whose tallies stay in the first-level cache;
    // characters are independent, so the blocks may go to threads.
    const std::size_t cells = static_cast<std::size_t>(m.nchar) * static_cast<std::size_t>(m.ntax);
    if (m.wideStates) {
        const Table<std::uint32_t> table = wideTable(m);
        parallelBlocks(options.workers, m.nchar, 512, cells,
                       [&](int first, int last) { boundsWide(m, table, f, first, last - first); });
        return;
    }
    const NarrowPasses passes = narrowPasses(options);
    const Table<std::uint16_t> table = narrowTable(m);
    parallelBlocks(options.workers, m.nchar, 512, cells,
                   [&](int first, int last) { passes.bounds(m, table, f, first, last - first); });
}

}  // namespace arbrix
