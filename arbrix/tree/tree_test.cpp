/*
 * Tests the parent-array form of a tree and the store that keeps such trees. Trees are sized
 * first, then shaped as a comb, a bush, from tokens or by hand. Expected arrays list the taxa,
 * then the internal nodes up to the root, whose own entry is one above its number.
 */
#include "arbrix/tree/tree.h"

#include <gtest/gtest.h>

#include <vector>

#include "arbrix/tree/tree_store.h"
#include "core/reader/reader.h"

namespace arbrix {
namespace {

constexpr int O = core::openGroupToken;
constexpr int C = core::closeGroupToken;

Tree sized(int ntax) {
    Tree t;
    // EXPECT rather than ASSERT, since a failing ASSERT returns no value and cannot be used in a
    // function that returns a tree.
    EXPECT_EQ(allocateTree(t, ntax), core::Error::none);
    return t;
}

std::vector<int> parents(const Tree& t) {
    // The range ends one past the root, so the root's own entry is compared while the entries
    // above it are not.
    return std::vector<int>(t.parent.begin(), t.parent.begin() + t.root + 1);
}

TEST(Tree, PectinateOfFourTaxaIsTheComb) {
    Tree t = sized(4);
    ASSERT_TRUE(makePectinate(t));
    EXPECT_EQ(t.root, 6);
    // Taxa 2 and 3 hang from node 4, taxon 1 and node 4 from 5, taxon 0 and node 5 from 6; the
    // root's entry is 6 + 1.
    EXPECT_EQ(parents(t), (std::vector<int>{6, 5, 4, 4, 5, 6, 7}));
    EXPECT_TRUE(treeIsWellFormed(t));
}

TEST(Tree, BushPutsEveryTaxonUnderNodeNtax) {
    Tree t = sized(5);
    ASSERT_TRUE(makePectinate(t));
    t.parent[5] = 3;  // whatever node ntax's parent was before
    ASSERT_TRUE(makeBush(t));
    EXPECT_EQ(t.root, 5);
    EXPECT_EQ(parents(t), (std::vector<int>{5, 5, 5, 5, 5, 6}));
    // A default Tree has not been sized for any taxa, so both shapes must be refused.
    Tree empty;
    EXPECT_FALSE(makeBush(empty));
    EXPECT_FALSE(makePectinate(empty));
}

TEST(Tree, TreadTextsNumberGroupsDownFromTheRoot) {
    struct Case {
        const char* what;
        int ntax;
        std::vector<int> tokens;
        int root;
        std::vector<int> parent;
    };
    // Groups take numbers in the order they open, the outermost getting ntax + groups - 1. In the
    // first case three groups over 4 taxa become 6, 5 and 4, so taxa 0 and 1 point to 5 and taxa 2
    // and 3 to 4. A taxon left out, or named after the tree has closed, hangs from the root.
    const Case cases[] = {
        {"((0 1)(2 3))",                    4, {O, O, 0, 1, C, O, 2, 3, C, C}, 6, {5, 5, 4, 4, 6, 6, 7}   },
        {"((0 1)(2 3 without the last two", 4, {O, O, 0, 1, C, O, 2, 3},       6, {5, 5, 4, 4, 6, 6, 7}   },
        {"taxon 4 missing",                 5, {O, 0, O, 1, O, 2, 3, C, C, C}, 7, {7, 6, 5, 5, 7, 6, 7, 8}},
        {"(0 (1 2))",                       3, {O, 0, O, 1, 2, C, C},          4, {4, 3, 3, 4, 5}         },
        {"bush (0 1 2)",                    3, {O, 0, 1, 2, C},                3, {3, 3, 3, 4}            },
        {"surplus close ignored",           3, {O, 0, 1, C, C, 2},             3, {3, 3, 3, 4}            },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t = sized(c.ntax);
        ASSERT_EQ(buildTreeFromTokens(t, c.ntax, c.tokens), core::Error::none);
        EXPECT_EQ(t.root, c.root);
        EXPECT_EQ(parents(t), c.parent);
        EXPECT_TRUE(treeIsWellFormed(t));
    }
}

TEST(Tree, MalformedTreadTextsAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<int> tokens;
    };
    // The last case opens four groups, but 4 taxa leave room for three internal nodes, 4 to 6.
    const Case cases[] = {
        {"no group around the tree",           {0, O, 1, 2, C}            },
        {"empty",                              {}                         },
        {"second group after the tree closed", {O, 0, 1, C, O, 2, 3, C}   },
        {"taxon out of range",                 {O, 0, 9, C}               },
        {"taxon twice",                        {O, 0, 0, C}               },
        {"more groups than internal nodes",    {O, O, O, O, 0, C, C, C, C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t = sized(4);
        // A known comb is in place beforehand, so a refused text that altered parents or root
        // would show.
        ASSERT_TRUE(makePectinate(t));
        const std::vector<int> before = parents(t);
        EXPECT_EQ(buildTreeFromTokens(t, 4, c.tokens), core::Error::tread);
        EXPECT_EQ(parents(t), before);
        EXPECT_EQ(t.root, 6);
    }
}

TEST(Tree, ChildListsAreAscendingAndLeafCountsSum) {
    Tree t = sized(4);
    ASSERT_EQ(buildTreeFromTokens(t, 4, {O, O, 0, 1, C, O, 2, 3, C, C}), core::Error::none);
    rebuildChildren(t);
    EXPECT_EQ(t.childCount[6], 2);
    // The group written first became node 5, yet node 4 comes first: children are ordered by
    // number, not by the text.
    EXPECT_EQ(childAt(t, 6, 0), 4);
    EXPECT_EQ(childAt(t, 6, 1), 5);
    EXPECT_EQ(childAt(t, 5, 0), 0);
    EXPECT_EQ(childAt(t, 4, 1), 3);
    EXPECT_EQ(t.leafCount[6], 4);
    EXPECT_EQ(t.leafCount[5], 2);
    EXPECT_EQ(t.leafCount[2], 1);
}

TEST(Tree, OnlyTheRootIsItsOwnDescendant) {
    Tree t = sized(4);
    ASSERT_TRUE(makePectinate(t));
    EXPECT_TRUE(isDescendant(t, 6, 6));
    EXPECT_TRUE(isDescendant(t, 6, 0));
    for (int n = 0; n < 6; ++n) EXPECT_FALSE(isDescendant(t, n, n)) << n;
    EXPECT_TRUE(isDescendant(t, 4, 3));
    EXPECT_TRUE(isDescendant(t, 5, 3));
    EXPECT_FALSE(isDescendant(t, 4, 1));
    EXPECT_FALSE(isDescendant(t, 4, 6));
}

TEST(Tree, RenumberingRestoresParentsAboveChildren) {
    // (0 (1 2)) with the inner node numbered above the root's place.
    Tree t = sized(3);
    t.root = 4;
    // Node 3 holds the sentinel 5 and is thus the real top, though root is 4, and node 4 hangs
    // below it. Renumbering swaps the two: taxon 0 then points to 4, taxa 1 and 2 to 3.
    t.parent = {3, 4, 4, 5, 3, 0, 0};
    renumberNodes(t);
    EXPECT_TRUE(treeIsWellFormed(t));
    EXPECT_EQ(parents(t), (std::vector<int>{4, 3, 3, 4, 5}));
}

TEST(TreeStore, MaxtreeTenKeepsNineTrees) {
    TreeStore store;
    ASSERT_EQ(allocateTreeStore(store, 10), core::Error::none);
    Tree t = sized(4);
    ASSERT_TRUE(makePectinate(t));
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(keepNamePrompt(store), "ENTER NAME OF TREE " + std::to_string(i) + ": ");
        EXPECT_TRUE(keepTree(store, t, "t", i));
    }
    // Nine keeps reach the capacity of 10 - 1; the refused tenth must move neither count nor
    // current.
    EXPECT_FALSE(keepTree(store, t, "tenth", 9));
    EXPECT_EQ(store.count, 9);
    EXPECT_EQ(store.current, 8);
}

TEST(TreeStore, RecallGivesBackParentsAndRoot) {
    TreeStore store;
    ASSERT_EQ(allocateTreeStore(store, 10), core::Error::none);
    Tree t = sized(4);
    ASSERT_EQ(buildTreeFromTokens(t, 4, {O, O, 0, 1, C, O, 2, 3, C, C}), core::Error::none);
    const std::vector<int> kept = parents(t);
    ASSERT_TRUE(keepTree(store, t, "pairs", 7));
    // Reusing t for a bush, whose root is 4 instead of 6, makes the recall prove that the root
    // returns along with the parents.
    ASSERT_TRUE(makeBush(t));
    ASSERT_TRUE(keepTree(store, t, "bush", 3));
    EXPECT_EQ(previousTreeIndex(store), 0);
    EXPECT_EQ(nextTreeIndex(store), std::nullopt);
    ASSERT_TRUE(recallTree(store, t, 0));
    EXPECT_EQ(t.root, 6);
    EXPECT_EQ(parents(t), kept);
    EXPECT_EQ(store.current, 0);
    EXPECT_EQ(previousTreeIndex(store), std::nullopt);
    EXPECT_EQ(nextTreeIndex(store), 1);
    EXPECT_FALSE(recallTree(store, t, 2));
    ASSERT_TRUE(recallTree(store, t, 1));
    EXPECT_EQ(t.root, 4);
    EXPECT_TRUE(treeIsWellFormed(t));
}

TEST(TreeStore, ListColoursRunsOfEqualLengthAndAnswersPickATree) {
    TreeStore store;
    ASSERT_EQ(allocateTreeStore(store, 100), core::Error::none);
    Tree t = sized(3);
    ASSERT_TRUE(makePectinate(t));
    const int lengths[] = {0, 5, 5, 6};
    for (const int l : lengths) ASSERT_TRUE(keepTree(store, t, "a b", l));
    // Each of these lengths, 104 to 129, differs from the one before, so the colour rises by one
    // per tree: tree 15 gets 15 and tree 16 wraps to 1.
    for (int i = 4; i < 30; ++i) ASSERT_TRUE(keepTree(store, t, "", 100 + i));
    const auto lines = treeListLines(store);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0].text, "0. len=0 \"a b\"\n");
    EXPECT_EQ(lines[0].colour, 1);
    EXPECT_EQ(lines[1].colour, 2);
    EXPECT_EQ(lines[2].colour, 2);
    EXPECT_EQ(lines[3].colour, 3);
    EXPECT_EQ(lines[15].colour, 15);
    EXPECT_EQ(lines[16].colour, 1);
    EXPECT_EQ(lines[23].column, 0);
    EXPECT_EQ(lines[24].column, 40);

    EXPECT_EQ(treeNumberPrompt(store), "ENTER TREE NUMBER (0-29): ");
    struct Case {
        const char* answer;
        std::optional<int> picked;
    };
    // With 30 trees kept, 30 is one past the last index.
    const Case cases[] = {
        {"",     std::nullopt},
        {"3",    3           },
        {" 29 ", 29          },
        {"30",   std::nullopt},
        {"-1",   std::nullopt},
        {"2x",   std::nullopt}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(treeNumberAnswer(store, c.answer), c.picked);
    }
}

}  // namespace
}  // namespace arbrix
