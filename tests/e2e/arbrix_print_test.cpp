// The settings screen and printing as a user meets them: the keys that open
// the screen, a change seen on the tree afterwards, the print file and the
// printer device, Esc during a print, the pictures made from the same page
// as the PCL stream, and the soft fonts.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arbrix/print/pcl_decoder_test_support.h"
#include "tests/e2e/arbrix_harness.h"
#include "tests/shared_data.h"

namespace arbrix_e2e {
namespace {

using arbrix::testing::DecodedRule;
using arbrix::testing::DecodedStream;
using arbrix::testing::decodePcl;
using e2e::contains;
using e2e::TempFolder;

e2e::RunResult runBatch(const TempFolder& dir, const std::string& commands, const std::string& data,
                        std::vector<std::string> environment = {"PRN="}) {
    dir.write("batch.txt", commands);
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.environment = std::move(environment);
    options.timeoutSeconds = 120;
    return e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", data}, options);
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "<Down>";
    return keys;
}

// Eight taxa in a comb; a narrow right margin snips it onto several pages.
const std::string comb =
    "xread\n'comb'\n7 8\n"
    "A 0000000\nB 1000000\nC 1100000\nD 1110000\nE 1111000\nF 1111100\nG 1111110\nH 1111111\n;\n"
    "proc /;\n";

TEST(ArbrixSettingsScreen, EscQuestionMarkAndPOpenItAndEscLeaves) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, "<Esc><Esc>?<Esc>p<Esc>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_EQ(count(dir.read("transcript.txt"),
                    "Valid Keys: (P)rint (A)utoprint (N)odeprint (F)ile <SPC> <BS> <F10> <ESC>"),
              3);
}

TEST(ArbrixSettingsScreen, AChangeShowsOnTheTreeAndTheCursorIsKeptForTheNextVisit) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // HWSCRN is item 18: column 0, row 19. Space makes it 2.
    const auto r = runArbrix(dir, "p" + downs(18) + " <Esc><Shot tree.png>p<Shot again.png><Esc>qy",
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    // Node 5's first mark (CFOR 7) now starts at 5 + 2 + 3 = 10 and is 2
    // wide: columns 10 to 12 above the branch at row 78; at HWSCRN 1 it
    // would stand at 9 and 10.
    const Shot tree = readShot(dir, "tree.png");
    EXPECT_EQ(tree.at(12, 75), 7);
    EXPECT_EQ(tree.at(9, 75), 0);
    // Back on the screen the highlight (CNS 9) is on HWSCRN's row again: the
    // blank top row of its first cell reads 9, the row above it does not.
    const Shot again = readShot(dir, "again.png");
    const int rowHeight = 19, width = again.image.width;
    auto pixel = [&](int x, int y) {
        return again.image.indices[static_cast<std::size_t>(y) * width + x];
    };
    EXPECT_EQ(pixel(2, 18 * rowHeight), 9);
    EXPECT_EQ(pixel(2, 18 * rowHeight - 3), 0);
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "Hash width (scrn) pixels [0-200]>"));
}

TEST(ArbrixPrinting, ThePrinterDeviceIsPrnPclUnlessPrnNamesAnotherAndUnreadyIsSaid) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    auto r = runArbrix(dir, "pP<Down><Esc>qy", {"data.ss"}, "", {"PRN="});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    ASSERT_TRUE(dir.exists("prn.pcl"));
    const std::string stream = dir.read("prn.pcl");
    EXPECT_TRUE(stream.starts_with("\033&l0O"));
    EXPECT_EQ(count(stream, "\f"), 1);
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "   PRINTING TREE ... PLEASE WAIT: HIT ESC KEY TO HALT"));
    EXPECT_TRUE(contains(t, "(SNIP ON): PRINTING NODE 6: HIT ESC TO HALT"));
    EXPECT_TRUE(contains(t, "PRINTING COMPLETE"));

    r = runArbrix(dir, "pP<Down><Esc>qy", {"data.ss"}, "", {"PRN=elsewhere.pcl"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_EQ(dir.read("elsewhere.pcl"), stream);

    r = runArbrix(dir, "pP<Down><Esc>qy", {"data.ss"}, "", {"PRN=no/such/folder/printer"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "PRINTER NOT READY"));
}

TEST(ArbrixPrinting, APrintFileThatCannotBeWrittenIsNamedWithWhy) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    for (const char* name : {"no/such/t.pcl", "no/such/t.pdf", "no/such/t.svg", "no/such/t.png"}) {
        SCOPED_TRACE(name);
        const auto r = runBatch(dir, std::string("PFILE ") + name + ";\nPRINTTREE\n", "data.ss");
        EXPECT_EQ(r.returnCode, 42) << r.out << r.err;
        EXPECT_TRUE(contains(
            r.out, std::string("PRINT FILE ") + name + " NOT WRITTEN: NO SUCH FILE OR DIRECTORY\n"))
            << r.out;
        EXPECT_FALSE(contains(r.out, "PRINTER NOT READY")) << r.out;
    }
}

