#include "arbrix/tree/optimise_rows.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

// The sweeps work a node row at a time, sixteen characters to a vector. The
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
// Additive characters with a polymorphic cell that is not an interval (or a
// lowest state above 0) take the literal search, character by character.
// Results are the same sets and ambiguity counts as the literal method.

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

using Lanes = std::uint16_t __attribute__((vector_size(32)));
using Wide = std::int32_t __attribute__((vector_size(64)));
constexpr int laneCount = 16;

template <class V, class T>
ARBRIX_INLINE V loadLanes(const T* p, int n, T fill) {
    V v = V{} + fill;
    std::memcpy(&v, p, static_cast<std::size_t>(n) * sizeof(T));
    return v;
}
template <class V, class T>
ARBRIX_INLINE void storeLanes(T* p, V v, int n) {
    std::memcpy(p, &v, static_cast<std::size_t>(n) * sizeof(T));
}

ARBRIX_INLINE Lanes splat(std::uint16_t v) {
    Lanes x;
    for (int i = 0; i < laneCount; ++i) x[i] = v;
    return x;
}
ARBRIX_INLINE Lanes select(Lanes m, Lanes a, Lanes b) {
    return (a & m) | (b & ~m);
}
ARBRIX_INLINE Lanes isZero(Lanes x) {
    return reinterpret_cast<Lanes>(x == 0);
}

ARBRIX_INLINE Lanes popcount(Lanes x) {
    x = x - ((x >> 1) & 0x5555);
    x = (x & 0x3333) + ((x >> 2) & 0x3333);
    x = (x + (x >> 4)) & 0x0F0F;
    return (x + (x >> 8)) & 0x001F;
}
ARBRIX_INLINE Lanes smearDown(Lanes x) {
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    return x | (x >> 8);
}
// Index of the lowest bit, 15 for an empty set.
ARBRIX_INLINE Lanes lowestIndex(Lanes x) {
    const Lanes n = popcount((x & -x) - 1);
    return select(reinterpret_cast<Lanes>(n > 15), Lanes{} + 15, n);
}

struct CharacterMasks {
    std::vector<std::uint16_t> range;        // states 0 to the highest
    std::vector<std::uint16_t> top;          // the highest state's bit
    std::vector<std::uint16_t> nonadditive;  // all bits set for nonadditive characters
    std::vector<int> literal;                // additive characters searched one by one
};

// Marks the characters where a cell, cut to the character's states, is not
// an interval: adding its lowest bit to it leaves bits standing.
ARBRIX_ROW_CLONES
void markGaps(const StateSet* row, const std::uint16_t* range, int nchar, std::uint16_t* gaps) {
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        const Lanes s = loadLanes<Lanes>(row + c, n, StateSet{0}) &
                        loadLanes<Lanes>(range + c, laneCount, std::uint16_t{0});
        const Lanes g = loadLanes<Lanes>(gaps + c, n, std::uint16_t{0}) | ((s + (s & -s)) & s);
        storeLanes(gaps + c, g, n);
    };
    int c = 0;
    for (; c + laneCount <= nchar; c += laneCount) at(c, laneCount);
    if (c < nchar) at(c, nchar - c);
}

CharacterMasks makeMasks(const DataMatrix& m) {
    const int nchar = m.nchar;
    CharacterMasks k;
    // Padded by one vector so that a tail of characters loads whole lanes.
    const auto padded = static_cast<std::size_t>(nchar) + laneCount;
    k.range.assign(padded, 0xFFFF);
    k.top.assign(padded, 1);
    k.nonadditive.assign(padded, 0);
    for (int c = 0; c < nchar; ++c) {
        const int h = std::clamp(m.characters[c].highestState, 0, 15);
        k.range[c] = static_cast<std::uint16_t>((2u << h) - 1);
        k.top[c] = static_cast<std::uint16_t>(1u << h);
        k.nonadditive[c] = m.characters[c].nonadditive ? 0xFFFF : 0;
    }
    std::vector<std::uint16_t> gaps(padded, 0);
    for (int taxon = 0; taxon < m.ntax; ++taxon) {
        markGaps(m.nodeStates.row(taxon), k.range.data(), nchar, gaps.data());
    }
    for (int c = 0; c < nchar; ++c) {
        if (k.nonadditive[c]) continue;
        if (gaps[c] != 0 || m.characters[c].lowestState > 0) k.literal.push_back(c);
    }
    return k;
}

