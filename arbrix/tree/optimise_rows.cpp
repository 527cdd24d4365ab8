#include "arbrix/tree/optimise_rows.h"

#include "arbrix/tree/parallel.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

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
};

// The masks from one block's first character on, as the lane functions read them.
struct MaskView {
    const std::uint16_t* range;
    const std::uint16_t* top;
    const std::uint16_t* nonadditive;
};

MaskView viewFrom(const CharacterMasks& k, int first) {
    return {k.range.data() + first, k.top.data() + first, k.nonadditive.data() + first};
}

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
    return k;
}

// The additive characters of one block that take the literal search: a
// polymorphic cell that is not an interval, or a lowest state above 0.
std::vector<int> literalCharacters(const DataMatrix& m, const CharacterMasks& k, int first,
                                   int width) {
    std::vector<std::uint16_t> gaps(static_cast<std::size_t>(width) + laneCount, 0);
    for (int taxon = 0; taxon < m.ntax; ++taxon) {
        markGaps(m.nodeStates.row(taxon) + first, k.range.data() + first, width, gaps.data());
    }
    std::vector<int> literal;
    for (int i = 0; i < width; ++i) {
        const int c = first + i;
        if (k.nonadditive[c]) continue;
        if (gaps[i] != 0 || m.characters[c].lowestState > 0) literal.push_back(c);
    }
    return literal;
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
ARBRIX_INLINE void searchRow(const StateSet* const* rows, int count, const MaskView& k,
                             int nchar, StateSet* outSet, std::int16_t* outAmbiguity) {
    int c = 0;
    for (; c + laneCount <= nchar; c += laneCount) {
        Lanes result, ambiguity;
        searchLanes<LN, LA>(
            [&](int r) { return loadLanes<Lanes>(rows[r] + c, laneCount, StateSet{0}); }, count,
            loadLanes<Lanes>(k.range + c, laneCount, std::uint16_t{0}),
            loadLanes<Lanes>(k.top + c, laneCount, std::uint16_t{0}),
            loadLanes<Lanes>(k.nonadditive + c, laneCount, std::uint16_t{0}), result,
            ambiguity);
        storeLanes(outSet + c, result, laneCount);
        storeLanes(reinterpret_cast<std::uint16_t*>(outAmbiguity) + c, ambiguity, laneCount);
    }
    if (c < nchar) {
        const int n = nchar - c;
        Lanes result, ambiguity;
        searchLanes<LN, LA>(
            [&](int r) { return loadLanes<Lanes>(rows[r] + c, n, core::missingSet); }, count,
            loadLanes<Lanes>(k.range + c, laneCount, std::uint16_t{0}),
            loadLanes<Lanes>(k.top + c, laneCount, std::uint16_t{0}),
            loadLanes<Lanes>(k.nonadditive + c, laneCount, std::uint16_t{0}), result,
            ambiguity);
        storeLanes(outSet + c, result, n);
        storeLanes(reinterpret_cast<std::uint16_t*>(outAmbiguity) + c, ambiguity, n);
    }
}

ARBRIX_ROW_CLONES
void searchNodeRow(const StateSet* const* rows, int count, const MaskView& k, int nchar,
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
                            const std::int16_t* upAmbiguity, const MaskView& k,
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
    const Lanes na = loadLanes<Lanes>(k.nonadditive + c, laneCount, std::uint16_t{0});
    countLanes(s, u, na, rootFlag, c, out.steps, out.origins, n);
}

template <Resolve resolve>
ARBRIX_INLINE void branchRow(StateSet* own, const std::int16_t* ownAmbiguity, const StateSet* up,
                             const std::int16_t* upAmbiguity, const MaskView& k, int nchar,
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
void countTerminalRow(const StateSet* node, const StateSet* up, const MaskView& k, int nchar,
                      const Counters& out) {
    // Terminal sets are never changed: the row is only read.
    branchRow<Resolve::none>(const_cast<StateSet*>(node), nullptr, up, nullptr, k, nchar, false,
                             out);
}

ARBRIX_ROW_CLONES
void resolveNodeRow(StateSet* own, const std::int16_t* ownAmbiguity, const StateSet* up,
                    const std::int16_t* upAmbiguity, const MaskView& k, int nchar,
                    TieRule rule, bool isRoot, const Counters& out) {
    if (rule == TieRule::lowestState) {
        branchRow<Resolve::lowestState>(own, ownAmbiguity, up, upAmbiguity, k, nchar, isRoot, out);
    } else {
        branchRow<Resolve::highestState>(own, ownAmbiguity, up, upAmbiguity, k, nchar, isRoot, out);
    }
}

// The bounds of every character in one counting pass over the terminal
// rows: each coded cell is tallied by its lowest state, and the rare
// polymorphic cells are noted besides, as (character, set), for the states
// they hold beyond their lowest.
ARBRIX_ROW_CLONES
bool tallyRow(const StateSet* row, int width, int states, std::uint16_t* const* tally,
              std::vector<std::pair<int, StateSet>>& polymorphic) {
    Lanes beyond = Lanes{};
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        const Lanes cell = loadLanes<Lanes>(row + c, n, core::missingSet);
        const Lanes coded = ~reinterpret_cast<Lanes>(cell == core::missingSet);
        const Lanes low = lowestIndex(cell);
        beyond |= reinterpret_cast<Lanes>(low >= splat(static_cast<std::uint16_t>(states))) & coded;
        for (int st = 0; st < states; ++st) {
            Lanes t = loadLanes<Lanes>(tally[st] + c, n, std::uint16_t{0});
            t -= reinterpret_cast<Lanes>(low == splat(static_cast<std::uint16_t>(st))) & coded;
            storeLanes(tally[st] + c, t, n);
        }
        const Lanes several = coded & ~isZero(cell & (cell - 1));
        std::uint64_t words[4];
        std::memcpy(words, &several, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) == 0) return;
        for (int i = 0; i < n; ++i)
            if (several[i] != 0) polymorphic.emplace_back(c + i, cell[i]);
    };
    int c = 0;
    for (; c + laneCount <= width; c += laneCount) at(c, laneCount);
    if (c < width) at(c, width - c);
    std::uint64_t words[4];
    std::memcpy(words, &beyond, sizeof words);
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}

}  // namespace

