#pragma once
// One block of characters through the whole tree: the sweeps of the
// optimisation, and the bounds from the terminal rows. The entry points of
// optimise_rows.cpp run these at each width.

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "arbrix/tree/optimise_branches.h"
#include "arbrix/tree/optimise_lanes.h"
#include "arbrix/tree/optimise_rows.h"
#include "arbrix/tree/optimise_search.h"

namespace arbrix::rows {

// Steps 2 to 6 for the characters [first, first + width): the sweeps of the
// whole tree over one block of characters.
// changes, when given, receives the block's change count of every branch
// (indexed by node).
// Its lambdas are forced inline as well: a lambda is a function of its own,
// compiled for the default target unless it is inlined into the entry point.
template <class W>
BASE_INLINE void optimiseBlock(const Tree& t, const core::DataMatrix& m,
                               const Table<typename W::Elem>& table, CharacterFit& f, TieRule rule,
                               const CharacterMasks<typename W::Elem>& masks, int first, int width,
                               int* changes) {
    using Elem = typename W::Elem;
    constexpr int elemBits = W::elemBits;
    const int ntax = t.ntax;
    const int top = t.root + 1;
    const std::vector<int> literal = literalCharacters<W>(m, table, masks, first, width);
    const std::vector<Kinds> kinds = kindsOfBlock<W>(masks, first, width, literal);
    const MaskView<Elem> k = viewFrom(masks, kinds, first);

    // Counters padded by a vector, as the tails load whole lanes.
    const auto padded = static_cast<std::size_t>(width) + W::count;
    std::vector<std::uint16_t> steps(padded, 0);
    std::fill_n(f.steps.begin() + first, width, 0);
    // Enough planes for any count of origins on the tree's nodes.
    const int planeCount =
        std::max(smallPlanes, static_cast<int>(std::bit_width(static_cast<unsigned>(top) + 1)));
    std::vector<Elem> planeCells(static_cast<std::size_t>(planeCount + smallPlanes) * padded, 0);
    std::vector<Elem*> planes(static_cast<std::size_t>(planeCount));
    for (int b = 0; b < planeCount; ++b) planes[b] = planeCells.data() + b * padded;
    Counters<Elem> out{steps.data(), {}};
    for (int b = 0; b < smallPlanes; ++b)
        out.small[b] = planeCells.data() + (planeCount + b) * padded;
    // A branch adds at most elemBits - 1 steps to a character.
    constexpr int branchesPerFlush = 0xFFFF / (elemBits - 1);
    int unflushed = 0;
    int unflushedOrigins = 0;
    auto flushOrigins = [&]() __attribute__((always_inline)) {
        flushSmallPlanes<W>(out.small, planes.data(), planeCount, width);
        unflushedOrigins = 0;
    };
    auto counted = [&]() __attribute__((always_inline)) {
        if (++unflushedOrigins == branchesPerSmallFlush) flushOrigins();
        if (++unflushed < branchesPerFlush) return;
        for (int i = 0; i < width; ++i) f.steps[first + i] += std::exchange(steps[i], 0);
        unflushed = 0;
    };

    auto row = [&](int node) __attribute__((always_inline)) {
        return table.row(node) + first;
    };
    auto ambiguityRow = [&](int node) __attribute__((always_inline)) {
        return table.ambiguityRow(node) + first;
    };

    // Only the sentinel needs resetting: in the upward sweep every parent
    // still holds all states, which the sentinel row stands in for, and every
    // row read below has been written by this run.
    std::fill_n(row(top), width, W::allBits);
    std::fill_n(ambiguityRow(top), width, Ambiguity{0});

    int widest = 1;
    for (int j = ntax; j <= t.root; ++j) widest = std::max(widest, t.childCount[j] + 1);
    std::vector<const Elem*> rows(static_cast<std::size_t>(widest));
    std::vector<Elem> column(static_cast<std::size_t>(widest));

    // up is null in the upward sweep: every parent then still holds all
    // states, which costs nothing from any candidate, so only the children
    // are searched (a node without children keeps the sentinel's row).
    auto search = [&](int j, const Elem* up) __attribute__((always_inline)) {
        int count = 0;
        if (up != nullptr || t.childCount[j] == 0) rows[count++] = up != nullptr ? up : row(top);
        for (int i = 0; i < t.childCount[j]; ++i) rows[count++] = row(childAt(t, j, i));
        Elem* outSet = row(j);
        // The upward sweep's ambiguity counts are never read (the downward
        // sweep sets them again before the ties are resolved): not written.
        Ambiguity* outAmbiguity = up != nullptr ? ambiguityRow(j) : nullptr;
        searchNodeRow<W>(rows.data(), count, k, width, outSet, outAmbiguity);
        if (count <= generalMostNeighbours<W>) return;
        for (const int c : literal) {
            const int i = c - first;
            for (int r = 0; r < count; ++r) column[r] = rows[r][i];
            const LiteralBest<Elem> b = literalBest(column.data(), count, m.characters[c]);
            outSet[i] = b.set;
            if (outAmbiguity != nullptr) outAmbiguity[i] = static_cast<Ambiguity>(b.ambiguity);
        }
    };
    for (int j = ntax; j <= t.root; ++j) search(j, nullptr);
    for (int j = t.root; j >= ntax; --j) search(j, row(t.parent[j]));

    // Parents are final before their children; a node's terminal children are
    // counted while its row is at hand (the order of the sums does not matter).
    for (int j = t.root; j >= ntax; --j) {
        const int p = t.parent[j];
        const int own = resolveNodeRow<W>(row(j), ambiguityRow(j), row(p), ambiguityRow(p), k,
                                          width, rule, j == t.root, out);
        counted();
        if (changes != nullptr) changes[j] = own;
        for (int i = 0; i < t.childCount[j]; ++i) {
            const int child = childAt(t, j, i);
            if (child >= ntax) continue;
            const int terminal = countTerminalRow<W>(row(child), row(j), k, width, out);
            counted();
            if (changes != nullptr) changes[child] = terminal;
        }
    }
    // A tree of one taxon has no internal node: its terminal hangs from the sentinel.
    if (t.root < ntax) {
        for (int child = 0; child <= t.root; ++child) {
            const int terminal =
                countTerminalRow<W>(row(child), row(t.parent[child]), k, width, out);
            counted();
            if (changes != nullptr) changes[child] = terminal;
        }
    }
    for (int i = 0; i < width; ++i) f.steps[first + i] += steps[i];
    if (unflushedOrigins != 0) flushOrigins();
    originsFromPlanes<W>(planes.data(), planeCount, width, f, first);
}

// The bounds of every character in one counting pass over the terminal
// rows: each coded cell is tallied by its lowest state, and the rare
// polymorphic cells are noted besides, as (character, set), for the states
// they hold beyond their lowest.
template <class W>
BASE_INLINE bool tallyRow(const typename W::Elem* row, int width, int states,
                          std::uint16_t* const* tally,
                          std::vector<std::pair<int, typename W::Elem>>& polymorphic) {
    using Lanes = typename W::Lanes;
    using Counts = typename W::Counts;
    using Elem = typename W::Elem;
    Lanes beyond = Lanes{};
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        const Lanes cell = base::load<Lanes>(row + c, n, W::allBits);
        const Lanes coded = ~base::equal(cell, base::splat<Lanes>(W::allBits));
        const Lanes low = lowestIndex(cell);
        beyond |= base::greaterOrEqual(low, base::splat<Lanes>(static_cast<Elem>(states))) & coded;
        for (int st = 0; st < states; ++st) {
            Counts t = base::load<Counts>(tally[st] + c, n, 0);
            t -= base::convert<Counts>(base::equal(low, base::splat<Lanes>(static_cast<Elem>(st))) &
                                       coded);
            base::store(tally[st] + c, t, n);
        }
        const Lanes several = coded & ~base::isZero(cell & (cell - 1));
        if (!base::anyLane(several)) return;
        for (int i = 0; i < n; ++i)
            if (several[i] != 0) polymorphic.emplace_back(c + i, cell[i]);
    };
    int c = 0;
    for (; c + W::count <= width; c += W::count) at(c, W::count);
    if (c < width) at(c, width - c);
    return !base::anyLane(beyond);
}

