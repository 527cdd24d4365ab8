/*
 * Builds random matrices and trees and scores them with a slow, literal optimisation whose results
 * the fast sweeps are compared with. A matrix comes first, then a tree with current parents and
 * child lists, and referenceOptimise takes both. It works on its own copy of the node table: one
 * pass up and one down give the internal sets, and a third settles ties and counts steps. The set
 * helpers at the top define what a change costs, so the sets and the counts both rest on them.
 */
#pragma once
// Test helpers: random matrices and trees, and the neighbourhood method
// written out step by step, character by character, as the reference the
// fast sweeps must agree with.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <vector>

#include "arbrix/tree/optimise.h"
#include "arbrix/tree/tree.h"
#include "core/data_matrix.h"

namespace arbrix::testing {

struct Reference {
    std::vector<core::StateSet> sets;
    std::vector<core::AmbiguityCount> ambiguity;
    std::vector<int> steps;
    std::vector<std::array<int, core::maxStates>> origins;
    long length = 0;
    long weightedLength = 0;
};

// The set of the given states.
inline core::StateSet setOf(std::initializer_list<int> states) {
    core::StateSet s = 0;
    for (const int k : states) s |= core::stateBit[k];
    return s;
}

inline int lowest(core::StateSet s) {
    return s == 0 ? 15 : __builtin_ctz(s);
}
inline int highest(core::StateSet s) {
    return s == 0 ? 0 : 31 - __builtin_clz(s);
}

// What state s costs against a neighbour's set. For an additive character it is the gap to the
// nearest state of the set, so s = 2 against {5, 7} costs 3, and a set with no state in the
// character's range costs nothing.
inline int distance(const core::CharacterInfo& info, int s, core::StateSet set) {
    if (set & (1u << s)) return 0;
    if (info.nonadditive) return 1;
    int best = -1;
    for (int t = info.lowestState; t <= info.highestState; ++t) {
        if ((set & (1u << t)) && (best < 0 || std::abs(s - t) < best)) best = std::abs(s - t);
    }
    return best < 0 ? 0 : best;
}

// Unlike distance, an additive branch with no shared state is measured between the two lowest
// states: {2, 5} against {7} counts 5, not the nearest gap of 2.
inline int branch(const core::CharacterInfo& info, core::StateSet node, core::StateSet up) {
    if (node & up) return 0;
    if (info.nonadditive) return 1;
    return std::abs(lowest(node) - lowest(up));
}

// The whole optimisation exactly as the method states it, on a copy.
inline Reference referenceOptimise(const Tree& t, const core::DataMatrix& m, TieRule rule) {
    core::NodeStates ns = m.nodeStates;
    const int nchar = m.nchar;
    Reference r;
    r.steps.assign(nchar, 0);
    r.origins.assign(nchar, {});
    // Row root + 1 is cleared too and not written again, because the passes stop at the root; it
    // serves as the root's parent.
    for (int j = t.root + 1; j >= t.ntax; --j) {
        for (int c = 0; c < nchar; ++c) {
            ns.at(j, c) = core::missingSet;
            ns.ambiguityRow(j)[c] = 0;
        }
    }
    auto best = [&](int j, int c) {
        const core::CharacterInfo& info = m.characters[c];
        int bestCost = INT_MAX;
        core::StateSet result = 0;
        int amb = 0;
        // Ties are gathered from the highest state down, and amb ends as the number of states kept
        // less one: costs 3, 2, 2 for states 2, 1, 0 give {0, 1} and amb 1.
        for (int s = info.highestState; s >= 0; --s) {
            int cost = distance(info, s, ns.at(t.parent[j], c));
            for (int i = 0; i < t.childCount[j]; ++i)
                cost += distance(info, s, ns.at(childAt(t, j, i), c));
            if (cost == bestCost) {
                result |= static_cast<core::StateSet>(1u << s);
                ++amb;
            } else if (cost < bestCost) {
                result = static_cast<core::StateSet>(1u << s);
                amb = 0;
                bestCost = cost;
            }
        }
        ns.at(j, c) = result;
        ns.ambiguityRow(j)[c] = static_cast<core::AmbiguityCount>(amb);
    };
    // Relies on children having lower numbers than their parent, as randomTree gives them: on the
    // way up they are done first, while the parent's row is still missing.
    for (int j = t.ntax; j <= t.root; ++j)
        for (int c = nchar - 1; c >= 0; --c) best(j, c);
    // On the way down the parent already has its second-pass set, while internal children still
    // hold their first-pass ones.
    for (int j = t.root; j >= t.ntax; --j)
        for (int c = nchar - 1; c >= 0; --c) best(j, c);
    auto count = [&](int j, int c, bool root) {
        const core::CharacterInfo& info = m.characters[c];
        const int e = branch(info, ns.at(j, c), ns.at(t.parent[j], c));
        r.steps[c] += e;
        // The root counts as an origin even without a change above it. Deactivated characters get
        // steps and origins too, but add to neither length.
        if ((e != 0 || root) && lowest(ns.at(j, c)) < core::maxStates)
            ++r.origins[c][lowest(ns.at(j, c))];
        if (!info.deactivated) {
            r.length += e;
            r.weightedLength += e * info.weight;
        }
    };
    for (int j = t.root; j >= t.ntax; --j) {
        const int p = t.parent[j];
        for (int c = nchar - 1; c >= 0; --c) {
            core::StateSet& own = ns.at(j, c);
            // Ambiguity counts are not cleared when a set is narrowed, so a child can still tell
            // that its parent was tied: a tied {1, 2} under a tied parent settled to {1} becomes
            // {1}. The root's parent row has count 0, so a tied root falls to the rule.
            if (ns.ambiguityRow(j)[c] != 0) {
                const core::StateSet both = own & ns.at(p, c);
                if (ns.ambiguityRow(p)[c] != 0 && both != 0) {
                    own = both;
                } else {
                    own = static_cast<core::StateSet>(
                        1u << (rule == TieRule::lowestState ? lowest(own) : highest(own)));
                }
            }
            count(j, c, j == t.root);
        }
    }
    for (int k = 0; k < t.ntax; ++k)
        for (int c = 0; c < nchar; ++c) count(k, c, false);
    r.sets = ns.sets;
    r.ambiguity = ns.ambiguity;
    return r;
}

struct RandomMatrixShape {
    int ntax = 10;
    int nchar = 20;
    double missing = 0.1;
    double polymorphic = 0.05;
    double nonadditive = 0.5;  // the share of nonadditive characters
};

// Additive and nonadditive characters with states 0 to 9.
inline core::DataMatrix randomMatrix(std::mt19937& rng, const RandomMatrixShape& shape) {
    core::DataMatrix m;
    if (core::allocateMatrix(m, core::CellForm::stateSets, shape.ntax, shape.nchar) !=
        core::Error::none) {
        std::abort();
    }
    m.matrixRead = true;
    std::uniform_real_distribution<double> unit(0, 1);
    for (int c = 0; c < shape.nchar; ++c) {
        const int top = std::uniform_int_distribution<int>(0, 9)(rng);
        core::CharacterInfo& info = m.characters[c];
        info.nonadditive = unit(rng) < shape.nonadditive;
        info.weight = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 5)(rng));
        info.deactivated = unit(rng) < 0.1;
        std::uniform_int_distribution<int> state(0, top);
        for (int k = 0; k < shape.ntax; ++k) {
            // One draw decides the kind of cell: with shares 0.1 and 0.05, below 0.1 is missing,
            // and from there to 0.15 a second state is drawn, which may repeat the first.
            const double u = unit(rng);
            core::StateSet cell = static_cast<core::StateSet>(1u << state(rng));
            if (u < shape.missing) {
                cell = core::missingSet;
            } else if (u < shape.missing + shape.polymorphic) {
                cell |= static_cast<core::StateSet>(1u << state(rng));
            }
            core::setStateCell(m, k, c, cell);
            if (cell != core::missingSet) {
                info.highestState = std::max(info.highestState, highest(cell));
            }
        }
    }
    return m;
}