namespace {

// Steps 2 to 6 for the characters [first, first + width): the sweeps of the
// whole tree over one block, whose rows stay in cache from one sweep to the
// next.
void optimiseBlock(const Tree& t, DataMatrix& m, CharacterFit& f, TieRule rule,
                   const CharacterMasks& masks, int first, int width) {
    NodeStates& ns = m.nodeStates;
    const int ntax = t.ntax;
    const int top = t.root + 1;
    const MaskView k = viewFrom(masks, first);
    const std::vector<int> literal = literalCharacters(m, masks, first, width);

    std::fill_n(f.steps.begin() + first, width, 0);
    for (auto& o : f.origins) std::fill_n(o.begin() + first, width, 0);
    Counters out{f.steps.data() + first, {}};
    for (int s = 0; s < core::maxStates; ++s) out.origins[s] = f.origins[s].data() + first;

    auto row = [&](int node) { return ns.row(node) + first; };
    auto ambiguityRow = [&](int node) { return ns.ambiguityRow(node) + first; };

    // Only the sentinel needs resetting: in the upward sweep every parent
    // still holds all states, which the sentinel row stands in for, and every
    // row read below has been written by this run.
    std::fill_n(row(top), width, core::missingSet);
    std::fill_n(ambiguityRow(top), width, std::int16_t{0});

    int widest = 1;
    for (int j = ntax; j <= t.root; ++j) widest = std::max(widest, t.childCount[j] + 1);
    std::vector<const StateSet*> rows(static_cast<std::size_t>(widest));
    std::vector<StateSet> column(static_cast<std::size_t>(widest));

    auto search = [&](int j, const StateSet* up) {
        int count = 0;
        rows[count++] = up;
        for (int i = 0; i < t.childCount[j]; ++i) rows[count++] = row(childAt(t, j, i));
        StateSet* outSet = row(j);
        std::int16_t* outAmbiguity = ambiguityRow(j);
        searchNodeRow(rows.data(), count, k, width, outSet, outAmbiguity);
        for (const int c : literal) {
            const int i = c - first;
            for (int r = 0; r < count; ++r) column[r] = rows[r][i];
            const BestStates b = bestStatesOfSets(column.data(), count, m.characters[c]);
            outSet[i] = b.set;
            outAmbiguity[i] = static_cast<std::int16_t>(b.ambiguity);
        }
    };
    for (int j = ntax; j <= t.root; ++j) search(j, row(top));
    for (int j = t.root; j >= ntax; --j) search(j, row(t.parent[j]));

    // Parents are final before their children; a node's terminal children are
    // counted while its row is at hand (the order of the sums does not matter).
    for (int j = t.root; j >= ntax; --j) {
        const int p = t.parent[j];
        resolveNodeRow(row(j), ambiguityRow(j), row(p), ambiguityRow(p), k, width, rule,
                       j == t.root, out);
        for (int i = 0; i < t.childCount[j]; ++i) {
            const int child = childAt(t, j, i);
            if (child < ntax) countTerminalRow(row(child), row(j), k, width, out);
        }
    }
    // A tree of one taxon has no internal node: its terminal hangs from the sentinel.
    if (t.root < ntax) {
        for (int child = 0; child <= t.root; ++child) {
            countTerminalRow(row(child), row(t.parent[child]), k, width, out);
        }
    }
}

}  // namespace

