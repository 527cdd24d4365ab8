/*
 * Checks the consensus functions on small trees worked by hand, on trees of more than 64 taxa, and
 * on random trees against the ape package for R. Trees start as token lists, -1 opening a group,
 * -2 closing it and other numbers being taxa, which treeFromTokens turns into a Tree. The
 * consensus made from them is mostly compared as sorted text, so that the order of its groups does
 * not matter there. The ape test hands its trees over through files in a temporary folder and
 * skips itself when R or ape is absent.
 */
#include "arbrix/tree/consensus.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_formats.h"

namespace arbrix {
namespace {

// Trees written as tread text with letters for taxa: "((ab)(cd))".
Tree treeOf(int ntax, const std::string& text) {
    // Taxon a is 0, b is 1 and so on: "((ab)(cd))" gives -1 -1 0 1 -2 -1 2 3 -2 -2. Other
    // characters are passed over silently, so a taxon written as a capital or a digit would be
    // left out.
    std::vector<int> tokens;
    for (const char ch : text) {
        if (ch == '(') tokens.push_back(-1);
        if (ch == ')') tokens.push_back(-2);
        if (ch >= 'a' && ch <= 'z') tokens.push_back(ch - 'a');
    }
    Tree t = testing::treeFromTokens(ntax, tokens);
    computeLeafCounts(t);
    return t;
}

std::string lettersOf(const TaxonSet& s) {
    std::string g;
    for (const int k : taxaOf(s)) g += static_cast<char>('a' + k);
    return g;
}

// "ab:2 abc:3" in the order of the letters, with each group's tree count.
std::string groupsText(const Consensus& c) {
    // The set sorts by character, and ':' comes before the letters, so ab:2 precedes abc:3.
    // Expected texts must be written in that order; a consensus with no group besides the root
    // gives an empty text.
    std::set<std::string> groups;
    for (const GroupCount& g : c.groups)
        groups.insert(lettersOf(g.taxa) + ":" + std::to_string(g.trees));
    std::string out;
    for (const std::string& g : groups) out += (out.empty() ? "" : " ") + g;
    return out;
}

TEST(Consensus, MajorityRuleSemistrictAndStrictOnCasesOfOurOwn) {
    enum class Rule { strict, majority, semistrict };
    struct Case {
        Rule rule;
        int cutOff;
        bool compatibleLower;
        std::vector<std::string> trees;
        std::string groups;
    };
    // ab stands in two trees of three, 66.7%, so it passes a cut-off of 50 and fails one of 70;
    // abc and de stand in all three.
    const std::vector<std::string> three = {"(((ab)c)(de))", "(((ab)c)(de))", "((a(bc))(de))"};
    // ab, cd, ac and bd have two trees of four each. When compatible groups are added, count and
    // size are tied and the taxa decide: ab is taken before ac and bd, which it then shuts out,
    // while cd still fits.
    const std::vector<std::string> halves = {"((ab)(cd)e)", "((ab)(cd)e)", "((ac)(bd)e)",
                                             "((ac)(bd)e)"};
    // Three trees of four are exactly 75%, which passes a cut-off of 75 but not one of 80. In the
    // semistrict case of three trees, cde falls along with ab and ac, because ac shares c with it
    // and neither holds the other.
    const std::vector<Case> cases = {
        {Rule::majority,   50,  false, three,                                                "ab:2 abc:3 de:3"  },
        {Rule::majority,   70,  false, three,                                                "abc:3 de:3"       },
 // Below the cut-off, the most frequent compatible group comes back;
  // bc, which contradicts it, does not.
        {Rule::majority,   70,  true,  three,                                                "ab:2 abc:3 de:3"  },
        {Rule::strict,     100, false, three,                                                "abc:3 de:3"       },
 // A group in exactly half the trees is never a majority group: its
  // rival may be in the other half.
        {Rule::majority,   50,  false, halves,                                               ""                 },
        {Rule::majority,   50,  true,  halves,                                               "ab:2 cd:2"        },
        {Rule::majority,   75,  false, {"((ab)cde)", "((ab)cde)", "((ab)cde)", "(a(bc)de)"}, "ab:3"             },
        {Rule::majority,   80,  false, {"((ab)cde)", "((ab)cde)", "((ab)cde)", "(a(bc)de)"}, ""                 },
        {Rule::majority,   100, false, {"((ab)cde)", "((ab)cde)"},                           "ab:2"             },
 // Semistrict keeps what some trees resolve and none contradicts.
        {Rule::semistrict, 0,   false, {"((ab)cde)", "((abc)(de))"},                         "ab:1 abc:1 de:1"  },
        {Rule::strict,     100, false, {"((ab)cde)", "((abc)(de))"},                         ""                 },
        {Rule::semistrict, 0,   false, {"((ab)cde)", "((ac)bde)"},                           ""                 },
        {Rule::semistrict, 0,   false, {"((ab)cde)", "((ac)bde)", "(ab(cde))"},              ""                 },
        {Rule::semistrict, 0,   false, {"((ab)cde)", "(ab(cde))"},                           "ab:1 cde:1"       },
        {Rule::semistrict, 0,   false, {"(a(b(c(de))))", "(a(b(c(de))))"},                   "bcde:2 cde:2 de:2"},
        {Rule::semistrict, 0,   false, {"(abcde)"},                                          ""                 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trees.front() + " ... cut-off " + std::to_string(c.cutOff));
        std::vector<Tree> trees;
        for (const std::string& text : c.trees) trees.push_back(treeOf(5, text));
        Consensus out;
        if (c.rule == Rule::strict) out = strictConsensusOf(trees, 5);
        if (c.rule == Rule::majority)
            out = majorityRuleConsensus(trees, 5, c.cutOff, c.compatibleLower);
        if (c.rule == Rule::semistrict) out = semistrictConsensus(trees, 5);
        // A failed ASSERT leaves the test at once, so a malformed tree is not walked by the calls
        // below.
        ASSERT_TRUE(treeIsWellFormed(out.tree));
        EXPECT_EQ(groupsText(out), c.groups);
        EXPECT_EQ(out.treeCount, static_cast<int>(trees.size()));
        // The tree holds exactly the groups listed, in node order.
        std::vector<TaxonSet> inTree = groupsOf(out.tree);
        EXPECT_EQ(inTree.size(), out.groups.size());
        // Nodes 0 to 4 are the five leaves, so group i belongs to node 5 + i. This checks the node
        // order, which groupsText sorts away.
        for (std::size_t i = 0; i < out.groups.size(); ++i)
            EXPECT_EQ(taxaBelowNodes(out.tree)[5 + i], out.groups[i].taxa);
    }
}

TEST(Consensus, GroupsOfAPolytomyAndOfUnusedNodes) {
    // (ab) under a root of four children: the unused internal nodes of a
    // tree with polytomies hold no group.
    const Tree t = treeOf(6, "((ab)cd(ef))");
    std::vector<std::string> groups;
    for (const TaxonSet& g : groupsOf(t)) groups.push_back(lettersOf(g));
    EXPECT_EQ(groups, (std::vector<std::string>{"ab", "ef"}));
    const TaxonSet ab = groupsOf(t).front();
    // A set does not record how many taxa there are, only whole words of bits, so the complement
    // needs the 6 in order to stop at f.
    EXPECT_EQ(lettersOf(otherTaxa(ab, 6)), "cdef");
    EXPECT_TRUE(compatibleGroups(ab, otherTaxa(ab, 6)));
}

// Taxa 128 and 129 lie in the third 64-bit word, so a function that looked at the first word or
// two alone would confuse groups here.
TEST(Consensus, GroupsBeyondOneWordOfTaxa) {
    // 130 taxa: a comb, and the comb with its two deepest taxa exchanged.
    const int ntax = 130;
    // The arguments are positions in the comb; equal ones exchange nothing and give the plain
    // comb.
    auto comb = [&](int first, int second) {
        std::vector<int> tokens;
        std::vector<int> order;
        for (int k = 0; k < ntax; ++k) order.push_back(k);
        std::swap(order[first], order[second]);
        // Each taxon but the last opens a group of itself and all after it: the one opened at k
        // holds order[k] to order[129]. The first is the root, which leaves 128 groups, for k from
        // 1 to 128.
        for (int k = 0; k < ntax - 1; ++k) tokens.push_back(-1), tokens.push_back(order[k]);
        tokens.push_back(order[ntax - 1]);
        for (int k = 0; k < ntax - 1; ++k) tokens.push_back(-2);
        Tree t = testing::treeFromTokens(ntax, tokens);
        computeLeafCounts(t);
        return t;
    };
    // Exchanging 128 and 129 changes no group, as both sit in the deepest pair. Exchanging 0 and 1
    // changes one: taxa 1 to 129 becomes 0 with 2 to 129. So one group stands in three trees, its
    // rival in one, and the other 127 in all four.
    const std::vector<Tree> trees = {comb(0, 0), comb(0, 0), comb(128, 129), comb(0, 1)};
    const Consensus c = majorityRuleConsensus(trees, ntax, 50, false);
    ASSERT_TRUE(treeIsWellFormed(c.tree));
    // The comb's groups all stand in three trees of four or more.
    EXPECT_EQ(c.groups.size(), static_cast<std::size_t>(ntax - 2));
    for (const GroupCount& g : c.groups) EXPECT_GE(g.trees, 3);
    // The two rivals contradict each other, so semistrict drops both and 127 groups remain.
    EXPECT_EQ(semistrictConsensus(trees, ntax).groups.size(), static_cast<std::size_t>(ntax - 3));
}

// Rooted trees near one tree: a random tree, then in each copy a few pairs
// of taxa exchanged, so that groups occur at every frequency.
std::vector<Tree> treesNearOne(int ntax, int count, std::mt19937& rng) {
    // Each part is the token list of a finished subtree. Two are drawn, wrapped in one pair of
    // brackets and put back as one until a single list is left, so every internal node has two
    // children. ntax must be at least 1.
    std::vector<std::vector<int>> parts;
    for (int k = 0; k < ntax; ++k) parts.push_back({k});
    while (parts.size() > 1) {
        std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
        const std::size_t i = pick(rng);
        std::vector<int> a = parts[i];
        parts.erase(parts.begin() + static_cast<long>(i));
        // Drawn after the erase, from the shortened list, so a part cannot be joined to itself.
        const std::size_t j = std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(rng);
        std::vector<int> joined = {-1};
        joined.insert(joined.end(), a.begin(), a.end());
        joined.insert(joined.end(), parts[j].begin(), parts[j].end());
        joined.push_back(-2);
        parts[j] = joined;
    }
    std::vector<Tree> out;
    for (int n = 0; n < count; ++n) {
        std::vector<int> tokens = parts.front();
        const int swaps = std::uniform_int_distribution<int>(0, 2)(rng);
        for (int s = 0; s < swaps; ++s) {
            const int x = std::uniform_int_distribution<int>(0, ntax - 1)(rng);
            const int y = std::uniform_int_distribution<int>(0, ntax - 1)(rng);
            // A single pass exchanges both labels, so neither overwrites the other. Bracket tokens
            // are negative and cannot match a taxon, and x equal to y leaves the list as it was.
            for (int& tok : tokens) tok = tok == x ? y : (tok == y ? x : tok);
        }
        Tree t = testing::treeFromTokens(ntax, tokens);
        computeLeafCounts(t);
        out.push_back(t);
    }
    return out;
}

bool haveApe() {
    return std::system("Rscript -e 'suppressMessages(library(ape))' >/dev/null 2>&1") == 0;
}

TEST(Consensus, MajorityRuleAgreesWithApe) {
    if (!haveApe()) GTEST_SKIP() << "R with the ape package is not installed";
    const unsigned seed = 2718;
    std::printf("seed %u\n", seed);
    // One generator runs through all the rounds, so each round draws on from where the last
    // stopped, while the fixed seed makes a run repeatable.
    std::mt19937 rng(seed);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array rather than
    // a pointer to a literal.
    char folder[] = "/tmp/consensus_ape_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    const int ntax = 12;
    std::vector<std::string> names;
    for (int k = 0; k < ntax; ++k) names.push_back("t" + std::to_string(k));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The counts are 15, 25, 35 and 45. With an odd number no group can stand in exactly half
        // the trees, so the result does not hang on how either program treats a tie.
        const std::vector<Tree> trees = treesNearOne(ntax, 15 + 10 * round, rng);
        {
            // The enclosing block closes the file, which flushes it before R reads it.
            std::ofstream f(dir + "/trees.nwk");
            for (const Tree& t : trees) f << newickTree(t, names) << "\n";
        }
        // Each group of the consensus as its sorted taxon numbers and its
        // frequency in hundredths.
        const std::string script =
            "suppressMessages(library(ape)); tr <- read.tree('" + dir +
            "/trees.nwk'); "
            "c <- consensus(tr, p = 0.5, rooted = TRUE); pp <- prop.part(c); "
            "for (i in seq_along(pp)) { tips <- sort(as.integer(sub('t', '', "
            "c$tip.label[pp[[i]]]))); "
            "if (length(tips) < " +
            std::to_string(ntax) +
            ") cat(paste(tips, collapse=','), "
            "round(100 * c$node.label[i]), '\\n') }";
        {
            std::ofstream f(dir + "/consensus.R");
            f << script << "\n";
        }
        ASSERT_EQ(std::system(("Rscript " + dir + "/consensus.R > " + dir + "/ape.txt").c_str()),
                  0);
        std::set<std::string> theirs;
        std::ifstream in(dir + "/ape.txt");
        // R's cat puts a space before the newline, so a line arrives as "0,3 67 " and loses its
        // last space to match the strings built below.
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (!line.empty()) theirs.insert(line);
        }
        std::set<std::string> ours;
        const Consensus c = majorityRuleConsensus(trees, ntax, 50, false);
        for (const GroupCount& g : c.groups) {
            std::string tips;
            for (const int k : taxaOf(g.taxa))
                tips += (tips.empty() ? "" : ",") + std::to_string(k);
            // 10 trees of 15 give 66.67, hence 67. An odd tree count cannot give an exact half,
            // where lround and R's round would differ.
            const long percent = std::lround(100.0 * g.trees / static_cast<double>(trees.size()));
            ours.insert(tips + " " + std::to_string(percent));
        }
        EXPECT_EQ(ours, theirs);
        // Two empty sets would also be equal; this makes sure that something was compared.
        EXPECT_FALSE(ours.empty());
    }
    // rmdir takes away an empty folder only, so the files go first.
    std::remove((dir + "/trees.nwk").c_str());
    std::remove((dir + "/ape.txt").c_str());
    std::remove((dir + "/consensus.R").c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace arbrix
