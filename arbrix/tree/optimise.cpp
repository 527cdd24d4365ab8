/*
 * Gives the internal nodes of a tree their state sets, counts the steps that follow, and derives
 * bounds and percentage indices from them. A whole-matrix run goes through the row passes, while a
 * single character is gathered into a local column, swept up and down, resolved from the root and
 * written back. Both leave their sets in the matrix's node table and their steps in the
 * CharacterFit, and bring the lengths in the TreeScore up to date. The searches read lowestState
 * and highestState from CharacterInfo, so those must match the cells first. The indices need both
 * the bounds and the steps to be current.
 */
#include "arbrix/tree/optimise.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "arbrix/tree/optimise_rows.h"
#include "arbrix/tree/wide_sets.h"

namespace arbrix {

using core::CharacterInfo;
using core::DataMatrix;
using core::NodeStates;
using core::StateSet;

namespace {

// The clamp keeps candidates within the sixteen bits of a StateSet; a negative highest state
// leaves state 0 as the sole candidate.
int highestCandidate(const CharacterInfo& info) {
    return std::clamp(info.highestState, 0, 15);
}

int lowestStateOf(StateSet s) {
    return core::lowestState(s);
}

// Own {1, 2} under a tied parent since resolved to {2} becomes {2}. Under a parent that was not
// tied the rule alone decides, so lowestState gives {1} whatever the parent holds.
StateSet resolveTie(StateSet own, StateSet parentSet, int parentAmbiguity, TieRule rule) {
    const StateSet both = own & parentSet;
    if (parentAmbiguity != 0 && both != 0) return both;
    const int s = rule == TieRule::lowestState ? core::lowestState(own) : core::highestState(own);
    return core::stateBit[s];
}

// Sets that share a state cost nothing, so a missing set is free against any coded one. Otherwise
// an additive branch compares the lowest states only: {2, 3} under {5} costs 3, not 2.
int branchStepsOf(StateSet node, StateSet parent, const CharacterInfo& info) {
    if ((node & parent) != 0) return 0;
    if (info.nonadditive) return 1;
    return std::abs(lowestStateOf(node) - lowestStateOf(parent));
}

}  // namespace

// Old figures are overwritten with zeros as well, so a fit can be reused for another matrix. The
// count of optimisations runs on.
core::Error allocateCharacterFit(CharacterFit& f, int nchar) {
    const auto n = static_cast<std::size_t>(nchar) + 1;
    f.steps.assign(n, 0);
    f.minimumSteps.assign(n, 0);
    f.bushSteps.assign(n, 0);
    f.observedStateCount.assign(n, 0);
    for (auto& o : f.origins) o.assign(n, 0);
    return core::Error::none;
}

int stateDistance(const CharacterInfo& info, int s, StateSet set) {
    // Only this test guards s; the shifts further down need s within 0 to 15, which the candidates
    // of bestStatesOfSets keep to.
    if (s >= 0 && s < 16 && (set & core::stateBit[s]) != 0) return 0;
    if (info.nonadditive) return 1;
    // The nearest state of the set between the character's lowest and highest
    // state, found from the nearest bits below and above s.
    const int lo = std::max(info.lowestState, 0);
    const int hi = std::min(info.highestState, 15);
    // An empty range costs nothing. Returning here also keeps the shift by hi from being negative.
    if (lo > hi) return 0;
    // With lo = 1 and hi = 3 this is 15 without bit 0, leaving bits 1 to 3.
    const unsigned range = ((2u << hi) - 1) & ~((1u << lo) - 1);
    const unsigned usable = set & range;
    if (usable == 0) return 0;
    int best = INT_MAX;
    const unsigned below = usable & ((1u << s) - 1);
    // For s = 3 and the set {1, 6}, the nearest state below is 1, at distance 2, and the nearest
    // above is 6, at distance 3, so the result is 2. The zero tests are needed because clz and ctz
    // are undefined for 0.
    if (below != 0) best = s - (31 - __builtin_clz(below));
    const unsigned above = usable >> (s + 1);
    if (above != 0) best = std::min(best, __builtin_ctz(above) + 1);
    return best;
}

int branchSteps(const NodeStates& ns, const CharacterInfo& info, int node, int parent, int c) {
    return branchStepsOf(ns.at(node, c), ns.at(parent, c), info);
}

BestStates bestStatesOfSets(const StateSet* neighbours, int count, const CharacterInfo& info) {
    // The method's own search: every candidate from the highest state down to
    // 0, all candidates of least cost kept. Costs start unbounded, as a wide
    // polytomy can cost any number of steps.
    BestStates r;
    int best = INT_MAX;
    // Additive neighbours {0} and {2} in a range of 0 to 2 cost 2 from each of the three states,
    // giving {0, 1, 2} with ambiguity 2. A second {0} makes the costs 4, 3 and 2 from the top
    // down, leaving {0} alone.
    for (int s = highestCandidate(info); s >= 0; --s) {
        int cost = 0;
        for (int k = 0; k < count; ++k) cost += stateDistance(info, s, neighbours[k]);
        if (cost == best) {
            r.set |= core::stateBit[s];
            ++r.ambiguity;
        } else if (cost < best) {
            r.set = core::stateBit[s];
            r.ambiguity = 0;
            best = cost;
        }
    }
    return r;
}

BestStates bestStates(const Tree& t, const NodeStates& ns, const CharacterInfo& info, int node,
                      int c) {
    std::vector<StateSet> sets;
    sets.reserve(static_cast<std::size_t>(t.childCount[node]) + 1);
    // The parent's row is read for the root too, so the table needs the sentinel row above it.
    sets.push_back(ns.at(t.parent[node], c));
    for (int i = 0; i < t.childCount[node]; ++i) sets.push_back(ns.at(childAt(t, node, i), c));
    return bestStatesOfSets(sets.data(), static_cast<int>(sets.size()), info);
}

void computeBounds(DataMatrix& m, CharacterFit& f, int c) {
    CharacterInfo& info = m.characters[c];
    const NodeStates& ns = m.nodeStates;
    // The column, gathered once: its cells lie a row apart.
    std::vector<StateSet> cells(static_cast<std::size_t>(m.ntax));
    constexpr int ahead = 16;
    for (int k = 0; k < m.ntax; ++k) {
        if (k + ahead < m.ntax) __builtin_prefetch(ns.row(k + ahead) + c);
        cells[k] = ns.at(k, c);
    }
    std::array<int, 16> tally{};
    // 17 lies above any state, so the first coded cell replaces it. With no coded cell the loop
    // over states below is empty, and keepBounds receives an observed count of 0.
    int lowest = 17;
    int highest = 0;
    for (const StateSet cell : cells) {
        if (core::isMissing(cell)) continue;
        const int s = core::lowestState(cell);
        // A polymorphic cell counts under its lowest state only: {1, 3} makes 1 an observed state,
        // but not 3.
        ++tally[s];
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
    }
    int observed = 0;
    int g = INT_MAX;  // unbounded: a bush of many taxa can cost more than any cap
    for (int s = lowest; s <= highest; ++s) {
        if (tally[s] == 0) continue;
        ++observed;
        int sum = 0;
        for (const StateSet cell : cells) {
            // Any state a cell holds makes it free from s, not just its lowest. Nonadditive cells
            // 0, 0, 1, 1, 1 cost 3 from state 0 and 2 from state 1, so g is 2.
            if (core::isMissing(cell) || (cell & core::stateBit[s]) != 0) continue;
            sum += info.nonadditive ? 1 : std::abs(s - core::lowestState(cell));
        }
        g = std::min(g, sum);
    }
    keepBounds(info, f, c, observed, lowest, highest, g);
}

void computeAllBounds(DataMatrix& m, CharacterFit& f, const OptimiseOptions& options) {
    computeAllBoundsRows(m, f, options);
}

void computeScoreBounds(const DataMatrix& m, const CharacterFit& f, TreeScore& score) {
    score.bushTotal = 0;
    score.minimumTotal = 0;
    for (int c = 0; c < m.nchar; ++c) {
        const CharacterInfo& info = m.characters[c];
        if (info.deactivated) continue;
        // The weight is converted before multiplying, so the product is formed in double rather
        // than in 32 bits.
        score.bushTotal += static_cast<double>(info.weight) * f.bushSteps[c];
        score.minimumTotal += static_cast<double>(info.weight) * f.minimumSteps[c];
    }
}

// Only the lengths of the score are set here; its bush and minimum totals come from
// computeScoreBounds.
void optimiseAll(const Tree& t, DataMatrix& m, CharacterFit& f, TreeScore& score, TieRule rule,
                 std::vector<int>* changeCounts, const OptimiseOptions& options) {
    // A matrix of no taxa has no tree: its node table holds the sentinel row alone.
    if (t.ntax > 0) optimiseRows(t, m, f, rule, changeCounts, options);
    ++f.optimisations;
    // The sums run in 64 bits and only the finished totals are narrowed.
    std::int64_t length = 0;
    std::int64_t weighted = 0;
    for (int c = 0; c < m.nchar; ++c) {
        const CharacterInfo& info = m.characters[c];
        if (info.deactivated) continue;
        length += f.steps[c];
        weighted += static_cast<std::int64_t>(f.steps[c]) * info.weight;
    }
    score.length = static_cast<std::int32_t>(length);
    score.weightedLength = static_cast<std::int32_t>(weighted);
}

void optimiseCharacter(const Tree& t, DataMatrix& m, CharacterFit& f, TreeScore& score,
                       TieRule rule, int c) {
    if (c < 0 || c >= m.nchar) return;
    ++f.optimisations;
    const CharacterInfo& info = m.characters[c];
    NodeStates& ns = m.nodeStates;
    // The old steps leave the totals before f.steps is overwritten. A length of 30 with 5 old and
    // 4 new steps goes to 25 and then 29. This holds only if the totals include the old steps
    // under the same weight and activity flag.
    if (!info.deactivated) {
        score.length -= f.steps[c];
        score.weightedLength -= f.steps[c] * info.weight;
    }
    if (m.wideStates) {
        optimiseWideCharacter(t, m, f, rule, c);
        if (!info.deactivated) {
            score.length += f.steps[c];
            score.weightedLength += f.steps[c] * info.weight;
        }
        return;
    }
    // One character's column is spread one row apart; gather it so that the
    // sweeps run over contiguous memory.
    const int ntax = t.ntax;
    const int top = t.root + 1;
    std::vector<StateSet> sets(static_cast<std::size_t>(top) + 1);
    std::vector<core::AmbiguityCount> ambiguity(static_cast<std::size_t>(top) + 1, 0);
    // Rows lie a page or more apart: ask for the next ones early so that the
    // misses overlap.
    constexpr int ahead = 16;
    for (int k = 0; k < ntax; ++k) {
        if (k + ahead < ntax) __builtin_prefetch(ns.row(k + ahead) + c);
        sets[k] = ns.at(k, c);
    }
    // Starting from the missing set makes a parent not yet visited cost nothing in the upward
    // sweep. The sentinel at top keeps it, so the root's branch never adds a step.
    for (int k = ntax; k <= top; ++k) sets[k] = core::missingSet;

    std::vector<StateSet> neighbours(static_cast<std::size_t>(top) + 1);
    auto best = [&](int j) {
        int count = 0;
        neighbours[count++] = sets[t.parent[j]];
        for (int i = 0; i < t.childCount[j]; ++i) neighbours[count++] = sets[childAt(t, j, i)];
        const BestStates b = bestStatesOfSets(neighbours.data(), count, info);
        sets[j] = b.set;
        ambiguity[j] = static_cast<core::AmbiguityCount>(b.ambiguity);
    };
    // Children have lower numbers than their parents, so the first sweep meets finished children
    // and the second finished parents. Ties stay whole sets throughout, as resolving them early
    // would change the later searches.
    for (int j = ntax; j <= t.root; ++j) best(j);
    for (int j = t.root; j >= ntax; --j) best(j);

    int steps = 0;
    // From the root down, so that the parent's set is final when a child's tie is resolved and its
    // branch counted. The parent's ambiguity keeps its count after resolution, which tells the
    // child that the parent had been tied.
    for (int j = t.root; j >= ntax; --j) {
        const int p = t.parent[j];
        if (ambiguity[j] != 0) sets[j] = resolveTie(sets[j], sets[p], ambiguity[p], rule);
        steps += branchStepsOf(sets[j], sets[p], info);
    }
    // Terminals keep their polymorphic sets unresolved and are counted once all their parents are
    // final.
    for (int k = 0; k < ntax; ++k) steps += branchStepsOf(sets[k], sets[t.parent[k]], info);

    // Writing back starts at the first internal node, so the terminal rows are never altered.
    for (int k = ntax; k <= top; ++k) {
        if (k + ahead <= top) {
            __builtin_prefetch(ns.row(k + ahead) + c, 1);
            __builtin_prefetch(ns.ambiguityRow(k + ahead) + c, 1);
        }
        ns.at(k, c) = sets[k];
        ns.ambiguityRow(k)[c] = ambiguity[k];
    }
    f.steps[c] = steps;
    if (!info.deactivated) {
        score.length += steps;
        score.weightedLength += steps * info.weight;
    }
}

namespace {

// The same over the 32-bit sets of a file with states above 15, whose
// 16-bit copy would take a set of high states for a missing one.
void adoptParentWideStatesAtMissing(const Tree& t, DataMatrix& m) {
    // The root is left out. Going down the numbers, a parent has already settled its set, which
    // can thus pass through several nodes, while the children still hold their sets from before
    // this pass.
    for (int i = t.root - 1; i >= t.ntax; --i) {
        const int p = t.parent[i];
        for (int c = 0; c < m.nchar; ++c) {
            const core::WideStateSet own = wideSetAt(m, i, c);
            int missing = 0;
            int same = 0;
            for (int k = 0; k < t.childCount[i]; ++k) {
                const core::WideStateSet s = wideSetAt(m, childAt(t, i, k), c);
                if (s == core::wideMissingSet) ++missing;
                if (s == own) ++same;
            }
            // With own set {1}, children {1} and missing make the node take its parent's set;
            // children {1}, {1} and missing leave it alone.
            if (same < 2 && missing > 0) setInternalWideSet(m, i, c, wideSetAt(m, p, c));
        }
    }
}

}  // namespace

void adoptParentStatesAtMissing(const Tree& t, DataMatrix& m) {
    if (m.wideStates) {
        adoptParentWideStatesAtMissing(t, m);
        return;
    }
    NodeStates& ns = m.nodeStates;
    for (int i = t.root - 1; i >= t.ntax; --i) {
        const int p = t.parent[i];
        StateSet* own = ns.row(i);
        const StateSet* up = ns.row(p);
        for (int c = 0; c < m.nchar; ++c) {
            int missing = 0;
            int same = 0;
            for (int k = 0; k < t.childCount[i]; ++k) {
                const StateSet s = ns.at(childAt(t, i, k), c);
                if (core::isMissing(s)) ++missing;
                // Only an identical set counts as the same; one that merely overlaps does not.
                if (s == own[c]) ++same;
            }
            if (same < 2 && missing > 0) own[c] = up[c];
        }
    }
}

int characterCI(const CharacterFit& f, int c) {
    const int steps = f.steps[c];
    // Covers the constant character and keeps the division below from meeting 0.
    if (steps <= 0) return 100;
    return std::clamp(100 * f.minimumSteps[c] / steps, 0, 100);
}

int characterRI(const CharacterFit& f, int c) {
    const int g = f.bushSteps[c];
    const int m = f.minimumSteps[c];
    if (g == m) return 100;
    // With g = 6 and m = 2, 3 steps give 75, while 7 steps would give -25 and are held at 0.
    return std::clamp(100 * (g - f.steps[c]) / (g - m), 0, 100);
}

std::optional<int> treeCI(const TreeScore& s) {
    if (s.weightedLength == 0) return std::nullopt;
    // The fraction is cut off, so 4 against 7 gives 57. Unlike the figures per character, the
    // result is not clamped.
    return static_cast<int>(100.0 * s.minimumTotal / s.weightedLength);
}

std::optional<int> treeRI(const TreeScore& s) {
    // Both totals are sums of whole numbers, so comparing the doubles exactly is sound.
    if (s.bushTotal == s.minimumTotal) return std::nullopt;
    return static_cast<int>(100.0 * (s.bushTotal - s.weightedLength) /
                            (s.bushTotal - s.minimumTotal));
}

bool isReversal(const NodeStates& ns, const CharacterInfo& info, int node, int parent, int c) {
    // The sets are compared as numbers, which orders single states correctly because a higher
    // state is a higher bit: {1} is 2 and {3} is 8.
    return !info.nonadditive && ns.at(node, c) < ns.at(parent, c);
}

bool isHomoplastic(const NodeStates& ns, const CharacterFit& f, int hom, int node, int c) {
    if (hom == 1) return f.steps[c] > f.minimumSteps[c];
    const int s = core::lowestState(ns.at(node, c));
    // The range test comes first, as s indexes the origins. Those counts come from whole-matrix
    // runs and are not renewed by optimiseCharacter.
    return s < core::maxStates && originCount(f, c, s) > 1;
}

}  // namespace arbrix
