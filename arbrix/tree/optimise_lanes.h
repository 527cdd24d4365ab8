#pragma once
// The lanes of the fast optimisation: the widths it runs at, the operations
// on sets it needs beyond base/lanes.h, where a block's rows lie and the
// per-character masks its vectors read. Internal to optimise_rows.cpp, as
// are optimise_search.h, optimise_branches.h and optimise_block.h; every
// function of them is written once over the width and forced inline into
// the entry points there, which are compiled for the processors each width
// runs on.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "arbrix/tree/optimise_rows.h"
#include "base/lanes.h"
#include "core/data_matrix.h"

// No vector crosses a call: the note on passing them by value does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace arbrix::rows {

// One width of the sweeps: sets of type E, `bytes` to a vector. Counters
// are 16-bit at every width (Counts has as many lanes as Lanes), ambiguity
// counts a byte each in the table (Bytes).
template <class E, int bytes>
struct LaneWidth {
    using Elem = E;
    using Lanes = base::Lanes<E, bytes>;
    static constexpr int count = base::laneCount<Lanes>;
    using Counts = base::Lanes<std::uint16_t, 2 * count>;
    using Bytes = base::Lanes<std::uint8_t, count>;
    static constexpr int elemBits = 8 * sizeof(E);
    static constexpr E allBits = static_cast<E>(~E{0});
};

// The node table's 16-bit sets, sixteen characters to a vector, or
// thirty-two on processors with 64-byte vectors; the 32-bit sets of a file
// with states above 15, eight to a vector.
using NarrowLanes = LaneWidth<std::uint16_t, 32>;
using NarrowLanes64 = LaneWidth<std::uint16_t, 64>;
using WideLanes = LaneWidth<std::uint32_t, 32>;

using Ambiguity = core::AmbiguityCount;

// Every bit below the highest set one set as well.
template <class V>
BASE_INLINE V smearDown(V x) {
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    if constexpr (sizeof(base::LaneOf<V>) > 1) x |= x >> 8;
    if constexpr (sizeof(base::LaneOf<V>) > 2) x |= x >> 16;
    return x;
}

// Index of the lowest bit, the highest state for an empty set.
template <class V>
BASE_INLINE V lowestIndex(V x) {
    using Elem = base::LaneOf<V>;
    constexpr int elemBits = 8 * sizeof(Elem);
    if constexpr (elemBits == 32) {
        // The lowest bit alone, converted to a float, has the bit's index as
        // its exponent (bit 31 reads as a negative number of the same one).
        using Signed = base::Lanes<std::int32_t, sizeof(V)>;
        using Floats = base::Lanes<float, sizeof(V)>;
        const Floats f = base::convert<Floats>(base::bitsAs<Signed>(x & -x));
        const V n = ((base::bitsAs<V>(f) >> 23) & 0xFFu) - 127u;
        return base::select(base::isZero(x), V{} + (elemBits - 1), n);
    } else {
        const V n = base::popcount((x & -x) - 1);
        return base::select(base::greater(n, V{} + (elemBits - 1)), V{} + (elemBits - 1), n);
    }
}

// Ambiguity counts are a byte each in the table, widened to the lanes.
template <class W>
BASE_INLINE typename W::Lanes loadAmbiguity(const Ambiguity* p, int n) {
    using Bytes = typename W::Bytes;
    return base::convert<typename W::Lanes>(
        base::load<Bytes>(reinterpret_cast<const std::uint8_t*>(p), n, std::uint8_t{0}));
}
template <class W>
BASE_INLINE void storeAmbiguity(Ambiguity* p, typename W::Lanes v, int n) {
    base::store(reinterpret_cast<std::uint8_t*>(p), base::convert<typename W::Bytes>(v), n);
}

// A set's interval ends as masks of states: from its lowest state on, and
// from its highest on. An empty set costs nothing anywhere: its ends lie
// below and above every state. The set is an interval [a, b] here: the
// states from a on, less a to b - 1 (those whose next state is in the set
// too), are the states from b on.
template <class V>
BASE_INLINE void intervalEnds(V s, V range, V& lowerEnd, V& upperEnd) {
    const V inRange = s & range;
    const V empty = base::isZero(inRange);
    lowerEnd = (-(inRange & -inRange)) | empty;
    upperEnd = lowerEnd & ~(inRange & (inRange >> 1)) & ~empty;
}

