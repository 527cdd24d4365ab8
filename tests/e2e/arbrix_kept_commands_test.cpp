// arbrix SAVE keeps what it does not read: the later dialect's commands
// (mxram, piwe, hold ...) and Hennig86's search commands where they stood,
// the named sets as their commands; and a .ss name, read by Hennig86's
// rules, asks before it drops anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/arbrix_harness.h"
#include "tests/shared_data.h"

namespace arbrix_e2e {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, std::string_view what) {
    return text.find(what) != std::string::npos;
}

// The text of a saved file from the end of its rows to proc, and before
// xread: what it holds besides the matrix.
std::string besidesTheMatrix(const std::string& file) {
    const std::size_t rowsEnd = file.find("\n;\n");
    const std::size_t proc = file.find("proc /;");
    if (rowsEnd == std::string::npos || proc == std::string::npos) return file;
    return file.substr(0, file.find("xread")) + "|" + file.substr(rowsEnd, proc - rowsEnd);
}

constexpr const char* ownFile =
    "mxram 100;\ntaxname=;\nxread\n'kept'\n4 4\na 0011\nb 0101\nc 1100\nd 1111\n;\n"
    "cc - 0.3;\npiwe=3;\nblocks 0 2;\nxgroup=0 (head) 0.1 =1 2.3;\nhold 100;\nhennig;\nbb;\n"
    "smatrix =0 (sm) 0>1 1 1>0 2;\ntread (0 (1 (2 3)));\nprocedure /;\n";

TEST(ArbrixKeptCommands, SaveWritesThemBackWhereTheyStood) {
    e2e::TempFolder dir;
    dir.write("m.tnt", ownFile);
    auto r = runBatch(dir, "SAVE s.tnt\nQUIT\n", "m.tnt", "n\n");
    ASSERT_EQ(r.returnCode, 0) << r.out << r.err;
    const std::string saved = dir.read("s.tnt");
    const auto at = [&](std::string_view what) { return saved.find(what); };
    EXPECT_LT(at("mxram 100;\ntaxname=;\n"), at("xread")) << saved;
    EXPECT_NE(at("blocks 0 2;\nxgroup =0 (head) 0.1 =1 2.3;\n"), std::string::npos) << saved;
    EXPECT_LT(at("xgroup"), at("piwe=3;\nhold 100;\nhennig;\nbb;\nsmatrix =0 (sm) 0>1 1 1>0 2;\n"))
        << saved;
    EXPECT_LT(at("smatrix"), at("tread")) << saved;
    // Read again and saved again: the same commands, once each.
    r = runBatch(dir, "SAVE again.tnt\nQUIT\n", "s.tnt", "n\n");
    ASSERT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_EQ(besidesTheMatrix(dir.read("again.tnt")), besidesTheMatrix(saved));

    // A .ss name: asked first; n leaves out what Hennig86's rules would
    // misread (piwe for proc) and the sets, and keeps the rest.
    r = runBatch(dir, "SAVE h.ss\nQUIT\n", "m.tnt", "n\nn\n");
    ASSERT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out,
                         "h.ss IS READ BY HENNIG86'S RULES, WHICH CANNOT READ THE COMMAND "
                         "piwe AND THE CHARACTER SETS"))
        << r.out;
    const std::string hennig = dir.read("h.ss");
    EXPECT_FALSE(contains(hennig, "piwe")) << hennig;
    EXPECT_FALSE(contains(hennig, "xgroup")) << hennig;
    EXPECT_TRUE(contains(hennig, "mxram 100;\ntaxname=;\nxread")) << hennig;
    EXPECT_TRUE(contains(hennig, "hold 100;\nhennig;\nbb;\n")) << hennig;
    r = runBatch(dir, "QUIT\n", "h.ss", "");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
}

// In the window the question and what it is about are on the screen while
// the answer is read, on a page of their own: the message row would show
// only the explanation's last line.
TEST(ArbrixKeptCommands, TheHennig86QuestionIsOnTheScreenWhenItIsAnswered) {
    e2e::TempFolder dir;
    dir.write("m.tnt", "xread\n'poly'\n3 4\nA 0[01]1\nB 011\nC 1{12}0\nD 000\n;\nproc /;\n");
    const auto r =
        runArbrix(dir, "<F10>SAVE h.ss<Enter><Shot asked.png>n<Enter><Enter><Enter>qy", {"m.tnt"});
    ASSERT_EQ(r.returnCode, 0) << r.out << r.err;
    const Shot asked = readShot(dir, "asked.png");
    // Row 1 "h.ss IS READ BY HENNIG86'S RULES ...", row 4 "SAVE AS h.tnt
    // INSTEAD? (y or n)"; the tree's own drawing keeps to the first columns.
    const auto lit = [&](int row, int from, int to) {
        int cells = 0;
        for (int column = from; column <= to; ++column)
            cells += !asked.cellColours(row, column).empty();
        return cells;
    };
    EXPECT_GT(lit(1, 10, 40), 20);
    EXPECT_GT(lit(4, 10, 30), 15);
    EXPECT_TRUE(contains(dir.read("h.ss"), "A 001\nB 011\nC 110\n")) << dir.read("h.ss");
}

// The crocodylid matrix's blocks and xgroup, read as the partitions EXACT
// scores, come back from a saved file with the same figures.
TEST(ArbrixKeptCommands, TheCrocodylidPartitionsSurviveASave) {
    const fs::path data =
        fs::path(SHARED_DATA_DIR) / "mounce2014_brochu2010_crocodylids_interleaved.tnt";
    if (!test_data::sharedDataHere(data.parent_path())) GTEST_SKIP() << "no real data here";
    e2e::TempFolder dir;
    auto r = runBatch(dir, "EXACT\nSAVE saved.tnt\nSAVE saved.ss\nQUIT\n", data.string(), "n\nn\n");
    ASSERT_EQ(r.returnCode, 0) << r.out << r.err;
    const auto bySet = [](const std::string& out) {
        const std::size_t at = out.find("BY CHARACTER SET");
        return at == std::string::npos ? std::string() : out.substr(at, out.find("\n\n", at) - at);
    };
    const std::string first = bySet(r.out);
    EXPECT_TRUE(contains(first, "xgroup pcran               24 CHARS  L=77")) << r.out;
    const std::string saved = dir.read("saved.tnt");
    EXPECT_TRUE(contains(saved, "blocks 0 56;\nxgroup =0 (pcran) 56.79;\n")) << saved;
    r = runBatch(dir, "EXACT\nQUIT\n", "saved.tnt", "");
    ASSERT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_EQ(bySet(r.out), first);
    // Under a .ss name the sets were asked about before they were left out.
    EXPECT_FALSE(contains(dir.read("saved.ss"), "xgroup"));
}

}  // namespace
}  // namespace arbrix_e2e