// The bounds of characters [first, first + width). With the tally t of
// lowest states, the bush length from state s is
//   nonadditive: the coded cells less those holding s,
//   additive:    the sum of t[u] * |s - u| over the states u,
// less, for every polymorphic cell that holds s beyond its lowest state, the
// distance it was counted at (1, or |s - lowest|): such a cell costs nothing
// from s.
template <class W>
BASE_INLINE void boundsBlock(core::DataMatrix& m, const Table<typename W::Elem>& table,
                             CharacterFit& f, int first, int width) {
    using Elem = typename W::Elem;
    constexpr int elemBits = W::elemBits;
    const auto n = static_cast<std::size_t>(width) + W::count;
    std::vector<std::uint16_t> tallies(elemBits * n, 0);
    std::uint16_t* tally[elemBits];
    for (int st = 0; st < elemBits; ++st) tally[st] = tallies.data() + st * n;
    std::vector<std::pair<int, Elem>> polymorphic;
    // Only the states up to the block's highest read state are tallied; a
    // cell beyond them (a code changed since reading) tallies all sixteen.
    int states = 1;
    for (int i = 0; i < width; ++i)
        states =
            std::max(states, std::clamp(m.characters[first + i].highestState, 0, elemBits - 1) + 1);
    for (;;) {
        bool within = true;
        for (int k = 0; k < m.ntax; ++k)
            within &= tallyRow<W>(table.row(k) + first, width, states, tally, polymorphic);
        if (within || states == elemBits) break;
        states = elemBits;
        std::fill(tallies.begin(), tallies.end(), 0);
        polymorphic.clear();
    }

    // Per character of the block and state: what its polymorphic cells take
    // off the bush length.
    std::vector<std::int32_t> relief;
    if (!polymorphic.empty()) {
        relief.assign(elemBits * static_cast<std::size_t>(width), 0);
        for (const auto& [i, cell] : polymorphic) {
            const core::CharacterInfo& info = m.characters[first + i];
            const int low = __builtin_ctz(cell);
            for (std::uint32_t rest = cell & (cell - 1u); rest != 0; rest &= rest - 1) {
                const int st = __builtin_ctz(rest);
                relief[static_cast<std::size_t>(st) * width + i] += info.nonadditive ? 1 : st - low;
            }
        }
    }
    for (int i = 0; i < width; ++i) {
        const int c = first + i;
        core::CharacterInfo& info = m.characters[c];
        int lowest = 17;
        int highest = 0;
        int coded = 0;
        for (int st = 0; st < elemBits; ++st) {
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
        keepBounds(info, f, c, observed, lowest, highest, g);
    }
}

// What the 16-bit table shows of one row of wide sets: the states that fit;
// a set left with none reads as missing, as the reader does for terminal
// cells.
template <class W>
BASE_INLINE void narrowRow(const std::uint32_t* from, std::uint16_t* to, int width) {
    using Lanes = typename W::Lanes;
    static_assert(W::elemBits == 32);
    auto at = [&](int c, int n) __attribute__((always_inline)) {
        const Lanes w = base::load<Lanes>(from + c, n, W::allBits);
        const Lanes low = w & 0xFFFFu;
        const Lanes none = base::equal(w, base::splat<Lanes>(W::allBits)) | base::isZero(low);
        base::store(
            to + c,
            base::convert<typename W::Counts>(base::select(none, base::splat<Lanes>(0xFFFFu), low)),
            n);
    };
    int c = 0;
    for (; c + W::count <= width; c += W::count) at(c, W::count);
    if (c < width) at(c, width - c);
}

}  // namespace arbrix::rows
