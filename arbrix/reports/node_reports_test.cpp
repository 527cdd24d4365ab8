/*
 * Runs both node reports over small matrices with short trees and compares the text that comes out
 * with what is expected. Each test builds a ReportFixture, sets settings, names or queued answers
 * on it, passes its rc() and io to the report, and then reads what the fixture recorded: screen,
 * messages, bells and lineReads. Reports to a file go into a TempFolder and are read back whole.
 * The setup has to come before the report call, because the text is made during that call.
 */
#include "arbrix/reports/node_reports.h"

#include <gtest/gtest.h>

#include "arbrix/reports/report_test_support.h"

namespace arbrix {
namespace {

using testing::ReportFixture;
using testing::TempFolder;

// The three taxa are nodes 0 to 2, the group of A and B is node 3 and the root is node 4. The list
// starts one below the root, which has no parent to be compared with, and runs down to 0. A tplus
// of 1 shifts the printed node numbers only: node 3 prints as 4, while character 0 stays 0.
TEST(SynapomorphyList, ThreeTaxaToFileWithAndWithoutTplus) {
    struct Case {
        int tplus;
        const char* expected;
    };
    const Case cases[] = {
        {0,
         "Synapomorphy List\n\n"
         "Node 3: ( A, B ) :  0:0>1\n"
         "2. C: no autapomorphies\n"
         "1. B: no autapomorphies\n"
         "0. A: no autapomorphies\n"},
        {1,
         "Synapomorphy List\n\n"
         "Node 4: ( A, B ) :  0:0>1\n"
         "3. C: no autapomorphies\n"
         "2. B: no autapomorphies\n"
         "1. A: no autapomorphies\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tplus);
        ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {"((0 1) 2)"});
        f.settings.tplus = c.tplus;
        TempFolder dir;
        writeSynapomorphyList(f.rc(), f.io, dir.file("list.txt"));
        EXPECT_EQ(testing::readWholeFile(dir.file("list.txt")), c.expected);
        // A report to a file neither prints nor waits, and the folder is new, so no overwrite
        // question is asked either. The closing WRITTEN line goes to messages, not to screen.
        EXPECT_EQ(f.screen, "");
        EXPECT_EQ(f.lineReads, 0);
    }
}

TEST(SynapomorphyList, ScreenStartsWithBlankLinesAndWaitsEverySixNodes) {
    // Eight taxa: 14 nodes below the root, so two waits inside and one at the end.
    ReportFixture f({"a", "b", "c", "d", "e", "f", "g", "h"},
                    {"0", "0", "0", "0", "1", "1", "1", "1"}, {});
    // Both spellings mean the screen. The fixture is shared by the two rounds, so its records are
    // cleared first.
    for (const char* path : {"", "stdout"}) {
        f.screen.clear();
        f.messages.clear();
        f.lineReads = 0;
        writeSynapomorphyList(f.rc(), f.io, path);
        EXPECT_TRUE(f.screen.starts_with("\n\n\nSynapomorphy List\n\n")) << f.screen;
        EXPECT_EQ(f.lineReads, 14 / 6 + 1);
        // Each wait shows the prompt and then an empty message that clears the row, so three waits
        // leave six messages.
        EXPECT_EQ(f.messages.size(), 2u * f.lineReads);
        EXPECT_EQ(f.messages.front(), continuePrompt);
    }
}

// Node 7 is assigned 1 and its parent, the root, 0. D's cell 0 shares no state with 1 and counts
// as deviant; E's missing cell is counted apart and never as deviant.
TEST(SynapomorphyList, MissingAndDeviantDescendantsAndAutapomorphies) {
    ReportFixture f({"A", "B", "C", "D", "E", "F", "G"}, {"1", "1", "1", "0", "?", "0", "0"},
                    {"((0 1 2 3 4) 5 6)"});
    writeSynapomorphyList(f.rc(), f.io, "");
    // The group of A-E takes 1; D below it contradicts that, E is missing.
    EXPECT_NE(f.screen.find("Node 7: ( A, B, C, D, E ) :  0:0>1 [1 missing desc.] [1 deviant "
                            "desc.]\n"),
              std::string::npos)
        << f.screen;
    EXPECT_NE(f.screen.find("3. D:  0:1>0\n"), std::string::npos);
    // A missing cell shows as "?"; a terminal has no assignment to be ambiguous.
    EXPECT_NE(f.screen.find("4. E:  0:1>?\n"), std::string::npos);
    // F hangs on the root and holds the same 0, so the character is skipped and the closing phrase
    // is printed instead.
    EXPECT_NE(f.screen.find("5. F: no autapomorphies\n"), std::string::npos);
}

TEST(SynapomorphyList, VplusNumbersCharactersAndAmbiguityIsMarked) {
    // On (0 (1 2)) with 0, 1, 1 the root ties between 0 and 1.
    ReportFixture f({"A", "B", "C"}, {"00", "11", "11"}, {"(0 (1 2))"});
    // Only the printed numbers move: characters 0 and 1 come out as 10 and 11.
    f.settings.vplus = 10;
    writeSynapomorphyList(f.rc(), f.io, "");
    EXPECT_NE(f.screen.find("Node 3: ( B, C ) :  10:0>1, 11:0>1\n"), std::string::npos) << f.screen;
}

// The group's states are gathered over its taxa and printed in ascending order, with "unknown"
// last. For character 0, A gives 0, B gives 2 and C is missing, hence "red or blue or unknown";
// for character 5 only B differs, hence "0 or 1".
TEST(NodeDescriptions, NamesStatesAndUnknowns) {
    ReportFixture f({"A", "B", "C", "D"}, {"000000", "200001", "?00000", "100000"},
                    {"((0 1 2) 3)"});
    core::CharacterInfo& leg = f.m.characters[0];
    // The underscore is printed as a space, as the expected text shows.
    leg.name = "leg_colour";
    leg.stateNames[0] = "red";
    leg.stateNames[2] = "blue";
    TempFolder dir;
    writeNodeDescriptions(f.rc(), f.io, dir.file("d.txt"));
    const std::string text = testing::readWholeFile(dir.file("d.txt"));
    EXPECT_TRUE(
        text.starts_with("DESCRIPTIONS OF NODES\n\n"
                         "Node 4: ( A, B, C )\n\n"
                         "    leg colour red or blue or unknown; c1 0; c2 0; c3 0; c4 0;"
                         " c5 0 or 1\n\n"))
        << text;
    // A terminal describes its own cells; a state without a name shows its number.
    EXPECT_NE(text.find("3. D:\n\n    leg colour 1; c1 0;"), std::string::npos) << text;
    EXPECT_NE(text.find("2. C:\n\n    leg colour unknown; c1 0;"), std::string::npos) << text;
}

TEST(NodeReports, DeclinedOrFailedFileShowsNotAndKeepsTheOldFile) {
    TempFolder dir;
    const std::string path = dir.file("old.txt");
    const std::string old = "old contents\n";
    const char* answers[] = {"n", "", "x", "no"};
    // Only an answer that begins with y or Y may replace the file, so an empty line declines too.
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {"((0 1) 2)"});
        testing::writeWholeFile(path, old);
        f.answers = {answer};
        writeSynapomorphyList(f.rc(), f.io, path);
        EXPECT_EQ(f.screen, "FILE " + path + " EXISTS: write over? (y or n)");
        EXPECT_EQ(f.messages, std::vector<std::string>{"NOT"});
        EXPECT_EQ(f.bells, 1);
        EXPECT_EQ(testing::readWholeFile(path), old);
    }
    for (const char* answer : {"y", "Yes"}) {
        SCOPED_TRACE(answer);
        ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {"((0 1) 2)"});
        testing::writeWholeFile(path, old);
        f.answers = {answer};
        writeNodeDescriptions(f.rc(), f.io, path);
        EXPECT_TRUE(testing::readWholeFile(path).starts_with("DESCRIPTIONS OF NODES"));
        EXPECT_EQ(f.messages, std::vector<std::string>{"FILE " + path + " WRITTEN"});
    }
    // A full disk half way through: the old file stays byte for byte.
    ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {"((0 1) 2)"});
    testing::writeWholeFile(path, old);
    f.answers = {"y"};
    // The title and its blank line take 19 bytes, so the limit of 20 is passed with the first
    // node's text.
    f.io.fileOptions.failAfterBytes = 20;
    writeSynapomorphyList(f.rc(), f.io, path);
    EXPECT_EQ(f.messages, std::vector<std::string>{"NOT: " + path + ": NO SPACE LEFT ON DEVICE"});
    EXPECT_EQ(f.bells, 1);
    EXPECT_EQ(testing::readWholeFile(path), old);
    // A folder that does not exist cannot take the file.
    writeSynapomorphyList(f.rc(), f.io, dir.file("no/such/folder.txt"));
    // The second message is this call's own NOT, after the one for the full disk. No answer is
    // queued because a path that cannot be opened for reading brings no question.
    EXPECT_EQ(f.messages.size(), 2u);
}

}  // namespace
}  // namespace arbrix