// Best candidates of one vector of characters. LN and LA are the bits of the
// two bit-sliced counters: enough for count and for 2 * count.
template <int LN, int LA, class Load>
ARBRIX_INLINE void searchLanes(Load load, int count, Lanes range, Lanes top, Lanes nonadditive,
                               Lanes& result, Lanes& ambiguity) {
    // Fully unrolled, so that the counters live in registers.
    Lanes held[LN];
    Lanes ends[LA];
#pragma GCC unroll 17
    for (int b = 0; b < LN; ++b) held[b] = Lanes{};
#pragma GCC unroll 17
    for (int b = 0; b < LA; ++b) ends[b] = Lanes{};
    for (int r = 0; r < count; ++r) {
        const Lanes s = load(r);
        Lanes carry = s;
#pragma GCC unroll 17
        for (int b = 0; b < LN; ++b) {
            const Lanes x = held[b];
            held[b] = x ^ carry;
            carry = x & carry;
        }
        const Lanes inRange = s & range;
        const Lanes empty = isZero(inRange);
        // An empty set costs nothing anywhere: its ends lie below and above
        // every state.
        Lanes lowerEnd = (-(inRange & -inRange)) | empty;      // states >= a
        Lanes upperEnd = ~(smearDown(inRange) >> 1) & ~empty;  // states >= b
#pragma GCC unroll 17
        for (int b = 0; b < LA; ++b) {
            const Lanes x = ends[b];
            ends[b] = x ^ lowerEnd;
            lowerEnd = x & lowerEnd;
        }
#pragma GCC unroll 17
        for (int b = 0; b < LA; ++b) {
            const Lanes x = ends[b];
            ends[b] = x ^ upperEnd;
            upperEnd = x & upperEnd;
        }
    }
    // Nonadditive: narrow to the states of the largest count, bit by bit.
    Lanes most = range;
#pragma GCC unroll 17
    for (int b = LN - 1; b >= 0; --b) {
        const Lanes t = most & held[b];
        most = select(isZero(t), most, t);
    }
    // Additive: compare the count of ends with count, bit by bit from the top.
    Lanes greater = Lanes{};
    Lanes equal = ~Lanes{};
#pragma GCC unroll 17
    for (int b = LA - 1; b >= 0; --b) {
        if ((count >> b) & 1) {
            equal &= ends[b];
        } else {
            greater |= equal & ends[b];
            equal &= ~ends[b];
        }
    }
    const Lanes median = (greater | equal | top) & ~(greater << 1) & range;
    result = select(nonadditive, most, median);
    ambiguity = popcount(result) - 1;
}

template <int LN, int LA>
ARBRIX_INLINE void searchRow(const StateSet* const* rows, int count, const CharacterMasks& k,
                             int nchar, StateSet* outSet, std::int16_t* outAmbiguity) {
    int c = 0;
    for (; c + laneCount <= nchar; c += laneCount) {
        Lanes result, ambiguity;
        searchLanes<LN, LA>(
            [&](int r) { return loadLanes<Lanes>(rows[r] + c, laneCount, StateSet{0}); }, count,
            loadLanes<Lanes>(k.range.data() + c, laneCount, std::uint16_t{0}),
            loadLanes<Lanes>(k.top.data() + c, laneCount, std::uint16_t{0}),
            loadLanes<Lanes>(k.nonadditive.data() + c, laneCount, std::uint16_t{0}), result,
            ambiguity);
        storeLanes(outSet + c, result, laneCount);
        storeLanes(reinterpret_cast<std::uint16_t*>(outAmbiguity) + c, ambiguity, laneCount);
    }
    if (c < nchar) {
        const int n = nchar - c;
        Lanes result, ambiguity;
        searchLanes<LN, LA>(
            [&](int r) { return loadLanes<Lanes>(rows[r] + c, n, core::missingSet); }, count,
            loadLanes<Lanes>(k.range.data() + c, laneCount, std::uint16_t{0}),
            loadLanes<Lanes>(k.top.data() + c, laneCount, std::uint16_t{0}),
            loadLanes<Lanes>(k.nonadditive.data() + c, laneCount, std::uint16_t{0}), result,
            ambiguity);
        storeLanes(outSet + c, result, n);
        storeLanes(reinterpret_cast<std::uint16_t*>(outAmbiguity) + c, ambiguity, n);
    }
}

