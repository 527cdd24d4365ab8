// The passes built for speed against the literal ones, on random matrices
// and trees: bounds in one counting pass, the optimisation in blocks of
// characters on one thread and on several, and the flags that let start-up
// skip a pass.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <utility>

#include "arbrix/tree/character_edit.h"
#include "arbrix/tree/optimise.h"
#include "arbrix/tree/optimise_rows.h"
#include "arbrix/tree/optimise_test_expect.h"
#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/parallel.h"
#include "arbrix/tree/tree_model.h"

namespace arbrix {
namespace {

// Several blocks of characters (of 128 for the sweeps, 512 for the bounds)
// with a ragged last one; files of one kind of character, whose vectors
// skip the other kind's search; trees whose origin counts run past the
// first planes of their counters, and whose branches outnumber what the
// 16-bit step counters hold between two flushes.
const testing::RandomMatrixShape wideShapes[] = {
    {9,    1100, 0.1, 0.1,  0.5},
    {30,   700,  0.4, 0.05, 0.5},
    {4,    131,  0.0, 0.3,  0.5},
    {40,   100,  0.1, 0.05, 1.0},
    {40,   100,  0.1, 0.05, 0.0},
    {300,  40,   0.1, 0.05, 1.0},
    {2400, 20,   0.1, 0.05, 0.0},
};

// n threads, on matrices of any size, and lanes of at most `vectorBytes`.
struct ThreadCount {
    // The threshold of 0 cells sends even the smallest matrix to the threads. The options point at
    // the pool beside them, which cannot be copied, so the two stay together for as long as the
    // sweeps use them.
    ThreadCount(int n, int vectorBytes) : pool({n, 0}) {
        options.workers = &pool;
        options.vectorBytes = vectorBytes;
    }
    WorkerPool pool;
    OptimiseOptions options;
};

// Fills one fit with computeAllBounds and another character by character with computeBounds, then
// compares whole vectors. Both read the same changed matrix, so the stale highest states have to
// be overcome by the counting, not by the test.
TEST(PassesAgree, BoundsInOneCountingPassMatchTheLiteralCount) {
    std::mt19937 rng(4242);
    for (const auto& shape : wideShapes) {
        core::DataMatrix m = testing::randomMatrix(rng, shape);
        // Codes changed since reading: cells above the characters' read
        // highest states must still be counted, in a block of such
        // characters too.
        m.characters[5].highestState = 0;
        // In the small matrices no character is left with a useful highest state; in those of 1100
        // and 700 characters only character 5 is changed and sits among ordinary neighbours.
        if (m.nchar < 200)
            for (core::CharacterInfo& info : m.characters) info.highestState = 0;
        for (const auto& [threads, vectorBytes] : {
                 std::pair{1, 0 },
                 std::pair{3, 0 },
                 std::pair{1, 32}
        }) {
            ThreadCount use(threads, vectorBytes);
            CharacterFit all, one;
            ASSERT_EQ(allocateCharacterFit(all, m.nchar), core::Error::none);
            ASSERT_EQ(allocateCharacterFit(one, m.nchar), core::Error::none);
            computeAllBounds(m, all, use.options);
            for (int c = 0; c < m.nchar; ++c) computeBounds(m, one, c);
            EXPECT_EQ(all.minimumSteps, one.minimumSteps) << threads;
            EXPECT_EQ(all.bushSteps, one.bushSteps) << threads;
            EXPECT_EQ(all.observedStateCount, one.observedStateCount) << threads;
        }
    }
}

// The reference is worked out once per tree, and the same model is then optimised again for each
// pair of threads and vector width. Nothing is cleared in between, so a sweep must not depend on
// what the one before left in the node table, the fit or the score.
TEST(PassesAgree, BlockedSweepsOnAnyThreadCountMatchTheLiteralMethod) {
    std::mt19937 rng(777);
    for (const auto& shape : wideShapes) {
        core::DataMatrix m = testing::randomMatrix(rng, shape);
        TreeModel model;
        ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
        testing::randomTree(rng, model.tree, 0.3);
        const testing::Reference r =
            testing::referenceOptimise(model.tree, m, TieRule::lowestState);
        // Threads, and vectors of 32 bytes besides the widest the processor has.
        for (const auto& [threads, vectorBytes] : {
                 std::pair{1, 0 },
                 std::pair{2, 0 },
                 std::pair{5, 0 },
                 std::pair{1, 32},
                 std::pair{3, 32}
        }) {
            SCOPED_TRACE(::testing::Message() << shape.ntax << "x" << shape.nchar << " on "
                                              << threads << " threads, vectors of " << vectorBytes);
            ThreadCount use(threads, vectorBytes);
            optimiseAll(model.tree, m, model.fit, model.score, TieRule::lowestState, nullptr,
                        use.options);
            ASSERT_NO_FATAL_FAILURE(testing::expectAsReference(model, m, r));
        }
    }
}

// Follows two separate marks through a session: boundsStale, cleared by refreshBounds, and
// statesCurrent, made true by relayout. A change of codes undoes both, and a change of tree makes
// the states out of date without any call to mark it.
TEST(PassesAgree, StatesStayCurrentUntilTheTreeOrTheCodesChange) {
    std::mt19937 rng(5);
    core::DataMatrix m = testing::randomMatrix(rng, {6, 8, 0.1, 0.1});
    TreeModel model;
    ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
    EXPECT_TRUE(model.boundsStale);
    EXPECT_FALSE(statesCurrent(model));  // nothing optimised yet
    ASSERT_TRUE(makePectinate(model.tree));
    relayout(model, m);
    EXPECT_TRUE(statesCurrent(model));
    refreshBounds(model, m);
    EXPECT_FALSE(model.boundsStale);

    markCodesChanged(model);  // a ccode section after the tree
    EXPECT_TRUE(model.boundsStale);
    EXPECT_FALSE(statesCurrent(model));
    relayout(model, m);
    EXPECT_TRUE(statesCurrent(model));

    ASSERT_TRUE(makeBush(model.tree));  // another tree, not yet optimised
    EXPECT_FALSE(statesCurrent(model));
    // Skipping the optimisation leaves the same states as running it.
    relayout(model, m);
    // A copy, not a reference: the comparison needs the sets as they were before the next call.
    const auto optimised = m.nodeStates.sets;
    relayoutIfStale(model, m);
    EXPECT_EQ(m.nodeStates.sets, optimised);
    // In a bush each terminal hangs directly on the root.
    EXPECT_EQ(model.tree.childCount[model.tree.root], m.ntax);
}

}  // namespace
}  // namespace arbrix

