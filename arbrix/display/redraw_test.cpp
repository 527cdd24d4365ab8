#include <gtest/gtest.h>

#include "arbrix/display/display.h"
#include "arbrix/display/display_test_support.h"

namespace arbrix {
namespace {

using testing::Fixture;
using testing::fourTaxa;
using testing::readFixture;

// The scene refers to the members of f, so f has to stay declared before it.
struct Screen {
    Fixture f;
    Display d;
    platform::Graphics g;
    Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};

    // The layout is made before the mode is set up, while the row height is not yet that of the
    // mode; initScreen places the rows again once it has measured it.
    explicit Screen(platform::VideoMode mode = platform::VideoMode::vga) {
        readFixture(f, fourTaxa);
        d.geometry.mode = mode;
        layoutTree(d, scene);
        resetLayout(d, scene);
        d.currentNode = f.model.tree.root;
        initScreen(d, g, scene);
    }
    // The colour index at a drawing position of the visual page.
    int at(int x, int y) const {
        // Takes layout coordinates. With the view at its start of (1, 1), drawing position (9, 75)
        // is read at pixel (10, 76).
        return platform::pixelAt(g, g.visualPage, x + d.view.x, y + d.view.y);
    }
    // Counts the lit pixels of the status row on one page. Zero means that the status line has not
    // been drawn there, as any glyph would light some.
    int statusPixels(int page = 0) const {
        int n = 0;
        // Text rows count from 1 and pixel lines from 0, hence the row less one.
        const int top = (d.geometry.statusRow - 1) * d.geometry.rowHeight;
        for (int y = top; y < top + d.geometry.rowHeight; ++y)
            for (int x = 0; x < d.geometry.pixelWidth; ++x)
                n += platform::pixelAt(g, page, x, y) != 0;
        return n;
    }
};

// `ntax` taxa of one character, 0 and 1 in turn, on the comb the reader
// makes for a file without a tree.
std::string comb(int ntax) {
    std::string text = "xread\n'comb'\n1 " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t)
        text += "t" + std::to_string(t) + " " + std::to_string(t % 2) + "\n";
    return text + ";\nproc /;\n";
}

// Both flags work for one call only: skipRedrawOnce is cleared by the call it suppresses, and
// fullRedraw is set again by the quick redraw, so the third call draws the status line too.
TEST(Redraw, SkipOnceDrawsNothingAndQuickOverdrawLeavesTheStatusLineAlone) {
    Screen s;
    s.d.skipRedrawOnce = true;
    EXPECT_EQ(redrawScreen(s.d, s.g, s.scene), 1);
    EXPECT_FALSE(s.d.skipRedrawOnce);
    EXPECT_EQ(s.statusPixels(), 0);
    EXPECT_EQ(s.at(9, 78 - 3), 0);  // the first hashmark is not there yet

    s.d.fullRedraw = false;
    redrawScreen(s.d, s.g, s.scene);
    EXPECT_TRUE(s.d.fullRedraw);
    EXPECT_EQ(s.at(9, 78 - 3), s.f.settings.cfor);  // the tree is drawn
    EXPECT_EQ(s.statusPixels(), 0);                 // the rest is not

    redrawScreen(s.d, s.g, s.scene);
    EXPECT_GT(s.statusPixels(), 0);
}

// A tree taller than the screen: a quick overdraw (which leaves the rows
// below the tree as they are) draws nothing from the message row down, in
// VGA too, whose 480 pixels are not 25 whole rows.
TEST(Redraw, AQuickOverdrawOfATallTreeLeavesTheMessageRowAlone) {
    for (const platform::VideoMode mode : {platform::VideoMode::vga, platform::VideoMode::ega}) {
        Fixture f;
        readFixture(f, comb(40));
        Display d;
        d.geometry.mode = mode;
        platform::Graphics g;
        Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};
        layoutTree(d, scene);
        resetLayout(d, scene);
        initScreen(d, g, scene);
        d.characterMode = true;
        d.fullRedraw = false;
        redrawScreen(d, g, scene);
        const int top = (d.geometry.messageRow - 1) * d.geometry.rowHeight;
        int below = 0, above = 0;
        for (int y = 0; y < g.config.pixelHeight; ++y)
            for (int x = 0; x < g.config.pixelWidth; ++x)
                (y >= top ? below : above) += platform::pixelAt(g, g.activePage, x, y) != 0;
        EXPECT_GT(above, 0);
        EXPECT_EQ(below, 0) << g.config.name;
    }
}

