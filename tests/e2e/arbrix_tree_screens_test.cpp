// The screens of the kept trees: the Keep prompt and the tree list.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::count;
using e2e::TempFolder;

// Three trees: the first two of length 7, the third of length 6.
const std::string threeTrees =
    "xread\n3 4\nA 001\nB 210\nC 200\nD 111\n;\n"
    "tread (0 (1 (2 3)))*((0 1)(2 3))*((0 2)(1 3));\nproc /;\n";

TEST(ArbrixTreeScreens, KeptTreeJoinsTheListWhichRecallsTheTreeChosen) {
    TempFolder dir;
    dir.write("data.ss", threeTrees);
    const auto r = runArbrix(dir, "kmx<BS>ine<Enter>g<Shot list.png>1<Enter>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    EXPECT_NE(t.find("TREE 2 of 3 ''"), std::string::npos) << t;     // the last tree read
    EXPECT_NE(t.find("ENTER NAME OF TREE 3: "), std::string::npos);  // Backspace takes back the x
    EXPECT_NE(t.find("0. len=7 \"\"\n1. len=7 \"\"\n2. len=6 \"\"\n3. len=6 \"mine\""),
              std::string::npos);
    EXPECT_NE(t.find("ENTER TREE NUMBER (0-3): 1"), std::string::npos);
    EXPECT_NE(t.find("  L=7 CI=57 RI=0 C,T=3,4 TREE 1 of 4 ''"), std::string::npos);

    // Runs of equal length share a colour, stepping from 2 at each new length.
    const Shot list = readShot(dir, "list.png");
    const int expected[] = {2, 2, 3, 3};
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const std::vector<int> colours = list.cellColours(row, 1);
        ASSERT_FALSE(colours.empty());
        EXPECT_EQ(colours.front(), expected[row - 1]);
    }
}

TEST(ArbrixTreeScreens, ANumberOutsideTheListOrAnEmptyAnswerChangesNothing) {
    TempFolder dir;
    dir.write("data.ss", threeTrees);
    const auto r = runArbrix(dir, "g7<Enter>g-1<Enter>g<Enter>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const std::string t = dir.read("transcript.txt");
    EXPECT_EQ(count(t, "TREE 2 of 3 ''"), 4u) << t;
    EXPECT_EQ(count(t, "TREE 0 of 3"), 0u);
}

TEST(ArbrixTreeScreens, KeepingIntoAFullStoreSaysSoAndKeepsNothing) {
    TempFolder dir;
    dir.write("autoarbx.arx", "MAXTREE 10;\n");
    dir.write("data.ss", "xread\n1 3\nA 0\nB 1\nC 1\n;\nproc /;\n");
    std::string keys;
    for (int i = 0; i < 10; ++i) keys += "k<Enter>";
    const auto r = runArbrix(dir, keys + "<Shot full.png>a<Shot next.png>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const std::string t = dir.read("transcript.txt");
    EXPECT_NE(t.find("ENTER NAME OF TREE 8: "), std::string::npos);
    EXPECT_NE(t.find("INSUFFICIENT MEMORY FOR KEEP"), std::string::npos);
    EXPECT_NE(t.find("TREE 8 of 9"), std::string::npos);
    // The redraw after the refusal leaves the message on the message row (its
    // "I" in column 1, where the mode line has a blank, and nothing at the
    // mode line's ">" in column 32); the next key brings the mode line back.
    const Shot full = readShot(dir, "full.png"), next = readShot(dir, "next.png");
    EXPECT_FALSE(full.cellColours(24, 1).empty());
    EXPECT_TRUE(full.cellColours(24, 32).empty());
    EXPECT_TRUE(next.cellColours(24, 1).empty());
    EXPECT_FALSE(next.cellColours(24, 32).empty());
}

}  // namespace
}  // namespace arbrix_e2e
