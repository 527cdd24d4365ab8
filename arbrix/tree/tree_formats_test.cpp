/*
 * Checks that trees written as Newick and NEXUS text read back with the same groups, and that the
 * reader copes with the variants found in files made elsewhere. Trees are compared as sets of
 * taxon lists, so neither node numbers nor the order of children matters. Further cases cover
 * label quoting, error messages and the tests that recognise each format.
 */
#include "arbrix/tree/tree_formats.h"

#include <gtest/gtest.h>

#include <random>

#include "arbrix/tree/optimise_test_support.h"

namespace arbrix {
namespace {

// Groups as sorted taxon lists, to compare trees whatever their numbering.
std::set<std::vector<int>> groupsOf(const Tree& t) {
    std::set<std::vector<int>> out;
    for (int node = t.ntax; node <= t.root; ++node) {
        if (t.childCount[node] == 0) continue;
        std::vector<int> taxa;
        for (int k = 0; k < t.ntax; ++k)
            if (isDescendant(t, node, k)) taxa.push_back(k);
        out.insert(taxa);
    }
    return out;
}

// A taxon's number is its position here. The first two names hold a blank and an apostrophe, so
// the round trips pass through both ways of writing a label.
const std::vector<std::string> names = {"Lumenia alba", "O'Brien's moth", "C", "D", "E"};

// A blank alone becomes an underscore without quotes. An apostrophe or a comma calls for quotes,
// with inner apostrophes doubled, and an empty label must still leave a visible ''.
TEST(TreeFormats, LabelsAreQuotedOnlyWhereNeeded) {
    EXPECT_EQ(newickLabel("Lumenia alba"), "Lumenia_alba");
    EXPECT_EQ(newickLabel("O'Brien's moth"), "'O''Brien''s moth'");
    EXPECT_EQ(newickLabel("a,b"), "'a,b'");
    EXPECT_EQ(newickLabel(""), "''");
}

TEST(TreeFormats, NewickAndNexusReadBackAsTheSameTrees) {
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        Tree t;
        ASSERT_EQ(allocateTree(t, 5), core::Error::none);
        testing::randomTree(rng, t, 0.3);
        const std::string newick = newickTree(t, names);
        ForeignTrees back = readForeignTrees(newick, names, 5);
        ASSERT_TRUE(back.error.empty()) << back.error << " in " << newick;
        ASSERT_EQ(back.trees.size(), 1u);
        EXPECT_EQ(groupsOf(testing::treeFromTokens(5, back.trees[0].tokens)), groupsOf(t))
            << newick;

        // The same tree is written twice to show that the trees stay separate, and the blank in
        // the second name tests that tree names survive the trip too.
        const std::string nexus = nexusFile(
            {
                {"first",      t},
                {"second one", t}
        },
            5, names);
        back = readForeignTrees(nexus, names, 5);
        ASSERT_TRUE(back.error.empty()) << back.error;
        ASSERT_EQ(back.trees.size(), 2u);
        EXPECT_EQ(back.trees[1].name, "second one");
        EXPECT_EQ(groupsOf(testing::treeFromTokens(5, back.trees[1].tokens)), groupsOf(t)) << nexus;
    }
}

TEST(TreeFormats, FilesInTheFormsOtherProgramsWrite) {
    // The expected groups are the same for the first four texts, which differ only in notation;
    // lower-case c, d and e must match C, D and E. In the last text E is absent: it is reported as
    // missing taxon 4 and ends up directly at the root, so the full group appears but {0 1 2 3}
    // does not.
    struct Case {
        const char* what;
        const char* text;
        std::set<std::vector<int>> groups;
        std::vector<int> missing;
    };
    // clang-format off
    const std::set<std::vector<int>> pairs = {{0, 1, 2, 3, 4}, {0, 1}, {2, 3}, {2, 3, 4}};
    // clang-format on
    // clang-format off
    const std::vector<Case> cases = {
        {"branch lengths, support labels, comments", "[a comment] ((Lumenia_alba:0.1,'O''Brien''s moth':2e-3)95:0.5,((C:1,D:1):1,E:1)[&&NHX:x=1]);\n", pairs, {}},
        {"blanks and line ends inside", "( (Lumenia_alba , 'O''Brien''s moth' ) ,\n ( (c, d), e ) ) ;", pairs, {}},
        {"NEXUS with a translate table",
         "#NEXUS\nbegin trees;\n translate 1 Lumenia_alba, 2 'O''Brien''s moth', 3 C, 4 D, 5 E;\n"
         " tree PAUP_1 = [&U] ((1,2),((3,4),5));\nend;\n", pairs, {}},
        {"NEXUS without a translate table, a taxa block first",
         "#nexus\nBEGIN TAXA; DIMENSIONS NTAX=5; TAXLABELS A B C D E; END;\n"
         "BEGIN TREES; TREE * t1 = ((Lumenia_alba,'O''Brien''s moth'),((C,D),E)); END;", pairs, {}},
        {"a taxon left out", "((Lumenia_alba,'O''Brien''s moth'),(C,D));", {{0, 1, 2, 3, 4}, {0, 1}, {2, 3}}, {4}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ForeignTrees read = readForeignTrees(c.text, names, 5);
        ASSERT_TRUE(read.error.empty()) << c.what << ": " << read.error;
        ASSERT_EQ(read.trees.size(), 1u) << c.what;
        EXPECT_EQ(groupsOf(testing::treeFromTokens(5, read.trees[0].tokens)), c.groups) << c.what;
        EXPECT_EQ(read.trees[0].missingTaxa, c.missing) << c.what;
    }
}

TEST(TreeFormats, ErrorsNameWhatWasWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"((Lumenia_alba,Zed),(C,D));",                 "NO TAXON NAMED Zed"   },
        {"((C,C),(D,E));",                              "TAXON C NAMED TWICE"  },
        {"((C,D),(E);",                                 "A GROUP IS NOT CLOSED"},
        {"#NEXUS\nbegin trees; tree x ((C,D),E); end;", "\"=\" EXPECTED"       },
    };
    for (const Case& c : cases) {
        const ForeignTrees read = readForeignTrees(c.text, names, 5);
        // Looks for the expected words inside the message, which may say more around them.
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << " gave " << read.error;
    }
    // Leading blanks and a bracketed comment do not hide a Newick tree, nor does a UTF-8 byte
    // order mark hide the NEXUS header.
    EXPECT_TRUE(isNewickText("  [c] (a,b);"));
    EXPECT_FALSE(isNewickText("tread (0 1);"));
    EXPECT_TRUE(isNexusText("\xEF\xBB\xBF#NEXUS\n"));
}

}  // namespace
}  // namespace arbrix
