/*
 * Checks the drawing and text operations by reading stored indices back from memory; no window is
 * opened. Each test builds its own Graphics where it needs one, draws, then compares pixelAt or
 * countPixels with numbers worked out by hand or taken from the glyph tables through glyphPixels.
 * EGA suits many of them because colourIndex returns the colour number itself there, so a pixel
 * drawn in colour 9 reads back as 9.
 */
#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <bit>

#include "platform/graphics/glyphs.h"

namespace platform {
namespace {

// Counts over an inclusive box on the active page; a negative x2 or y2 stands for the last column
// or row, so without a box the whole screen is counted.
int countPixels(const Graphics& g, int index, int x1 = 0, int y1 = 0, int x2 = -1, int y2 = -1) {
    if (x2 < 0) x2 = g.config.pixelWidth - 1;
    if (y2 < 0) y2 = g.config.pixelHeight - 1;
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) n += pixelAt(g, g.activePage, x, y) == index;
    }
    return n;
}

Graphics ega() {
    Graphics g;
    setVideoMode(g, VideoMode::ega);
    return g;
}

TEST(Graphics, ModesReportTheirConfiguration) {
    struct Case {
        VideoMode mode;
        int width, height, columns, colours, pages, cell;
    };
    // The cell height expected is the pixel height over 25 text rows, rounded down: 480 / 25 gives
    // 19, 200 / 25 gives 8.
    const Case cases[] = {
        {VideoMode::ega,       640, 350, 80, 16, 2, 14},
        {VideoMode::vga,       640, 480, 80, 16, 1, 19},
        {VideoMode::cgaMono,   640, 200, 80, 2,  1, 8 },
        {VideoMode::cgaColour, 320, 200, 40, 4,  1, 8 },
    };
    for (const auto& c : cases) {
        Graphics g;
        setVideoMode(g, c.mode);
        const VideoConfig& v = videoConfiguration(g);
        SCOPED_TRACE(v.name);
        EXPECT_EQ(v.pixelWidth, c.width);
        EXPECT_EQ(v.pixelHeight, c.height);
        EXPECT_EQ(v.textColumns, c.columns);
        EXPECT_EQ(v.textRows, 25);
        EXPECT_EQ(v.colours, c.colours);
        EXPECT_EQ(v.pages, c.pages);
        EXPECT_EQ(cellHeight(v), c.cell);
        EXPECT_EQ(static_cast<int>(g.pages.size()), c.pages);
        EXPECT_EQ(setActivePage(g, 1), c.pages == 2);
        EXPECT_FALSE(setVisualPage(g, 2));
    }
}

TEST(Graphics, LineDrawsEveryPixelBetweenItsEndsOnce) {
    Graphics g = ega();
    setLineColour(g, 9);
    moveTo(g, 2, 3);
    lineTo(g, 8, 6);  // slope 1/2: one pixel per column
    EXPECT_EQ(countPixels(g, 9), 7);
    for (int x = 2; x <= 8; ++x) {
        SCOPED_TRACE(x);
        // Integer division rounds the half steps up: x = 3 gives 3 + 2 / 2 = 4, x = 4 gives 3 + 3
        // / 2 = 4, x = 5 gives 3 + 4 / 2 = 5.
        EXPECT_EQ(pixelAt(g, 0, x, 3 + (x - 2 + 1) / 2), 9);
    }
    EXPECT_EQ(g.penX, 8);
    EXPECT_EQ(g.penY, 6);
    // Drawn again in exclusive-or, it is gone.
    setWriteMode(g, WriteMode::exclusiveOr);
    // The first line left the pen at 8, 6, and it must go back to the same start: drawn the other
    // way the line passes through 7, 5 instead of 7, 6, and pixels would remain.
    moveTo(g, 2, 3);
    lineTo(g, 8, 6);
    EXPECT_EQ(countPixels(g, 0), 640 * 350);
}

