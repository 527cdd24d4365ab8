#include "arbrix/display/pointer.h"

#include <gtest/gtest.h>

#include "arbrix/display/display.h"
#include "arbrix/display/display_test_support.h"

namespace arbrix {
namespace {

using testing::Fixture;
using testing::fourTaxa;
using testing::readFixture;

// The four-taxon tree (nodes 0 to 6) on a VGA screen, its nodes then put
// where each test wants them; nodes not placed stay far off in the corner.
struct Board {
    Fixture f;
    Display d;
    platform::Graphics g;
    Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};

    Board() {
        readFixture(f, fourTaxa);
        layoutTree(d, scene);
        resetLayout(d, scene);
        initScreen(d, g, scene);
        for (NodeLayout& n : d.layout.nodes) n = {600, 400, 0, 0};
    }
    void place(int node, int x, int y) {
        d.layout.nodes[static_cast<std::size_t>(node)].x = x;
        d.layout.nodes[static_cast<std::size_t>(node)].y = y;
    }
    void pointAt(int centreX, int centreY) {
        d.pointer.pointerX = centreX - pointerCentre;
        d.pointer.pointerY = centreY - pointerCentre;
    }
    int at(int x, int y) const {
        return platform::pixelAt(g, g.activePage, x + d.view.x, y + d.view.y);
    }
};

TEST(PointerPick, APressHitsTheFirstNodeStrictlyWithinSlopOfIt) {
    struct Case {
        const char* what;
        int slop, x, y;  // the press, in screen pixels (drawing + view origin 1, 1)
        int expected;
    };
    // Node 2 at (101, 101) and node 5 at (104, 101) on the screen.
    const Case cases[] = {
        {"SLOP 0 never hits, not even on the node",         0,  101, 101, -1},
        {"exactly on a node",                               8,  104, 101, 2 },
        {"7 pixels off across is within 8",                 8,  94,  101, 2 },
        {"8 pixels off is not: the bound is strict",        8,  93,  101, -1},
        {"8 off down is not either",                        8,  101, 109, -1},
        {"both in reach: the lower number, not the nearer", 8,  108, 101, 2 },
        {"only the higher one in reach",                    8,  111, 101, 5 },
        {"SLOP 20 reaches 19 pixels",                       20, 120, 120, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        b.place(2, 100, 100);
        b.place(5, 103, 100);
        EXPECT_EQ(nodeAtScreen(b.d, b.scene, c.slop, c.x, c.y), c.expected);
    }
}

TEST(PointerPick, TheHitTestFollowsTheViewOrigin) {
    Board b;
    b.place(3, 50, 50);
    b.d.view.x = -99;  // scrolled 100 pixels to the left
    EXPECT_EQ(nodeAtScreen(b.d, b.scene, 8, -49, 51), 3);
    EXPECT_EQ(nodeAtScreen(b.d, b.scene, 8, 51, 51), -1);
}

TEST(Magnet, TakesTheNearestNodeByTheLargerDistanceWithinItsReach) {
    struct Case {
        const char* what;
        int node1x, node1y, node4x, node4y;  // nodes 1 and 4, drawing pixels
        int expected;
    };
    // The pointer's centre is at (200, 200).
    const Case cases[] = {
  // Node 1 is 6 across and 6 down (straight distance 8.5), node 4 7
  // across (7): by the larger distance node 1 is the nearer.
        {"the larger of the two distances decides", 206, 206, 207, 200, 1 },
        {"a nearer node wins whatever its number",  210, 200, 203, 200, 4 },
        {"equally near: the lower number",          196, 200, 204, 200, 1 },
        {"24 across is in reach",                   224, 200, 600, 400, 1 },
        {"25 across is not",                        225, 200, 600, 400, -1},
        {"14 down is in reach",                     200, 214, 600, 400, 1 },
        {"15 down is not",                          200, 215, 600, 400, -1},
        {"15 up is not either",                     200, 185, 600, 400, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        b.place(1, c.node1x, c.node1y);
        b.place(4, c.node4x, c.node4y);
        b.pointAt(200, 200);
        EXPECT_EQ(magnetSearch(b.d, b.scene, -1), c.expected);
        if (c.expected < 0) {
            EXPECT_EQ(b.d.pointer.pointerX, 195);  // nothing found: the pointer stays
            continue;
        }
        const NodeLayout& n = b.d.layout.nodes[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(b.d.pointer.pointerX, n.x - 5);  // centred on the node
        EXPECT_EQ(b.d.pointer.pointerY, n.y - 5);
        EXPECT_EQ(b.d.pointer.magnetNode, c.expected);
    }
}

TEST(Magnet, LetsThePointerLeaveTheNodeItJustPulledItOnto) {
    Board b;
    b.place(2, 100, 100);
    b.place(3, 140, 100);
    // Moved to within reach of node 2, the box snaps onto it.
    ASSERT_TRUE(movePointer(b.d, b.g, b.scene, 105 - 5, 103 - 5, false));
    EXPECT_EQ(b.d.pointer.magnetNode, 2);
    EXPECT_EQ(b.d.pointer.pointerX, 95);
    EXPECT_EQ(b.d.pointer.pointerY, 95);
    // A few pixels off node 2 it stays where it was put.
    ASSERT_TRUE(movePointer(b.d, b.g, b.scene, 103 - 5, 100 - 5, true));
    EXPECT_EQ(b.d.pointer.pointerX, 98);
    EXPECT_EQ(b.d.pointer.magnetNode, 2);
    // Nearer node 3, it snaps onto that one.
    ASSERT_TRUE(movePointer(b.d, b.g, b.scene, 125 - 5, 100 - 5, true));
    EXPECT_EQ(b.d.pointer.magnetNode, 3);
    EXPECT_EQ(b.d.pointer.pointerX, 135);
    // The key's search with no node to leave snaps back onto node 2 from near it.
    b.pointAt(108, 100);
    EXPECT_EQ(snapPointer(b.d, b.g, b.scene), 2);
    EXPECT_EQ(b.d.pointer.pointerX, 95);
    // MAGNET off: no pull at all.
    b.f.settings.magnet = 0;
    ASSERT_TRUE(movePointer(b.d, b.g, b.scene, 138 - 5, 100 - 5, true));
    EXPECT_EQ(b.d.pointer.pointerX, 133);
}

TEST(PointerBox, IsAnElevenPixelOutlineThatASecondDrawingErases) {
    Board b;
    b.f.settings.magnet = 0;
    const int chi = b.f.settings.chi;
    ASSERT_TRUE(movePointer(b.d, b.g, b.scene, 300, 200, false));
    EXPECT_EQ(b.at(300, 200), chi);
    EXPECT_EQ(b.at(310, 210), chi);
    EXPECT_EQ(b.at(305, 200), chi);
    EXPECT_EQ(b.at(305, 205), 0);  // an outline
    EXPECT_EQ(b.at(311, 200), 0);  // 11 pixels wide
    // A move erases the old box.
    ASSERT_TRUE(movePointer(b.d, b.g, b.scene, 308, 200, true));
    EXPECT_EQ(b.at(300, 200), 0);
    EXPECT_EQ(b.at(308, 200), chi);
    drawPointerBox(b.d, b.g, b.scene);
    EXPECT_EQ(b.at(308, 200), 0);
}

TEST(PointerBox, MovesOffTheScreenAreRefused) {
    struct Case {
        int x, y;
        bool taken;
    };
    Board b;
    b.f.settings.magnet = 0;
    const int bottom = b.d.geometry.drawingHeight + 2;
    const Case cases[] = {
        {0,   0,          true },
        {640, bottom,     true },
        {-1,  10,         false},
        {641, 10,         false},
        {10,  -1,         false},
        {10,  bottom + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        b.d.pointer.pointerX = 50;
        b.d.pointer.pointerY = 50;
        EXPECT_EQ(movePointer(b.d, b.g, b.scene, c.x, c.y, false), c.taken);
        EXPECT_EQ(b.d.pointer.pointerX, c.taken ? c.x : 50);
    }
}

TEST(PointerBox, TheRedrawDrawsItWhereThePointerIs) {
    Board b;
    resetLayout(b.d, b.scene);  // the real positions again
    b.f.settings.magnet = 0;
    b.d.pointer.pointerX = 400;
    b.d.pointer.pointerY = 150;
    redrawScreen(b.d, b.g, b.scene);
    EXPECT_EQ(platform::pixelAt(b.g, b.g.visualPage, 401, 151), b.f.settings.chi);
    EXPECT_EQ(platform::pixelAt(b.g, b.g.visualPage, 411, 161), b.f.settings.chi);
}

TEST(MouseDriverSetUp, ResetShowsThePointerWithTheSoftwareTextCursor) {
    Board b;
    platform::MouseDriver mouse;
    initMouse(b.d, mouse, 640, 480);
    EXPECT_TRUE(b.d.pointer.mouseDriverPresent);
    EXPECT_TRUE(b.d.pointer.pointerShown);
    EXPECT_TRUE(platform::mousePointerVisible(mouse));
    EXPECT_TRUE(mouse.softwareTextCursor);
    EXPECT_EQ(mouse.screenMask, 0x67FFu);
    EXPECT_EQ(mouse.cursorMask, 0x6700u);
    // Hiding twice and showing once leaves it shown: only a shown pointer is hidden.
    showPointer(b.d, mouse, false);
    showPointer(b.d, mouse, false);
    showPointer(b.d, mouse, true);
    EXPECT_TRUE(platform::mousePointerVisible(mouse));
    disableMouse(b.d, mouse);
    EXPECT_FALSE(b.d.pointer.mouseDriverPresent);
    EXPECT_FALSE(platform::mousePointerVisible(mouse));

    platform::MouseDriver none;
    none.installed = false;
    initMouse(b.d, none, 640, 480);
    EXPECT_FALSE(b.d.pointer.mouseDriverPresent);
    EXPECT_FALSE(b.d.pointer.pointerShown);
}

TEST(Joystick, CalibrationSplitsEachSideInFifths) {
    // Extremes 0-500 across, 100-300 down, centred at 250 and 200.
    JoystickCalibration c{250, 200, 500, 0, 300, 100, 0, 0, 0, 0};
    ASSERT_TRUE(finishCalibration(c));
    EXPECT_EQ(calibrationText(c),
              "xc=250,yc=200,xmx=450,xmn=50,ymx=280,ymn=120,fxmx=350,fxmn=150,fymx=240,fymn=160");

    struct Case {
        int reading, speed, step;
    };
    const Case cases[] = {
        {250, 0, 0 },
        {150, 0, 0 },
        {350, 0, 0 }, // the dead zone, its bounds included
        {149, 0, -1},
        {351, 0, 1 },
        {10,  0, -1},
        {490, 0, 1 }, // SPEED 0: one pixel wherever
        {149, 5, -1},
        {50,  5, -1},
        {49,  5, -6},
        {451, 5, 6 }, // the outer fifth: 1 + SPEED
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.reading << " speed " << k.speed);
        EXPECT_EQ(joystickStep(k.reading, c.xmn, c.fxmn, c.fxmx, c.xmx, k.speed), k.step);
    }
}

TEST(Joystick, AStickThatHardlyMovesIsAMalfunction) {
    JoystickCalibration across{100, 200, 109, 100, 300, 100, 0, 0, 0, 0};
    EXPECT_FALSE(finishCalibration(across));
    EXPECT_EQ(across.xmx, 109);  // untouched
    JoystickCalibration down{250, 105, 500, 0, 109, 100, 0, 0, 0, 0};
    EXPECT_FALSE(finishCalibration(down));
    JoystickCalibration none{32768, 32768, 0, 0xFFFF, 0, 0xFFFF, 0, 0, 0, 0};  // no reading at all
    EXPECT_FALSE(finishCalibration(none));
    JoystickCalibration enough{105, 105, 110, 100, 110, 100, 0, 0, 0, 0};
    EXPECT_TRUE(finishCalibration(enough));
}

}  // namespace
}  // namespace arbrix
