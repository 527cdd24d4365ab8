// The fingerprint of a matrix and the summary of its columns, in one pass
// over the cells at the speed memory delivers them: a row at a time, a
// vector of cells at a time, the hash in 32 independent lanes so that no
// multiply waits for the one before it.

#include <algorithm>
#include <bit>
#include <cstring>

#include "arbrix/search/packed_matrix.h"
#include "base/lanes.h"

// Vectors pass only between forced-inline helpers (base/lanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace arbrix::search {

namespace {

using Words = base::Lanes<std::uint64_t, 64>;
constexpr int hashVectors = 4;

struct CellHash {
    Words lane[hashVectors];
};

// Rows go eight at a time, a block of 64 bytes of each of them before the
// next block, so that a column's gathered states are read and written once
// for eight rows. Each row's block is mixed into lane vector (block % 4).
constexpr int rowsAtOnce = 8;

template <class Cell>
const Cell* rowOf(const core::DataMatrix& m, int t) {
    if constexpr (sizeof(Cell) == 4)
        return m.wideSets.data() + static_cast<std::size_t>(t) * m.nchar;
    else
        return m.nodeStates.row(t);
}

// One block of columns (`here` of them) of up to eight rows: mixed into
// the lane vector, and, with `seen`, the states of its coded cells gathered.
// (Helpers forced inline, not lambdas: a lambda is not compiled for the
// width of the function it stands in.)
template <class V>
BASE_INLINE void sweepBlock(const base::LaneOf<V>* const* rows, int count, int c, int here,
                            base::LaneOf<V> missing, Words& lane, base::LaneOf<V>* seen,
                            base::LaneOf<V>* gaps) {
    const Words factor = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                          0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull,
                          0x94D049BB133111EBull, 0xBF58476D1CE4E5B9ull};
    constexpr int n = base::laneCount<V>;
    V states{}, broken{};
    for (int r = 0; r < count; ++r) {
        const V s =
            here == n ? base::load<V>(rows[r] + c) : base::load<V>(rows[r] + c, here, missing);
        lane = (lane ^ base::bitsAs<Words>(s)) * factor;
        lane = (lane << 29) | (lane >> 35);
        const V coded = ~base::equal(s, base::splat<V>(missing)) & ~base::isZero(s);
        // s plus its lowest bit is a power of two exactly for a run of bits.
        const V x = s + (s & (0 - s));
        states |= s & coded;
        broken |= (x & (x - 1)) & coded;
    }
    if (seen == nullptr) return;
    if (here == n) {
        base::store(seen + c, base::load<V>(seen + c) | states);
        base::store(gaps + c, base::load<V>(gaps + c) | broken);
    } else {
        base::store(seen + c, base::load<V>(seen + c, here, 0) | states, here);
        base::store(gaps + c, base::load<V>(gaps + c, here, 0) | broken, here);
    }
}

template <class Cell>
BASE_INLINE void sweepMatrix(const core::DataMatrix& m, CellHash& h, Cell* states, Cell* broken) {
    using V = base::Lanes<Cell, 64>;
    constexpr int n = base::laneCount<V>;
    const Cell missing = sizeof(Cell) == 4 ? static_cast<Cell>(core::wideMissingSet)
                                           : static_cast<Cell>(core::missingSet);
    const Cell* rows[rowsAtOnce];
    for (int t = 0; t < m.ntax; t += rowsAtOnce) {
        const int count = std::min(rowsAtOnce, m.ntax - t);
        for (int r = 0; r < count; ++r) rows[r] = rowOf<Cell>(m, t + r);
        int block = 0;
        for (int c = 0; c < m.nchar; c += n, ++block)
            sweepBlock<V>(rows, count, c, std::min(n, m.nchar - c), missing,
                          h.lane[block % hashVectors], states, broken);
    }
}

// The same pass compiled for the processor's widest lanes and for any.
template <class Cell>
BASE_TARGET_64_BYTE_LANES void sweepWide(const core::DataMatrix& m, CellHash& h, Cell* states,
                                         Cell* broken) {
    sweepMatrix<Cell>(m, h, states, broken);
}
template <class Cell>
void sweepAny(const core::DataMatrix& m, CellHash& h, Cell* states, Cell* broken) {
    sweepMatrix<Cell>(m, h, states, broken);
}

template <class Cell>
void sweep(const core::DataMatrix& m, CellHash& h, ColumnSummary* summary) {
    std::vector<Cell> states, broken;
    if (summary != nullptr) {
        states.assign(static_cast<std::size_t>(m.nchar), 0);
        broken.assign(static_cast<std::size_t>(m.nchar), 0);
    }
    Cell* s = summary != nullptr ? states.data() : nullptr;
    Cell* b = summary != nullptr ? broken.data() : nullptr;
#if BASE_HAS_64_BYTE_LANES
    if (base::has64ByteLanes())
        sweepWide<Cell>(m, h, s, b);
    else
#endif
        sweepAny<Cell>(m, h, s, b);
    if (summary == nullptr) return;
    summary->states.assign(states.begin(), states.end());
    summary->intervals.resize(static_cast<std::size_t>(m.nchar));
    for (int c = 0; c < m.nchar; ++c) summary->intervals[c] = broken[c] == 0;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t x) {
    h = std::rotl((h ^ x) * 0x9E3779B97F4A7C15ull, 31);
    return h ^ (h >> 29);
}

}  // namespace

std::uint64_t matrixFingerprint(const core::DataMatrix& m, ColumnSummary* summary) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    h = mix(h, static_cast<std::uint64_t>(m.ntax));
    h = mix(h, static_cast<std::uint64_t>(m.nchar));
    h = mix(h, static_cast<std::uint64_t>(m.wideStates));
    for (int c = 0; c < m.nchar; c += 64) {
        std::uint64_t bits = 0;
        for (int i = c; i < m.nchar && i < c + 64; ++i)
            bits |= static_cast<std::uint64_t>(m.characters[i].nonadditive != 0) << (i - c);
        h = mix(h, bits);
    }
    CellHash cells;
    for (int j = 0; j < hashVectors; ++j)
        for (int i = 0; i < base::laneCount<Words>; ++i)
            cells.lane[j][i] = 0x13198A2E03707344ull +
                               static_cast<std::uint64_t>(8 * j + i) * 0xA4093822299F31D0ull;
    if (m.wideStates)
        sweep<std::uint32_t>(m, cells, summary);
    else
        sweep<std::uint16_t>(m, cells, summary);
    for (int j = 0; j < hashVectors; ++j)
        for (int i = 0; i < base::laneCount<Words>; ++i) h = mix(h, cells.lane[j][i]);
    return h ^ (h >> 33);
}

void summariseColumns(const core::DataMatrix& m, ColumnSummary& summary) {
    (void)matrixFingerprint(m, &summary);
}

}  // namespace arbrix::search