TEST(Graphics, ViewOriginMovesDrawingAndClippingKeepsTheScreen) {
    Graphics g = ega();
    setViewOrigin(g, 10, 20);
    setLineColour(g, 3);
    moveTo(g, 0, 0);
    lineTo(g, 0, 0);
    EXPECT_EQ(pixelAt(g, 0, 10, 20), 3);
    setViewOrigin(g, 0, 0);
    rectangle(g, Fill::filled, -50, -50, 700, 400);  // past every edge
    EXPECT_EQ(countPixels(g, 3), 640 * 350);
    setLineColour(g, 4);
    // The radius is about 30000, while the farthest screen corner lies some 728 pixels from the
    // centre at 0, 0, so every pixel on the screen has its neighbours inside the ring.
    ellipse(g, Fill::outline, -30000, -30000, 30000, 30000);  // a huge ring, mostly off screen
    EXPECT_EQ(countPixels(g, 4), 0) << "the ring passes outside the whole screen";
    ellipse(g, Fill::filled, -30000, -30000, 30000, 30000);
    EXPECT_EQ(countPixels(g, 4), 640 * 350);
}

TEST(Graphics, FilledRectangleThroughTheCheckerboard) {
    Graphics g = ega();
    setLineColour(g, 14);
    setFillMask(g, checkerboardMask);
    rectangle(g, Fill::filled, 0, 0, 7, 7);
    // 0x55 and 0xAA have four bits set each, so 8 rows give 8 x 4 = 32.
    EXPECT_EQ(countPixels(g, 14), 32);
    // Row 0 takes 0x55: the odd columns; row 1 takes 0xAA: the even ones.
    EXPECT_EQ(pixelAt(g, 0, 0, 0), 0);
    EXPECT_EQ(pixelAt(g, 0, 1, 0), 14);
    EXPECT_EQ(pixelAt(g, 0, 0, 1), 14);
    EXPECT_EQ(pixelAt(g, 0, 1, 1), 0);
    setFillMask(g, emptyMask);
    rectangle(g, Fill::filled, 20, 20, 30, 30);
    EXPECT_EQ(countPixels(g, 14), 32) << "an empty mask draws nothing";
}

TEST(Graphics, OutlinesDrawnTwiceInExclusiveOrVanish) {
    Graphics g = ega();
    setWriteMode(g, WriteMode::exclusiveOr);
    setLineColour(g, 15);
    rectangle(g, Fill::outline, 10, 10, 20, 20);
    // Two edges of 11 and two sides of 9 without the corners make 40.
    EXPECT_EQ(countPixels(g, 15), 40) << "11 x 11 box, corners once";
    rectangle(g, Fill::outline, 10, 10, 20, 20);
    EXPECT_EQ(countPixels(g, 15), 0);
    ellipse(g, Fill::outline, 30, 30, 60, 50);
    // Shows that the ring was drawn at all; otherwise the count of 0 below would prove nothing.
    EXPECT_GT(countPixels(g, 15), 0);
    ellipse(g, Fill::outline, 30, 30, 60, 50);
    EXPECT_EQ(countPixels(g, 15), 0);
}

TEST(Graphics, FilledEllipseFillsItsBoxSymmetrically) {
    Graphics g = ega();
    setLineColour(g, 12);
    ellipse(g, Fill::filled, 100, 100, 108, 108);  // the 9 x 9 selection marker
    int inside = countPixels(g, 12, 100, 100, 108, 108);
    EXPECT_EQ(countPixels(g, 12), inside) << "nothing outside the box";
    // The rows run 5, 7, 9, 9, 9, 9, 9, 7 and 5 pixels, 69 in all, against 81 for the full box.
    EXPECT_GT(inside, 50);
    EXPECT_LT(inside, 81);
    EXPECT_EQ(pixelAt(g, 0, 104, 104), 12);
    EXPECT_EQ(pixelAt(g, 0, 100, 100), 0);
    for (int y = 100; y <= 108; ++y) {
        for (int x = 100; x <= 108; ++x) {
            // 208 is twice the centre, 104, so x = 100 is held against 108.
            EXPECT_EQ(pixelAt(g, 0, x, y), pixelAt(g, 0, 208 - x, y));
            EXPECT_EQ(pixelAt(g, 0, x, y), pixelAt(g, 0, x, 208 - y));
        }
    }
}

