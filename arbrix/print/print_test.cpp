#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "arbrix/display/display_test_support.h"
#include "arbrix/print/pcl_decoder_test_support.h"
#include "arbrix/print/print_tree.h"

namespace arbrix {
namespace {

using testing::DecodedRule;
using testing::DecodedStream;
using testing::DecodedText;
using testing::decodePcl;
using testing::Fixture;
using testing::fourTaxa;
using testing::readFixture;

// A print job into memory, with the screen's part recorded.
struct Printer {
    Fixture f;
    core::SoftFontRegister fonts;
    std::string bytes;
    std::vector<std::string> shown;
    std::vector<int> downloaded;
    int escapeAtCheck = -1;  // the check (from 0) at which Esc is waiting
    int checks = 0;

    explicit Printer(std::string_view data = fourTaxa) { readFixture(f, data); }

    PrintContext context() {
        PrintContext pc{f.matrix, f.model, f.settings, fonts};
        pc.dataFileName = "four.ss";
        pc.date = "01/02/03";
        pc.show = [this](std::string_view t) { shown.emplace_back(t); };
        pc.bell = [] {};
        pc.escapePressed = [this] { return checks++ == escapeAtCheck; };
        pc.downloadFont = [this](int id) {
            downloaded.push_back(id);
            ++fonts.fonts[static_cast<std::size_t>(id)].downloads;
        };
        pc.openOutput = [this](PrintOutput& o) {
            o.raw = [this](std::string_view b) {
                bytes += b;
                return true;
            };
            o.page = [this](const PrintedPage& p) {
                bytes += pclBytes(p) + "\f";
                return true;
            };
            o.close = [] { return true; };
            return true;
        };
        return pc;
    }
    DecodedStream print(int basal = -1) {
        bytes.clear();
        PrintContext pc = context();
        printTree(pc, basal < 0 ? f.model.tree.root : basal);
        return decodePcl(bytes);
    }
    void set(std::string_view key, std::string_view value) {
        ASSERT_TRUE(core::applySetting(f.settings, core::Flavour::tree, key, value)) << key;
    }
};

bool hasRule(const testing::DecodedPage& p, const DecodedRule& r) {
    return std::find(p.rules.begin(), p.rules.end(), r) != p.rules.end();
}

const DecodedText* findText(const testing::DecodedPage& p, std::string_view text) {
    for (const DecodedText& t : p.texts)
        if (t.text == text) return &t;
    return nullptr;
}

// The text printed at a position; "(none)" when nothing is.
std::string textAt(const testing::DecodedPage& p, int x, int y) {
    for (const DecodedText& t : p.texts)
        if (t.x == x && t.y == y) return t.text;
    return "(none)";
}

TEST(PclPrimitives, LinesAreOneRuleAndFontsAndRulesSendTheirEscapes) {
    PrintedPage page;
    PageWriter w{page};
    w.line(10, 50, 10, 20, 4, 100);  // up: from the upper end
    w.line(10, 20, 40, 20, 4, 100);  // right
    w.line(40, 30, 10, 30, 4, 60);   // left: from the left end, shaded
    w.line(5, 5, 5, 5, 4, 100);      // a point: nothing
    w.line(0, 0, 30, 40, 2, 100);    // both differ: the vertical part at x1
    const DecodedStream d = decodePcl(pclBytes(page));
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].rules, (std::vector<DecodedRule>{
                                    {10, 20, 4,  30, 100, 0},
                                    {10, 20, 30, 4,  100, 0},
                                    {10, 30, 30, 4,  60,  2},
                                    {0,  0,  2,  40, 100, 0}
    }));
    PrintFont byAttributes;
    byAttributes.typefaceFirst = true;
    byAttributes.typeface = 3;
    byAttributes.pitch = 16.6;
    byAttributes.pointSize = 8;
    byAttributes.weight = -2;
    EXPECT_EQ(pclFontSelection(byAttributes),
              "\033(8U\033(s0P\033(s3T\033(s16.6H\033(s8V\033(s0S\033(s-2B\033(s3T\033(2@");
    byAttributes.typefaceFirst = false;
    byAttributes.pitch = 0;
    EXPECT_EQ(pclFontSelection(byAttributes),
              "\033(8U\033(s0P\033(s8V\033(s0S\033(s-2B\033(s3T\033(2@");
    PrintFont soft;
    soft.softFont = true;
    soft.id = 12;
    EXPECT_EQ(pclFontSelection(soft), "\033(12X");
}

