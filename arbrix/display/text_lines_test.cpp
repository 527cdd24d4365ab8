/*
 * Checks the words, colours and positions of the text runs built for the status line, node
 * listing, taxon labels and character header, without opening a screen. Status line tests fill a
 * one-character matrix, its fit and its score by hand, so each ratio can be worked out from the
 * case table. Tests that need states on a tree read a small data text into a Fixture and ask about
 * its nodes instead. Expected colours come from the settings or the state colour table rather than
 * from literal numbers, so changing a default colour does not break them.
 */
#include "arbrix/display/text_lines.h"

#include <gtest/gtest.h>

#include "arbrix/display/display_test_support.h"
#include "arbrix/tree/branch_changes.h"

namespace arbrix {
namespace {

using testing::Fixture;
using testing::fourTaxa;
using testing::readFixture;

// Drops colour, row and column, so a comparison through it proves only the wording; colours and
// positions need checks on the single runs.
std::string joined(const TextRuns& runs) {
    std::string text;
    for (const TextRun& r : runs) text += r.text;
    return text;
}

// A matrix of one character with the figures set by hand.
struct Figures {
    core::DataMatrix matrix;
    CharacterFit fit;
    TreeScore score;
    core::Settings settings;
    // The fit's arrays must be allocated before a test writes steps[0], bushSteps[0] or
    // minimumSteps[0]. EXPECT is used since gtest's ASSERT macros return from the function and
    // cannot stand in a constructor.
    Figures() {
        core::resetSettings(settings, core::Flavour::tree);
        matrix.nchar = 1;
        matrix.ntax = 4;
        matrix.characters.resize(2);
        EXPECT_EQ(allocateCharacterFit(fit, 1), core::Error::none);
    }
};

// CI is the minimum over the weighted length and RI is (bush - weighted) / (bush - minimum), both
// as percentages cut down, not rounded. With weighted 9, bush 12 and minimum 4, CI is 4/9 = 44 and
// RI is 3/8 = 37, not 38. An index whose divisor would be zero is left out of the line.
TEST(StatusLine, ShowsLengthIndicesCountsAndTreeAsFormatted) {
    struct Case {
        const char* name;
        int length, weighted;
        double bush, minimum;
        const char* expected;
    };
    const Case cases[] = {
        {"all figures",             7, 7, 7,  4, "  L=7 CI=57 RI=0 C,T=1,4 TREE 2 of 3 'best'"},
        {"weighted length differs", 7, 9, 12, 4,
         "  L=7u[9w] CI=44 RI=37 C,T=1,4 TREE 2 of 3 'best'"                                  },
        {"no RI when G equals M",   5, 5, 4,  4, "  L=5 CI=80 C,T=1,4 TREE 2 of 3 'best'"     },
        {"no CI when Lw is 0",      0, 0, 4,  4, "  L=0 C,T=1,4 TREE 2 of 3 'best'"           },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figures f;
        // The order is length, weighted length, bush, minimum; the u[w] form appears only when the
        // first two differ.
        f.score = {c.length, c.weighted, c.bush, c.minimum};
        const StatusFigures figures{1, 4, 2, 3, "best", false, 0};
        EXPECT_EQ(joined(statusLineRuns(f.matrix, f.fit, f.score, f.settings, figures)),
                  c.expected);
    }
}

// Here ci and ri come from the one character's fit: minimum 2 over 3 steps gives 66, and (4 - 3) /
// (4 - 2) gives 50. Weight 2 changes the steps to 3u[6w] but leaves both ratios alone. Where bush
// and minimum steps are equal, ri has no divisor, and CONST! (no steps) or AUT stands in its
// place.
TEST(StatusLine, CharacterModeShowsTheCharactersStepsAndIndicesOrConstOrAut) {
    struct Case {
        const char* name;
        int weight, steps, bush, minimum;
        const char* expected;
    };
    const Case cases[] = {
        {"informative",   1, 3, 4, 2, "  L=3 STEPS=3 ci=66 ri=50 [4,2] C,T=1,4 TREE 0 of 0 ''"     },
        {"weighted",      2, 3, 4, 2, "  L=3 STEPS=3u[6w] ci=66 ri=50 [4,2] C,T=1,4 TREE 0 of 0 ''"},
        {"constant",      1, 0, 0, 0, "  L=3 STEPS=0 ci=100 CONST! C,T=1,4 TREE 0 of 0 ''"         },
        {"autapomorphic", 1, 1, 1, 1, "  L=3 STEPS=1 ci=100 AUT C,T=1,4 TREE 0 of 0 ''"            },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figures f;
        f.matrix.characters[0].weight = static_cast<std::uint8_t>(c.weight);
        f.fit.steps[0] = c.steps;
        f.fit.bushSteps[0] = c.bush;
        f.fit.minimumSteps[0] = c.minimum;
        // L is taken from the score, not summed from the steps: it stays 3 in every case, even
        // where the character has 0 steps or weighs 6.
        f.score = {3, 3, 0, 0};
        const StatusFigures figures{1, 4, 0, 0, "", true, 0};
        EXPECT_EQ(joined(statusLineRuns(f.matrix, f.fit, f.score, f.settings, figures)),
                  c.expected);
    }
}

// The figures up to the counts take 24 columns, the tree with a one-letter name 16 and the reading
// 14, each with its leading blank. That makes exactly 54, so the second case keeps just the "a" of
// the name. At 40 columns even an empty name would not fit, so the whole tree entry goes and 38
// columns remain.
TEST(StatusLine, EndsWithTheReadingWholeShorteningTheTreeNameFirst) {
    struct Case {
        const char* name;
        int columns;
        const char* treeName;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"room for all", 80, "best", "  L=7 CI=57 RI=0 C,T=1,4 TREE 2 of 3 'best' DIALECT ADD 1"},
        {"the name gives way", 54, "a long tree name",
         "  L=7 CI=57 RI=0 C,T=1,4 TREE 2 of 3 'a' DIALECT ADD 1"},
        {"then the figures that do not fit whole", 40, "best",
         "  L=7 CI=57 RI=0 C,T=1,4 DIALECT ADD 1"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figures f;
        f.matrix.readingRules = "DIALECT NONADD";  // the default; the character is coded +
        f.score = {7, 7, 7, 4};
        StatusFigures figures{1, 4, 2, 3, c.treeName, false, 0};
        figures.columns = c.columns;
        const TextRuns runs = statusLineRuns(f.matrix, f.fit, f.score, f.settings, figures);
        EXPECT_EQ(joined(runs), c.expected);
        EXPECT_LE(joined(runs).size(), static_cast<std::size_t>(c.columns));
        // The reading is the last run, so its colour can be checked at the back whatever was cut
        // before it.
        EXPECT_EQ(runs.back().colour, f.settings.cdef);
    }
}

TEST(StatusLine, EachFigureHasItsColourRole) {
    Figures f;
    f.score = {7, 7, 7, 4};
    const StatusFigures figures{1, 4, 0, 1, "", false, 0};
    const TextRuns runs = statusLineRuns(f.matrix, f.fit, f.score, f.settings, figures);
    // ASSERT, because the lines below index the runs and must not go on with fewer. RI has a run
    // even at 0, since bush 7 and minimum 4 differ.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].colour, f.settings.clen);
    EXPECT_EQ(runs[1].colour, f.settings.cci);
    EXPECT_EQ(runs[2].colour, f.settings.cri);
    EXPECT_EQ(runs[3].colour, f.settings.cdef);
    EXPECT_EQ(runs[4].colour, f.settings.cline);
}

// Some cases differ in one input only: node 5, character 0 turns from forward to homoplastic when
// HOM goes from 0 to 1, and node 3, character 0 turns from reversal to forward once the character
// is nonadditive.
TEST(HashmarkKind, ForwardReversalAndHomoplasyFollowTheStatesAndTheHomRule) {
    struct Case {
        const char* name;
        const char* codes;  // ccode text put before the tree
        int hom, node, c;
        ChangeKind expected;
    };
    const Case cases[] = {
        {"forward, state arising once",                      "",             0, 5, 0, ChangeKind::forward            },
        {"reversal to a state arising once",                 "",             0, 3, 0, ChangeKind::reversal           },
        {"reversal to the root's state",                     "",             0, 2, 1, ChangeKind::reversalHomoplastic},
        {"state arising twice",                              "",             0, 0, 2, ChangeKind::forwardHomoplastic },
        {"HOM 1: extra steps make every change homoplastic", "",             1, 5, 0,
         ChangeKind::forwardHomoplastic                                                                              },
        {"nonadditive change down is forward",               "ccode - 0;\n", 0, 3, 0, ChangeKind::forward            },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(fourTaxa);
        // The codes go in ahead of the tree so that they are in force when it is read. If "tread"
        // were not found, insert would throw.
        text.insert(text.find("tread"), c.codes);
        Fixture f;
        readFixture(f, text);
        const int parent = f.model.tree.parent[c.node];
        // A kind is asked for only where the branch has a change; a case naming an unchanged
        // branch ends the test here.
        ASSERT_TRUE(changesOnBranch(f.matrix.nodeStates, c.node, parent, c.c));
        EXPECT_EQ(hashmarkKind(f.matrix, f.model.fit, c.hom, c.node, parent, c.c), c.expected);
    }
}

TEST(NodeChanges, ListingFlowsSevenColumnsApartAndWrapsToColumnSixOfTheNextRow) {
    Fixture f;
    readFixture(f,
                "xread\n12 3\nA 000000000000\nB 111111111111\nC 111111111111\n;\n"
                "tread (0 (1 2));\nproc /;\n");
    int rows = 0;
    const TextRuns runs = nodeChangeRuns(f.matrix, f.model.fit, f.settings, f.model.tree, 3, rows);
    EXPECT_EQ(rows, 2);
    // One heading, then two runs for each of the 12 characters: entry k has its number at 1 + 2k
    // and its change at 2 + 2k.
    ASSERT_EQ(runs.size(), 1u + 2 * 12);
    EXPECT_EQ(runs[0].text, "CH SUBT NODE 3: ");
    EXPECT_EQ(runs[1].text, " 0");
    EXPECT_EQ(runs[2].text, " 0>1");
    EXPECT_EQ(runs[2].colour, f.settings.cfor);
    // Entries at columns 18, 25, ... 67; the ninth would end past column 79.
    for (int entry = 0; entry < 8; ++entry) EXPECT_EQ(runs[1 + 2 * entry].row, 0);
    // Only the entry that opens a new row carries a position; those before it have row 0 and
    // follow on from the heading.
    EXPECT_EQ(runs[1 + 2 * 8].row, 2);
    EXPECT_EQ(runs[1 + 2 * 8].column, 6);
    EXPECT_EQ(runs[1 + 2 * 8].text, " 8");
}

TEST(TaxonLabel, CharacterModeColoursByStateAndMarksAMissingState) {
    Fixture f;
    // Taxon 3's character 2 is missing; its parent, node 4, has state 0.
    std::string text(fourTaxa);
    // The replacement has the same length and touches only the third character, which is the one
    // the options below select.
    text.replace(text.find("D 111"), 5, "D 11?");
    readFixture(f, text);
    const StateColours colours = defaultStateColours;
    const LabelOptions options{true, true, true, 2};
    const TextRuns missing =
        taxonLabelRuns(f.matrix, f.settings, f.model.tree, colours, options, 3);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].text, "3.");
    EXPECT_EQ(missing[0].colour, f.settings.cnn);
    // The label shows the state the tree gives the taxon, 0, and "<?" tells that the data had
    // none; the colour is missing's, not state 0's.
    EXPECT_EQ(missing[1].text, "D= 0 <?   ");
    EXPECT_EQ(missing[1].colour, f.settings.csm);