namespace arbrix {
namespace {

// Files with states up to 31: the terminal cells as 32-bit sets beside
// their 16-bit copy (states above 15 dropped, a cell left empty missing),
// as the reader gives them.
core::DataMatrix randomWideMatrix(std::mt19937& rng, int ntax, int nchar,
                                  double nonadditive = 0.5) {
    core::DataMatrix m;
    // The helper returns a matrix, so it cannot use the ASSERT macros, which return nothing; a
    // failed allocation ends the program instead.
    if (core::allocateMatrix(m, core::CellForm::stateSets, ntax, nchar) != core::Error::none)
        std::abort();
    m.matrixRead = true;
    m.wideStates = true;
    m.wideSets.assign(static_cast<std::size_t>(ntax) * nchar, core::wideMissingSet);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int c = 0; c < nchar; ++c) {
        core::CharacterInfo& info = m.characters[c];
        // Each character draws its own top state, so characters that fit in 16 bits lie beside
        // others that do not.
        const int top = std::uniform_int_distribution<int>(1, 31)(rng);
        info.nonadditive = unit(rng) < nonadditive;
        info.weight = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 3)(rng));
        info.deactivated = unit(rng) < 0.1;
        std::uniform_int_distribution<int> state(0, top);
        for (int k = 0; k < ntax; ++k) {
            // About one cell in ten is missing and one in ten gets a second state. The second draw
            // may repeat the first, which leaves a single state.
            const double u = unit(rng);
            std::uint32_t cell = std::uint32_t{1} << state(rng);
            if (u < 0.1)
                cell = core::wideMissingSet;
            else if (u < 0.2)
                cell |= std::uint32_t{1} << state(rng);
            m.wideSets[static_cast<std::size_t>(k) * nchar + c] = cell;
            // States {3, 20} leave {3} in the 16-bit copy; {20} alone leaves nothing and is stored
            // as missing.
            const auto low = static_cast<core::StateSet>(cell & 0xFFFFu);
            core::setStateCell(m, k, c,
                               cell == core::wideMissingSet || low == 0 ? core::missingSet : low);
            // Taken from the cells drawn, not from top, which may never turn up. Missing cells do
            // not raise it.
            if (cell != core::wideMissingSet)
                info.highestState = std::max(info.highestState, 31 - __builtin_clz(cell));
        }
    }
    return m;
}