// Three turns take the drawing to the other page, back, and over again, which a page number that
// only ever moved once would fail.
TEST(Redraw, TwoPageModesDrawOnTheHiddenPageAndThenShowIt) {
    Screen s(platform::VideoMode::ega);
    ASSERT_EQ(s.d.geometry.pageFlipping, 1);
    for (int turn = 0; turn < 3; ++turn) {
        const int before = s.d.geometry.activePage;
        redrawScreen(s.d, s.g, s.scene);
        EXPECT_NE(s.d.geometry.activePage, before);
        EXPECT_EQ(s.g.visualPage, s.d.geometry.activePage);
        EXPECT_EQ(s.g.activePage, s.d.geometry.activePage);
    }
}

// A quick redraw adds to the picture in sight, so a page flip there would show a page without the
// rest of it.
TEST(Redraw, AQuickOverdrawInTheTwoPageModeStaysOnThePageInSight) {
    Screen s(platform::VideoMode::ega);
    redrawScreen(s.d, s.g, s.scene);
    const int shown = s.g.visualPage;
    s.d.fullRedraw = false;
    redrawScreen(s.d, s.g, s.scene);
    EXPECT_EQ(s.g.visualPage, shown);
    EXPECT_EQ(s.g.activePage, shown);
    // Inside a full redraw the listing of a long change list overdraws the
    // tree first; the rest of the redraw stays on the same page.
    s.d.currentNode = 5;
    // Pretends that an earlier listing took three rows, more than the single row node 5 needs.
    s.d.changeListingRows = 3;
    redrawScreen(s.d, s.g, s.scene);
    EXPECT_NE(s.g.visualPage, shown);
    EXPECT_EQ(s.g.activePage, s.g.visualPage);
    EXPECT_GT(s.statusPixels(s.g.visualPage), 0);
}

TEST(Redraw, MarkersAreCapturedAtTheirSizesAndASecondPasteErasesThem) {
    Screen s;
    const MarkerImages& m = s.d.markers;
    EXPECT_EQ(m.source.width, 11);
    EXPECT_EQ(m.source.height, 11);
    EXPECT_EQ(m.destination.width, 11);
    EXPECT_EQ(m.selection.width, 9);
    // Eleven characters of 8 pixels and one more give 89, and the row of 19 and one more gives 20;
    // the loop below covers that largest image.
    EXPECT_EQ(m.labelBox.width, 11 * 8 + 1);
    EXPECT_EQ(m.labelBox.height, 19 + 1);
    // The capture leaves the screen clean.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 90; ++x) ASSERT_EQ(platform::pixelAt(s.g, 0, x, y), 0);

    redrawScreen(s.d, s.g, s.scene);
    s.d.sourceNode = 1;  // taxon 1 at (37, 64)
    const NodeLayout& n = s.d.layout.nodes[1];
    const int before = s.at(n.x + 3, n.y + 3);
    drawMarkers(s.d, s.g);
    // The marker is combined by exclusive or: the first paste gives before ^ cns, and the second
    // gives before ^ cns ^ cns, which is before again.
    EXPECT_EQ(s.at(n.x + 3, n.y + 3), before ^ s.f.settings.cns);
    drawMarkers(s.d, s.g);
    EXPECT_EQ(s.at(n.x + 3, n.y + 3), before);
}

// Moving the highlight must also take the old box away: the corner at the root falls back to 0
// when node 5 becomes current.
TEST(Redraw, TheHighlightBoxMovesWithTheCurrentNode) {
    Screen s;
    s.f.settings.shownode = 0;
    redrawScreen(s.d, s.g, s.scene);
    const NodeLayout& root = s.d.layout.nodes[s.f.model.tree.root];
    const NodeLayout& five = s.d.layout.nodes[5];
    EXPECT_EQ(s.at(root.x - 2, root.y - 2), s.f.settings.chi);
    highlightNode(s.d, s.g, s.scene, 5, true);
    EXPECT_EQ(s.d.currentNode, 5);
    EXPECT_EQ(s.at(root.x - 2, root.y - 2), 0);
    EXPECT_EQ(s.at(five.x + 2, five.y - 2), s.f.settings.chi);
}