TEST(Graphics, ExclusiveOrPasteTwiceRestoresThePicture) {
    Graphics g = ega();
    setLineColour(g, 9);
    rectangle(g, Fill::filled, 0, 0, 10, 10);
    setLineColour(g, 6);
    rectangle(g, Fill::filled, 0, 0, 4, 4);
    Image marker;
    ASSERT_TRUE(captureImage(g, 0, 0, 10, 10, marker));
    EXPECT_EQ(marker.width, 11);
    EXPECT_EQ(imageSize(0, 0, 10, 10), 4u + 121u);
    std::vector<std::uint8_t> before = g.pages[0];
    // The paste overlaps the picture it came from. At 5, 5 it lays 6 over 9: 9 ^ 6 = 15, and the
    // second paste gives 15 ^ 6 = 9 again.
    pasteImage(g, 5, 5, marker, WriteMode::exclusiveOr);
    EXPECT_NE(g.pages[0], before);
    pasteImage(g, 5, 5, marker, WriteMode::exclusiveOr);
    EXPECT_EQ(g.pages[0], before);
    pasteImage(g, 600, 300, marker, WriteMode::replace);
    EXPECT_EQ(pixelAt(g, 0, 602, 302), 6);
    EXPECT_EQ(pixelAt(g, 0, 608, 308), 9);
}

TEST(Graphics, PagesAreDrawnAndShownApart) {
    Graphics g = ega();
    ASSERT_TRUE(setActivePage(g, 1));
    setLineColour(g, 5);
    rectangle(g, Fill::filled, 0, 0, 3, 3);
    EXPECT_EQ(pixelAt(g, 0, 1, 1), 0);
    EXPECT_EQ(pixelAt(g, 1, 1, 1), 5);
    EXPECT_EQ(g.visualPage, 0);
}

TEST(Graphics, FewerColoursKeepEveryColourVisible) {
    Graphics mono;
    setVideoMode(mono, VideoMode::cgaMono);
    Graphics four;
    setVideoMode(four, VideoMode::cgaColour);
    // Starts at 1 because colour 0 is the background and maps to index 0 in each mode.
    for (int c = 1; c < 16; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(colourIndex(mono.config, c), 1);
        EXPECT_GE(colourIndex(four.config, c), 1);
        EXPECT_LE(colourIndex(four.config, c), 3);
        EXPECT_EQ(colourIndex(ega().config, c), c);
    }
}

int glyphPixels(const GlyphTable& t, unsigned char c) {
    int n = 0;
    // Glyphs follow one another, height bytes each: 'A' is 65, so its 14-row form starts at byte
    // 65 x 14 = 910. Each set bit is a pixel.
    for (int y = 0; y < t.height; ++y) n += std::popcount(t.rows[c * t.height + y]);
    return n;
}

TEST(Glyphs, LetterAInEachCellSize) {
    // Counted from the fonts' bitmaps of "A".
    EXPECT_EQ(glyphPixels(glyphsForCell(8), 'A'), 28);
    EXPECT_EQ(glyphPixels(glyphsForCell(14), 'A'), 35);
    EXPECT_EQ(glyphPixels(glyphsForCell(19), 'A'), 39);
    EXPECT_EQ(glyphsForCell(19).height, 16);
    EXPECT_EQ(glyphPixels(glyphs8x8, ' '), 0);
    EXPECT_EQ(glyphPixels(glyphs8x16, 0xDB), 8 * 16) << "the full block fills its cell";
    EXPECT_GT(glyphPixels(glyphs8x14, 0x01), 0) << "the picture characters are there";
}