// What wideReference works out: sets and ambiguity share one row-by-row layout with nchar entries
// to a row, while steps and origins have one entry per character. The two lengths leave
// deactivated characters out; steps do not.
struct WideReference {
    std::vector<std::uint32_t> sets;  // (root + 2) rows of nchar
    std::vector<int> ambiguity;
    std::vector<int> steps;
    std::vector<std::array<int, core::maxStates>> origins;
    long length = 0, weightedLength = 0;
};

// The count of trailing zeros is undefined for 0, so the empty set gets 31, still a valid shift
// for 32 bits.
int wideLowest(std::uint32_t s) {
    return s == 0 ? 31 : __builtin_ctz(s);
}

// The method as stated, on 32-bit sets, character by character.
WideReference wideReference(const Tree& t, const core::DataMatrix& m, TieRule rule) {
    const int nchar = m.nchar;
    const int rows = t.root + 2;
    WideReference r;
    // Rows not yet worked out read as missing, and the row above the root stays so, with an
    // ambiguity of 0.
    r.sets.assign(static_cast<std::size_t>(rows) * nchar, core::wideMissingSet);
    r.ambiguity.assign(r.sets.size(), 0);
    r.steps.assign(nchar, 0);
    r.origins.assign(nchar, {});
    auto at = [&](int node, int c) -> std::uint32_t& {
        return r.sets[static_cast<std::size_t>(node) * nchar + c];
    };
    for (int k = 0; k < t.ntax; ++k)
        for (int c = 0; c < nchar; ++c) at(k, c) = core::wideCell(m, k, c);
    // Steps from state s to the nearest state of a set: none if s is in it, 1 for a nonadditive
    // character, else the smallest difference. From 4 to {1, 6} that is 2. A set with no state in
    // the character's range costs nothing.
    auto distance = [&](const core::CharacterInfo& info, int s, std::uint32_t set) {
        if ((set >> s) & 1u) return 0;
        if (info.nonadditive) return 1;
        int best = -1;
        for (int u = info.lowestState; u <= info.highestState; ++u)
            if (((set >> u) & 1u) && (best < 0 || std::abs(s - u) < best)) best = std::abs(s - u);
        return best < 0 ? 0 : best;
    };
    // Gives node j the states with the least summed distance to its parent and its children. The
    // ambiguity is the number of tied states less one: costs of 3, 2, 2 from the highest state
    // down keep the last two states and give 1, since a strictly lower cost starts the set and the
    // count afresh.
    auto best = [&](int j, int c) {
        const core::CharacterInfo& info = m.characters[c];
        int bestCost = INT_MAX, amb = 0;
        std::uint32_t result = 0;
        for (int s = info.highestState; s >= 0; --s) {
            int cost = distance(info, s, at(t.parent[j], c));
            for (int i = 0; i < t.childCount[j]; ++i)
                cost += distance(info, s, at(childAt(t, j, i), c));
            if (cost == bestCost) {
                result |= std::uint32_t{1} << s;
                ++amb;
            } else if (cost < bestCost) {
                result = std::uint32_t{1} << s;
                amb = 0;
                bestCost = cost;
            }
        }
        at(j, c) = result;
        r.ambiguity[static_cast<std::size_t>(j) * nchar + c] = amb;
    };
    // Two passes over the internal nodes, in rising and then falling order. Each reads its
    // neighbours as they stand at that moment, so the order is part of the result; in the second
    // pass all internal neighbours already hold at least the first pass's sets.
    for (int j = t.ntax; j <= t.root; ++j)
        for (int c = 0; c < nchar; ++c) best(j, c);
    for (int j = t.root; j >= t.ntax; --j)
        for (int c = 0; c < nchar; ++c) best(j, c);
    // Counts the branch above node j. Sets that share a state cost nothing; otherwise an additive
    // character costs the difference of the lowest states, so {3} below {5, 7} gives 2. The state
    // is counted as an origin where there is a change, and at the root in any case. Every
    // character gets its steps, but only active ones add to the lengths.
    auto count = [&](int j, int c, bool root) {
        const core::CharacterInfo& info = m.characters[c];
        const std::uint32_t own = at(j, c), up = at(t.parent[j], c);
        const int e = (own & up)         ? 0
                      : info.nonadditive ? 1
                                         : std::abs(wideLowest(own) - wideLowest(up));
        r.steps[c] += e;
        // The origin table has room for maxStates states only, so an origin in a higher state is
        // left out here and in the comparison.
        if ((e != 0 || root) && wideLowest(own) < core::maxStates) ++r.origins[c][wideLowest(own)];
        if (!info.deactivated) {
            r.length += e;
            r.weightedLength += e * info.weight;
        }
    };
    // Settles ties from the root down and counts each branch right after its node is settled.
    for (int j = t.root; j >= t.ntax; --j) {
        const int p = t.parent[j];
        for (int c = 0; c < nchar; ++c) {
            std::uint32_t& own = at(j, c);
            if (r.ambiguity[static_cast<std::size_t>(j) * nchar + c] != 0) {
                const std::uint32_t both = own & at(p, c);
                // The ambiguity is not reset when a set is narrowed, so a parent already settled
                // still counts as tied here. With {2, 5} below such a parent now at {5}, the node
                // takes {5}. Below a parent that never was tied, the rule decides alone and
                // lowestState gives {2}, although 5 is shared.
                if (r.ambiguity[static_cast<std::size_t>(p) * nchar + c] != 0 && both != 0)
                    own = both;
                else
                    own = std::uint32_t{1}
                          << (rule == TieRule::lowestState ? wideLowest(own)
                                                           : 31 - __builtin_clz(own));
            }
            count(j, c, j == t.root);
        }
    }
    // Terminals come last, when the internal sets they are compared with are final; their own sets
    // are never narrowed.
    for (int k = 0; k < t.ntax; ++k)
        for (int c = 0; c < nchar; ++c) count(k, c, false);
    return r;
}