// A random rooted tree over every taxon, polytomies included: subtrees are
// joined two or more at a time under new nodes numbered upward.
inline void randomTree(std::mt19937& rng, Tree& t, double polytomies = 0.2) {
    std::vector<int> free;
    for (int k = 0; k < t.ntax; ++k) free.push_back(k);
    // Each join takes the next number, so a parent is numbered above its children and the last
    // node made is the root. Four taxa joined in pairs give nodes 4, 5 and 6.
    int next = t.ntax;
    std::uniform_real_distribution<double> unit(0, 1);
    while (free.size() > 1) {
        std::shuffle(free.begin(), free.end(), rng);
        int take = 2;
        while (take < static_cast<int>(free.size()) && unit(rng) < polytomies) ++take;
        for (int i = 0; i < take; ++i) {
            t.parent[free.back()] = next;
            free.pop_back();
        }
        free.push_back(next++);
    }
    t.root = free.front();
    t.parent[t.root] = t.root + 1;
    rebuildChildren(t);
}

// A tree built from tread tokens, child lists current.
inline Tree treeFromTokens(int ntax, const std::vector<int>& tokens) {
    Tree t;
    if (allocateTree(t, ntax) != core::Error::none) std::abort();
    if (buildTreeFromTokens(t, ntax, tokens) != core::Error::none) std::abort();
    rebuildChildren(t);
    return t;
}

}  // namespace arbrix::testing