TEST(ArbrixPrinting, EscDuringAMultiPagePrintStopsItAndSaysComplete) {
    TempFolder dir;
    dir.write("comb.ss", comb);
    dir.write("comb.arx", "RM 5.5;\n");
    auto r = runArbrix(dir, "pP<Down><Esc>qy", {"comb.ss"}, "", {"PRN=whole.pcl"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    const int pages = count(dir.read("whole.pcl"), "\f");
    EXPECT_GE(pages, 3);
    // Keys typed ahead of a print stay for the screen; Esc stops the print.
    r = runArbrix(dir, "pP<Esc><Esc>qy", {"comb.ss"}, "", {"PRN=halted.pcl"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_EQ(count(dir.read("halted.pcl"), "\f"), 1);
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "(SNIP ON): PRINTING NODE 14: HIT ESC TO HALT"));
    EXPECT_FALSE(contains(t, "(SNIP ON): PRINTING NODE 13"));
    EXPECT_TRUE(contains(t, "PRINTING COMPLETE"));
}

TEST(ArbrixPrinting, NodeprintAskForTheBasalNode) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, "pN4<Enter><Down><Esc>qy", {"data.ss"}, "", {"PRN="});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "BASAL NODE FOR PRINT: "));
    EXPECT_TRUE(contains(dir.read("prn.pcl"), " : NODE 4 "));
}

// A greyscale picture read back through ImageMagick or poppler as a PGM.
struct Grey {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255;
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

Grey readPgm(const std::string& path) {
    Grey g;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> g.width >> g.height >> maxValue;
    in.get();
    g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
    in.read(reinterpret_cast<char*>(g.pixels.data()),
            static_cast<std::streamsize>(g.pixels.size()));
    EXPECT_EQ(magic, "P5") << path;
    return g;
}

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Every black rule of the stream stands in the picture where the stream
// puts it: dark at its first and last column and row, light a pixel
// further out on the side where nothing else is drawn.
void expectRulesInPicture(const DecodedStream& d, const Grey& g, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(g.width, 2550);
    int checked = 0;
    for (const DecodedRule& r : d.pages[0].rules) {
        if (r.shade != 100 || r.width < 2 || r.height < 2) continue;
        SCOPED_TRACE(::testing::Message()
                     << "rule at " << r.x << "," << r.y << " " << r.width << "x" << r.height);
        EXPECT_LT(g.at(r.x, r.y + r.height / 2), 100);
        EXPECT_LT(g.at(r.x + r.width - 1, r.y + r.height / 2), 100);
        EXPECT_LT(g.at(r.x + r.width / 2, r.y), 100);
        EXPECT_LT(g.at(r.x + r.width / 2, r.y + r.height - 1), 100);
        ++checked;
    }
    EXPECT_GT(checked, 20);
    // The branch to taxon 0 comes down the left margin from the root: light
    // two pixels left of it, dark on it.
    EXPECT_GT(g.at(298, 360), 200);
    EXPECT_LT(g.at(300, 360), 100);
}

TEST(ArbrixPrinting, PdfPngAndSvgShowThePageThePclStreamDescribes) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runBatch(dir,
                            "PFILE tree.pcl;\nPRINTTREE\nPFILE tree.pdf;\nPRINTTREE\n"
                            "PFILE tree.png;\nPRINTTREE\nPFILE tree.svg;\nPRINTTREE\n",
                            "data.ss");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    const DecodedStream d = decodePcl(dir.read("tree.pcl"));
    ASSERT_EQ(d.pages.size(), 1u);
    ASSERT_TRUE(run("cd " + dir.path + " && pdftoppm -r 300 -gray tree.pdf pdf >/dev/null 2>&1"));
    expectRulesInPicture(d, readPgm(dir.file("pdf-1.pgm")), "pdf");
    ASSERT_TRUE(run("cd " + dir.path + " && convert tree.png -colorspace gray -depth 8 png.pgm"));
    expectRulesInPicture(d, readPgm(dir.file("png.pgm")), "png");
    const std::string svg = dir.read("tree.svg");
    for (const char* name : {">A</text>", ">B</text>", ">C</text>", ">D</text>"})
        EXPECT_TRUE(contains(svg, name)) << name;
    EXPECT_TRUE(
        run("python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
            dir.file("tree.svg")));
}