    const TextRuns coded = taxonLabelRuns(f.matrix, f.settings, f.model.tree, colours, options, 0);
    EXPECT_EQ(coded[1].text, "A= 1     ");
    EXPECT_EQ(coded[1].colour, colours[1]);

    const TextRuns plain = taxonLabelRuns(f.matrix, f.settings, f.model.tree, colours,
                                          LabelOptions{false, false, false, 0}, 0);
    // Without numbers there is no separate number run, so the name is the first and only one.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "A");
    EXPECT_EQ(plain[0].colour, f.settings.ctax);
}

// 16 states and missing on a screen of 15 colours beside the background:
// only the two rarest states share, and none is drawn in the background's
// colour or in missing's.
TEST(StateColours, ByDefaultOnlyStates14And15ShareAColour) {
    core::Settings settings;
    core::resetSettings(settings, core::Flavour::tree);
    StateColours colours = defaultStateColours;
    // The default settings must write back the same colours the table already holds, so the table
    // and the settings have to be changed together.
    takeStateColours(colours, settings);
    EXPECT_EQ(colours, defaultStateColours) << "CS0 to CS9 and CSM as the defaults have them";
    // Seventeen entries on 15 usable colours force some sharing, and two pairs are the least
    // possible. The loops find pairs in ascending order, which the comparison with the expected
    // list relies on.
    std::vector<std::pair<int, int>> shared;
    for (int a = 0; a <= missingStateColour; ++a) {
        EXPECT_NE(colours[a], 0) << "state " << a << " in the background's colour";
        for (int b = a + 1; b <= missingStateColour; ++b)
            if (colours[a] == colours[b]) shared.emplace_back(a, b);
    }
    const std::vector<std::pair<int, int>> expected = {
        {4, 14},
        {5, 15}
    };
    EXPECT_EQ(shared, expected);
}

TEST(CharacterHeader, NamesTheCharacterItsCodesAndEachStateInItsColour) {
    Fixture f;
    std::string text(fourTaxa);
    // Makes character 0 nonadditive, of weight 3 and inactive, which the header shows as "/3 -]".
    text.insert(text.find("tread"), "ccode - 0 /3 0 ] 0;\n");
    text += "$\n{0 wing white black grey;\n$\n";
    readFixture(f, text);
    const TextRuns runs = characterHeaderRuns(f.matrix, f.settings, defaultStateColours, 0);
    EXPECT_EQ(joined(runs), "Char(0) /3 -] wing:  white[0] black[1] grey[2] ?");
    EXPECT_EQ(runs[1].colour, f.settings.chi);
    // The fourth run is "black", the name of state 1, so each state is coloured by its own code.
    EXPECT_EQ(runs[3].colour, defaultStateColours[1]);
    EXPECT_EQ(runs.back().colour, f.settings.csm);
}

}  // namespace
}  // namespace arbrix