ARBRIX_ROW_CLONES
void searchNodeRow(const StateSet* const* rows, int count, const CharacterMasks& k, int nchar,
                   StateSet* outSet, std::int16_t* outAmbiguity) {
    // Dichotomous nodes (three neighbours) are nearly all of them.
    if (count <= 3) {
        searchRow<2, 3>(rows, count, k, nchar, outSet, outAmbiguity);
    } else if (count <= 7) {
        searchRow<3, 4>(rows, count, k, nchar, outSet, outAmbiguity);
    } else if (count <= 63) {
        searchRow<6, 7>(rows, count, k, nchar, outSet, outAmbiguity);
    } else {
        searchRow<16, 17>(rows, count, k, nchar, outSet, outAmbiguity);
    }
}

// Steps and origins of the branches from one parent row to one node row,
// whose sets are final.
ARBRIX_INLINE void countLanes(Lanes s, Lanes up, Lanes nonadditive, Lanes isOrigin, int c,
                              std::int32_t* steps, std::uint16_t* const* origins, int n) {
    const Lanes shared = reinterpret_cast<Lanes>((s & up) != 0);
    const Lanes ls = lowestIndex(s);
    const Lanes lu = lowestIndex(up);
    const Lanes distance = select(reinterpret_cast<Lanes>(ls > lu), ls - lu, lu - ls);
    const Lanes e = select(shared, Lanes{}, select(nonadditive, Lanes{} + 1, distance));
    Wide total = loadLanes<Wide>(steps + c, n, 0);
    total += __builtin_convertvector(e, Wide);
    storeLanes(steps + c, total, n);
    const Lanes origin = ~isZero(e) | isOrigin;
    for (int st = 0; st < core::maxStates; ++st) {
        Lanes o = loadLanes<Lanes>(origins[st] + c, n, std::uint16_t{0});
        o -= reinterpret_cast<Lanes>(ls == splat(static_cast<std::uint16_t>(st))) & origin;
        storeLanes(origins[st] + c, o, n);
    }
}

struct Counters {
    std::int32_t* steps;
    std::uint16_t* origins[core::maxStates];
};

enum class Resolve { none, lowestState, highestState };

// One vector of characters of one branch: the node's ties resolved against
// its final parent (internal nodes only), then its steps and origins.
template <Resolve resolve>
ARBRIX_INLINE void branchAt(StateSet* own, const std::int16_t* ownAmbiguity, const StateSet* up,
                            const std::int16_t* upAmbiguity, const CharacterMasks& k,
                            Lanes rootFlag, int c, int n, const Counters& out) {
    Lanes s = loadLanes<Lanes>(own + c, n, core::missingSet);
    const Lanes u = loadLanes<Lanes>(up + c, n, core::missingSet);
    if constexpr (resolve != Resolve::none) {
        const Lanes a = loadLanes<Lanes>(reinterpret_cast<const std::uint16_t*>(ownAmbiguity) + c,
                                         n, std::uint16_t{0});
        const Lanes ua = loadLanes<Lanes>(reinterpret_cast<const std::uint16_t*>(upAmbiguity) + c,
                                          n, std::uint16_t{0});
        const Lanes both = s & u;
        Lanes single;
        if constexpr (resolve == Resolve::lowestState) {
            single = s & -s;
        } else {
            const Lanes smeared = smearDown(s);
            single = smeared ^ (smeared >> 1);
        }
        const Lanes keepBoth = ~isZero(ua) & ~isZero(both);
        s = select(isZero(a), s, select(keepBoth, both, single));
        storeLanes(own + c, s, n);
    }
    const Lanes na = loadLanes<Lanes>(k.nonadditive.data() + c, laneCount, std::uint16_t{0});
    countLanes(s, u, na, rootFlag, c, out.steps, out.origins, n);
}

template <Resolve resolve>
ARBRIX_INLINE void branchRow(StateSet* own, const std::int16_t* ownAmbiguity, const StateSet* up,
                             const std::int16_t* upAmbiguity, const CharacterMasks& k, int nchar,
                             bool isRoot, const Counters& out) {
    const Lanes rootFlag = splat(isRoot ? 0xFFFF : 0);
    int c = 0;
    for (; c + laneCount <= nchar; c += laneCount) {
        branchAt<resolve>(own, ownAmbiguity, up, upAmbiguity, k, rootFlag, c, laneCount, out);
    }
    if (c < nchar) {
        branchAt<resolve>(own, ownAmbiguity, up, upAmbiguity, k, rootFlag, c, nchar - c, out);
    }
}

