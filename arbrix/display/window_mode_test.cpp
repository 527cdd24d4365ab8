// The video mode of the window's own size: a large window gives a large
// tree the rows it needs, the terminals packed closer than a text row when
// they outnumber the rows, their names read back from the pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "arbrix/display/display.h"
#include "arbrix/display/display_test_support.h"
#include "arbrix/display/packed_names.h"
#include "arbrix/tree/character_edit.h"
#include "platform/graphics/text_at_any_row.h"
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

// The names a screen shows, read from its pixels at any row: "TaxonN" each
// once and whole, no two sharing a pixel.
struct Shown {
    std::set<int> taxa;
    bool eachOnce = true;
    bool apart = true;
    std::string seen;  // for the failure messages
};

Shown namesIn(const platform::Graphics& g) {
    Shown shown;
    struct Box {
        int left, right, top, bottom;
    };
    std::vector<Box> boxes;
    const std::regex name("Taxon([0-9]+)");
    for (const platform::TextSeen& text :
         platform::textAtAnyRow(g.pages[g.visualPage], g.config.pixelWidth, g.config.pixelHeight)) {
        shown.seen +=
            std::to_string(text.x) + "," + std::to_string(text.y) + " " + text.text + "\n";
        for (std::sregex_iterator m(text.text.begin(), text.text.end(), name), end; m != end; ++m) {
            shown.eachOnce = shown.taxa.insert(std::stoi((*m)[1])).second && shown.eachOnce;
            const Box box{text.x + 8 * static_cast<int>(m->position()),
                          text.x + 8 * static_cast<int>(m->position() + m->length()) - 1, text.y,
                          text.y + 7};
            for (const Box& b : boxes)
                if (box.left <= b.right && b.left <= box.right && box.top <= b.bottom &&
                    b.top <= box.bottom)
                    shown.apart = false;
            boxes.push_back(box);
        }
    }
    return shown;
}

struct Drawn {
    testing::Fixture f;
    Display d;
    platform::Graphics g;
    Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};

    Drawn(platform::VideoMode mode, int width, int height, int ntax, bool cellsOnly = false) {
        readFixture(f, manyTaxa(ntax));
        d.geometry.mode = mode;
        g.roomWidth = width;
        g.roomHeight = height;
        g.textCellsOnly = cellsOnly;
        layoutTree(d, scene);
        resetLayout(d, scene);
        d.currentNode = f.model.tree.root;
        initScreen(d, g, scene);
        redraw();
    }
    void redraw() {
        d.fullRedraw = true;
        redrawScreen(d, g, scene);
    }
    // The names as the terminal's text form reads them, a row of cells at a time.
    std::set<int> namesInCells() const {
        platform::GlyphIndex glyphs;
        platform::TextFrame frame;
        buildTextFrame(g, nullptr, glyphs, frame);
        std::set<int> taxa;
        const std::regex name("Taxon([0-9]+)");
        std::istringstream lines(textOf(frame));
        for (std::string line; std::getline(lines, line);)
            for (std::sregex_iterator m(line.begin(), line.end(), name), end; m != end; ++m)
                taxa.insert(std::stoi((*m)[1]));
        return taxa;
    }
};

