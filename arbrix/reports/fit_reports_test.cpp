/*
 * Checks the three fit reports on matrices small enough to work out by hand, mostly against the
 * exact screen text. The fixture owns the matrix, tree, settings and an io that records what is
 * printed, cleared, read and sounded. A test that changes character codes calls recompute before
 * the report, so that the fit agrees with them. The records pile up over calls on one fixture, so
 * a test that runs a report more than once clears them or expects the sums.
 */
#include "arbrix/reports/fit_reports.h"

#include <gtest/gtest.h>

#include "arbrix/reports/report_test_support.h"

namespace arbrix {
namespace {

using testing::ReportFixture;

// The search resumes one place after each hit, not after its end, so overlapping matches would
// count separately.
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Six characters on ((0 1)(2 3)), one of each kind the summary counts.
ReportFixture::Rows summaryRows() {
    return {"000000", "000100", "220001", "220111"};
}
// Characters 0 and 1 share the column 0 0 2 2, so the nonadditive code alone makes 1 a binary
// character of one step. Weight 3 falls on the homoplastic column 0 1 0 1. recompute comes last,
// or the fit would still describe the old codes.
void setSummaryCodes(ReportFixture& f) {
    f.m.characters[1].nonadditive = 1;
    f.m.characters[3].weight = 3;
    f.m.characters[5].deactivated = 1;
    f.recompute();
}

TEST(SummaryStats, CharacterLinesAndTotals) {
    ReportFixture f({"A", "B", "C", "D"}, summaryRows(), {"((0 1)(2 3))"});
    setSummaryCodes(f);
    std::vector<int> colours;
    f.io.textColour = [&](int colour) { colours.push_back(colour); };
    showSummaryStats(f.rc(), f.io);
    const std::string list =
        "ch.0\t(0-2)        L = 2     \tc=100, r=100\n"
        "ch.1\tb          - L = 1     \tc=100, r=100\n"
        "ch.2\tconstant     L = 0     \tc=100, r=100\n"
        "ch.3\tb            L=/3 * 2 = 6\tc=50, r=0\n"
        "ch.4\tb            L = 1     \tc=100, r=100 aut\n"
        "ch.5\tb        ]   L = 1     \tc=100, r=100\n"
        "\nHIT ENTER TO CONTINUE ";
    // Character 5 is deactivated and stays out of both indices. The weighted length is 2+1+0+6+1 =
    // 10, the minimum 2+1+0+3+1 = 7 and the bush 4+2+0+6+1 = 13, so CI = 100 * 7 / 10 = 70 and RI
    // = 100 * (13 - 10) / (13 - 7) = 50.
    const std::string totals =
        "SUMMARY STATS\n\n"
        "CI=70  RI=50 \n"
        "4 taxa, 6 characters = 24 cells\n"
        "0 missing values = 0.0 %\n"
        "\n1 [16.7 %] characters are homoplasious"
        "\n1 characters are deactivated, leaving 5 characters activated"
        "\n4 [66.7 %] characters are binary"
        "\n1 [16.7 %] characters are multistate"
        "\n1 [16.7 %] characters are multistate additive"
        "\n0 [0.0 %] characters are multistate nonadditive"
        "\n1 BINARY CHARS. SET AS ADDITIVE - FOR MAPPING REV. ONLY"
        "\n1 aut'apo'morphies"
        "\nWARNING: 1 INVARIANT CHARACTER"
        "\n1 trees in memory\n"
        "\nHIT ENTER TO CONTINUE ";
    EXPECT_EQ(f.screen, list + totals);
    // One clear before the list and one before the totals, with a prompt closing each page.
    EXPECT_EQ(f.clears, 2);
    EXPECT_EQ(f.lineReads, 2);
    // Only the homoplastic character 3 is drawn in CHOM.
    const int t = f.settings.ctext;
    const int h = f.settings.chom;
    // Seven entries for six characters: the last is the return to the normal colour before the
    // prompt.
    EXPECT_EQ(colours, (std::vector<int>{t, t, t, h, t, t, t}));
}

TEST(SummaryStats, AdditivityDecidesMultistateOrBinary) {
    for (int nonadditive : {0, 1}) {
        SCOPED_TRACE(nonadditive);
        // States 0 and 2 without a 1 between them: the minimum is 2 steps when additive and 1 when
        // nonadditive, so the flag alone moves the character from one class to the other.
        ReportFixture f({"A", "B", "C"}, {"0", "2", "2"}, {"(0 (1 2))"});
        f.m.characters[0].nonadditive = static_cast<std::uint8_t>(nonadditive);
        f.recompute();
        showSummaryStats(f.rc(), f.io);
        if (nonadditive) {
            EXPECT_TRUE(f.screen.starts_with("ch.0\tb          -")) << f.screen;
            EXPECT_NE(f.screen.find("\n1 BINARY CHARS."), std::string::npos);
        } else {
            EXPECT_TRUE(f.screen.starts_with("ch.0\t(0-2)   ")) << f.screen;
            EXPECT_EQ(f.screen.find("BINARY CHARS."), std::string::npos);
            EXPECT_NE(f.screen.find("\n1 [100.0 %] characters are multistate additive"),
                      std::string::npos);
        }
    }
}

TEST(SummaryStats, PausesAfterTwentyThreeLines) {
    // Thirty characters need one page break, and the empty tree list shows that the report also
    // runs with no stored tree.
    ReportFixture f({"A", "B", "C"},
                    {std::string(30, '0'), std::string(30, '1'), std::string(30, '1')}, {});
    showSummaryStats(f.rc(), f.io);
    EXPECT_EQ(count(f.screen, "\nHIT RETURN TO CONTINUE "), 1u);
    const std::size_t pause = f.screen.find("HIT RETURN");
    EXPECT_LT(f.screen.find("ch.22\t"), pause);
    EXPECT_GT(f.screen.find("ch.23\t"), pause);
    // The page break adds a third clear and a third prompt to the two of a short list.
    EXPECT_EQ(f.clears, 3);
    EXPECT_EQ(f.lineReads, 3);
}

TEST(SummaryStats, MissingShareAndNoIndicesWithoutSteps) {
    // 20 taxa by 50 characters, 700 cells missing, every character invariant.
    std::vector<std::string> names;
    std::vector<std::string> rows;
    for (int j = 0; j < 20; ++j) {
        names.push_back("t" + std::to_string(j));
        // Fourteen taxa of 50 unknown cells make the 700 missing ones, 70 % of 1000. The other six
        // have state 0 throughout, so no character varies.
        rows.push_back(std::string(50, j < 14 ? '?' : '0'));
    }
    ReportFixture f(names, rows, {});
    showSummaryStats(f.rc(), f.io);
    // Lw is 0 and G equals M: neither index has a value, so neither is shown.
    EXPECT_NE(f.screen.find("SUMMARY STATS\n\n20 taxa, 50 characters = 1000 cells\n"
                            "700 missing values = 70.0 %\n"),
              std::string::npos)
        << f.screen;
    EXPECT_NE(f.screen.find("\nWARNING: 50 INVARIANT CHARACTERS\n0 trees in memory\n"),
              std::string::npos);
}

TEST(HierarchicDiscordance, ListsAdditiveMultistateCharactersThatDiffer) {
    // Character 0 costs 2 as additive and 1 as nonadditive; 1 has as many
    // nonadditive steps as its bush (skipped); 2 is binary, 3 nonadditive.
    ReportFixture f({"A", "B", "C", "D"}, {"0000", "0100", "2212", "2112"}, {"((0 1)(2 3))"});
    f.m.characters[3].nonadditive = 1;
    f.recompute();
    // Character 2 is one the report passes over, so finding 2 again afterwards proves that the
    // value was put back and not just left by the loop.
    f.currentCharacter = 2;
    writeHierarchicDiscordance(f.rc(), f.io, "");
    EXPECT_EQ(f.screen,
              "\nHIERARCHIC DISCORDANCE\n"
              "hd = 100 * ((steps as +) - (steps as -)) / ((hsteps as +) - (steps as -))\n\n"
              "Char. 0: Steps as (+) = 2; Steps as (-) = 1; hd = 33\n"
              "\nHIT ENTER TO CONTINUE ");
    EXPECT_EQ(f.currentCharacter, 2);
    EXPECT_EQ(f.m.characters[0].nonadditive, 0);
    EXPECT_EQ(f.m.characters[3].nonadditive, 1);
    // L and Lw keep the characters' additive steps under the rule used.
    int length = 0;
    // All weights are 1 and no character is deactivated, so the plain and the weighted length must
    // both equal this sum.
    for (int c = 0; c < 4; ++c) length += f.model.fit.steps[static_cast<std::size_t>(c)];
    EXPECT_EQ(f.model.score.length, length);
    EXPECT_EQ(f.model.score.weightedLength, length);
}

TEST(HierarchicDiscordance, ScreenPagesAfterTwentyTwoAFileNever) {
    // Twenty-three copies of the column 0 0 2 2, each of which prints a line: one more than fits
    // before the first pause.
    ReportFixture f(
        {"A", "B", "C", "D"},
        {std::string(23, '0'), std::string(23, '0'), std::string(23, '2'), std::string(23, '2')},
        {"((0 1)(2 3))"});
    writeHierarchicDiscordance(f.rc(), f.io, "");
    EXPECT_EQ(count(f.screen, "HIT ENTER TO CONTINUE"), 2u);
    EXPECT_EQ(count(f.screen, "Char. "), 23u);
    // Both searches return the first match, so they agree only if the first prompt stands directly
    // before character 22.
    EXPECT_EQ(f.screen.find("HIT ENTER TO CONTINUE Char. 22:"), f.screen.find("HIT ENTER"));

    testing::TempFolder dir;
    // Emptied so that the checks below see only what the run to a file does, which must print
    // nothing and wait for no key.
    f.screen.clear();
    f.lineReads = 0;
    writeHierarchicDiscordance(f.rc(), f.io, dir.file("hd.txt"));
    EXPECT_EQ(f.screen, "");
    EXPECT_EQ(f.lineReads, 0);
    const std::string text = testing::readWholeFile(dir.file("hd.txt"));
    EXPECT_EQ(count(text, "Char. "), 23u);
    EXPECT_EQ(text.find("HIT"), std::string::npos);
    EXPECT_EQ(f.messages, std::vector<std::string>{"FILE " + dir.file("hd.txt") + " WRITTEN"});
    f.messages.clear();

    // A declined file, or one that cannot be written, sends the report to
    // the screen after the writers' NOT and bell.
    f.answers = {"n"};
    writeHierarchicDiscordance(f.rc(), f.io, dir.file("hd.txt"));
    EXPECT_EQ(count(f.screen, "Char. "), 23u);
    EXPECT_EQ(testing::readWholeFile(dir.file("hd.txt")), text);
    EXPECT_EQ(f.messages, std::vector<std::string>{"NOT"});
    EXPECT_EQ(f.bells, 1);
    writeHierarchicDiscordance(f.rc(), f.io, dir.file("no/such/hd.txt"));
    // The screen was not cleared after the declined run, so its 23 lines and the 23 of this one
    // add up; the bells do the same.
    EXPECT_EQ(count(f.screen, "Char. "), 46u);
    EXPECT_EQ(f.bells, 2);
}

TEST(FitWeights, EveryKind) {
    // Character 0 has no step, 1 is all homoplasy (r = 0), 2 fits perfectly.
    struct Case {
        int kind;
        const char* expected;
    };
    const Case cases[] = {
        {0, "ccode  /100 0 /0 1 /100 2;\n"                   },
        {1, "ccode  /100 0 /50 1 /100 2;\n"                  },
        {2, "ccode  /100 0 /0 1 /100 2;\n"                   },
        {3, "ccode [r=100] /300 0[r=0] /0 1[r=100] /300 2;\n"},
        {4, "ccode ;\n"                                      },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new fixture for each kind, so that the screen and the count of reads start from
        // nothing.
        ReportFixture f({"A", "B", "C", "D"}, {"000", "010", "001", "011"}, {"((0 1)(2 3))"});
        showFitWeights(f.rc(), f.io, c.kind);
        EXPECT_EQ(f.screen, c.expected);
        EXPECT_EQ(f.lineReads, 1);
    }
}

TEST(FitWeights, KindThreeWithNoRetentionPrintsZeroWeights) {
    // The column 0 1 0 1 takes two steps, as many as on the bush, so its retention index is 0 and
    // so is the sum that would be the divisor.
    ReportFixture f({"A", "B", "C", "D"}, {"0", "1", "0", "1"}, {"((0 1)(2 3))"});
    showFitWeights(f.rc(), f.io, 3);
    EXPECT_EQ(f.screen, "ccode [r=0] /0 0;\n");
}

}  // namespace
}  // namespace arbrix
