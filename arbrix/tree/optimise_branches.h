#pragma once
// The branches of the sweeps, a node row at a time: a node's ties resolved
// against its final parent, then the steps and origins of its branch and the
// characters that change on it, for a vector of characters at once.

#include <bit>

#include "arbrix/tree/optimise_lanes.h"

namespace arbrix::rows {

// Where the branches' counts go while a block is swept. Steps gather in
// 16-bit counters that the block adds to the 32-bit ones before they could
// overflow. Origins are counted bit-sliced: plane b holds bit b of every
// state's count, one bit per state as in the sets, so counting a branch's
// origin is adding its lowest state's bit. Branches add to four small planes
// (counts to 15), which the block adds into the full planes every fifteen
// branches: no branch of the code depends on how far a carry runs.
constexpr int smallPlanes = 4;
constexpr int branchesPerSmallFlush = (1 << smallPlanes) - 1;
template <class Elem>
struct Counters {
    std::uint16_t* steps;
    Elem* small[smallPlanes];
};

// Steps and origins of the branches from one parent row to one node row,
// whose sets are final. The lowest states of two sets that share nothing
// lie as far apart as the bits between their lowest bits.
template <class W, Kinds kinds>
BASE_INLINE void countLanes(typename W::Lanes s, typename W::Lanes up,
                            typename W::Lanes nonadditive, typename W::Lanes isOrigin, int c,
                            const Counters<typename W::Elem>& out, int n) {
    using Lanes = typename W::Lanes;
    using Counts = typename W::Counts;
    const Lanes apart = base::isZero(s & up);
    const Lanes low = s & -s;
    Lanes e;
    if constexpr (kinds == Kinds::nonadditiveOnly) {
        e = apart & 1;
    } else {
        const Lanes lowUp = up & -up;
        const Lanes distance =
            base::popcount(base::select(base::greater(low, lowUp), low - lowUp, lowUp - low));
        if constexpr (kinds == Kinds::additiveOnly) {
            e = apart & distance;
        } else {
            e = apart & base::select(nonadditive, Lanes{} + 1, distance);
        }
    }
    Counts total = base::load<Counts>(out.steps + c, n, 0);
    total += base::convert<Counts>(e);
    base::store(out.steps + c, total, n);
    Lanes carry = low & (apart | isOrigin);
#pragma GCC unroll 4
    for (int b = 0; b < smallPlanes; ++b) {
        const Lanes plane = base::load<Lanes>(out.small[b] + c, n, 0);
        base::store(out.small[b] + c, plane ^ carry, n);
        carry &= plane;
    }
}

// Adds the small planes into the full ones and clears them, over a block's
// width.
template <class W>
BASE_INLINE void flushSmallPlanes(typename W::Elem* const* small, typename W::Elem* const* planes,
                                  int planeCount, int width) {
    using Lanes = typename W::Lanes;
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        Lanes carry = Lanes{};
        for (int b = 0; b < planeCount; ++b) {
            const Lanes plane = base::load<Lanes>(planes[b] + c, n, 0);
            if (b < smallPlanes) {
                const Lanes add = base::load<Lanes>(small[b] + c, n, 0);
                base::store(small[b] + c, Lanes{}, n);
                base::store(planes[b] + c, plane ^ add ^ carry, n);
                carry = (plane & add) | (carry & (plane ^ add));
            } else {
                base::store(planes[b] + c, plane ^ carry, n);
                carry &= plane;
            }
        }
    };
    int c = 0;
    for (; c + W::count <= width; c += W::count) at(c, W::count);
    if (c < width) at(c, width - c);
}

// The origin counts of characters [first, first + width) from their planes:
// bit s of plane b is bit b of the count for state s.
template <class W>
BASE_INLINE void originsFromPlanes(typename W::Elem* const* planes, int planeCount, int width,
                                   CharacterFit& f, int first) {
    using Lanes = typename W::Lanes;
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        for (int st = 0; st < core::maxStates; ++st) {
            Lanes count = Lanes{};
            for (int b = 0; b < planeCount; ++b)
                count |= ((base::load<Lanes>(planes[b] + c, n, 0) >> st) & 1) << b;
            base::store(f.origins[st].data() + first + c, base::convert<typename W::Counts>(count),
                        n);
        }
    };
    int c = 0;
    for (; c + W::count <= width; c += W::count) at(c, W::count);
    if (c < width) at(c, width - c);
}

enum class Resolve { none, lowestState, highestState };