// The four taxa of the fixture with the defaults: terminals BGAP 145 apart
// from the top margin (301): 0 at 301, 1 at 446, 2 at 591, 3 at 736; node 4
// midway between 2 and 3 (663), node 5 between 1 and 4 (554), the root
// between 0 and 5 (427). Columns: the root at the left margin (300); node 5
// carries two changes, so 300 + 3 x 65 = 495; node 4 none, with node 5;
// taxon 3 two more, 495 + 195 = 690.
TEST(PrintPage, BranchesAndHashmarksStandWhereTheFormulasPutThem) {
    Printer p;
    p.set("GREV", "30");
    const DecodedStream d = p.print();
    ASSERT_EQ(d.pages.size(), 1u);
    const testing::DecodedPage& page = d.pages[0];
    struct Case {
        const char* what;
        DecodedRule rule;
    };
    const Case cases[] = {
        {"node 5: vertical from the root",          {300, 427, 4, 127, 100, 0}},
        {"node 5: the piece before the first mark", {300, 554, 65, 4, 100, 0} },
        {"node 5, mark 1: left side",               {365, 531, 2, 50, 100, 0} },
        {"node 5, mark 1: top",                     {365, 531, 10, 2, 100, 0} },
        {"node 5, mark 1: bottom, 2 longer",        {365, 581, 12, 2, 100, 0} },
        {"node 5, mark 1: right side",              {375, 531, 2, 50, 100, 0} },
        {"node 5, mark 1: forward fill",            {365, 531, 10, 50, 100, 0}},
        {"node 5: piece between marks",             {375, 554, 55, 4, 100, 0} },
        {"node 5, mark 2: forward fill",            {430, 531, 10, 50, 100, 0}},
        {"taxon 1: no changes, one pitch",          {495, 446, 4, 108, 100, 0}},
        {"taxon 3: vertical from node 4",           {495, 663, 4, 73, 100, 0} },
        {"taxon 3, mark 1: reversal fill",          {560, 713, 10, 50, 30, 2} },
        {"taxon 0: vertical from the root",         {300, 301, 4, 126, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(hasRule(page, c.rule));
    }
    // Taxon names: at the node, lowered by half the line height less BWID.
    const DecodedText* name = findText(page, "D");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 690);
    EXPECT_EQ(name->y, 736 + (8 * 41 / 10) / 2 - 4);
}

TEST(PrintPage, FillShadesFollowTheKindOfChange) {
    // Taxon 3's first mark is character 0, 2 > 1: a reversal; its character
    // has more steps than it needs, so HOM 1 makes it homoplastic; as
    // nonadditive it counts as forward.
    struct Case {
        const char* what;
        const char* hom;
        bool nonadditive;
        int shade;
    };
    const Case cases[] = {
        {"reversal",                                             "0", false, 30},
        {"homoplastic reversal",                                 "1", false, 15},
        {"nonadditive: forward",                                 "0", true,  90},
        {"nonadditive under HOM 1: no more steps than it needs", "1", true,  90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Printer p;
        p.set("GFOR", "90");
        p.set("GREV", "30");
        p.set("GFHOM", "60");
        p.set("GRHOM", "15");
        p.set("HOM", c.hom);
        if (c.nonadditive) {
            p.f.matrix.characters[0].nonadditive = true;
            refreshBounds(p.f.model, p.f.matrix);
            layoutTree(p.f.model, p.f.matrix, true);
        }
        const DecodedStream d = p.print();
        const int fill = c.shade < 100 ? 2 : 0;
        EXPECT_TRUE(hasRule(d.pages[0], {560, 713, 10, 50, c.shade, fill}));
        // Taxon 0's mark, character 2 arising twice: forward homoplastic.
        EXPECT_TRUE(hasRule(d.pages[0], {365, 278, 10, 50, 60, 2}));
    }
}

TEST(PrintPage, CharacterNumbersStateLabelsAndHomoplasyIndicators) {
    // Node 5's marks: character 0 at 365 and character 1 at 430; the branch
    // centre B = 554 + 2, half height 25.
    {
        Printer p;  // VCENTER: a one-digit number 9 dots left of the middle
        const DecodedStream d = p.print();
        const auto& page = d.pages[0];
        EXPECT_EQ(textAt(page, 361, 521), "0");
        EXPECT_EQ(textAt(page, 426, 521), "1");
    }
    {
        Printer p;  // without VCENTER at the mark; VALT for every second
        p.set("VCENTER", "0");
        p.set("VALT", "40");
        p.set("VPLUS", "10");  // two digits
        const DecodedStream d = p.print();
        const auto& page = d.pages[0];
        EXPECT_EQ(textAt(page, 365, 521), "10");
        EXPECT_EQ(textAt(page, 430, 556 - 25 - 40), "11");
    }
    {
        Printer p;  // centred two digits: a whole VWIDTH left of the middle
        p.set("VPLUS", "10");
        EXPECT_EQ(textAt(p.print().pages[0], 365 + 5 - 18, 521), "10");
    }
    const char* states[] = {"", "2", ">2", "0>2"};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        Printer p;
        p.set("STATES", std::to_string(k));
        // SOY -60: the label stands 60 below the centre line.
        EXPECT_EQ(textAt(p.print().pages[0], 365, 556 + 60), states[k]);
    }
    {
        Printer p;
        p.set("STATES", "0");
        EXPECT_EQ(textAt(p.print().pages[0], 365, 616), "(none)");
    }
    // Taxon 0's mark (character 2, arising twice) is homoplastic: x 365, B 303.
    {
        Printer p;
        p.set("HIND", "1");
        p.set("GHOM", "70");
        const DecodedStream d = p.print();
        const auto& page = d.pages[0];
        EXPECT_TRUE(hasRule(page, {365, 303 + 25 + 10, 10, 10, 70, 2}));
        EXPECT_FALSE(hasRule(page, {365, 556 + 25 + 10, 10, 10, 70, 2}));  // not homoplastic
    }
    {
        Printer p;
        p.set("HIND", "2");
        // 300 / 16.6 + 10 below the mark's lower end.
        EXPECT_EQ(textAt(p.print().pages[0], 365, 303 + 25 + 28), "*");
    }
}

TEST(PrintPage, StatisticsBlockCaptionTailAlignAndLandscape) {
    Printer p;
    p.f.model.store.current = 0;
    p.set("TAIL", "100");
    p.set("ALIGN", "1");
    p.set("LAND", "1");
    p.set("XCAPTION", "200");
    p.set("YCAPTION", "90");
    DecodedStream d;
    {
        PrintContext pc = p.context();
        pc.caption = "FIG. 1";
        printTree(pc, p.f.model.tree.root);
        d = decodePcl(p.bytes);
    }
    const auto& page = d.pages[0];
    EXPECT_EQ(d.orientation, "\033&l1O");
    EXPECT_EQ(textAt(page, 200, 90), "FIG. 1");
    EXPECT_EQ(textAt(page, 300, 50), "01/02/03 : File four.ss");
    EXPECT_EQ(textAt(page, 300, 100), "TREE 0 of 1 '' : BASAL NODE ");
    EXPECT_EQ(textAt(page, 300, 150), "L=7 CI=57 RI=0");
    // The tail: 100 dots ending at the root.
    EXPECT_TRUE(hasRule(page, {200, 427, 100, 4, 100, 0}));
    // ALIGN: every name at the rightmost terminal's column.
    for (const char* name : {"A", "B", "C", "D"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findText(page, name)->x, 690);
    }
    // A tail longer than the left margin stops one dot short of the edge.
    p.set("TAIL", "500");
    EXPECT_TRUE(hasRule(p.print().pages[0], {1, 427, 299, 4, 100, 0}));
}

TEST(PrintPage, CharacterModePrintsOneCharactersMarksAndStateValuesAfterTheNames) {
    Printer p;
    p.set("STATES", "0");
    core::setStateCell(p.f.matrix, 1, 0, core::missingSet);  // B's character 0 unknown
    refreshBounds(p.f.model, p.f.matrix);
    layoutTree(p.f.model, p.f.matrix, true);
    PrintContext pc = p.context();
    pc.characterMode = true;
    pc.showStateValues = true;
    pc.currentCharacter = 0;
    printTree(pc, p.f.model.tree.root);
    const DecodedStream d = decodePcl(p.bytes);
    const auto& page = d.pages[0];
    EXPECT_NE(findText(page, "A= 0"), nullptr);
    EXPECT_NE(findText(page, "D= 1"), nullptr);
    EXPECT_NE(findText(page, "B= 1 <?"), nullptr);  // node 5's state, reached from C and D
    // Only character 0's numbers: none reads "1" or "2".
    for (const DecodedText& t : page.texts) EXPECT_TRUE(t.text != "1" && t.text != "2") << t.text;
}

TEST(PrintPage, ASubtreeOrATerminalPrintsFromItsBasalNode) {
    Printer p;
    const DecodedStream d = p.print(4);
    ASSERT_EQ(d.pages.size(), 1u);
    const auto& page = d.pages[0];
    EXPECT_NE(findText(page, "TREE 0 of 1 '' : NODE 4 "), nullptr);
    // Node 4 at the margins: taxon 2 first below it at the top margin.
    EXPECT_EQ(findText(page, "C")->y, 301 + 16 - 4);
    EXPECT_EQ(findText(page, "A"), nullptr);
    EXPECT_EQ(findText(page, "B"), nullptr);
    EXPECT_TRUE(hasRule(page, {300, 301, 4, 72, 100, 0}));  // taxon 2 up to node 4 (373)
    // A terminal stands for its parent: taxon 3 prints node 4's page.
    EXPECT_EQ(p.print(3).pages[0].texts.size(), d.pages[0].texts.size());
    // Outside the tree: a page with nothing on it, and its form feed.
    const DecodedStream outside = p.print(99);
    ASSERT_EQ(outside.pages.size(), 1u);
    EXPECT_TRUE(outside.pages[0].rules.empty());
    EXPECT_TRUE(outside.pages[0].texts.empty());
}

// Eight taxa in a comb: every internal branch carries one change, so each
// node stands one more pitch right; a narrow right margin snips.
constexpr std::string_view comb =
    "xread\n'comb'\n7 8\n"
    "A 0000000\nB 1000000\nC 1100000\nD 1110000\nE 1111000\nF 1111100\nG 1111110\nH 1111111\n;\n"
    "proc /;\n";

TEST(PrintTree, SnippedNodesComeOnPagesOfTheirOwnInTheirOrder) {
    Printer p(comb);
    const Tree& t = p.f.model.tree;
    ASSERT_EQ(t.root, 14);
    // Edge 2400 - 5.5 x 300 = 750 dots: the comb's nodes step 130 right
    // each, from 300.
    p.set("RM", "5.5");
    const DecodedStream d = p.print();
    ASSERT_GE(d.pages.size(), 3u);
    std::vector<std::string> headings;
    for (const auto& page : d.pages) {
        for (const DecodedText& text : page.texts)
            if (text.text.starts_with("TREE ")) headings.push_back(text.text);
    }
    ASSERT_EQ(headings.size(), d.pages.size());
    EXPECT_EQ(headings[0], "TREE 0 of 0 '' : BASAL NODE ");
    // Each snip page after the first is headed by its node and ends with a
    // label for the next snip; the queue runs down the node numbers.
    int previous = t.root;
    for (std::size_t i = 1; i < headings.size(); ++i) {
        int node = 0;
        ASSERT_EQ(std::sscanf(headings[i].c_str(), "TREE 0 of 0 '' : NODE %d ", &node), 1)
            << headings[i];
        EXPECT_LT(node, previous);
        EXPECT_NE(findText(d.pages[i - 1], "node " + std::to_string(node)), nullptr);
        previous = node;
    }
    std::vector<std::string> messages(p.shown.begin(), p.shown.end());
    EXPECT_EQ(messages.front(), "   PRINTING TREE ... PLEASE WAIT: HIT ESC KEY TO HALT");
    EXPECT_EQ(messages[1], "(SNIP ON): PRINTING NODE 14: HIT ESC TO HALT");
    EXPECT_EQ(messages.back(), "PRINTING COMPLETE");
    // The queue marks are gone afterwards, the selection kept.
    for (int node = 0; node <= t.root; ++node) EXPECT_EQ(p.f.model.selected[node] & 2, 0);
    // TPLUS goes onto the snip labels.
    p.set("TPLUS", "100");
    const DecodedStream plus = p.print();
    bool found = false;
    for (const DecodedText& text : plus.pages[0].texts) found |= text.text.starts_with("node 1");
    EXPECT_TRUE(found);
    // Without SNIP one page holds everything.
    p.set("SNIP", "0");
    EXPECT_EQ(p.print().pages.size(), 1u);
}

TEST(PrintTree, EscStopsThePageAndTheRemainingSnipPages) {
    Printer p(comb);
    p.set("RM", "5.5");
    const std::size_t whole = p.print().pages.size();
    ASSERT_GE(whole, 3u);
    p.escapeAtCheck = 2;  // during the first page
    p.checks = 0;
    const DecodedStream d = p.print();
    EXPECT_EQ(d.pages.size(), 1u);
    // Two branches went out before Esc was seen, and nothing of the names.
    EXPECT_EQ(findText(d.pages[0], "A"), nullptr);
    EXPECT_EQ(p.shown.back(), "PRINTING COMPLETE");
}

TEST(PrintTree, ChosenSoftFontsGoOncePerDownloadCountAndSelectByID) {
    Printer p;
    ASSERT_EQ(registerFont(p.fonts, "num.sfp 3 8"), core::Error::none);
    ASSERT_EQ(registerFont(p.fonts, "tax.sfp,4,10"), core::Error::none);
    p.set("VFONT", "3");
    p.set("TFONT", "4");
    const DecodedStream d = p.print();
    EXPECT_EQ(p.downloaded, (std::vector<int>{3, 4}));
    EXPECT_NE(std::find(d.escapes.begin(), d.escapes.end(), "\033(3X"), d.escapes.end());
    EXPECT_EQ(findText(d.pages[0], "A")->font, "\033(4X");
    (void)p.print();
    EXPECT_EQ(p.downloaded.size(), 2u);  // already there
    ASSERT_EQ(registerFont(p.fonts, "*"), core::Error::none);
    (void)p.print();
    EXPECT_EQ(p.downloaded.size(), 4u);
    p.set("AFONT", "0");
    ASSERT_EQ(registerFont(p.fonts, "*"), core::Error::none);
    (void)p.print();
    EXPECT_EQ(p.downloaded.size(), 4u);
}

TEST(PrintTree, TheStreamOfTheFourTaxaIsByteForByteTheStoredOne) {
    Printer p;
    p.set("STATES", "3");
    p.set("HIND", "1");
    p.f.settings.pinit = "\033E";
    (void)p.print();
    const std::string path =
        std::string(PROJECT_SOURCE_DIR) + "/arbrix/print/testdata/four_taxa.pcl";
    if (std::getenv("WRITE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << p.bytes;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(p.bytes, stored.str());
}

TEST(AutoScale, FitsTheWindowAndDropsNumbersWiderThanAStep) {
    Printer p;
    core::Settings& s = p.f.settings;
    autoScale(s, p.f.matrix, p.f.model.tree, p.fonts);
    EXPECT_EQ(s.bgap, 9 * 300 / 4);
    EXPECT_EQ(s.hheight, 300 / 8);
    // Longest path: root > 5 (2 changes) > 4 (0) > taxon 3 (2): 3 + 1 + 3.
    EXPECT_EQ(longestHashmarkPath(p.f.matrix, p.f.model.tree), 7);
    EXPECT_EQ(s.hdist, (6 * 300 - 360) / 7);
    EXPECT_EQ(s.btip, s.hdist);
    EXPECT_EQ(s.vnum, 2);
    EXPECT_EQ(s.vptsiz, s.hdist / 9);
    EXPECT_EQ(s.vfont, -1);
    // A wide window for a long path: steps narrower than a number.
    Printer narrow;
    core::Settings& n = narrow.f.settings;
    n.wid = 1.5f;
    n.vnum = 1;
    n.squeeze = 0.5f;
    ASSERT_EQ(registerFont(narrow.fonts, "small.sfp 7 6"), core::Error::none);
    autoScale(n, narrow.f.matrix, narrow.f.model.tree, narrow.fonts);
    EXPECT_EQ(n.hdist, (450 - 360) / 7);
    EXPECT_EQ(n.vnum, 0);
    EXPECT_EQ(n.hwidth, 2 * n.hdist / 3);
    EXPECT_EQ(n.bgap, static_cast<int>(37 * 0.5f));
    EXPECT_EQ(n.vfont, 7);
    EXPECT_EQ(n.vptsiz, 6);
}

}  // namespace
}  // namespace arbrix