int optimiseBlockWidth = 128;

void optimiseRows(const Tree& t, DataMatrix& m, CharacterFit& f, TieRule rule) {
    const CharacterMasks masks = makeMasks(m);
    // Characters are independent: each block writes only its own columns and
    // counters, so any split over threads gives the same sets and figures.
    // A block is a multiple of the vector width, so lanes never straddle two.
    const int width = std::max(laneCount, optimiseBlockWidth / laneCount * laneCount);
    parallelBlocks(m.nchar, width, [&](int first, int last) {
        optimiseBlock(t, m, f, rule, masks, first, last - first);
    });
}

namespace {

// The bounds of characters [first, first + width). With the tally t of
// lowest states, the bush length from state s is
//   nonadditive: the coded cells less those holding s,
//   additive:    the sum of t[u] * |s - u| over the states u,
// less, for every polymorphic cell that holds s beyond its lowest state, the
// distance it was counted at (1, or |s - lowest|): such a cell costs nothing
// from s.
void boundsBlock(DataMatrix& m, CharacterFit& f, int first, int width) {
    const auto n = static_cast<std::size_t>(width) + laneCount;
    std::vector<std::uint16_t> tallies(16 * n, 0);
    std::uint16_t* tally[16];
    for (int st = 0; st < 16; ++st) tally[st] = tallies.data() + st * n;
    std::vector<std::pair<int, StateSet>> polymorphic;
    // Only the states up to the block's highest read state are tallied; a
    // cell beyond them (a code changed since reading) tallies all sixteen.
    int states = 1;
    for (int i = 0; i < width; ++i)
        states = std::max(states, std::clamp(m.characters[first + i].highestState, 0, 15) + 1);
    for (;;) {
        bool within = true;
        for (int k = 0; k < m.ntax; ++k)
            within &= tallyRow(m.nodeStates.row(k) + first, width, states, tally, polymorphic);
        if (within || states == 16) break;
        states = 16;
        std::fill(tallies.begin(), tallies.end(), 0);
        polymorphic.clear();
    }

    // Per character of the block and state: what its polymorphic cells take
    // off the bush length.
    std::vector<std::int32_t> relief;
    if (!polymorphic.empty()) {
        relief.assign(16 * static_cast<std::size_t>(width), 0);
        for (const auto& [i, cell] : polymorphic) {
            const CharacterInfo& info = m.characters[first + i];
            const int low = core::lowestState(cell);
            for (unsigned rest = cell & (cell - 1u); rest != 0; rest &= rest - 1) {
                const int st = __builtin_ctz(rest);
                relief[static_cast<std::size_t>(st) * width + i] += info.nonadditive ? 1 : st - low;
            }
        }
    }
    for (int i = 0; i < width; ++i) {
        const int c = first + i;
        CharacterInfo& info = m.characters[c];
        int lowest = 17;
        int highest = 0;
        int coded = 0;
        for (int st = 0; st < 16; ++st) {
            const int t = tally[st][i];
            if (t == 0) continue;
            lowest = std::min(lowest, st);
            highest = st;
            coded += t;
        }
        int observed = 0;
        int g = INT_MAX;  // unbounded: a bush of many taxa can cost more than any cap
        for (int st = lowest; st <= highest; ++st) {
            if (tally[st][i] == 0) continue;
            ++observed;
            int sum = 0;
            if (info.nonadditive) {
                sum = coded - tally[st][i];
            } else {
                for (int u = lowest; u <= highest; ++u) sum += tally[u][i] * std::abs(st - u);
            }
            if (!relief.empty()) sum -= relief[static_cast<std::size_t>(st) * width + i];
            g = std::min(g, sum);
        }
        int minimum = info.nonadditive ? observed - 1 : highest - lowest;
        if (observed == 0) minimum = g = 0;
        f.minimumSteps[c] = minimum;
        f.bushSteps[c] = g;
        f.observedStateCount[c] = observed;
        info.minimumSteps = minimum;
        info.maximumSteps = g;
        info.observedStateCount = observed;
    }
}

}  // namespace

void computeAllBoundsRows(DataMatrix& m, CharacterFit& f) {
    // Blocks of characters whose tallies stay in the first-level cache;
    // characters are independent, so the blocks may go to threads.
    parallelBlocks(m.nchar, 512, [&](int first, int last) {
        boundsBlock(m, f, first, last - first);
    });
}

}  // namespace arbrix