// In the window the print file is chosen as a settings file would: PFILE
// typed with a name (a ";" after it as in a file), or F on the settings
// screen, which shows the file in force.
TEST(ArbrixPrinting, ThePrintFileIsTypedAfterF10OrChosenOnTheSettingsScreen) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir,
                             "<F10>PFILE typed.pdf;<Enter>PRINTTREE<Enter>PFILE<Enter><Enter>"
                             "pf<BS>screen.svg<Enter>p<Down><Esc>qy",
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(dir.read("typed.pdf").starts_with("%PDF"));
    EXPECT_TRUE(contains(dir.read("screen.svg"), ">A</text>"));
    EXPECT_FALSE(dir.exists("typed.pdf;"));
    EXPECT_FALSE(dir.exists("prn.pcl"));
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "PRINT FILE: typed.pdf :ENTER COMMAND: PRINTTREE")) << t;
    EXPECT_TRUE(contains(t, "PRINT FILE: typed.pdf :ENTER COMMAND: ")) << "PFILE alone tells";
    EXPECT_TRUE(contains(t, "PFILE\nscreen.svg")) << t;
}

TEST(ArbrixPrinting, ASnippedPrintGivesOnePdfPageAndOneSvgFilePerQueuedNode) {
    TempFolder dir;
    dir.write("comb.ss", comb);
    const auto r = runBatch(dir,
                            "RM 5.5;\nPFILE comb.pcl;\nPRINTTREE\nPFILE comb.pdf;\nPRINTTREE\n"
                            "PFILE comb.svg;\nPRINTTREE\n",
                            "comb.ss");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    const int pages = count(dir.read("comb.pcl"), "\f");
    ASSERT_GE(pages, 3);
    ASSERT_TRUE(run("cd " + dir.path + " && pdfinfo comb.pdf | grep -q '^Pages: *" +
                    std::to_string(pages) + "$'"));
    for (int i = 2; i <= pages; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(dir.exists("comb-" + std::to_string(i) + ".svg"));
        EXPECT_TRUE(contains(dir.read("comb-" + std::to_string(i) + ".svg"), " : NODE "));
    }
    EXPECT_FALSE(dir.exists("comb-" + std::to_string(pages + 1) + ".svg"));
    // Landscape turns the page.
    const auto land = runBatch(dir, "LAND 1;\nPFILE land.pdf;\nPRINTTREE\n", "comb.ss");
    EXPECT_EQ(land.returnCode, 0) << land.out << land.err;
    EXPECT_TRUE(
        run("cd " + dir.path + " && pdfinfo land.pdf | grep -q '^Page size: *792 x 612 pts'"));
}

TEST(ArbrixPrinting, ChosenSoftFontsGoToThePrinterOnceUntilRegfontStar) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    dir.write("num.sfp", "SOFTFONTBYTES");
    const auto r = runBatch(dir,
                            "REGFONT num.sfp 3 8\nVFONT 3\nPFILE tree.pcl;\nPRINTTREE\nPRINTTREE\n"
                            "REGFONT *\nPRINTTREE\nREGFONT lonely\n",
                            "data.ss");
    EXPECT_EQ(r.returnCode, 42) << r.out << r.err;  // the batch code of a failed line
    const std::string device = dir.read("prn.pcl");
    EXPECT_EQ(count(device, "\033*c3DSOFTFONTBYTES\033*c3D\033*c5F"), 2);
    EXPECT_TRUE(contains(dir.read("tree.pcl"), "\033(3X"));
    EXPECT_TRUE(contains(r.out, "DOWNLOADING SOFTFONT # 3"));
    EXPECT_TRUE(contains(r.out, "ERROR 80"));
}

