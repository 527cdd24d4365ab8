/*
 * Checks strictConsensus on small trees written as letters. tokensOf turns each text into tokens
 * from which the trees are built, and groupsText spells the groups of the result so that they can
 * be compared as one string.
 */
#include "arbrix/tree/tree_summary.h"

#include <gtest/gtest.h>

#include <set>

#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_formats.h"

namespace arbrix {
namespace {

// Trees written as tread text with letters for taxa: "((ab)(cd))".
std::vector<int> tokensOf(const std::string& text) {
    std::vector<int> out;
    for (const char ch : text) {
        if (ch == '(') out.push_back(-1);
        if (ch == ')') out.push_back(-2);
        // Other characters are passed over, so "(c d)" and "(cd)" give the same tokens.
        if (ch >= 'a' && ch <= 'z') out.push_back(ch - 'a');
    }
    return out;
}

std::string groupsText(const Tree& t) {
    std::set<std::string> groups;
    // Stopping before the root leaves out the group of all taxa; the set sorts the rest, so node
    // numbers do not affect the text.
    for (int node = t.ntax; node < t.root; ++node) {
        if (t.childCount[node] == 0) continue;
        std::string g;
        for (int k = 0; k < t.ntax; ++k)
            if (isDescendant(t, node, k)) g += static_cast<char>('a' + k);
        groups.insert(g);
    }
    std::string out;
    for (const std::string& g : groups) out += g + " ";
    return out;
}

TEST(StrictConsensus, KeepsTheGroupsOfEveryTree) {
    struct Case {
        std::vector<std::string> trees;
        std::string groups;
    };
    // In the fourth case bcde and cde occur in all three trees, whereas de, ce and cd occur in one
    // each.
    const std::vector<Case> cases = {
        {{"((ab)(cd))"},                                      "ab cd "   },
        {{"((ab)(cd))", "((ab)(c d))"},                       "ab cd "   },
        {{"((ab)(cd))", "(a(b(cd)))"},                        "cd "      },
        {{"(a(b(c(de))))", "(a(b(d(ce))))", "(a(b(e(cd))))"}, "bcde cde "},
        {{"((ab)(cd))", "((ac)(bd))"},                        ""         },
        {{"(((ab)c)(de))", "(((ab)c)(de))", "((a(bc))(de))"}, "abc de "  },
    };
    for (const Case& c : cases) {
        std::vector<Tree> trees;
        for (const std::string& text : c.trees)
            trees.push_back(testing::treeFromTokens(5, tokensOf(text)));
        Tree out;
        int groups = 0;
        strictConsensus(trees, 5, out, groups);
        ASSERT_TRUE(treeIsWellFormed(out)) << c.trees.front();
        EXPECT_EQ(groupsText(out), c.groups) << c.trees.front() << " ...";
        // Each group's text ends in one blank, so counting blanks counts groups: "bcde cde " gives
        // 2.
        EXPECT_EQ(groups, static_cast<int>(std::count(c.groups.begin(), c.groups.end(), ' ')));
    }
}

}  // namespace
}  // namespace arbrix
