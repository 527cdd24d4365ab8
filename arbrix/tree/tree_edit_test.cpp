/*
 * Checks the shape edits by building small trees from tokens, applying one edit and comparing the
 * result as text that does not depend on internal numbering. Table-driven cases pin down the
 * accepted edits and the refusals, and a refused edit must leave the shape as it was. A long
 * random run then mixes edits with storing and recalling trees on one model. After each step of
 * that run the model is laid out again, because the next edit reads the child lists, and then the
 * structure and the length are checked.
 */
#include "arbrix/tree/tree_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_model.h"
#include "core/reader/reader.h"

namespace arbrix {
namespace {

// Short names keep the token lists close to the shapes they stand for: {O, O, 0, 1, C, 2, C} reads
// as ((0 1) 2).
constexpr int O = core::openGroupToken;
constexpr int C = core::closeGroupToken;

// Shape of the subtree at node, children ordered by size and then by their
// lowest taxon, so that trees compare whatever their internal numbering.
struct Part {
    // Size decides first, so taxa come before groups: ((0 1) 2) is written "(2 (0 1))". Siblings
    // share no taxon, so their lowest taxa differ and the order has no ties.
    int size, lowest;
    std::string text;
    bool operator<(const Part& o) const {
        return size != o.size ? size < o.size : lowest < o.lowest;
    }
};
// Works bottom up: each child returns its finished text with its size and lowest taxon, and the
// parts are sorted before they are joined. The recursion is as deep as the tree, which suits the
// small trees compared here.
Part shapeOf(const Tree& t, int node) {
    if (isTerminal(t, node)) return {1, node, std::to_string(node)};
    std::vector<Part> parts;
    for (int i = 0; i < t.childCount[node]; ++i) parts.push_back(shapeOf(t, childAt(t, node, i)));
    std::sort(parts.begin(), parts.end());
    std::string text = "(";
    int size = 0;
    // Starts one above the highest taxon number, so the first child's value replaces it.
    int lowest = t.ntax;
    for (const auto& p : parts) {
        // The text holds just the opening parenthesis before the first part, so a length above 1
        // means a blank is due.
        text += (text.size() > 1 ? " " : "") + p.text;
        size += p.size;
        lowest = std::min(lowest, p.lowest);
    }
    return {size, lowest, text + ")"};
}
// Edits can leave the child lists out of date, so they are rebuilt from the parents before the
// walk. This changes the tree passed in and drops a rotation made by rotateNode.
std::string shape(Tree& t) {
    rebuildChildren(t);
    return shapeOf(t, t.root).text;
}

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns a
// tree. The child lists are built here since unroot, reroot and move read them.
Tree fromTokens(int ntax, const std::vector<int>& tokens) {
    Tree t;
    EXPECT_EQ(allocateTree(t, ntax), core::Error::none);
    EXPECT_EQ(buildTreeFromTokens(t, ntax, tokens), core::Error::none);
    rebuildChildren(t);
    return t;
}

TEST(TreeEdit, CollapseJoinsTheChildrenToTheParent) {
    // Taxa take 0 to 2, the group (0 1) is node 3 and the root is 4. With node 3 gone the root
    // moves down to 3, so the three taxa point at 3 and the sentinel becomes 4.
    Tree t = fromTokens(3, {O, O, 0, 1, C, 2, C});
    ASSERT_TRUE(collapseNode(t, 3));
    EXPECT_EQ(t.root, 3);
    EXPECT_EQ(std::vector<int>(t.parent.begin(), t.parent.begin() + 4),
              (std::vector<int>{3, 3, 3, 4}));
    EXPECT_TRUE(treeIsWellFormed(t));

    // Terminal and internal children alike move up; the parent may become a polytomy.
    Tree u = fromTokens(5, {O, O, 0, O, 1, 2, C, C, O, 3, 4, C, C});
    // Looked up through taxon 0, so the test does not depend on which number the group (0 (1 2))
    // was given.
    const int inner = u.parent[0];
    ASSERT_TRUE(collapseNode(u, inner));
    EXPECT_TRUE(treeIsWellFormed(u));
    EXPECT_EQ(shape(u), "(0 (1 2) (3 4))");

    for (const int n : {0, 2, u.root, u.root + 1, -1}) {
        SCOPED_TRACE(n);
        Tree v = fromTokens(3, {O, O, 0, 1, C, 2, C});
        EXPECT_FALSE(collapseNode(v, n));
        EXPECT_EQ(shape(v), "(2 (0 1))");
    }
}

TEST(TreeEdit, UnrootMergesTheInternalChildIntoTheRoot) {
    // Both children of the root are internal, so the expected shape also fixes which one is
    // merged: (0 1) dissolves and (2 3) stays a group. Losing one internal node brings the root
    // from 6 to 5.
    Tree t = fromTokens(4, {O, O, 0, 1, C, O, 2, 3, C, C});
    ASSERT_TRUE(unrootTree(t));
    EXPECT_TRUE(treeIsWellFormed(t));
    EXPECT_EQ(t.root, 5);
    EXPECT_EQ(shape(t), "(0 1 (2 3))");

    // Neither tree can be unrooted: the first has two taxa and no internal child, the second
    // already has three children at the root.
    Tree two = fromTokens(2, {O, 0, 1, C});
    EXPECT_FALSE(unrootTree(two));
    Tree three = fromTokens(3, {O, 0, 1, 2, C});
    EXPECT_FALSE(unrootTree(three));
    EXPECT_EQ(shape(three), "(0 1 2)");
}

TEST(TreeEdit, RerootPlacesTheRootAboveTheNode) {
    struct Case {
        const char* what;
        int ntax;
        std::vector<int> tokens;
        int node;
        bool done;
        const char* shape;
    };
    // In the first case the two-way root disappears from its old place, leaving (2 3) joined
    // directly beside 1. A root of three needs a node of its own for what stays behind: (0 (1 2)
    // (3 4)) rerooted at 3 keeps (0 (1 2)) as a group, one internal node more than before. The
    // last case has no room for that node, as four taxa and three internal nodes already use the
    // seven numbers of a fully dichotomous tree of four taxa.
    const Case cases[] = {
        {"on taxon 0",                 4, {O, O, 0, 1, C, O, 2, 3, C, C},    0,  true,  "(0 (1 (2 3)))"},
        {"root of three splits first",
         5,                               {O, 0, O, 1, 2, C, O, 3, 4, C, C},
         3,                                                                      true,
         "(3 (4 (0 (1 2))))"                                                                           },
        {"on a child of the root",     4, {O, 0, O, 1, O, 2, 3, C, C, C},    0,  false, "(0 (1 (2 3)))"},
        {"on the root",                4, {O, 0, O, 1, O, 2, 3, C, C, C},    6,  false, "(0 (1 (2 3)))"},
        {"out of range",               4, {O, 0, O, 1, O, 2, 3, C, C, C},    -1, false, "(0 (1 (2 3)))"},
        {"no number left to split",    4, {O, 0, 1, O, 2, C, O, 3, C, C},    2,  false, "(0 1 (2) (3))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t = fromTokens(c.ntax, c.tokens);
        EXPECT_EQ(rerootAt(t, c.node), c.done);
        // Checked for refusals too, as is the shape, so a refused reroot cannot leave half an edit
        // behind.
        EXPECT_TRUE(treeIsWellFormed(t));
        EXPECT_EQ(shape(t), c.shape);
    }
}

TEST(TreeEdit, RerootWorksAtAnyDepth) {
    // A comb of 300 taxa: the deepest taxon is 299 nodes below the root.
    Tree t;
    ASSERT_EQ(allocateTree(t, 300), core::Error::none);
    ASSERT_TRUE(makePectinate(t));
    rebuildChildren(t);
    // The whole path from the deepest taxon to the old root has to turn round. Afterwards taxon
    // 299 stands alone on one side of the new root and the other 299 taxa hang from its second
    // child.
    ASSERT_TRUE(rerootAt(t, 299));
    EXPECT_TRUE(treeIsWellFormed(t));
    rebuildChildren(t);
    EXPECT_EQ(t.childCount[t.root], 2);
    EXPECT_EQ(childAt(t, t.root, 0), 299);
}

TEST(TreeEdit, RerootOnOutgroupNeedsAPrimeOutgroup) {
    Tree t = fromTokens(4, {O, O, 0, 1, C, O, 2, 3, C, C});
    EXPECT_FALSE(rerootOnOutgroup(t, core::noPrimeOutgroup));
    // The root of this tree is node 6, so 255 is out of range and is refused just as an unset
    // outgroup is. The unchanged shape is checked before the accepted call.
    EXPECT_FALSE(rerootOnOutgroup(t, 255));
    EXPECT_EQ(shape(t), "((0 1) (2 3))");
    EXPECT_TRUE(rerootOnOutgroup(t, 2));
    EXPECT_EQ(shape(t), "(2 (3 (0 1)))");
}

TEST(TreeEdit, MovesAndTheirRefusals) {
    struct Case {
        const char* what;
        int ntax;
        std::vector<int> tokens;
        int n, d;  // taxa, or -2 - k for the parent of taxon k
        bool done;
        const char* shape;
    };
    const std::vector<int> fourComb{O, 0, O, 1, O, 2, 3, C, C, C};
    // The first accepted case takes 0 from the root of (0 (1 (2 3))), so the old root is dropped
    // and 0 pairs with 3. The same target can be accepted or refused depending on the parent:
    // moving 2 onto its two-way parent changes nothing, while moving 0 onto its four-way parent
    // groups the remaining taxa as (0 (1 2 3)). Where d lies inside n, taxon 1 leaves (0 (1 2))
    // and becomes the sister of what remains, (0 2).
    const Case cases[] = {
        {"taxon onto another taxon",                      4, fourComb,                       0,      3,      true,  "(1 (2 (0 3)))"},
        {"onto its own parent, dichotomous",              4, fourComb,                       2,      -2 - 2, false, "(0 (1 (2 3)))"},
        {"onto its sister",                               4, fourComb,                       2,      3,      false, "(0 (1 (2 3)))"},
        {"onto itself",                                   4, fourComb,                       1,      1,      false, "(0 (1 (2 3)))"},
        {"onto itself under a polytomy",                  4, {O, 0, 1, 2, 3, C},             1,      1,      false, "(0 1 2 3)"    },
        {"out of a polytomy",                             4, {O, 0, 1, 2, 3, C},             0,      -2 - 0, true,  "(0 (1 2 3))"  },
        {"onto a child of its own",                       4, fourComb,                       -2 - 2, 2,      false, "(0 (1 (2 3)))"},
        {"into its own subtree moves the inner part out",
         4,                                                  {O, O, 0, O, 1, 2, C, C, 3, C},
         -2 - 0,
         1,                                                                                                  true,
         "(3 (1 (0 2)))"                                                                                                           },
        {"onto the root branch",                          4, fourComb,                       3,      -2 - 0, true,  "(3 (0 (1 2)))"},
        {"the root's child when the root is dichotomous",
         4,                                                  {O, O, 0, 1, C, O, 2, 3, C, C},
         0,                                                                                          2,
         true,                                                                                                      "(1 (3 (0 2)))"},
        {"out of range",                                  4, fourComb,                       9,      0,      false, "(0 (1 (2 3)))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t = fromTokens(c.ntax, c.tokens);
        // Turns the coded values into node numbers once the tree exists, since internal numbers
        // are known only then: -4 gives -2 + 4 = 2, hence the parent of taxon 2.
        const int n = c.n <= -2 ? t.parent[-2 - c.n] : c.n;
        const int d = c.d <= -2 ? t.parent[-2 - c.d] : c.d;
        EXPECT_EQ(moveSubtree(t, n, d), c.done);
        EXPECT_TRUE(treeIsWellFormed(t));
        EXPECT_EQ(shape(t), c.shape);
    }
}

TEST(TreeEdit, RotateLastsUntilTheNextRebuild) {
    Tree t = fromTokens(4, {O, 0, 1, 2, 3, C});
    ASSERT_TRUE(rotateNode(t, t.root));
    // The root is the only internal node of this bush, so its children fill the first four places
    // of the list. Rotation touches the list and not the parents, which is why the rebuild below
    // brings back 0 to 3.
    EXPECT_EQ(std::vector<int>(t.childList.begin(), t.childList.begin() + 4),
              (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(rotateNode(t, 2));
    rebuildChildren(t);
    EXPECT_EQ(std::vector<int>(t.childList.begin(), t.childList.begin() + 4),
              (std::vector<int>{0, 1, 2, 3}));
}

// The parts of the invariant a user's edits may never break.
void expectSound(const TreeModel& model, const core::DataMatrix& m) {
    const Tree& t = model.tree;
    ASSERT_TRUE(treeIsWellFormed(t));
    int listed = 0;
    for (int j = 0; j <= t.root; ++j) {
        for (int i = 0; i < t.childCount[j]; ++i) ASSERT_EQ(t.parent[childAt(t, j, i)], j);
        listed += t.childCount[j];
    }
    ASSERT_EQ(listed, t.root);  // every node but the root is listed exactly once
    ASSERT_EQ(t.leafCount[t.root], t.ntax);
    // Adds up the steps on the branch above each node for the active characters, from the states
    // the optimiser assigned. The root has no branch and is left out. The sum must equal the
    // stored score.
    long length = 0;
    for (int k = 0; k < t.root; ++k) {
        for (int c = 0; c < m.nchar; ++c) {
            if (m.characters[c].deactivated) continue;
            length += branchSteps(m.nodeStates, m.characters[c], k, t.parent[k], c);
        }
    }
    ASSERT_EQ(model.score.length, length);
}

TEST(TreeEdit, RandomEditsKeepTheTreeSound) {
    // A fixed seed, also printed, lets a failing run be repeated.
    const unsigned seed = 4242;
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    for (int round = 0; round < 20; ++round) {
        const int ntax = std::uniform_int_distribution<int>(2, 40)(rng);
        core::DataMatrix m = testing::randomMatrix(rng, {ntax, 9, 0.1, 0.1});
        TreeModel model;
        ASSERT_EQ(allocateTreeArrays(model, m, 10), core::Error::none);
        testing::randomTree(rng, model.tree, 0.3);
        // The first edit needs child lists and the first keepTree needs a length, so the model is
        // laid out before the steps begin.
        relayout(model, m);
        for (int step = 0; step < 60; ++step) {
            Tree& t = model.tree;
            // Reaches one number past each end of the tree, so out-of-range refusals turn up among
            // the valid picks.
            std::uniform_int_distribution<int> node(-1, t.root + 1);
            const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
            // Copied before the edit, up to and including the root. If a refused edit altered the
            // parents or the root, the comparison below would differ in content or in length.
            const std::vector<int> before(t.parent.begin(), t.parent.begin() + t.root + 1);
            bool changed = true;
            SCOPED_TRACE(::testing::Message()
                         << "round " << round << " step " << step << " kind " << kind);
            switch (kind) {
                case 0:
                case 1:
                case 2:
                    changed = moveSubtree(t, node(rng), node(rng));
                    break;
                case 3:
                    changed = collapseNode(t, node(rng));
                    break;
                case 4:
                case 5:
                    changed = rerootAt(t, node(rng));
                    break;
                case 6:
                    changed = unrootTree(t);
                    break;
                case 7:
                    changed = rotateNode(t, node(rng));
                    break;
                case 8:
                    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
                        ASSERT_TRUE(makeBush(t));
                    } else if (!keepTree(model.store, t, "k", model.score.length)) {
                        ASSERT_TRUE(makePectinate(t));
                    }
                    break;
                case 9:
                    changed =
                        recallTree(model.store, t, std::uniform_int_distribution<int>(0, 9)(rng));
                    break;
            }
            if (!changed) {
                ASSERT_EQ(std::vector<int>(t.parent.begin(), t.parent.begin() + t.root + 1),
                          before);
            }
            // Runs after refusals as well, so each step starts from fresh child lists, states and
            // length.
            relayout(model, m);
            expectSound(model, m);
            // expectSound ties the length only to the states the optimiser itself chose. For trees
            // of up to 12 taxa the length is also compared with that of the reference optimiser.
            if (ntax <= 12) {
                const testing::Reference r = testing::referenceOptimise(t, m, TieRule::lowestState);
                ASSERT_EQ(model.score.length, r.length);
            }
        }
    }
}

}  // namespace
}  // namespace arbrix