ARBRIX_ROW_CLONES
void countTerminalRow(const StateSet* node, const StateSet* up, const CharacterMasks& k, int nchar,
                      const Counters& out) {
    // Terminal sets are never changed: the row is only read.
    branchRow<Resolve::none>(const_cast<StateSet*>(node), nullptr, up, nullptr, k, nchar, false,
                             out);
}

ARBRIX_ROW_CLONES
void resolveNodeRow(StateSet* own, const std::int16_t* ownAmbiguity, const StateSet* up,
                    const std::int16_t* upAmbiguity, const CharacterMasks& k, int nchar,
                    TieRule rule, bool isRoot, const Counters& out) {
    if (rule == TieRule::lowestState) {
        branchRow<Resolve::lowestState>(own, ownAmbiguity, up, upAmbiguity, k, nchar, isRoot, out);
    } else {
        branchRow<Resolve::highestState>(own, ownAmbiguity, up, upAmbiguity, k, nchar, isRoot, out);
    }
}

// The bounds of every character, a terminal row at a time: first the tally
// of lowest states (which states are observed), then for every candidate
// state the bush distances of all cells.
ARBRIX_ROW_CLONES
void tallyRow(const StateSet* row, int nchar, std::uint16_t* const* tally) {
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        const Lanes cell = loadLanes<Lanes>(row + c, n, core::missingSet);
        const Lanes coded = ~reinterpret_cast<Lanes>(cell == core::missingSet);
        const Lanes low = lowestIndex(cell);
        for (int st = 0; st < 16; ++st) {
            Lanes t = loadLanes<Lanes>(tally[st] + c, n, std::uint16_t{0});
            t -= reinterpret_cast<Lanes>(low == splat(static_cast<std::uint16_t>(st))) & coded;
            storeLanes(tally[st] + c, t, n);
        }
    };
    int c = 0;
    for (; c + laneCount <= nchar; c += laneCount) at(c, laneCount);
    if (c < nchar) at(c, nchar - c);
}

ARBRIX_ROW_CLONES
void bushRow(const StateSet* row, int nchar, const std::uint16_t* nonadditive, int lowest,
             int highest, std::int32_t* const* sums) {
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        const Lanes cell = loadLanes<Lanes>(row + c, n, core::missingSet);
        const Lanes coded = ~reinterpret_cast<Lanes>(cell == core::missingSet);
        const Lanes low = lowestIndex(cell);
        const Lanes na = loadLanes<Lanes>(nonadditive + c, laneCount, std::uint16_t{0});
        for (int st = lowest; st <= highest; ++st) {
            const Lanes s = splat(static_cast<std::uint16_t>(st));
            const Lanes lacking =
                coded & isZero(cell & splat(static_cast<std::uint16_t>(1u << st)));
            const Lanes distance = select(reinterpret_cast<Lanes>(s > low), s - low, low - s);
            const Lanes d = select(na, splat(1), distance) & lacking;
            Wide total = loadLanes<Wide>(sums[st] + c, n, 0);
            total += __builtin_convertvector(d, Wide);
            storeLanes(sums[st] + c, total, n);
        }
    };
    int c = 0;
    for (; c + laneCount <= nchar; c += laneCount) at(c, laneCount);
    if (c < nchar) at(c, nchar - c);
}

}  // namespace