std::set<int> range(int first, int last) {
    std::set<int> all;
    for (int t = first; t < last; ++t) all.insert(t);
    return all;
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

// VGA has rows for 21 names; 1,600 x 1,000 pixels of 8-pixel rows for 121
// (rows 3 to 123), and 200 taxa are packed into them, every name whole.
TEST(WindowMode, A1600By1000WindowShowsEveryNameOf200TaxaWithoutOverlap) {
    const Drawn vga(platform::VideoMode::vga, 1600, 1000, 200);
    EXPECT_EQ(vga.namesInCells().size(), 21u);
    EXPECT_FALSE(namesPacked(vga.d, vga.scene));

    Drawn large(platform::VideoMode::window, 1600, 1000, 200);
    ASSERT_EQ(large.g.config.textRows, 125);
    EXPECT_TRUE(namesPacked(large.d, large.scene));
    const Shown shown = namesIn(large.g);
    EXPECT_EQ(shown.taxa, range(0, 200)) << shown.seen;
    EXPECT_TRUE(shown.eachOnce) << shown.seen;
    EXPECT_TRUE(shown.apart) << shown.seen;

    // With as many rows as taxa they keep a row each.
    const Drawn tall(platform::VideoMode::window, 1600, 1640, 200);
    EXPECT_FALSE(namesPacked(tall.d, tall.scene));
    EXPECT_EQ(tall.namesInCells(), range(0, 200));

    // The terminal's text form shows whole cells only: a row to a taxon.
    const Drawn cells(platform::VideoMode::window, 1600, 1000, 200, true);
    EXPECT_FALSE(namesPacked(cells.d, cells.scene));
    EXPECT_EQ(cells.namesInCells().size(), 121u);
}

// The names stay whole and apart with taxon and node numbers shown, and
// in character mode with the states written beside them.
TEST(WindowMode, PackedNamesStayWholeWithNumbersAndStates) {
    struct Case {
        const char* name;
        std::function<void(Drawn&)> change;
    };
    const Case cases[] = {
        {"numbers",
         [](Drawn& s) {
             s.d.showNumbers = true;
             s.redraw();
             showNodeNumbers(s.d, s.g, s.scene);
         }},
        {"character mode and states",
         [](Drawn& s) {
             s.d.characterMode = true;
             s.d.showStateValues = true;
             s.d.currentCharacter = 1;
             s.redraw();
         }},
        {"states turned, overdrawn",
         [](Drawn& s) {
             s.d.characterMode = true;
             s.d.showStateValues = true;
             s.d.currentCharacter = 2;
             s.redraw();
             mirrorCharacter(s.f.model.tree, s.f.matrix, 2);
             s.d.fullRedraw = false;  // Shift-F9's quick overdraw
             redrawScreen(s.d, s.g, s.scene);
         }},
        {"slanted branches",
         [](Drawn& s) {
             s.d.slantedBranches = true;
             s.redraw();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn s(platform::VideoMode::window, 1600, 1000, 200);
        c.change(s);
        const Shown shown = namesIn(s.g);
        EXPECT_EQ(shown.taxa, range(0, 200)) << shown.seen;
        EXPECT_TRUE(shown.eachOnce) << shown.seen;
        EXPECT_TRUE(shown.apart) << shown.seen;
    }
}

// The internal nodes' numbers of a packed tree stand at their nodes' rows,
// each read whole from the pixels, clear of the names and of each other.
TEST(WindowMode, PackedNodeNumbersReadWholeBesideTheirNodes) {
    Drawn s(platform::VideoMode::window, 1600, 1000, 200);
    s.d.showNumbers = true;
    s.redraw();
    showNodeNumbers(s.d, s.g, s.scene);
    const std::vector<PackedNumber> numbers = placePackedNodeNumbers(s.d, s.scene);
    std::map<std::pair<int, int>, std::string> read;
    for (const platform::TextSeen& text :
         platform::textAtAnyRow(s.g.pages[s.g.visualPage], 1600, 1000))
        read[{text.x, text.y}] = text.text;
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front().node, s.d.currentNode);
    for (const PackedNumber& number : numbers) {
        if (number.node == s.d.currentNode) continue;  // the highlight box stands on it
        const NodeLayout& n = s.d.layout.nodes[number.node];
        EXPECT_EQ(read[std::make_pair(number.x, number.top)], number.text);
        EXPECT_LE(std::abs(number.top + 3 - (n.y + s.d.view.y)), 3);
        // Its last digit within a few columns of the node.
        const int end = number.x + 8 * static_cast<int>(number.text.size());
        EXPECT_LE(std::abs(end - (n.x + s.d.view.x)), 40);
    }
    EXPECT_GT(numbers.size(), 100u) << "of 199";
    // Every name still reads whole.
    EXPECT_EQ(namesIn(s.g).taxa, range(0, 200));
}

// 300 taxa do not fit even at the closest spacing, 4.5 pixels: PgDn
// brings the rest into sight, every page's names whole and apart.
TEST(WindowMode, PgDnShowsTheRestOfATreeTooLargeEvenPacked) {
    Drawn s(platform::VideoMode::window, 1600, 1000, 300);
    EXPECT_EQ(terminalPitch(s.d.layout, 300, 8), closestTerminalPitch);
    std::set<int> seen;
    for (int page = 0; page < 6 && seen.size() < 300; ++page) {
        SCOPED_TRACE(page);
        const Shown shown = namesIn(s.g);
        EXPECT_GT(shown.taxa.size(), 150u);
        EXPECT_TRUE(shown.eachOnce) << shown.seen;
        EXPECT_TRUE(shown.apart) << shown.seen;
        seen.insert(shown.taxa.begin(), shown.taxa.end());
        scrollView(s.d, s.scene, 0, -10);  // PgDn
        s.redraw();
    }
    EXPECT_EQ(seen, range(0, 300));
}

// Hashmarks are drawn on packed branches, lower so that neighbours' marks
// keep apart; the pointer box goes right of 640 pixels and steps down from
// terminal to terminal; a press on a name finds its taxon.
TEST(WindowMode, HashmarksThePointerAndPressesOnPackedTerminals) {
    Drawn s(platform::VideoMode::window, 1600, 1000, 200);
    EXPECT_EQ(closestTerminalDistance(s.d.layout, 200, 8), 4);
    EXPECT_EQ(hashmarkHalfHeight(s.d, s.scene), 1);
    int marks = 0;
    for (const std::uint8_t v : s.g.pages[s.g.visualPage])
        marks += v == s.f.settings.cfh || v == s.f.settings.crev || v == s.f.settings.crh;
    EXPECT_GT(marks, 200);

    EXPECT_TRUE(movePointer(s.d, s.g, s.scene, 1200, 500, true));
    EXPECT_EQ(s.d.pointer.pointerX, 1200);

    // From each terminal (in the screen's order) a step down reaches the next.
    const auto& nodes = s.d.layout.nodes;
    std::vector<int> order(200);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return nodes[a].y < nodes[b].y; });
    const int step = pointerRowStep(s.d, s.scene);
    EXPECT_EQ(step, 4);
    int reached = 0;
    for (int k = 0; k + 1 < 200; ++k) {
        const NodeLayout& here = nodes[order[k]];
        const NodeLayout& next = nodes[order[k + 1]];
        if (here.x != next.x) continue;  // sisters at one column, where the magnet decides by rows
        ASSERT_TRUE(
            movePointer(s.d, s.g, s.scene, here.x - pointerCentre, here.y - pointerCentre, true));
        ASSERT_EQ(snappedNode(s.d, s.scene), order[k]);
        ASSERT_TRUE(movePointer(s.d, s.g, s.scene, s.d.pointer.pointerX,
                                s.d.pointer.pointerY + step, true));
        EXPECT_EQ(snappedNode(s.d, s.scene), order[k + 1]) << "from taxon " << order[k];
        ++reached;
    }
    EXPECT_GT(reached, 10);

    for (const PackedName& name : placePackedNames(s.d, s.scene))
        EXPECT_EQ(taxonAtLabel(s.d, s.scene, name.x + 3, name.top + 4), name.taxon);
}

}  // namespace
}  // namespace arbrix