// A full adder over three masks, bit by bit.
template <class V>
BASE_INLINE void addThree(V a, V b, V c, V& sum, V& carry) {
    const V x = a ^ b;
    sum = x ^ c;
    carry = (a & b) | (c & x);
}

// Which search a vector of characters needs, worked out once a block: files
// are mostly all nonadditive or all additive, and a vector of one kind skips
// the other kind's counting; a vector holding a character whose cells are
// not all intervals (or whose lowest state is above 0) counts every
// candidate's cost in full.
enum class Kinds { both, nonadditiveOnly, additiveOnly, general };

template <class V>
BASE_INLINE Kinds kindsOf(V nonadditive) {
    if (!base::anyLane(nonadditive)) return Kinds::additiveOnly;
    if (!base::anyLane(~nonadditive)) return Kinds::nonadditiveOnly;
    return Kinds::both;
}

// Where the rows of the table are: terminals and internal nodes may lie in
// different tables (a file of wide states keeps its terminal cells in the
// matrix's own 32-bit rows); ambiguity counts are the node table's, which
// has them for internal nodes only.
template <class Elem>
struct Table {
    Elem* terminals;
    std::size_t terminalStride;
    Elem* internal;  // the row of node ntax
    std::size_t internalStride;
    Ambiguity* ambiguity;  // the row of node ntax
    std::size_t ambiguityStride;
    int ntax;
    Elem* row(int node) const {
        return node < ntax ? terminals + static_cast<std::size_t>(node) * terminalStride
                           : internal + static_cast<std::size_t>(node - ntax) * internalStride;
    }
    Ambiguity* ambiguityRow(int node) const {
        return ambiguity + static_cast<std::size_t>(node - ntax) * ambiguityStride;
    }
};

// Per character, padded by one vector so that a tail of characters loads
// whole lanes.
template <class Elem>
struct CharacterMasks {
    std::vector<Elem> range;        // states 0 to the highest
    std::vector<Elem> top;          // the highest state's bit
    std::vector<Elem> nonadditive;  // all bits set for nonadditive characters
    std::vector<Elem> active;       // all bits set for active characters
    std::vector<Elem> usable;       // the lowest to the highest state
};

// The masks from one block's first character on, as the lane functions read
// them; kinds[v] is the kind of the block's vector v (characters from
// v * W::count on).
template <class Elem>
struct MaskView {
    const Elem* range;
    const Elem* top;
    const Elem* nonadditive;
    const Elem* active;
    const Elem* usable;
    const Kinds* kinds;
};

template <class W>
CharacterMasks<typename W::Elem> makeMasks(const core::DataMatrix& m) {
    using Elem = typename W::Elem;
    constexpr int elemBits = W::elemBits;
    const int nchar = m.nchar;
    CharacterMasks<Elem> k;
    const auto padded = static_cast<std::size_t>(nchar) + W::count;
    k.range.assign(padded, W::allBits);
    k.top.assign(padded, 1);
    k.nonadditive.assign(padded, 0);
    k.active.assign(padded, 0);
    k.usable.assign(padded, 0);
    for (int c = 0; c < nchar; ++c) {
        const int h = std::clamp(m.characters[c].highestState, 0, elemBits - 1);
        k.range[c] = static_cast<Elem>((std::uint64_t{2} << h) - 1);
        k.top[c] = static_cast<Elem>(std::uint64_t{1} << h);
        k.nonadditive[c] = m.characters[c].nonadditive ? W::allBits : 0;
        k.active[c] = m.characters[c].deactivated ? 0 : W::allBits;
        const int lo = std::max(m.characters[c].lowestState, 0);
        if (lo <= h)
            k.usable[c] =
                static_cast<Elem>(((std::uint64_t{2} << h) - 1) & ~((std::uint64_t{1} << lo) - 1));
    }
    return k;
}

// literal: the block's characters that need the full search, in order.
template <class W>
BASE_INLINE std::vector<Kinds> kindsOfBlock(const CharacterMasks<typename W::Elem>& k, int first,
                                            int width, const std::vector<int>& literal) {
    using Lanes = typename W::Lanes;
    std::vector<Kinds> kinds;
    for (int c = 0; c < width; c += W::count)
        kinds.push_back(kindsOf(
            base::load<Lanes>(k.nonadditive.data() + first + c, std::min(W::count, width - c), 0)));
    for (const int c : literal) kinds[(c - first) / W::count] = Kinds::general;
    return kinds;
}

