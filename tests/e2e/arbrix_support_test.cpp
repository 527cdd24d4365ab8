// Support values as a user meets them: the consensus of the kept trees from
// a batch run and its tables, the labels on the cladogram (from the
// screen's pixels) and on the printed page (from the PCL stream and the PDF
// made of the same page), and the tree files that carry them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "arbrix/print/pcl_decoder_test_support.h"
#include "platform/graphics/glyphs.h"
#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// Five taxa, each group of ((D E) (C (A B))) carried by a character of its
// own, and three kept trees: (A B) is in two of them, (A B C) and (D E) in
// all three. Node numbers of the consensus: 5 = (A B), 6 = (D E), 7 = (A B C).
const std::string fiveTaxa =
    "xread\n'five'\n4 5\nA 1100\nB 1101\nC 0100\nD 0010\nE 0010\n;\n"
    "tread (((0 1) 2) (3 4)) * (((0 1) 2) (3 4)) * ((0 (1 2)) (3 4));\nproc /;\n";

e2e::RunResult runBatch(const TempFolder& dir, const std::string& commands,
                        const std::string& data = "five.ss") {
    dir.write("batch.txt", commands);
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.environment = {"PRN="};
    options.timeoutSeconds = 60;
    return e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", data}, options);
}

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

TEST(ArbrixSupport, TreesMajorityAndSemistrictReportKeepAndWriteTheirGroups) {
    TempFolder dir;
    dir.write("five.ss", fiveTaxa);
    const auto r = runBatch(dir,
                            "TREES MAJORITY KEEP\n"
                            "TREES SEMISTRICT semi.csv\n"
                            "TREES MAJORITY 70 COMPATIBLE maj.json\n"
                            "SUPPORT shown.csv\n"
                            "TREES MAJORITY 40\n");
    EXPECT_EQ(r.returnCode, 40) << r.out << r.err;
    EXPECT_TRUE(
        contains(r.out,
                 "MAJORITY-RULE CONSENSUS OF 3 KEPT TREES: GROUPS IN MORE THAN 50% OF THEM\n"
                 "FREQUENCIES: GROUPS COUNTED OVER 3 KEPT TREES\n"
                 "3 GROUPS BELOW THE ROOT\n\n"
                 " NODE  FREQ  TAXA\n"
                 "    5    67  A B\n"
                 "    6   100  D E\n"
                 "    7   100  A B C\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "TREES MAJORITY: CUT-OFF 40: FROM 50 TO 100")) << r.out;
    // Kept as tree 3 and shown: the later tables count four kept trees, and
    // (A B) stands in three of them. Semistrict keeps what no tree contradicts.
    EXPECT_EQ(dir.read("semi.csv"),
              "node,taxa,frequency,gc,bremer,relative_bremer\n"
              "5,D;E,100.000,,,\n"
              "6,A;B;C,100.000,,,\n");
    EXPECT_TRUE(contains(dir.read("maj.json"),
                         "{\"node\": 5, \"taxa\": \"A;B\", \"frequency\": 75.000, \"gc\": null"));
    EXPECT_EQ(dir.read("shown.csv"),
              "node,taxa,frequency,gc,bremer,relative_bremer\n"
              "5,A;B,75.000,,,\n"
              "6,D;E,100.000,,,\n"
              "7,A;B;C,100.000,,,\n");
}

TEST(ArbrixSupport, NewickAndNexusCarryTheValuesAndAreReadBack) {
    TempFolder dir;
    dir.write("five.ss", fiveTaxa);
    auto r = runBatch(dir, "TREES MAJORITY\nTSAVE t.nwk\nTSAVE t.nex\n");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_EQ(
        dir.read("t.nwk"),
        "((D,E)100,(C,(A,B)67)100);\n((D,E)100,(C,(A,B)67)100);\n((D,E)100,(A,(B,C)33)100);\n");
    const std::string nexus = dir.read("t.nex");
    EXPECT_TRUE(contains(nexus, "(1,2)67[&support=66.7,frequency=66.7]")) << nexus;
    EXPECT_TRUE(contains(nexus, "(2,3)33[&support=33.3,frequency=33.3]")) << nexus;
    // Our own reader passes over the labels and comments.
    for (const char* file : {"t.nwk", "t.nex"}) {
        r = runBatch(dir, std::string("READ ") + file + "\nTREES\n");
        EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "3 TREES READ FROM " + std::string(file))) << r.out;
    }
}

