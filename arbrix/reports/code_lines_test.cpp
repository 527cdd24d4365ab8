/*
 * Compares the generated code lines with their exact text, blanks and line ends included. The
 * characters are default-constructed, so the expected texts rest on the defaults being weight 1,
 * additive and active. The last test covers the text helpers for states, names and dates.
 */
#include "arbrix/reports/code_lines.h"

#include <gtest/gtest.h>

#include <vector>

#include "arbrix/reports/report_text.h"

namespace arbrix {
namespace {

std::vector<core::CharacterInfo> characters(int n) {
    return std::vector<core::CharacterInfo>(n);
}

TEST(CodeLines, NonadditiveRunsBecomeOneLine) {
    auto chars = characters(10);
    for (int c : {0, 1, 2, 3, 7}) chars[c].nonadditive = 1;
    std::string out;
    writeCharacterCodes(chars, out);
    EXPECT_EQ(out, "cc - 0.3 7;\n");
}

TEST(CodeLines, DefaultCodesWriteNothing) {
    std::string out;
    writeCharacterCodes(characters(5), out);
    EXPECT_EQ(out, "");
    // Calls the scanner directly, to show that the prefix too is held back when no character
    // matches.
    EXPECT_EQ(writeFlagRanges("cc -", characters(5), &core::CharacterInfo::nonadditive, 1, out), 0);
    EXPECT_EQ(out, "");
}

TEST(CodeLines, WeightGroupsFollowFirstOccurrence) {
    struct Case {
        std::vector<int> weights;
        const char* expected;
    };
    // The second row has a gap inside a group, so 0 and 2 stay separate instead of becoming a
    // range. The row with 0 and 255 reaches both ends of the table of seen weights.
    const Case cases[] = {
        {{2, 2, 1, 5},  "cc /2 0.1 /5 3;\n"},
        {{5, 2, 5, 1},  "cc /5 0 2 /2 1;\n"},
        {{1, 100, 100}, "cc /100 1.2;\n"   },
        {{0, 255, 1},   "cc /0 0 /255 1;\n"},
        {{1, 1},        ""                 },
    };
    for (const Case& c : cases) {
        auto chars = characters(static_cast<int>(c.weights.size()));
        for (std::size_t i = 0; i < c.weights.size(); ++i) {
            chars[i].weight = static_cast<std::uint8_t>(c.weights[i]);
        }
        std::string out;
        writeCharacterCodes(chars, out);
        // Names the failing row by its expected text, as all rows share one assertion.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(CodeLines, AllThreeKindsInOrder) {
    auto chars = characters(4);
    // The weight sits on the last character and still comes first in the output: the order of the
    // lines depends on the kind of code, not on character numbers.
    chars[3].weight = 3;
    chars[0].nonadditive = 1;
    chars[1].deactivated = 1;
    chars[2].deactivated = 1;
    std::string out;
    writeCharacterCodes(chars, out);
    EXPECT_EQ(out, "cc /3 3;\ncc - 0;\ncc ] 1.2;\n");
}

TEST(ReportText, StateCharactersAndNames) {
    EXPECT_EQ(stateCharacter(core::missingSet), '?');
    EXPECT_EQ(stateCharacter(0b110), '1');  // {1,2} reads as its lowest state
    EXPECT_EQ(stateCharacter(1u << 9), '9');
    // The name is filled to the width and one blank follows: 10 letters at width 12 get three
    // blanks, 12 letters get one. Width 0 does not cut the name.
    EXPECT_EQ(paddedFileName("leg colour", 12), "leg_colour   ");
    EXPECT_EQ(paddedFileName("longest_name", 12), "longest_name ");
    EXPECT_EQ(paddedFileName("x", 0), "x ");
    EXPECT_EQ(shownName("leg_colour_2"), "leg colour 2");
    EXPECT_EQ(startDateText(2026, 12, 2), "12/02/26");
}

}  // namespace
}  // namespace arbrix