TEST(Redraw, ScrollingMovesThePictureAndTheLabelsTogether) {
    Screen s;
    redrawScreen(s.d, s.g, s.scene);
    const int row = s.d.layout.nodes[0].textRow;
    scrollView(s.d, s.scene, 2, 1);
    // Two columns of 8 pixels are 16, added to the starting origin of 1.
    EXPECT_EQ(s.d.view.x, 1 + 2 * 8);
    EXPECT_EQ(s.d.view.y, 1 + 19);
    EXPECT_EQ(s.d.layout.nodes[0].textRow, row + 1);
    redrawScreen(s.d, s.g, s.scene);
    // Drawing positions are unchanged; on the screen they moved 16 right, 19 down.
    EXPECT_EQ(platform::pixelAt(s.g, 0, 9 + 17, 78 - 3 + 20), s.f.settings.cfor);
}

// The listing is looked for in the written text because its glyphs would be hard to tell apart by
// pixels. It fits on one row, which changeListingRows then records.
TEST(Redraw, ShowNodeChangesListsTheBranchBelowTheCurrentNode) {
    Screen s;
    std::string written;
    s.g.textWritten = [&](std::string_view text) { written += text; };
    redrawScreen(s.d, s.g, s.scene);
    highlightNode(s.d, s.g, s.scene, 5, true);
    EXPECT_NE(written.find("CH SUBT NODE 5:  0 0>2 1 0>1"), std::string::npos) << written;
    EXPECT_EQ(s.d.changeListingRows, 1);
}

TEST(MessageRow, MessagesAndTheTreeAreaClearApartFromTheStatusLine) {
    Screen s;
    redrawScreen(s.d, s.g, s.scene);
    showMessage(s.d, s.g, "HELLO", 4);
    // The message row lies directly above the status row, so clearing the tree area has to reach
    // this far and no farther.
    const int messageTop = (s.d.geometry.messageRow - 1) * 19;
    int lit = 0;
    for (int y = messageTop; y < messageTop + 19; ++y)
        for (int x = 0; x < 40; ++x) lit += platform::pixelAt(s.g, 0, x, y) == 4;
    EXPECT_GT(lit, 0);
    clearTreeArea(s.d, s.g);
    for (int y = 0; y < messageTop + 19; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(platform::pixelAt(s.g, 0, x, y), 0);
    EXPECT_GT(s.statusPixels(), 0);
}

}  // namespace
}  // namespace arbrix

