/*
 * Checks the verbal descriptions, from single cells and labels up to whole texts. All tests but
 * the one for the waits start from the moths matrix, whose mix of named and unnamed characters and
 * states reaches the fallbacks, and described gathers the written pieces into one string. The
 * waits are counted with a separate sink on a matrix of 7 taxa and 22 characters, one past each
 * page limit.
 */
#include "nuxa/edit/describe.h"

#include <gtest/gtest.h>

#include "nuxa/edit/describe_test_support.h"

namespace nuxa {
namespace {

using describe_test::described;
using describe_test::moths;
using test::makeMatrix;

TEST(Describe, StateTextsByCell) {
    core::DataMatrix m = moths();
    m.characters[2].lowestState = 1;  // state 0 lies outside antenna's states
    struct Case {
        int character;
        char cell;
        std::string expected;
    };
    const Case cases[] = {
        {0, '0', " pale brown"},
        {0, '1', " 1"         },
        {0, '2', " black"     },
        {0, '?', ""           },
        {0, '-', " unknown"   },
        {0, '*', ""           },
        {0, '.', ""           },
        {0, ' ', ""           },
        {2, '0', ""           },
        {2, '1', " 1"         },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.cell) + " in " + std::to_string(c.character));
        EXPECT_EQ(state_text(m, c.character, c.cell), c.expected);
    }
}

TEST(Describe, ADigitTypedAboveTheReadStatesIsStillDescribed) {
    core::DataMatrix m = moths();
    m.characters[2].highestState = 1;
    // The upper bound is taken from the column as it is now, so this cell lifts it from the
    // recorded 1 to 7; without it the text would be empty.
    m.codes[0][2] = '7';
    EXPECT_EQ(state_text(m, 2, '7'), " 7");
}

TEST(Describe, LabelsShowBlanksForUnderscoresOrTheNumberWithVplus) {
    const core::DataMatrix m = moths();
    EXPECT_EQ(character_label(m, 0, 0), " wing colour");
    EXPECT_EQ(character_label(m, 1, 0), " c1");
    EXPECT_EQ(character_label(m, 1, 1), " c2");
}

TEST(Describe, ChosenTaxa) {
    const core::DataMatrix m = moths();
    EXPECT_EQ(chosen_taxa(m, "*"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chosen_taxa(m, "("), (std::vector<int>{1}));
    EXPECT_EQ(chosen_taxa(m, "Al"), (std::vector<int>{0}));  // case counts: not alpha2
    EXPECT_EQ(chosen_taxa(m, "Zeta"), (std::vector<int>{}));
}

TEST(Describe, ParagraphAndListForms) {
    const core::DataMatrix m = moths();
    // The paragraph indent is three blanks and the fourth comes from the label itself. A cell of
    // '?', '.' or '*' leaves its label without a state.
    EXPECT_EQ(described(m, "*", false, {}),
              "DESCRIPTIONS OF SELECTED TERMINALS\n\n"
              "0. Alpha:\n\n    wing colour pale brown; c1; antenna 1\n\n"
              "1. Beta:\n\n    wing colour black; c1 unknown; antenna\n\n"
              "2. alpha2:\n\n    wing colour 1; c1; antenna 0\n\n");
    // The offsets move the taxon number from 1 to 11 and c1 to c101, while the numbers that start
    // the list lines stay unshifted.
    EXPECT_EQ(described(m, "(", true, {10, 100}),
              "DESCRIPTIONS OF SELECTED TERMINALS\n\n"
              "11. Beta:\n\n0.  wing colour black\n1.  c101 unknown\n2.  antenna\n\n");
    EXPECT_EQ(described(m, "Zeta", false, {}), "DESCRIPTIONS OF SELECTED TERMINALS\n\n");
}

TEST(Describe, TheScreenWaitsAfter21CharactersAnd6TaxaAndAtTheEnd) {
    const core::DataMatrix m = makeMatrix({"A", "B", "C", "D", "E", "F", "G"},
                                          std::vector<std::string>(7, std::string(22, '0')));
    struct Case {
        bool list;
        int pauses;
    };
    // List: 7 taxa x one wait after character 21, one after the sixth taxon,
    // one at the end. Paragraph: the sixth taxon and the end.
    for (const Case c : {
             Case{true,  9},
             Case{false, 2}
    }) {
        int pauses = 0;
        DescriptionSink sink;
        sink.write = [](std::string_view) {};
        // Counts the wait and reports that input goes on; returning false would end the writing at
        // the first wait.
        sink.pause = [&pauses] { return ++pauses > 0; };
        EXPECT_TRUE(write_descriptions(m, chosen_taxa(m, "*"), c.list, {}, sink));
        EXPECT_EQ(pauses, c.pauses) << (c.list ? "list" : "paragraph");
    }
}

}  // namespace
}  // namespace nuxa