TEST(ArbrixPrinting, DownloadCopiesTheFileInProcessAndIsRefusedFromADataFile) {
    TempFolder dir;
    // A name a shell would act on is only a file name here.
    dir.write("f$(touch${IFS}pwned)", "FONTDATA");
    dir.write("data.ss", fourTaxa());
    auto r = runBatch(dir, "DOWNLOAD f$(touch${IFS}pwned),7\n", "data.ss");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_EQ(dir.read("prn.pcl"), "\033*c7DFONTDATA\033*c7D\033*c5F");
    EXPECT_FALSE(dir.exists("pwned"));
    EXPECT_TRUE(contains(r.out, "DOWNLOADING FILE"));
    EXPECT_TRUE(contains(r.out, "as font 7"));

    TempFolder data;
    data.write("font.sfp", "FONTDATA");
    data.write("data.ss", fourTaxa("$DOWNLOAD font.sfp 3;PFILE out.pcl;PRINTTREE;$\n"));
    r = runBatch(data, "", "data.ss");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "COMMAND: DOWNLOAD REFUSED: IT CAME FROM A DATA FILE"));
    EXPECT_TRUE(contains(r.out, "COMMAND: PRINTTREE REFUSED: IT CAME FROM A DATA FILE"));
    EXPECT_FALSE(data.exists("prn.pcl"));
    EXPECT_FALSE(data.exists("out.pcl"));

    // A data file registers no font, so none is copied when the user prints.
    TempFolder registered;
    registered.write("secret.txt", "SECRET");
    registered.write("data.ss", fourTaxa("$REGFONT secret.txt 3 8;VFONT 3;$\n"));
    r = runBatch(registered, "PFILE out.pcl;\nPRINTTREE\n", "data.ss");
    // Refused while starting, before the batch lines, so their code stays 0.
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "COMMAND: REGFONT REFUSED: IT CAME FROM A DATA FILE"));
    EXPECT_TRUE(registered.exists("out.pcl"));
    EXPECT_FALSE(registered.exists("prn.pcl") && contains(registered.read("prn.pcl"), "SECRET"));
}

TEST(ArbrixPrinting, APublishedMatrixPrintsEveryTaxonOnItsPagesAndItsFigures) {
    const std::string path =
        std::string(SHARED_DATA_DIR) + "/mounce2014_allain2012_theropods_cranial.tnt";
    if (!test_data::sharedDataHere(path)) GTEST_SKIP() << "no real data here";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string data = text.str();
    const std::size_t proc = data.rfind("proc");
    ASSERT_NE(proc, std::string::npos);
    data.insert(proc,
                "tread (0 (1 ((5 (4 (2 3))) ((6 7) (((8 (16 (15 (20 (18 (17 19)))))) (21 22)) "
                "((9 (13 (12 14))) (10 11)))))));\n");
    TempFolder dir;
    dir.write("theropods.ss", data);
    const auto r =
        runBatch(dir, "PFILE t.pcl;\nPRINTTREE\nPFILE t.pdf;\nPRINTTREE\n", "theropods.ss");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    const DecodedStream d = decodePcl(dir.read("t.pcl"));
    ASSERT_TRUE(d.wellFormed);
    ASSERT_FALSE(d.pages.empty());
    int names = 0, figures = 0;
    for (const auto& page : d.pages)
        for (const auto& t : page.texts) {
            figures += t.text == "L=206 CI=44 RI=64";
            // Everything else on a page is a number, a state, "*", a snip
            // label or a line of the statistics block.
            const bool other = std::isdigit(static_cast<unsigned char>(t.text[0])) ||
                               t.text[0] == '>' || t.text[0] == '?' || t.text == "*" ||
                               t.text.starts_with("node ") || t.text.starts_with("TREE ") ||
                               t.text.starts_with("L=");
            names += !other;
        }
    EXPECT_EQ(figures, static_cast<int>(d.pages.size()));
    EXPECT_EQ(names, 23);  // every taxon once, whatever page it falls on
    EXPECT_TRUE(run("cd " + dir.path + " && pdfinfo t.pdf | grep -q '^Pages: *" +
                    std::to_string(d.pages.size()) + "$'"));
}

}  // namespace
}  // namespace arbrix_e2e