namespace arbrix {
namespace {

// Probes three lines above and below the centre of a mark. A homoplastic mark differs between its
// halves, while the other keeps cfor below its centre.
TEST(Redraw, HomoplasyIndicatorFillsTheLowerHalfOfHomoplasticMarksOnly) {
    Screen s;
    s.f.settings.hind = 1;
    redrawScreen(s.d, s.g, s.scene);
    // Taxon 0's mark (character 2, arising twice) and node 5's first (forward, once).
    EXPECT_EQ(s.at(9, 45 - 3), s.f.settings.cfh);
    EXPECT_EQ(s.at(9, 45 + 3), s.f.settings.chom);
    EXPECT_EQ(s.at(9, 78 + 3), s.f.settings.cfor);
}

TEST(Redraw, OnSlantedBranchesTheMarksFollowTheBranch) {
    Screen s;
    s.d.slantedBranches = true;
    redrawScreen(s.d, s.g, s.scene);
    // From the root (5, 61) to taxon 0 (21, 45): at x 9 the branch is at
    // 61 - 16 x 4 / 16 = 57, and the mark is centred there.
    EXPECT_EQ(s.at(10, 57 - 3), s.f.settings.cfh);
    // Where the mark would stand on a square branch there must be nothing.
    EXPECT_EQ(s.at(10, 45 - 3), 0);
}

// Taxa 0 to 3 carry no node number, so the four-taxon tree writes just its inner nodes 4, 5 and 6.
TEST(Redraw, NodeNumbersAndSelectionMarkersStandAtTheirNodes) {
    Screen s;
    std::string written;
    s.g.textWritten = [&](std::string_view text) { written += text; };
    s.f.model.selected[1] = 1;
    redrawScreen(s.d, s.g, s.scene);
    const NodeLayout& one = s.d.layout.nodes[1];
    EXPECT_EQ(s.at(one.x + 2, one.y + 2), s.f.settings.csel);

    // The redraw has written labels through the same hook, which would otherwise stand before the
    // numbers.
    written.clear();
    showNodeNumbers(s.d, s.g, s.scene);
    EXPECT_EQ(written, "456");
    // The root, the current node, is numbered in CHI one row below its own.
    const int row = s.d.layout.nodes[6].textRow + 1;
    int lit = 0;
    for (int y = (row - 1) * 19; y < row * 19; ++y)
        for (int x = 0; x < 8; ++x) {
            const int index = platform::pixelAt(s.g, 0, x, y);
            // Glyphs cover only part of their cell, so background pixels are passed over; the
            // count of lit ones keeps an empty cell from passing.
            if (index == 0) continue;
            ++lit;
            EXPECT_EQ(index, s.f.settings.chi);
        }
    EXPECT_GT(lit, 0);
}

// A comb of 30 taxa: the cherry nodes stand a column or two left of their
// taxa, so their three-digit numbers would run into the taxon numbers.
TEST(Redraw, NodeNumbersKeepAColumnClearOfTheTaxonLabelsAndOffTheHeaderAndBottomRows) {
    Fixture f;
    readFixture(f, comb(30));
    f.settings.tplus = 100;
    Display d;
    platform::Graphics g;
    Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};
    layoutTree(d, scene);
    resetLayout(d, scene);
    initScreen(d, g, scene);
    d.showNumbers = true;
    redrawScreen(d, g, scene);
    const auto places = nodeNumberPlaces(d, scene);
    int onLabelRows = 0;
    for (const NodeNumberPlace& place : places) {
        SCOPED_TRACE(place.text);
        EXPECT_GE(place.row, 3);
        EXPECT_LE(place.row, d.geometry.textRows - 2);
        const int end = place.column + static_cast<int>(place.text.size());
        for (int taxon = 0; taxon < f.model.tree.ntax; ++taxon) {
            const NodeLayout& n = d.layout.nodes[taxon];
            if (n.textRow != place.row || n.textRow <= 2) continue;
            ++onLabelRows;
            const int first = n.x / d.geometry.characterWidth + 1 + d.view.columnOffset;
            const int last = first + static_cast<int>(std::to_string(taxon + 100).size() + 1 +
                                                      f.matrix.taxonNames[taxon].size());
            EXPECT_TRUE(end < first || place.column > last) << "taxon " << taxon;
        }
    }
    EXPECT_GT(onLabelRows, 10);

    // Scrolled down in character mode, the nodes above the names' rows pass
    // under the character header: its two rows, and the message and status
    // rows, hold the same pixels with the numbers drawn as without.
    scrollView(d, scene, 0, -10);
    d.characterMode = true;
    redrawScreen(d, g, scene);
    const std::vector<std::uint8_t> before = g.pages[g.activePage];
    showNodeNumbers(d, g, scene);
    const int width = g.config.pixelWidth, rowHeight = d.geometry.rowHeight;
    int drawn = 0;
    for (int y = 0; y < g.config.pixelHeight; ++y) {
        const bool header = y < 2 * rowHeight, below = y >= (d.geometry.textRows - 2) * rowHeight;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            if (before[at] == g.pages[g.activePage][at]) continue;
            ++drawn;
            EXPECT_FALSE(header || below) << "a number drawn at " << x << ", " << y;
        }
    }
    EXPECT_GT(drawn, 0) << "the numbers in the tree's rows are drawn";
}

}  // namespace
}  // namespace arbrix