// Compares the sweeps with wideReference under both tie rules, on one thread and on three, for
// mixed, all nonadditive and all additive characters. The reference depends on the rule but not on
// the threads, so it is made once per rule.
TEST(PassesAgree, WideStateTablesMatchTheLiteralMethod) {
    std::mt19937 rng(3232);
    struct Shape {
        int ntax, nchar;
        double nonadditive;
    };
    for (const auto& [ntax, nchar, nonadditive] : {
             Shape{12, 150, 0.5},
             Shape{40, 37,  0.5},
             Shape{3,  5,   0.5},
             Shape{20, 64,  1.0},
             Shape{20, 64,  0.0}
    }) {
        core::DataMatrix m = randomWideMatrix(rng, ntax, nchar, nonadditive);
        TreeModel model;
        ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
        testing::randomTree(rng, model.tree, 0.3);
        for (const TieRule rule : {TieRule::lowestState, TieRule::highestState}) {
            const WideReference r = wideReference(model.tree, m, rule);
            for (const int threads : {1, 3}) {
                SCOPED_TRACE(::testing::Message() << ntax << "x" << nchar << " on " << threads);
                ThreadCount use(threads, 0);
                optimiseAll(model.tree, m, model.fit, model.score, rule, nullptr, use.options);
                const auto& ns = m.nodeStates;
                // Starts at the first internal node, as wideInternal has no terminal rows, and
                // goes on to the row above the root.
                for (int j = ntax; j <= model.tree.root + 1; ++j) {
                    for (int c = 0; c < nchar; ++c) {
                        // The two tables are laid out differently: the reference has rows of nchar
                        // entries from node 0, wideInternal rows of ns.columns entries from node
                        // ntax.
                        const std::size_t at = static_cast<std::size_t>(j) * nchar + c;
                        const std::uint32_t wide =
                            ns.wideInternal[static_cast<std::size_t>(j - ntax) * ns.columns + c];
                        ASSERT_EQ(wide, r.sets[at]) << "node " << j << " character " << c;
                        ASSERT_EQ(ns.ambiguityRow(j)[c], r.ambiguity[at]) << j << " " << c;
                        // The screen's copy holds what fits in 16 bits.
                        const std::uint32_t low = wide & 0xFFFFu;
                        // So {3, 20} must show as {3}, and {20} alone as missing, the same as a
                        // set that is missing outright.
                        ASSERT_EQ(ns.at(j, c), low == 0 || wide == core::wideMissingSet
                                                   ? core::missingSet
                                                   : low);
                    }
                }
                for (int c = 0; c < nchar; ++c) {
                    ASSERT_EQ(model.fit.steps[c], r.steps[c]) << "character " << c;
                    for (int s = 0; s < core::maxStates; ++s)
                        ASSERT_EQ(originCount(model.fit, c, s), r.origins[c][s]);
                }
                EXPECT_EQ(model.score.length, r.length);
                EXPECT_EQ(model.score.weightedLength, r.weightedLength);
            }
            // One character again, alone: the same steps and totals.
            const TreeScore before = model.score;
            // The score already includes this character, so the length comes out unchanged only if
            // its old share is replaced and not added a second time.
            optimiseCharacter(model.tree, m, model.fit, model.score, rule, nchar / 2);
            EXPECT_EQ(model.fit.steps[nchar / 2], r.steps[nchar / 2]);
            EXPECT_EQ(model.score.length, before.length);
        }
    }
}