void optimiseRows(const Tree& t, DataMatrix& m, CharacterFit& f, TieRule rule) {
    NodeStates& ns = m.nodeStates;
    const int nchar = m.nchar;
    const int ntax = t.ntax;
    const int top = t.root + 1;
    const CharacterMasks k = makeMasks(m);

    std::fill(f.steps.begin(), f.steps.end(), 0);
    for (auto& o : f.origins) std::fill(o.begin(), o.end(), 0);
    Counters out{f.steps.data(), {}};
    for (int s = 0; s < core::maxStates; ++s) out.origins[s] = f.origins[s].data();

    // Only the sentinel needs resetting: in the upward sweep every parent
    // still holds all states, which the sentinel row stands in for, and every
    // row read below has been written by this run.
    std::fill_n(ns.row(top), nchar, core::missingSet);
    std::fill_n(ns.ambiguityRow(top), nchar, std::int16_t{0});

    int widest = 1;
    for (int j = ntax; j <= t.root; ++j) widest = std::max(widest, t.childCount[j] + 1);
    std::vector<const StateSet*> rows(static_cast<std::size_t>(widest));
    std::vector<StateSet> column(static_cast<std::size_t>(widest));

    auto search = [&](int j, const StateSet* up) {
        int count = 0;
        rows[count++] = up;
        for (int i = 0; i < t.childCount[j]; ++i) rows[count++] = ns.row(childAt(t, j, i));
        StateSet* outSet = ns.row(j);
        std::int16_t* outAmbiguity = ns.ambiguityRow(j);
        searchNodeRow(rows.data(), count, k, nchar, outSet, outAmbiguity);
        for (const int c : k.literal) {
            for (int r = 0; r < count; ++r) column[r] = rows[r][c];
            const BestStates b = bestStatesOfSets(column.data(), count, m.characters[c]);
            outSet[c] = b.set;
            outAmbiguity[c] = static_cast<std::int16_t>(b.ambiguity);
        }
    };
    for (int j = ntax; j <= t.root; ++j) search(j, ns.row(top));
    for (int j = t.root; j >= ntax; --j) search(j, ns.row(t.parent[j]));

    // Parents are final before their children; a node's terminal children are
    // counted while its row is at hand (the order of the sums does not matter).
    for (int j = t.root; j >= ntax; --j) {
        const int p = t.parent[j];
        resolveNodeRow(ns.row(j), ns.ambiguityRow(j), ns.row(p), ns.ambiguityRow(p), k, nchar, rule,
                       j == t.root, out);
        for (int i = 0; i < t.childCount[j]; ++i) {
            const int child = childAt(t, j, i);
            if (child < ntax) countTerminalRow(ns.row(child), ns.row(j), k, nchar, out);
        }
    }
    // A tree of one taxon has no internal node: its terminal hangs from the sentinel.
    if (t.root < ntax) {
        for (int child = 0; child <= t.root; ++child) {
            countTerminalRow(ns.row(child), ns.row(t.parent[child]), k, nchar, out);
        }
    }
}

void computeAllBoundsRows(DataMatrix& m, CharacterFit& f) {
    const int nchar = m.nchar;
    const auto n = static_cast<std::size_t>(nchar);
    std::vector<std::uint16_t> tallies(16 * n, 0);
    std::uint16_t* tally[16];
    for (int st = 0; st < 16; ++st) tally[st] = tallies.data() + st * n;
    for (int k = 0; k < m.ntax; ++k) tallyRow(m.nodeStates.row(k), nchar, tally);

    std::vector<int> lowest(n, 17);
    std::vector<int> highest(n, 0);
    int anyLowest = 16;
    int anyHighest = -1;
    for (int c = 0; c < nchar; ++c) {
        for (int st = 0; st < 16; ++st) {
            if (tally[st][c] == 0) continue;
            lowest[c] = std::min(lowest[c], st);
            highest[c] = st;
        }
        if (highest[c] >= lowest[c]) {
            anyLowest = std::min(anyLowest, lowest[c]);
            anyHighest = std::max(anyHighest, highest[c]);
        }
    }
    std::vector<std::int32_t> sumRows(16 * n, 0);
    std::int32_t* sums[16];
    for (int st = 0; st < 16; ++st) sums[st] = sumRows.data() + st * n;
    std::vector<std::uint16_t> nonadditive(n + laneCount, 0);
    for (int c = 0; c < nchar; ++c) nonadditive[c] = m.characters[c].nonadditive ? 0xFFFF : 0;
    if (anyHighest >= anyLowest) {
        for (int k = 0; k < m.ntax; ++k) {
            bushRow(m.nodeStates.row(k), nchar, nonadditive.data(), anyLowest, anyHighest, sums);
        }
    }
    for (int c = 0; c < nchar; ++c) {
        CharacterInfo& info = m.characters[c];
        int observed = 0;
        int g = INT_MAX;  // unbounded: a bush of many taxa can cost more than any cap
        for (int st = lowest[c]; st <= highest[c]; ++st) {
            if (tally[st][c] == 0) continue;
            ++observed;
            g = std::min(g, sums[st][c]);
        }
        int minimum = info.nonadditive ? observed - 1 : highest[c] - lowest[c];
        if (observed == 0) minimum = g = 0;
        f.minimumSteps[c] = minimum;
        f.bushSteps[c] = g;
        f.observedStateCount[c] = observed;
        info.minimumSteps = minimum;
        info.maximumSteps = g;
        info.observedStateCount = observed;
    }
}

}  // namespace arbrix