TEST(TextOutput, WritesGlyphsInTheTextColourOverBlankCells) {
    Graphics g;
    setVideoMode(g, VideoMode::vga);
    setLineColour(g, 4);
    // Fills just the first cell, 8 x 19 pixels, while the glyph has 16 rows; that no 4 is left
    // shows the rows beyond the glyph are cleared too.
    rectangle(g, Fill::filled, 0, 0, 7, 18);
    setTextColour(g, 11);
    setTextPosition(g, 1, 1);
    outText(g, "A");
    EXPECT_EQ(countPixels(g, 11, 0, 0, 7, 18), 39);
    EXPECT_EQ(countPixels(g, 4), 0) << "the whole cell is repainted";
    EXPECT_EQ(g.textColumn, 2);
}

TEST(TextOutput, SmallTextPaintsOnlyItsGlyphsAtAPixelAndClips) {
    Graphics g;
    setVideoMode(g, VideoMode::vga);
    setLineColour(g, 4);
    moveTo(g, 0, 13);
    lineTo(g, 639, 13);  // a line through the glyphs' rows
    setViewOrigin(g, 1, 1);
    setTextColour(g, 11);
    // With the origin at 1, 1 the glyph covers 100, 10 to 107, 17, so the line on row 13 crosses
    // it.
    outSmallText(g, 99, 9, "8");
    EXPECT_EQ(countPixels(g, 11, 100, 10, 107, 17), glyphPixels(glyphs8x8, '8'));
    EXPECT_EQ(countPixels(g, 11), glyphPixels(glyphs8x8, '8')) << "nothing outside the glyph";
    EXPECT_EQ(countPixels(g, 4), 640 - countPixels(g, 11, 0, 13, 639, 13))
        << "the line stays between the glyph's own pixels";
    EXPECT_EQ(g.textRow, 1);
    EXPECT_EQ(g.textColumn, 1);
    // The origin puts the first glyph at 637, 471, so three of its columns are still on the
    // screen.
    outSmallText(g, 636, 470, "88");  // half off the screen's corner
    EXPECT_GT(countPixels(g, 11, 632, 471, 639, 479), 0);
}

TEST(TextOutput, WrapsAndScrollsInsideItsWindow) {
    Graphics g = ega();
    setTextColour(g, 15);
    outText(g, "\xDB");              // a block outside the window, at row 1, column 1
    setTextWindow(g, 3, 11, 4, 14);  // 2 rows of 4 columns
    outText(g, "ABCD");
    EXPECT_EQ(g.textRow, 1) << "a full row waits for the next character to wrap";
    outText(g, "EFGH");
    EXPECT_EQ(g.textRow, 2);
    auto cellLit = [&](int row, int column) {
        // Cells count from 1: row 3, column 11 covers pixels 80 to 87 across and 28 to 41 down.
        return countPixels(g, 15, (column - 1) * 8, (row - 1) * 14, column * 8 - 1, row * 14 - 1);
    };
    EXPECT_EQ(cellLit(3, 11), 35);  // "A" in the first cell
    outText(g, "\nZ");              // scrolls: "EFGH" moves up, "Z" starts the last row
    EXPECT_EQ(g.textRow, 2);
    EXPECT_EQ(g.textColumn, 2);
    EXPECT_EQ(cellLit(3, 11), glyphPixels(glyphs8x14, 'E'));
    EXPECT_EQ(cellLit(4, 11), glyphPixels(glyphs8x14, 'Z'));
    EXPECT_EQ(cellLit(4, 12), 0);
    EXPECT_EQ(cellLit(1, 1), 8 * 14) << "outside the window nothing moved";
    EXPECT_EQ(countPixels(g, 15, 15 * 8, 0, 639, 349), 0) << "nothing right of the window";
    clearTextWindow(g);
    EXPECT_EQ(cellLit(3, 11) + cellLit(4, 11), 0);
    EXPECT_EQ(cellLit(1, 1), 8 * 14);
}

TEST(TextOutput, ReportsEveryTextToItsObserver) {
    Graphics g = ega();
    std::string seen;
    // The observer holds a reference to seen, and the texts add up in the order of the calls, the
    // bare line end included.
    g.textWritten = [&](std::string_view t) { seen += t; };
    outText(g, "L=12");
    outText(g, "\n");
    EXPECT_EQ(seen, "L=12\n");
}

}  // namespace
}  // namespace platform