// Counts the bounds of each character from its cells and compares them with computeAllBounds under
// its default options. A cell with several states is tallied by its lowest one: {3, 20} counts as
// 3, and its 20 does not raise the highest state seen.
TEST(PassesAgree, WideStateBoundsMatchTheLiteralCount) {
    std::mt19937 rng(1616);
    core::DataMatrix m = randomWideMatrix(rng, 30, 600);
    CharacterFit f;
    ASSERT_EQ(allocateCharacterFit(f, m.nchar), core::Error::none);
    computeAllBounds(m, f);
    for (int c = 0; c < m.nchar; ++c) {
        // The starting values lie outside the states 0 to 31, so a character whose cells are all
        // missing leaves the loop over the states empty.
        int tally[32] = {}, lowest = 32, highest = -1;
        for (int k = 0; k < m.ntax; ++k) {
            const std::uint32_t cell = core::wideCell(m, k, c);
            if (cell == core::wideMissingSet) continue;
            const int s = wideLowest(cell);
            ++tally[s];
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
        }
        int observed = 0, g = INT_MAX;
        // Tries as the state of a bush's single ancestor each state that is some cell's lowest,
        // and keeps the smallest sum of steps to the terminals.
        for (int s = lowest; s <= highest; ++s) {
            if (tally[s] == 0) continue;
            ++observed;
            int sum = 0;
            for (int k = 0; k < m.ntax; ++k) {
                const std::uint32_t cell = core::wideCell(m, k, c);
                // Any state of the cell will do here, not only its lowest: {3, 20} costs nothing
                // from 20. From 5 it costs |5 - 3| = 2 in an additive character, measured to the
                // lowest state.
                if (cell == core::wideMissingSet || ((cell >> s) & 1u)) continue;
                sum += m.characters[c].nonadditive ? 1 : std::abs(s - wideLowest(cell));
            }
            g = std::min(g, sum);
        }
        // Lowest states of 2, 5 and 9 need at least 2 steps in a nonadditive character and 9 - 2 =
        // 7 in an additive one.
        int minimum = m.characters[c].nonadditive ? observed - 1 : highest - lowest;
        // With nothing observed, the formulas would give a minimum below zero and leave g at
        // INT_MAX; both bounds are 0 instead.
        if (observed == 0) minimum = g = 0;
        ASSERT_EQ(f.observedStateCount[c], observed) << c;
        ASSERT_EQ(f.minimumSteps[c], minimum) << c;
        ASSERT_EQ(f.bushSteps[c], g) << c;
    }
}

}  // namespace
}  // namespace arbrix

