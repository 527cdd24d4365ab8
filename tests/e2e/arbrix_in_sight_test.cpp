// What the tree screen keeps in sight: messages that must outlast the next
// redraw, a quick overdraw in a two-page mode, the root's selection, and
// the character prompt's empty answer.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// Pixels of one colour inside a box of screen pixels.
int pixelsOf(const Shot& shot, int colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += shot.image.indices[static_cast<std::size_t>(y) * shot.image.width + x] == colour;
    return n;
}

TEST(ArbrixInSight, AReadingErrorStaysOnTheCommandRowAndEndsTheRunsMessage) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // The script ends with the command line up: the farewell gives 99 and
    // the last message.
    const auto r = runArbrix(dir, "<F10>READ nosuch.ss<Enter><Shot read.png>", {"data.ss"});
    EXPECT_EQ(r.returnCode, 99);
    // The message names the file that did not open, and why.
    const std::string said =
        "ERROR 8: FILE NOT FOUND : ? @    nosuch.ss: NO SUCH FILE OR DIRECTORY";
    EXPECT_TRUE(contains(r.out, "\n" + said + " : RETURN CODE: 99\n")) << r.out;
    // "ERROR 8" from column 1 of the message row, the prompt after it.
    const Shot shot = readShot(dir, "read.png");
    EXPECT_FALSE(shot.cellColours(24, 1).empty());
    EXPECT_TRUE(contains(dir.read("transcript.txt"), said + " :ENTER COMMAND: "));
}

// Sixty taxa in a comb run far below the screen: with node numbers on, no
// number lands on the message or status row, and no branch reaches into
// them or into the strip under the status row, after a full redraw or a
// quick overdraw.
TEST(ArbrixInSight, ATallTreeStaysAboveTheMessageAndStatusRows) {
    TempFolder dir;
    std::string text = "xread\n'tall'\n2 60\n";
    for (int t = 0; t < 60; ++t)
        text += "t" + std::to_string(t) + " " + std::to_string(t % 2) + std::to_string(t / 2 % 2) +
                "\n";
    dir.write("tall.ss", text + ";\nproc /;\n");
    const auto r = runArbrix(dir,
                             "a<F10>NOSUCH<Enter><Shot full.png><Enter>x0<Enter><S-F9>"
                             "<Shot quick.png>qy",
                             {"tall.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    for (const char* name : {"full.png", "quick.png"}) {
        SCOPED_TRACE(name);
        const Shot shot = readShot(dir, name);
        ASSERT_EQ(shot.image.height, 480);
        // VGA: 19-pixel rows; the message row from 437, the status row
        // from 456 to 474, then five rows nothing is drawn in.
        EXPECT_EQ(pixelsOf(shot, 1, 0, 437, 639, 474), 0) << "node numbers in CNN";
        int below = 0;
        for (int colour = 1; colour < 16; ++colour)
            below += pixelsOf(shot, colour, 0, 475, 639, 479);
        EXPECT_EQ(below, 0);
    }
}

// The box on taxon 3's name while Shift-F9 overdraws the tree and names,
// then moved away: it leaves nothing behind, as a full redraw shows.
TEST(ArbrixInSight, TheBoxLeavesNoSpecksWhereAQuickOverdrawWrote) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir,
                             "x0<Enter><Mouse 46 103 0><S-F9><Mouse 300 300 0><Shot moved.png>"
                             "r<Shot redrawn.png>qy",
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    // Above the message row: the picture, its names and marks.
    EXPECT_EQ(pixelsThatDiffer(readShot(dir, "moved.png"), readShot(dir, "redrawn.png"), 0, 437),
              0);
}

TEST(ArbrixInSight, AQuickOverdrawShowsInTheTwoPageMode) {
    TempFolder dir;
    dir.write("autoarbx.arx", "GMODE EGA;\n");
    dir.write("data.ss", fourTaxa());
    // Character 0 shown by its states, then turned end for end: the root's
    // state 0 (colour 7) becomes 2 (colour 2), and so do its branches.
    const auto r =
        runArbrix(dir, "x0<Enter><Shot before.png><S-F9><Shot after.png>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const Shot before = readShot(dir, "before.png"), after = readShot(dir, "after.png");
    ASSERT_EQ(after.image.height, 350);
    // The tree rows, left of the names.
    const int beforeGreen = pixelsOf(before, 2, 0, 28, 20, 300);
    const int afterGreen = pixelsOf(after, 2, 0, 28, 20, 300);
    EXPECT_GT(afterGreen, beforeGreen + 10);
}

TEST(ArbrixInSight, TheRootsSelectionIsDrawnAndAltZeroClearsIt) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // The root at screen (6, 62); its selection marker is CSEL 12.
    const auto r =
        runArbrix(dir, "<Mouse 6 62 0>(<Idle 1><Shot on.png><A-0><Shot off.png>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const Shot on = readShot(dir, "on.png"), off = readShot(dir, "off.png");
    EXPECT_GT(pixelsOf(on, 12, 2, 58, 10, 66), 20);
    EXPECT_EQ(pixelsOf(off, 12, 2, 58, 10, 66), 0);
}

TEST(ArbrixInSight, AnEmptyAnswerAtTheCharacterPromptShowsCharacterZero) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, "x<Enter><Shot x.png>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "Char(0) /1 +["));
    EXPECT_FALSE(readShot(dir, "x.png").cellColours(1, 1).empty());  // the header's "C"
    EXPECT_EQ(r.out.find('\a'), std::string::npos);
}

}  // namespace
}  // namespace arbrix_e2e