// One vector of characters of one branch: the node's ties resolved against
// its final parent (internal nodes only), then its steps and origins, and
// the active characters whose sets change on it, as the layout counts them.
template <class W, Resolve resolve, Kinds kinds>
BASE_INLINE void branchAt(typename W::Elem* own, const Ambiguity* ownAmbiguity,
                          const typename W::Elem* up, const Ambiguity* upAmbiguity,
                          const MaskView<typename W::Elem>& k, typename W::Lanes na,
                          typename W::Lanes rootFlag, int c, int n,
                          const Counters<typename W::Elem>& out, typename W::Lanes& changes) {
    using Lanes = typename W::Lanes;
    Lanes s = base::load<Lanes>(own + c, n, W::allBits);
    const Lanes u = base::load<Lanes>(up + c, n, W::allBits);
    if constexpr (resolve != Resolve::none) {
        const Lanes a = loadAmbiguity<W>(ownAmbiguity + c, n);
        const Lanes ua = loadAmbiguity<W>(upAmbiguity + c, n);
        const Lanes both = s & u;
        Lanes single;
        if constexpr (resolve == Resolve::lowestState) {
            single = s & -s;
        } else {
            const Lanes smeared = smearDown(s);
            single = smeared ^ (smeared >> 1);
        }
        const Lanes keepBoth = ~base::isZero(ua) & ~base::isZero(both);
        s = base::select(base::isZero(a), s, base::select(keepBoth, both, single));
        base::store(own + c, s, n);
    }
    countLanes<W, kinds>(s, u, na, rootFlag, c, out, n);
    const Lanes on = base::load<Lanes>(k.active + c);
    changes += ~base::equal(s, u) & ~base::equal(s, base::splat<Lanes>(W::allBits)) & on & 1;
}

template <class W, Resolve resolve>
BASE_INLINE void branchVector(typename W::Elem* own, const Ambiguity* ownAmbiguity,
                              const typename W::Elem* up, const Ambiguity* upAmbiguity,
                              const MaskView<typename W::Elem>& k, typename W::Lanes rootFlag,
                              int c, int n, const Counters<typename W::Elem>& out,
                              typename W::Lanes& changes) {
    const auto na = base::load<typename W::Lanes>(k.nonadditive + c);
    switch (k.kinds[c / W::count]) {
        case Kinds::nonadditiveOnly:
            branchAt<W, resolve, Kinds::nonadditiveOnly>(own, ownAmbiguity, up, upAmbiguity, k, na,
                                                         rootFlag, c, n, out, changes);
            return;
        case Kinds::additiveOnly:
            branchAt<W, resolve, Kinds::additiveOnly>(own, ownAmbiguity, up, upAmbiguity, k, na,
                                                      rootFlag, c, n, out, changes);
            return;
        case Kinds::general:
        case Kinds::both:
            branchAt<W, resolve, Kinds::both>(own, ownAmbiguity, up, upAmbiguity, k, na, rootFlag,
                                              c, n, out, changes);
            return;
    }
}

// Returns the branch's change count over the row's characters.
template <class W, Resolve resolve>
BASE_INLINE int branchRow(typename W::Elem* own, const Ambiguity* ownAmbiguity,
                          const typename W::Elem* up, const Ambiguity* upAmbiguity,
                          const MaskView<typename W::Elem>& k, int nchar, bool isRoot,
                          const Counters<typename W::Elem>& out) {
    using Lanes = typename W::Lanes;
    const Lanes rootFlag = base::splat<Lanes>(isRoot ? W::allBits : 0);
    // A lane counts at most one change per vector of the row: nchar / 8 at
    // the most, within 16 bits for any row the table allows.
    Lanes changes = Lanes{};
    int c = 0;
    for (; c + W::count <= nchar; c += W::count) {
        __builtin_prefetch(own + c + prefetchAhead<W>);
        if constexpr (resolve != Resolve::none) {
            __builtin_prefetch(up + c + prefetchAhead<W>);
            __builtin_prefetch(ownAmbiguity + c + prefetchAhead<W>);
            __builtin_prefetch(upAmbiguity + c + prefetchAhead<W>);
        }
        branchVector<W, resolve>(own, ownAmbiguity, up, upAmbiguity, k, rootFlag, c, W::count, out,
                                 changes);
    }
    if (c < nchar) {
        branchVector<W, resolve>(own, ownAmbiguity, up, upAmbiguity, k, rootFlag, c, nchar - c, out,
                                 changes);
    }
    return base::sumLanes(changes);
}

template <class W>
BASE_INLINE int countTerminalRow(const typename W::Elem* node, const typename W::Elem* up,
                                 const MaskView<typename W::Elem>& k, int nchar,
                                 const Counters<typename W::Elem>& out) {
    // Terminal sets are never changed: the row is only read.
    return branchRow<W, Resolve::none>(const_cast<typename W::Elem*>(node), nullptr, up, nullptr, k,
                                       nchar, false, out);
}

template <class W>
BASE_INLINE int resolveNodeRow(typename W::Elem* own, const Ambiguity* ownAmbiguity,
                               const typename W::Elem* up, const Ambiguity* upAmbiguity,
                               const MaskView<typename W::Elem>& k, int nchar, TieRule rule,
                               bool isRoot, const Counters<typename W::Elem>& out) {
    if (rule == TieRule::lowestState) {
        return branchRow<W, Resolve::lowestState>(own, ownAmbiguity, up, upAmbiguity, k, nchar,
                                                  isRoot, out);
    }
    return branchRow<W, Resolve::highestState>(own, ownAmbiguity, up, upAmbiguity, k, nchar, isRoot,
                                               out);
}

}  // namespace arbrix::rows