// Where the pixels of `label` in the small glyphs stand in `mask` (screen
// pixels that the label alone changed), as its top left corner; none when
// they stand nowhere or do not match exactly.
std::vector<std::pair<int, int>> findLabel(const std::vector<int>& mask, int width, int height,
                                           const std::string& label) {
    std::vector<std::pair<int, int>> found;
    const int w = 8 * static_cast<int>(label.size());
    for (int y0 = 0; y0 + 8 <= height; ++y0)
        for (int x0 = 0; x0 + w <= width; ++x0) {
            bool same = true;
            for (int r = 0; r < 8 && same; ++r)
                for (int c = 0; c < w && same; ++c) {
                    const auto ch =
                        static_cast<unsigned char>(label[static_cast<std::size_t>(c / 8)]);
                    const bool lit = platform::glyphs8x8.rows[ch * 8 + r] & (0x80 >> (c % 8));
                    same = lit == (mask[static_cast<std::size_t>(y0 + r) * width + x0 + c] != 0);
                }
            if (same) found.push_back({x0, y0});
        }
    return found;
}

TEST(ArbrixSupport, LabelsStandAboveTheEndOfTheirBranchInTheNodeNumberColour) {
    TempFolder dir;
    dir.write("five.ss", fiveTaxa);
    const auto r = runArbrix(dir,
                             "<F10>TREES MAJORITY KEEP<Enter><Enter><Enter><Shot on.png>b<Shot "
                             "off.png>b<Shot again.png>qy",
                             {"five.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    const Shot on = readShot(dir, "on.png"), off = readShot(dir, "off.png");
    ASSERT_EQ(on.image.indices.size(), off.image.indices.size());
    const int width = on.image.width, height = on.image.height;
    // The labels are the only pixels in CNN (1) among the tree's rows (the
    // message row below says what the key did).
    const int rowHeight = height / 25;
    const std::size_t treeRows = static_cast<std::size_t>(23 * rowHeight * width);
    std::vector<int> mask(on.image.indices.size(), 0);
    for (std::size_t i = 0; i < treeRows; ++i) {
        mask[i] = on.image.indices[i] == 1 ? 1 : 0;
        EXPECT_NE(off.image.indices[i], 1) << "pixel " << i % width << "," << i / width;
    }
    auto lineAt = [&](int x, int y) {
        return on.image.indices[static_cast<std::size_t>(y) * width + x];
    };
    const auto sixtySeven = findLabel(mask, width, height, "67");
    ASSERT_EQ(sixtySeven.size(), 1u);
    const auto hundreds = findLabel(mask, width, height, "100");
    EXPECT_EQ(hundreds.size(), 2u) << "(D E) and (A B C), the two sides of the root";
    std::vector<std::pair<int, int>> all = sixtySeven;
    all.insert(all.end(), hundreds.begin(), hundreds.end());
    for (const auto& [x, y] : all) {
        SCOPED_TRACE(::testing::Message() << "label at " << x << "," << y);
        // The branch (CLINE 7) comes in under the label to its node, two
        // pixels right of the label and two below it.
        const int labelWidth = x == sixtySeven[0].first && y == sixtySeven[0].second ? 16 : 24;
        const int nodeX = x + labelWidth + 2, nodeY = y + 8 + 2;
        EXPECT_EQ(lineAt(nodeX - 1, nodeY), 7);
        EXPECT_EQ(lineAt(x, nodeY), 7) << "the branch runs under the whole label";
    }
    const std::string transcript = dir.read("transcript.txt");
    EXPECT_TRUE(contains(transcript, "SUPPORT LABELS: NONE")) << transcript;
    EXPECT_TRUE(contains(transcript, "SUPPORT LABELS: FREQUENCY")) << transcript;
    const Shot again = readShot(dir, "again.png");
    EXPECT_TRUE(std::equal(on.image.indices.begin(),
                           on.image.indices.begin() + static_cast<long>(treeRows),
                           again.image.indices.begin()))
        << "b went from frequency to none and back";
}

TEST(ArbrixSupport, ThePrintedLabelEndsAtItsNodeAboveItsBranchInPclAndPdf) {
    TempFolder dir;
    dir.write("five.ss", fiveTaxa);
    const auto r =
        runBatch(dir, "TREES MAJORITY KEEP\nPFILE t.pcl;\nPRINTTREE\nPFILE t.pdf;\nPRINTTREE\n");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    const auto d = arbrix::testing::decodePcl(dir.read("t.pcl"));
    ASSERT_EQ(d.pages.size(), 1u);
    const auto& page = d.pages[0];
    int labels = 0;
    for (const auto& text : page.texts) {
        if (text.text != "67" && text.text != "100") continue;
        SCOPED_TRACE(text.text);
        ++labels;
        // BWID 4 and VWIDTH 18: the label ends 4 dots short of its node and
        // its baseline is 4 dots above the branch's rule.
        const int nodeX = text.x + 18 * static_cast<int>(text.text.size()) + 4;
        // The branch's rules run under the whole label and end at the node.
        std::vector<bool> under(static_cast<std::size_t>(nodeX - text.x), false);
        bool ends = false;
        for (const auto& rule : page.rules) {
            if (rule.y != text.y + 4 || rule.height != 4) continue;
            ends = ends || rule.x + rule.width == nodeX;
            for (int x = std::max(rule.x, text.x); x < std::min(rule.x + rule.width, nodeX); ++x)
                under[static_cast<std::size_t>(x - text.x)] = true;
        }
        EXPECT_TRUE(ends) << "no branch ends at " << nodeX << "," << text.y + 4;
        EXPECT_TRUE(std::all_of(under.begin(), under.end(), [](bool b) { return b; }));
    }
    EXPECT_EQ(labels, 3);
    // The PDF page shows each label where the stream puts it (points of
    // 1/72 inch against dots of 1/300), with the branch dark under it.
    ASSERT_TRUE(run("cd " + dir.path + " && pdftotext -bbox t.pdf words.html"));
    ASSERT_TRUE(run("cd " + dir.path + " && pdftoppm -r 300 -gray t.pdf page >/dev/null 2>&1"));
    std::ifstream pgm(dir.file("page-1.pgm"), std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    pgm >> magic >> w >> h >> maxValue;
    pgm.get();
    std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
    pgm.read(reinterpret_cast<char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
    const std::string words = dir.read("words.html");
    for (const auto& text : page.texts) {
        if (text.text != "67") continue;
        std::istringstream in(words);
        bool seen = false;
        for (std::string line; std::getline(in, line);) {
            if (!contains(line, ">67</word>")) continue;
            double xMin = 0, yMax = 0;
            std::sscanf(line.c_str() + line.find("xMin=\"") + 6, "%lf", &xMin);
            std::sscanf(line.c_str() + line.find("yMax=\"") + 6, "%lf", &yMax);
            EXPECT_NEAR(xMin * 300 / 72, text.x, 8);
            EXPECT_NEAR(yMax * 300 / 72, text.y, 12);
            seen = true;
        }
        EXPECT_TRUE(seen) << words;
        EXPECT_LT(grey[static_cast<std::size_t>(text.y + 6) * w + text.x + 10], 100);
    }
}

// Eight taxa, each group of (A B ((C D) ((E F) (G H)))) carried by its own
// characters and none contradicted: (C D E F G H) by one, (C D) by two,
// (E F G H) and (E F) by one each, (G H) by three.
const std::string eightTaxa =
    "xread\n'eight'\n8 8\n"
    "A 00000000\nB 00000000\nC 11100000\nD 11100000\n"
    "E 10011000\nF 10011000\nG 10010111\nH 10010111\n;\ncc - .;\n"
    "proc /;\n";

TEST(ArbrixSupport, ResampleGivesTheSameTableOnOneThreadAndOnEightAndSaysHowItSearched) {
    TempFolder dir;
    dir.write("eight.ss", eightTaxa);
    const auto r = runBatch(dir,
                            "SEARCH\nRESAMPLE JACKKNIFE 60 THREADS=1 one.csv\n"
                            "RESAMPLE JACKKNIFE 60 THREADS=8 eight.csv\n"
                            "RESAMPLE BOOTSTRAP 30 SEED=3\nRESAMPLE SYMMETRIC 30 P=20 CONSENSUS\n"
                            "RESAMPLE FOO\n",
                            "eight.ss");
    EXPECT_EQ(r.returnCode, 40) << r.out << r.err;
    const std::string one = dir.read("one.csv");
    EXPECT_EQ(one, dir.read("eight.csv"));
    EXPECT_TRUE(one.starts_with("node,taxa,frequency,gc,bremer,relative_bremer\n")) << one;
    EXPECT_TRUE(contains(one, ",G;H,")) << one;
    EXPECT_TRUE(contains(r.out, "JACKKNIFE (P=36%), 60 REPLICATES, SEED 1, 1 THREAD,")) << r.out;
    EXPECT_TRUE(contains(r.out, "EACH CHARACTER LEFT OUT WITH PROBABILITY 36%")) << r.out;
    EXPECT_TRUE(contains(r.out, "EACH REPLICATE SEARCHED: 3 WAGNER TREES BY RANDOM ADDITION"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "BOOTSTRAP, 30 REPLICATES, SEED 3")) << r.out;
    EXPECT_TRUE(
        contains(r.out, "EACH CHARACTER LEFT OUT WITH PROBABILITY 10% AND COUNTED TWICE WITH 10%"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "GROUPS OF THE REPLICATES' MAJORITY-RULE CONSENSUS (KEPT AS TREE"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "RESAMPLE: OPTION FOO NOT UNDERSTOOD")) << r.out;
}

TEST(ArbrixSupport, AValueOutOfItsRangeIsNamedWithTheRange) {
    const char* cases[][2] = {
        {"RESAMPLE BOOTSTRAP 0", "RESAMPLE: REPLICATES 0 OUT OF RANGE (1-100000)"     },
        {"RESAMPLE 100001",      "RESAMPLE: REPLICATES 100001 OUT OF RANGE (1-100000)"},
        {"RESAMPLE P=200",       "RESAMPLE: P=200 OUT OF RANGE (ABOVE 0, BELOW 100)"  },
        {"RESAMPLE prob=0",      "RESAMPLE: PROB=0 OUT OF RANGE (ABOVE 0, BELOW 100)" },
        {"RESAMPLE THREADS=65",  "RESAMPLE: THREADS=65 OUT OF RANGE (1-64)"           },
        {"RESAMPLE KEEP=0",      "RESAMPLE: KEEP=0 OUT OF RANGE (1 OR MORE)"          },
        {"BREMER STARTS=0",      "BREMER: STARTS=0 OUT OF RANGE (1 OR MORE)"          },
        {"BREMER SEED=-1",       "BREMER: SEED=-1 OUT OF RANGE (0 OR MORE)"           },
        {"RESAMPLE P=abc",       "RESAMPLE: OPTION P=ABC NOT UNDERSTOOD"              },
        {"BREMER KEEP=2",        "BREMER: OPTION KEEP=2 NOT UNDERSTOOD"               },
    };
    TempFolder dir;
    dir.write("eight.ss", eightTaxa);
    std::string lines;
    for (const auto& c : cases) lines += std::string(c[0]) + "\n";
    const auto r = runBatch(dir, lines, "eight.ss");
    EXPECT_EQ(r.returnCode, 40) << r.out << r.err;
    for (const auto& c : cases)
        EXPECT_TRUE(contains(r.out, std::string(c[1]) + "\n")) << c[0] << "\n" << r.out;
    EXPECT_FALSE(contains(r.out, "REPLICATES, SEED")) << r.out;
}

TEST(ArbrixSupport, BremerSaysItsMethodAndBoundsAndMatchesTheCharactersOfAClearCase) {
    TempFolder dir;
    dir.write("eight.ss", eightTaxa);
    const auto r = runBatch(
        dir, "SEARCH EXACT\nBREMER EXACT b.csv\nBREMER\nSUPPORT BREMER\nTSAVE b.nex\n", "eight.ss");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    const std::string table = dir.read("b.csv");
    // Without contradiction a group is lost when each of its characters
    // takes one step more: its Bremer support is their number.
    for (const char* row : {",C;D;E;F;G;H,,,1,100.000\n", ",C;D,,,2,100.000\n",
                            ",E;F;G;H,,,1,100.000\n", ",E;F,,,1,100.000\n", ",G;H,,,3,100.000\n"})
        EXPECT_TRUE(contains(table, row)) << row << table;
    EXPECT_TRUE(contains(r.out, "EVERY TREE LACKING A GROUP WAS LOOKED AT: THE VALUES ARE EXACT"))
        << r.out;
    EXPECT_TRUE(
        contains(r.out, "A SHORTER TREE LACKING A GROUP MAY EXIST: EACH VALUE IS AN UPPER BOUND"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "BY CONVERSE-CONSTRAINT") ||
                contains(r.out, "CONVERSE-CONSTRAINT SEARCHES"))
        << r.out;
    EXPECT_TRUE(contains(dir.read("b.nex"), "bremer=3")) << dir.read("b.nex");
}

TEST(ArbrixSupport, EscStopsResamplingOnTheScreenAndTheRunGoesOn) {
    TempFolder dir;
    dir.write("eight.ss", eightTaxa);
    const auto r = runArbrix(dir, "<F10>RESAMPLE 100000<Enter><Esc><Enter><Enter>qy", {"eight.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "(ESC STOPS)") || contains(t, "STOPPING")) << t;
    EXPECT_TRUE(contains(t, "OF 100000 REPLICATES: THE VALUES ARE OF THOSE") ||
                contains(t, "RESAMPLE: STOPPED BEFORE A REPLICATE FINISHED"))
        << t;
}

}  // namespace
}  // namespace arbrix_e2e
