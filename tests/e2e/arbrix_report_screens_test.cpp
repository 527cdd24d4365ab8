// The reports shown on the tree screen: they take the whole screen in the
// text colour, page cleanly, and line their columns up.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::TempFolder;

std::string moths() {
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/examples/moths.ss");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool inked(const Shot& shot, int row, int first, int last) {
    for (int column = first; column <= last; ++column)
        if (shot.cellColours(row, column).empty()) return false;
    return true;
}

bool blankRow(const Shot& shot, int row) {
    for (int column = 1; column <= 80; ++column)
        if (!shot.cellColours(row, column).empty()) return false;
    return true;
}

// The list starts on a cleared screen below three blank rows, not on the
// message row the command was typed on; its second page starts at the top,
// in the text colour, not in the colour of the prompt it waited with.
TEST(ArbrixReportScreens, TheSynapomorphyListTakesTheScreenPageByPage) {
    TempFolder dir;
    dir.write("moths.ss", moths());
    const auto r = runArbrix(dir,
                             "<F10>LIST<Enter><Shot one.png><Enter><Shot two.png>"
                             "<Enter><Enter><Enter>QUIT<Enter>",
                             {"moths.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const Shot one = readShot(dir, "one.png");
    for (int row = 1; row <= 3; ++row) EXPECT_TRUE(blankRow(one, row)) << row;
    EXPECT_TRUE(inked(one, 4, 1, 12));  // "Synapomorphy"
    const Shot two = readShot(dir, "two.png");
    ASSERT_TRUE(inked(two, 1, 1, 4));  // "Node"
    EXPECT_EQ(two.cellColours(1, 1).front(), one.cellColours(4, 1).front());
}

// The summary lines hold tabs: they stop every eight columns and draw nothing.
TEST(ArbrixReportScreens, TabsInTheSummaryAreBlanksToTheNextStop) {
    TempFolder dir;
    dir.write("moths.ss", moths());
    const auto r = runArbrix(dir, "<F10>XSTEPS<Enter><Shot summary.png><Enter><Enter>QUIT<Enter>",
                             {"moths.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const Shot summary = readShot(dir, "summary.png");
    // "ch.0" then a tab, then "(0-2)" from column 9.
    EXPECT_TRUE(inked(summary, 1, 1, 4));
    for (int column = 5; column <= 8; ++column)
        EXPECT_TRUE(summary.cellColours(1, column).empty()) << column;
    EXPECT_TRUE(inked(summary, 1, 9, 13));
}

}  // namespace
}  // namespace arbrix_e2e
