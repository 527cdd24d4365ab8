// The pointer of the tree screen on the real program: the box that keys,
// mouse and joystick move, the hit test of presses, and the joystick's
// calibration and buttons.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// Screen pixels of fourTaxa's taxon 3 and node 5 = (1 4), and the tree
// written last by TSAVE after the keys.
const std::string taxon3 = "<Mouse 46 103 ";
const std::string node5 = "<Mouse 26 79 ";
const std::string node4 = "<Mouse 26 93 ";

std::string treeAfter(const std::string& keys, const std::string& autoSettings = "") {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    if (!autoSettings.empty()) dir.write("autoarbx.arx", autoSettings);
    const auto r =
        runArbrix(dir, keys + "k<Enter><F10>TSAVE out.tre<Enter>QUIT<Enter>", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string text = dir.read("out.tre");
    const std::size_t star = text.rfind("*\n");
    return star == std::string::npos ? text : text.substr(star + 2);
}

// The calibration of a scripted stick, typed after F10: centred at
// 250-256, then pushed to 0 and 511 on both axes, then Enter at the two
// displays of the values; the command line is still up afterwards.
const std::string calibration =
    "<F10>JOY 1<Enter><Joy 256 256 240><Joy 250 250 240><Enter>"
    "<Joy 0 0 240><Joy 511 511 240><Enter><Enter><Enter>";

TEST(ArbrixPointer, PressesHitTheSnappedNodeOrWithTheMagnetOffANodeWithinSlop) {
    const char* const comb = "(0(1(2 3;\n";
    const char* const collapsed = "(0(1 2 3;\n";
    struct Case {
        const char* what;
        std::string keys;
        std::string autoSettings;
        const char* tree;
    };
    // COL lit by Alt-C: a first-button press on node 4 collapses it.
    // clang-format off
    const Case cases[] = {
        {"on the node",                     "<A-c>" + node4 + "1>",  "MAGNET 0;\n",          collapsed},
        {"7 pixels off is within SLOP 8",   "<A-c><Mouse 33 100 1>", "MAGNET 0;\n",          collapsed},
        {"8 pixels off is not",             "<A-c><Mouse 34 93 1>",  "MAGNET 0;\n",          comb     },
        {"SLOP 0 never hits",               "<A-c>" + node4 + "1>",  "MAGNET 0;\nSLOP 0;\n", comb     },
        {"SLOP 20 reaches 19 off",          "<A-c><Mouse 7 112 1>",  "MAGNET 0;\nSLOP 20;\n", collapsed},
        {"RODENT 0 leaves the mouse alone", "<A-c>" + node4 + "1>",  "RODENT 0;\n",          comb     },
        // With the magnet the box snaps to node 4 and the press acts on it.
        {"magnet: 8 pixels off",            "<A-c><Mouse 34 93 1>",  "",                     collapsed},
        {"magnet: SLOP 0 too",              "<A-c>" + node4 + "1>",  "SLOP 0;\n",            collapsed},
        {"magnet: far from every node",     "<A-c><Mouse 300 300 1>", "",                    comb     },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(treeAfter(c.keys, c.autoSettings), c.tree);
    }
}

// A press that hits no node says so; with the magnet on, a press on a
// taxon's name, beyond the magnet's reach of its node, acts on the taxon.
TEST(ArbrixPointer, APressOnANameActsOnItsTaxonAndAPressOnNothingSaysSo) {
    struct Case {
        const char* what;
        const char* settings;
        bool taxonCurrent;
    };
    const Case cases[] = {
        {"magnet on",  "",            true },
        {"magnet off", "MAGNET 0;\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("data.ss",
                  "xread\n'four'\n3 4\nA 001\nB 210\nC 200\n"
                  "Dlongname_of_a_taxon 111\n;\ntread (0 (1 (2 3)));\nproc /;\n");
        dir.write("autoarbx.arx", c.settings);
        // LST lit: a press makes the node current, which lists its changes.
        const auto r = runArbrix(dir, "<A-l><Mouse 150 103 1><Mouse 300 300 1>qy", {"data.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.out;
        const std::string t = dir.read("transcript.txt");
        EXPECT_EQ(contains(t, "CH SUBT NODE 3: "), c.taxonCurrent) << t;
        EXPECT_TRUE(contains(t, "NO NODE WITHIN 8 PIXELS (SLOP) OF THE PRESS")) << t;
    }
}

TEST(ArbrixPointer, MouseJoystickAndKeysMakeTheSameMoveInMovMode) {
    const std::string byKeys = treeAfter(taxon3 + "0>s" + node5 + "0>dm");
    EXPECT_NE(byKeys, "(0(1(2 3;\n");
    EXPECT_EQ(treeAfter("<A-m>" + taxon3 + "1>" + node5 + "2>"), byKeys);
    // The stick's second button (switch byte 0xD0) is the first mouse
    // button, its first (0xE0) the second; the mouse only moves the box.
    EXPECT_EQ(treeAfter(calibration + "<Enter><A-m>" + taxon3 + "0><Joy 256 256 208>" + node5 +
                        "0><Joy 256 256 224>"),
              byKeys);
    // Ins and Del act where the box is: moved there by the mouse and pulled
    // onto the node by the magnet.
    EXPECT_EQ(treeAfter("<A-m><Mouse 50 100 0><Ins><Mouse 30 75 0><Del>"), byKeys);
}

TEST(ArbrixPointer, TheSticksButtonsActAsTheMouseButtonsInEachMode) {
    const char* const comb = "(0(1(2 3;\n";
    const char* const collapsed = "(0(1 2 3;\n";
    // The box put on node 4 by the mouse, then a button of the stick.
    const std::string onNode4 = calibration + "<Enter>" + node4 + "0>";
    struct Case {
        const char* what;
        std::string keys;
        const char* tree;
    };
    const Case cases[] = {
        {"COL: the second button (first mouse button) collapses",
         "<A-c>" + onNode4 + "<Joy 256 256 208>",               collapsed},
        {"COL: the first button only picks the destination",
         "<A-c>" + onNode4 + "<Joy 256 256 224>",               comb     },
        {"LST: the node only becomes current; c collapses the current node",
         "<A-l>" + onNode4 + "<Joy 256 256 208><A-l>cc<Enter>", collapsed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(treeAfter(c.keys), c.tree);
    }
}

TEST(ArbrixPointer, CalibrationShowsItsTextsAndTheStickMovesTheBoxBySpeed) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // After calibration: SPEED 5; one reading in the inner band (one pixel),
    // one in the outer fifth (1 + 5), one in the dead zone.
    const auto r = runArbrix(dir,
                             calibration +
                                 "SPEED 5<Enter><Enter><Shot before.png>"
                                 "<Joy 400 256 240><Joy 500 256 240><Joy 256 256 240>"
                                 "<Shot after.png>qy",
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    std::size_t at = 0;
    for (const char* text :
         {"DON'T TOUCH THAT JOYSTICK! LEAVE CENTERED, THEN HIT ENTER",
          "NOW, MOVE JOYSTICK TO EVERY POSSIBLE POSITION, THEN HIT RETURN",
          "xc=253,yc=253,xmx=511,xmn=0,ymx=511,ymn=0,fxmx=0,fxmn=0,fymx=0,fymn=0",
          "J:xc=253,yc=253,xmx=460,xmn=50,ymx=460,ymn=50,fxmx=358,fxmn=150,fymx=358,fymn=150"}) {
        SCOPED_TRACE(text);
        at = t.find(text, at);
        ASSERT_NE(at, std::string::npos) << t;
    }
    // The box's corner starts at drawing pixel 0, 0 (screen 1, 1) and ends 7 to the right.
    const Shot before = readShot(dir, "before.png"), after = readShot(dir, "after.png");
    const int chi = 15;
    EXPECT_EQ(before.at(0, 10), chi);
    EXPECT_EQ(before.at(10, 10), chi);
    EXPECT_NE(after.at(0, 10), chi);
    EXPECT_EQ(after.at(7, 10), chi);
    EXPECT_EQ(after.at(17, 10), chi);
}

TEST(ArbrixPointer, AStickThatDoesNotMoveIsDeactivated) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir,
                             "<F10>JOY 1<Enter><Joy 256 256 240><Enter><Joy 258 256 240>"
                             "<Enter><Enter><Shot shot.png><Enter><Joy 500 256 208>qy",
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "JOYSTICK MALFUNCTION, DEACTIVATED")) << t;
    EXPECT_FALSE(contains(t, "J:xc="));
    // The message stays in sight on the command row until the next key.
    const Shot shot = readShot(dir, "shot.png");
    EXPECT_FALSE(shot.cellColours(24, 1).empty());
}

TEST(ArbrixPointer, JoyInTheSettingsFileCalibratesOnceTheScreenIsUp) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    dir.write("autoarbx.arx", "JOY 1;\n");
    const auto r = runArbrix(dir,
                             "<Joy 256 256 240><Enter><Joy 0 0 240><Joy 511 511 240><Enter>"
                             "<Enter><Enter>qy",
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "DON'T TOUCH THAT JOYSTICK! LEAVE CENTERED, THEN HIT ENTER")) << t;
    EXPECT_TRUE(contains(t, "J:xc=256,yc=256,"));
    EXPECT_TRUE(contains(t, "ARE YOU SURE YOU WANT TO EXIT? "));
}

TEST(ArbrixPointer, TheBoxFollowsTheMouseAndTheArrowKeys) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // MAGNET off, so the box goes exactly where it is put: centred on the
    // mouse at screen (300, 200), then 8 pixels right by the arrow key.
    dir.write("autoarbx.arx", "MAGNET 0;\n");
    const auto r =
        runArbrix(dir, "<Mouse 300 200 0><Shot mouse.png><Right><Shot key.png>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const Shot mouse = readShot(dir, "mouse.png"), key = readShot(dir, "key.png");
    const int chi = 15;
    EXPECT_EQ(mouse.at(294, 194), chi);  // corner: 300 - 1 - 5
    EXPECT_EQ(mouse.at(304, 204), chi);
    EXPECT_EQ(mouse.at(299, 199), 0);  // the middle of an outline
    EXPECT_NE(key.at(294, 194), chi);
    EXPECT_EQ(key.at(302, 194), chi);
}

}  // namespace
}  // namespace arbrix_e2e