template <class Elem>
MaskView<Elem> viewFrom(const CharacterMasks<Elem>& k, const std::vector<Kinds>& kinds, int first) {
    return {k.range.data() + first,  k.top.data() + first,    k.nonadditive.data() + first,
            k.active.data() + first, k.usable.data() + first, kinds.data()};
}

// Marks the characters where a cell, cut to the character's states, is not
// an interval: adding its lowest bit to it leaves bits standing.
template <class W>
BASE_INLINE void markGaps(const typename W::Elem* row, const typename W::Elem* range, int nchar,
                          typename W::Elem* gaps) {
    using Lanes = typename W::Lanes;
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        const Lanes s = base::load<Lanes>(row + c, n, 0) & base::load<Lanes>(range + c);
        const Lanes g = base::load<Lanes>(gaps + c, n, 0) | ((s + (s & -s)) & s);
        base::store(gaps + c, g, n);
    };
    int c = 0;
    for (; c + W::count <= nchar; c += W::count) at(c, W::count);
    if (c < nchar) at(c, nchar - c);
}

// The additive characters of one block that take the literal search: a
// polymorphic cell that is not an interval, or a lowest state above 0.
template <class W>
BASE_INLINE std::vector<int> literalCharacters(const core::DataMatrix& m,
                                               const Table<typename W::Elem>& table,
                                               const CharacterMasks<typename W::Elem>& k, int first,
                                               int width) {
    std::vector<typename W::Elem> gaps(static_cast<std::size_t>(width) + W::count, 0);
    for (int taxon = 0; taxon < m.ntax; ++taxon)
        markGaps<W>(table.row(taxon) + first, k.range.data() + first, width, gaps.data());
    std::vector<int> literal;
    for (int i = 0; i < width; ++i) {
        const int c = first + i;
        if (k.nonadditive[c]) continue;
        if (gaps[i] != 0 || m.characters[c].lowestState > 0) literal.push_back(c);
    }
    return literal;
}

// The literal candidate search of one character over its neighbours' sets:
// optimise.cpp's own for 16-bit sets, the same rule written out for 32-bit
// ones.
template <class Elem>
struct LiteralBest {
    Elem set = 0;
    int ambiguity = 0;
};

inline int literalDistance(const core::CharacterInfo& info, int s, std::uint32_t set) {
    if ((set >> s) & 1u) return 0;
    if (info.nonadditive) return 1;
    const int lo = std::max(info.lowestState, 0);
    const int hi = std::min(info.highestState, 31);
    int best = INT_MAX;
    for (int t = lo; t <= hi; ++t)
        if ((set >> t) & 1u) best = std::min(best, std::abs(s - t));
    return best == INT_MAX ? 0 : best;
}

template <class Elem>
LiteralBest<Elem> literalBest(const Elem* neighbours, int count, const core::CharacterInfo& info) {
    if constexpr (sizeof(Elem) == sizeof(core::StateSet)) {
        const BestStates b = bestStatesOfSets(neighbours, count, info);
        return {b.set, b.ambiguity};
    } else {
        LiteralBest<Elem> r;
        int best = INT_MAX;
        for (int s = std::clamp(info.highestState, 0, 31); s >= 0; --s) {
            int cost = 0;
            for (int k = 0; k < count; ++k) cost += literalDistance(info, s, neighbours[k]);
            if (cost == best) {
                r.set |= static_cast<Elem>(Elem{1} << s);
                ++r.ambiguity;
            } else if (cost < best) {
                r.set = static_cast<Elem>(Elem{1} << s);
                r.ambiguity = 0;
                best = cost;
            }
        }
        return r;
    }
}

// The rows of a sweep lie in memory one after another but each is read
// only once per sweep: asking for the cells 2 KB ahead of those in use hides
// the wait for memory (measured: a fifth faster on one thread).
template <class W>
inline constexpr int prefetchAhead = static_cast<int>(2048 / sizeof(typename W::Elem));

}  // namespace arbrix::rows
