// The video mode of the window's own size: a large window gives a large
// tree the rows it needs, read back from the pixels.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "arbrix/display/display.h"
#include "arbrix/display/display_test_support.h"
#include "platform/terminal/text_frame.h"

namespace arbrix {
namespace {

// `ntax` taxa named "Taxon" and their number, five characters, and a tree
// of random shape.
std::string manyTaxa(int ntax) {
    std::mt19937 rng(28);
    std::string text = "xread\n'many'\n5 " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t) {
        text += "Taxon" + std::to_string(t) + " ";
        for (int c = 0; c < 5; ++c) text += static_cast<char>('0' + rng() % 3);
        text += "\n";
    }
    text += ";\ntread ";
    std::function<void(int, int)> tree = [&](int first, int last) {
        if (first == last) {
            text += std::to_string(first) + " ";
            return;
        }
        const int middle = first + static_cast<int>(rng() % static_cast<unsigned>(last - first));
        text += "(";
        tree(first, middle);
        tree(middle + 1, last);
        text += ")";
    };
    tree(0, ntax - 1);
    return text + ";\nproc /;\n";
}

struct Shown {
    std::set<int> taxa;  // every "TaxonN" read from the screen
    int rows = 0;
    bool eachOnce = true;
};

// Draws the tree in `mode` for a room of `width` x `height` pixels and
// reads the names back from the pixels: a name shows only where its cells
// hold nothing but its glyphs, so a name drawn over anything is not read.
Shown draw(platform::VideoMode mode, int width, int height, int ntax) {
    testing::Fixture f;
    readFixture(f, manyTaxa(ntax));
    Display d;
    platform::Graphics g;
    Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};
    d.geometry.mode = mode;
    g.roomWidth = width;
    g.roomHeight = height;
    layoutTree(d, scene);
    resetLayout(d, scene);
    d.currentNode = f.model.tree.root;
    initScreen(d, g, scene);
    redrawScreen(d, g, scene);
    platform::GlyphIndex glyphs;
    platform::TextFrame frame;
    buildTextFrame(g, nullptr, glyphs, frame);
    Shown shown;
    shown.rows = frame.rows;
    const std::regex name("Taxon([0-9]+)");
    std::istringstream lines(textOf(frame));
    for (std::string line; std::getline(lines, line);) {
        for (std::sregex_iterator m(line.begin(), line.end(), name), end; m != end; ++m) {
            if (!shown.taxa.insert(std::stoi((*m)[1])).second) shown.eachOnce = false;
        }
    }
    return shown;
}

TEST(WindowMode, TheModeTakesTheRoomsSizeInWholeCells) {
    const platform::VideoConfig c = platform::windowVideoConfig(1603, 1001);
    EXPECT_EQ(c.pixelWidth, 1600);
    EXPECT_EQ(c.pixelHeight, 1000);
    EXPECT_EQ(c.textColumns, 200);
    EXPECT_EQ(c.textRows, 125);
    const platform::VideoConfig small = platform::windowVideoConfig(100, 80);
    EXPECT_EQ(small.textColumns, 40);
    EXPECT_EQ(small.textRows, 25);
    platform::VideoMode m{};
    EXPECT_TRUE(chooseVideoMode("window", m));
    EXPECT_EQ(m, platform::VideoMode::window);
}

TEST(WindowMode, ALargeWindowShowsEveryTaxonNameItHasRowsForWithoutOverlap) {
    // VGA has rows for 21 names; 1,600 x 1,000 pixels of 8-pixel rows for
    // 121 (rows 3 to 123); 1,640 rows of pixels for all 200.
    const Shown vga = draw(platform::VideoMode::vga, 1600, 1000, 200);
    EXPECT_EQ(vga.taxa.size(), 21u);
    const Shown large = draw(platform::VideoMode::window, 1600, 1000, 200);
    EXPECT_EQ(large.rows, 125);
    EXPECT_EQ(large.taxa.size(), 121u);
    EXPECT_TRUE(large.eachOnce);
    const Shown tall = draw(platform::VideoMode::window, 1600, 1640, 200);
    EXPECT_EQ(tall.taxa.size(), 200u);
    EXPECT_TRUE(tall.eachOnce);
}

}  // namespace
}  // namespace arbrix
