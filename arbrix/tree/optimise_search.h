#pragma once
// The candidate search of the sweeps, a node row at a time: the states of
// least summed distance to a node's neighbours, for a vector of characters
// at once (see optimise_rows.cpp for the method).

#include "arbrix/tree/optimise_lanes.h"

namespace arbrix::rows {

// Best candidates of one vector of characters. LN and LA are the bits of the
// two bit-sliced counters: enough for count and for 2 * count. A fixed count
// of 2 or 3 (the neighbours of nearly every node of a dichotomous tree)
// counts with adders instead of one neighbour at a time.
template <int LN, int LA, Kinds kinds, int fixed, class Load, class V>
BASE_INLINE V searchLanes(Load load, int count, V range, V top, V nonadditive) {
    constexpr bool counted = kinds != Kinds::additiveOnly;
    constexpr bool ranged = kinds != Kinds::nonadditiveOnly;
    if constexpr (fixed != 0) count = fixed;
    // Fully unrolled, so that the counters live in registers.
    V held[LN];
    V ends[LA];
#pragma GCC unroll 17
    for (int b = 0; b < LN; ++b) held[b] = V{};
#pragma GCC unroll 17
    for (int b = 0; b < LA; ++b) ends[b] = V{};
    if constexpr (fixed == 3) {
        static_assert(LN == 2 && LA == 3);
        const V s0 = load(0), s1 = load(1), s2 = load(2);
        if constexpr (counted) addThree(s0, s1, s2, held[0], held[1]);
        if constexpr (ranged) {
            V lo0, hi0, lo1, hi1, lo2, hi2;
            intervalEnds(s0, range, lo0, hi0);
            intervalEnds(s1, range, lo1, hi1);
            intervalEnds(s2, range, lo2, hi2);
            V sumLow, carryLow, sumHigh, carryHigh;
            addThree(lo0, lo1, lo2, sumLow, carryLow);
            addThree(hi0, hi1, hi2, sumHigh, carryHigh);
            ends[0] = sumLow ^ sumHigh;
            addThree(carryLow, carryHigh, sumLow & sumHigh, ends[1], ends[2]);
        }
    } else if constexpr (fixed == 2) {
        static_assert(LN == 2 && LA == 3);
        const V s0 = load(0), s1 = load(1);
        if constexpr (counted) {
            held[0] = s0 ^ s1;
            held[1] = s0 & s1;
        }
        if constexpr (ranged) {
            V lo0, hi0, lo1, hi1;
            intervalEnds(s0, range, lo0, hi0);
            intervalEnds(s1, range, lo1, hi1);
            V sum, carry;
            addThree(lo0, lo1, hi0, sum, carry);
            ends[0] = sum ^ hi1;
            const V k = sum & hi1;
            ends[1] = carry ^ k;
            ends[2] = carry & k;
        }
    } else {
        for (int r = 0; r < count; ++r) {
            const V s = load(r);
            if constexpr (counted) {
                V carry = s;
#pragma GCC unroll 17
                for (int b = 0; b < LN; ++b) {
                    const V x = held[b];
                    held[b] = x ^ carry;
                    carry = x & carry;
                }
            }
            if constexpr (!ranged) continue;
            V lowerEnd, upperEnd;
            intervalEnds(s, range, lowerEnd, upperEnd);
#pragma GCC unroll 17
            for (int b = 0; b < LA; ++b) {
                const V x = ends[b];
                ends[b] = x ^ lowerEnd;
                lowerEnd = x & lowerEnd;
            }
#pragma GCC unroll 17
            for (int b = 0; b < LA; ++b) {
                const V x = ends[b];
                ends[b] = x ^ upperEnd;
                upperEnd = x & upperEnd;
            }
        }
    }
    // Nonadditive: narrow to the states of the largest count, bit by bit.
    V most = range;
#pragma GCC unroll 17
    for (int b = LN - 1; b >= 0; --b) {
        const V t = most & held[b];
        most = base::select(base::isZero(t), most, t);
    }
    // Additive: compare the count of ends with count, bit by bit from the top.
    V greater = V{};
    V equal = ~V{};
#pragma GCC unroll 17
    for (int b = LA - 1; b >= 0; --b) {
        if ((count >> b) & 1) {
            equal &= ends[b];
        } else {
            greater |= equal & ends[b];
            equal &= ~ends[b];
        }
    }
    const V median = (greater | equal | top) & ~(greater << 1) & range;
    if constexpr (kinds == Kinds::nonadditiveOnly) {
        return most;
    } else if constexpr (kinds == Kinds::additiveOnly) {
        return median;
    } else {
        return base::select(nonadditive, most, median);
    }
}

// The full search, for cells of any shape: the cost of candidate s from a
// neighbour's set X is 0 when s is in X (or X holds none of the character's
// states) and otherwise the distance to the nearest of its states from the
// lowest to the highest (1 for nonadditive characters). That cost is the
// number of i >= 1 for which s lies outside X and outside the states within
// i - 1 of them, so each neighbour adds those masks, widened a state each
// side at a time, to bit-sliced counters of every candidate's cost; the best
// candidates are those of the least count. P bits hold count * (elemBits - 1).
template <class W, int P, class Load>
BASE_INLINE typename W::Lanes searchGeneral(Load load, int count,
                                            const MaskView<typename W::Elem>& k, int c) {
    using Lanes = typename W::Lanes;
    const Lanes range = base::load<Lanes>(k.range + c);
    const Lanes usable = base::load<Lanes>(k.usable + c);
    const Lanes nonadditive = base::load<Lanes>(k.nonadditive + c);
    Lanes cost[P];
#pragma GCC unroll 16
    for (int b = 0; b < P; ++b) cost[b] = Lanes{};
    for (int r = 0; r < count; ++r) {
        const Lanes set = load(r);
        Lanes near = set & usable;
        const Lanes costless = base::isZero(near) & ~nonadditive;
        Lanes far = range & ~set & ~costless;
        while (base::anyLane(far)) {
            Lanes carry = far;
#pragma GCC unroll 16
            for (int b = 0; b < P; ++b) {
                const Lanes x = cost[b];
                cost[b] = x ^ carry;
                carry = x & carry;
            }
            near |= (near << 1) | (near >> 1);
            far &= ~near & ~nonadditive;
        }
    }
    Lanes least = range;
#pragma GCC unroll 16
    for (int b = P - 1; b >= 0; --b) {
        const Lanes t = least & ~cost[b];
        least = base::select(base::isZero(t), least, t);
    }
    return least;
}

// Neighbours beyond this many take the literal search, character by
// character: 16 bits of cost hold 65,535.
template <class W>
inline constexpr int generalMostNeighbours = 0xFFFF / (W::elemBits - 1);

template <class W, class Load>
BASE_INLINE typename W::Lanes searchGeneralVector(Load load, int count,
                                                  const MaskView<typename W::Elem>& k, int c) {
    const int most = count * (W::elemBits - 1);
    if (most < (1 << 6)) return searchGeneral<W, 6>(load, count, k, c);
    if (most < (1 << 8)) return searchGeneral<W, 8>(load, count, k, c);
    if (most < (1 << 11)) return searchGeneral<W, 11>(load, count, k, c);
    return searchGeneral<W, 16>(load, count, k, c);
}

template <class W, int LN, int LA, int fixed, class Load>
BASE_INLINE typename W::Lanes searchVector(Load load, int count,
                                           const MaskView<typename W::Elem>& k, int c) {
    using Lanes = typename W::Lanes;
    const Lanes range = base::load<Lanes>(k.range + c);
    const Lanes top = base::load<Lanes>(k.top + c);
    const Lanes nonadditive = base::load<Lanes>(k.nonadditive + c);
    switch (k.kinds[c / W::count]) {
        case Kinds::nonadditiveOnly:
            return searchLanes<LN, LA, Kinds::nonadditiveOnly, fixed>(load, count, range, top,
                                                                      nonadditive);
        case Kinds::additiveOnly:
            return searchLanes<LN, LA, Kinds::additiveOnly, fixed>(load, count, range, top,
                                                                   nonadditive);
        case Kinds::general:
            // Beyond the neighbours the counters hold, the literal search
            // sets the characters that need it afterwards.
            if (count <= generalMostNeighbours<W>) return searchGeneralVector<W>(load, count, k, c);
            return searchLanes<LN, LA, Kinds::both, fixed>(load, count, range, top, nonadditive);
        default:
            return searchLanes<LN, LA, Kinds::both, fixed>(load, count, range, top, nonadditive);
    }
}

// The sets of one node row from its neighbours' rows; the ambiguity counts
// (tied states less one) only where they are wanted.
template <class W, int LN, int LA, int fixed = 0>
BASE_INLINE void searchRow(const typename W::Elem* const* rows, int count,
                           const MaskView<typename W::Elem>& k, int nchar, typename W::Elem* outSet,
                           Ambiguity* outAmbiguity) {
    using Lanes = typename W::Lanes;
    int c = 0;
    for (; c + W::count <= nchar; c += W::count) {
        for (int r = 0; r < count; ++r) __builtin_prefetch(rows[r] + c + prefetchAhead<W>);
        const Lanes result = searchVector<W, LN, LA, fixed>(
            [&](int r) __attribute__((always_inline)) { return base::load<Lanes>(rows[r] + c); },
            count, k, c);
        base::store(outSet + c, result);
        if (outAmbiguity != nullptr)
            storeAmbiguity<W>(outAmbiguity + c, base::popcount(result) - 1, W::count);
    }
    if (c < nchar) {
        const int n = nchar - c;
        const Lanes result = searchVector<W, LN, LA, fixed>(
            [&](int r) __attribute__((always_inline)) {
                return base::load<Lanes>(rows[r] + c, n, W::allBits);
            },
            count, k, c);
        base::store(outSet + c, result, n);
        if (outAmbiguity != nullptr)
            storeAmbiguity<W>(outAmbiguity + c, base::popcount(result) - 1, n);
    }
}

template <class W>
BASE_INLINE void searchNodeRow(const typename W::Elem* const* rows, int count,
                               const MaskView<typename W::Elem>& k, int nchar,
                               typename W::Elem* outSet, Ambiguity* outAmbiguity) {
    // Dichotomous nodes (three neighbours, two in the upward sweep) are
    // nearly all of them.
    if (count == 3) {
        searchRow<W, 2, 3, 3>(rows, count, k, nchar, outSet, outAmbiguity);
    } else if (count == 2) {
        searchRow<W, 2, 3, 2>(rows, count, k, nchar, outSet, outAmbiguity);
    } else if (count <= 3) {
        searchRow<W, 2, 3>(rows, count, k, nchar, outSet, outAmbiguity);
    } else if (count <= 7) {
        searchRow<W, 3, 4>(rows, count, k, nchar, outSet, outAmbiguity);
    } else if (count <= 63) {
        searchRow<W, 6, 7>(rows, count, k, nchar, outSet, outAmbiguity);
    } else {
        searchRow<W, 16, 17>(rows, count, k, nchar, outSet, outAmbiguity);
    }
}

}  // namespace arbrix::rows
