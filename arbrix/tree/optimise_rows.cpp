#include "arbrix/tree/optimise_rows.h"

#include "arbrix/tree/parallel.h"
#include "base/lanes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The sweeps work a node row at a time, sixteen characters to a vector
// (thirty-two on processors with 64-byte vectors, eight for the 32-bit sets
// of files with states above 15). The
// candidate search is done without trying candidates one by one:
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
// take the literal search, character by character. Results are the same sets and ambiguity counts as the literal method.
// Files with states above 15 run the same code on 32-bit sets
// (optimise_lanes.inc is compiled for both widths).
// The change count of every branch, as the layout counts it, is taken in the
// same pass that resolves the branch.

// Clones only where the compiler optimises: GCC loses the captures of the
// inlined lambdas in the clones of an unoptimised build.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#define ARBRIX_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ARBRIX_ROW_CLONES
#endif
#define ARBRIX_INLINE inline __attribute__((always_inline))

// The vector helpers are inlined into the one function of each width; no
// vector crosses a call, so the ABI note about wide vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace arbrix {

using core::CharacterInfo;
using core::DataMatrix;
using core::NodeStates;
using core::StateSet;

namespace {

#define ARBRIX_VECTOR_BYTES 32

namespace narrow {
using Elem = std::uint16_t;
constexpr int elemBits = 16;
#define ARBRIX_WIDE_LANES 0
#include "arbrix/tree/optimise_lanes.inc"
#undef ARBRIX_WIDE_LANES
}  // namespace narrow

namespace wide {
using Elem = std::uint32_t;
constexpr int elemBits = 32;
#define ARBRIX_WIDE_LANES 1
#include "arbrix/tree/optimise_lanes.inc"
#undef ARBRIX_WIDE_LANES
}  // namespace wide

// Processors with 64-byte vectors sweep the 16-bit tables thirty-two
// characters at a time: the same code, compiled once more for them and
// chosen when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ARBRIX_HAS_512 1
#undef ARBRIX_VECTOR_BYTES
#define ARBRIX_VECTOR_BYTES 64
#undef ARBRIX_ROW_CLONES
#define ARBRIX_ROW_CLONES
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq")
namespace narrow512 {
using Elem = std::uint16_t;
constexpr int elemBits = 16;
#define ARBRIX_WIDE_LANES 0
#include "arbrix/tree/optimise_lanes.inc"
#undef ARBRIX_WIDE_LANES
}  // namespace narrow512
#pragma GCC pop_options
#else
#define ARBRIX_HAS_512 0
#endif

template <class T>
T narrowTable(DataMatrix& m) {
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

#if ARBRIX_HAS_512
bool use512(const OptimiseOptions& options) {
    return base::widestLaneBytes(options.vectorBytes) == 64;
}
#endif

// The terminal rows are the matrix's own 32-bit cells; the internal rows
// live beside the 16-bit table, sized on first use.
wide::Table wideTable(DataMatrix& m) {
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
        wide::narrowRow(from + first, ns.row(node) + first, last - first);
    }
}


// The narrow sweeps and bounds in vectors of one width, given the functions
// of the lanes code compiled for it.
template <class Table, class Masks>
void narrowSweeps(const Tree& t, DataMatrix& m, CharacterFit& f, TieRule rule, int width,
                  WorkerPool* workers, std::size_t cells, std::vector<int>& partial,
                  std::size_t nodes,
                  Masks (*makeMasks)(const DataMatrix&),
                  void (*sweep)(const Tree&, DataMatrix&, const Table&, CharacterFit&, TieRule,
                                const Masks&, int, int, int*)) {
    const Table table = narrowTable<Table>(m);
    const Masks masks = makeMasks(m);
    parallelBlocks(workers, m.nchar, width, cells, [&](int first, int last) {
        int* changes = partial.empty() ? nullptr : partial.data() + (first / width) * nodes;
        sweep(t, m, table, f, rule, masks, first, last - first, changes);
    });
}

template <class Table>
void narrowBounds(DataMatrix& m, CharacterFit& f, WorkerPool* workers, std::size_t cells,
                  void (*bounds)(DataMatrix&, const Table&, CharacterFit&, int, int)) {
    const Table table = narrowTable<Table>(m);
    parallelBlocks(workers, m.nchar, 512, cells,
                   [&](int first, int last) { bounds(m, table, f, first, last - first); });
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
    const std::size_t cells = static_cast<std::size_t>(m.nchar) * (static_cast<std::size_t>(t.root) + 2);
    const int width = blockWidth(m.nchar, cells, options);
    if (m.wideStates) {
        // The screen counts changes in the 16-bit copy: the layout counts them.
        // Rows twice as wide, in three tables, do better in shares of at most
        // 1,024 characters.
        const int wideWidth = options.blockWidth > 0 ? width : std::min(width, 1024);
        const wide::Table table = wideTable(m);
        const wide::CharacterMasks masks = wide::makeMasks(m);
        parallelBlocks(options.workers, m.nchar, wideWidth, cells, [&](int first, int last) {
            wide::optimiseBlock(t, m, table, f, rule, masks, first, last - first);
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
#if ARBRIX_HAS_512
    if (use512(options)) {
        narrowSweeps(t, m, f, rule, width, options.workers, cells, partial, nodes,
                     narrow512::makeMasks, narrow512::optimiseBlock);
    } else {
        narrowSweeps(t, m, f, rule, width, options.workers, cells, partial, nodes,
                     narrow::makeMasks, narrow::optimiseBlock);
    }
#else
    narrowSweeps(t, m, f, rule, width, options.workers, cells, partial, nodes, narrow::makeMasks,
                 narrow::optimiseBlock);
#endif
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
    const wide::Table table = wideTable(m);
    const wide::CharacterMasks masks = wide::makeMasks(m);
    wide::optimiseBlock(t, m, table, f, rule, masks, c, 1);
    narrowInternalRows(t, m, c, c + 1);
    for (int s = 0; s < core::maxStates; ++s) f.origins[s][c] = origins[s];
}

void computeAllBoundsRows(DataMatrix& m, CharacterFit& f, const OptimiseOptions& options) {
    // Blocks of characters whose tallies stay in the first-level cache;
    // characters are independent, so the blocks may go to threads.
    const std::size_t cells = static_cast<std::size_t>(m.nchar) * static_cast<std::size_t>(m.ntax);
    if (m.wideStates) {
        const wide::Table table = wideTable(m);
        parallelBlocks(options.workers, m.nchar, 512, cells, [&](int first, int last) {
            wide::boundsBlock(m, table, f, first, last - first);
        });
        return;
    }
#if ARBRIX_HAS_512
    if (use512(options)) {
        narrowBounds(m, f, options.workers, cells, narrow512::boundsBlock);
        return;
    }
#endif
    narrowBounds(m, f, options.workers, cells, narrow::boundsBlock);
}

}  // namespace arbrix