namespace arbrix {
namespace {

// Replaces the random cells by four chosen ones: a state at each end, a pair, and a missing cell.
// With the highest state set to 25, state s turns into 25 - s, in the terminal sets, their 16-bit
// copy and the internal nodes.
TEST(PassesAgree, MirroringAWideCharacterTurnsItsThirtyTwoBitSets) {
    std::mt19937 rng(8);
    core::DataMatrix m = randomWideMatrix(rng, 4, 1);
    const std::uint32_t cells[] = {1u << 0, 1u << 25, (1u << 3) | (1u << 20), core::wideMissingSet};
    for (int k = 0; k < 4; ++k) {
        m.wideSets[k] = cells[k];
        const auto low = static_cast<core::StateSet>(cells[k] & 0xFFFFu);
        core::setStateCell(m, k, 0, low == 0 ? core::missingSet : low);
    }
    // The value left by the random cells no longer fits, and the mirror turns states about this
    // one.
    m.characters[0].highestState = 25;
    TreeModel model;
    ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
    ASSERT_TRUE(makePectinate(model.tree));
    // Fills the internal sets first, so that the mirror has optimised states to turn.
    relayout(model, m);
    mirrorCharacter(model.tree, m, 0);
    EXPECT_EQ(m.wideSets[0], 1u << 25);
    EXPECT_EQ(m.wideSets[1], 1u << 0);
    EXPECT_EQ(m.wideSets[2], 1u << 22);  // by its lowest state, 3
    EXPECT_EQ(m.wideSets[3], core::wideMissingSet);
    // The 16-bit copy: what fits, else missing.
    EXPECT_EQ(core::stateCell(m, 0, 0), core::missingSet);
    // State 25 had no place in the 16-bit copy; as state 0 it has one, so the cell is no longer
    // missing there.
    EXPECT_EQ(core::stateCell(m, 1, 0), 1u);
    EXPECT_EQ(core::stateCell(m, 3, 0), core::missingSet);
    // Internal nodes too: mirrored twice they are back where they were.
    const std::vector<std::uint32_t> once = m.nodeStates.wideInternal;
    mirrorCharacter(model.tree, m, 0);
    EXPECT_EQ(m.wideSets[2], 1u << 3);
    mirrorCharacter(model.tree, m, 0);
    EXPECT_EQ(m.nodeStates.wideInternal, once);
}

}  // namespace
}  // namespace arbrix
