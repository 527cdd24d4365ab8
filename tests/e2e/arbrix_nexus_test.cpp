// NEXUS matrices in the tree program: the published search matrices open
// with their trees, SAVE to a .nex name writes a NEXUS session that opens
// again the same, and a Hennig86 save of one says what it cannot hold.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::contains;
using e2e::TempFolder;

const fs::path searchDir = fs::path(SHARED_DATA_DIR) / ".." / "search";

e2e::RunResult runBatch(const TempFolder& dir, const std::string& commands,
                        const std::string& data) {
    dir.write("batch.txt", commands);
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.standardInput = "n\nn\n";
    options.timeoutSeconds = 30;
    return e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", data}, options);
}

TEST(ArbrixNexus, EverySearchMatrixOpensWithItsTrees) {
    if (!fs::is_directory(searchDir)) GTEST_SKIP() << "no shared data folder";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(searchDir)) {
        if (entry.path().extension() != ".nex") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        TempFolder dir;
        const auto r = runArbrix(dir, "qy", {entry.path().string()});
        EXPECT_EQ(r.returnCode, 0) << r.err;
        // Read as the format reads it, and with the file's trees.
        const std::string transcript = dir.read("transcript.txt");
        EXPECT_TRUE(contains(transcript, "NEXUS NONADD")) << transcript;
        EXPECT_FALSE(contains(transcript, "CREATING PECTINATE")) << transcript;
    }
    EXPECT_EQ(files, 2);
}

TEST(ArbrixNexus, ASessionSavedAsNexusOpensAgainTheSame) {
    TempFolder dir;
    dir.write("m.nex",
              "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=5 NCHAR=4; FORMAT SYMBOLS=\"012\";\n"
              "CHARSTATELABELS 1 wing / absent present;\nMATRIX\n"
              "'Lumenia alba' 0120\nB 01{12}1\nC 1100\nD 1111\nE 2?10\n;\nEND;\n"
              "BEGIN ASSUMPTIONS; CTYPE ord: 3; WEIGHTS 2: 4; END;\n"
              "BEGIN SETS; CHARPARTITION parts = a: 1-2, b: 3-4; END;\n"
              "BEGIN TREES; TREE best = ((1,2),(3,(4,5))); END;\n");
    auto r = runBatch(dir, "EXACT\nSAVE copy.nex\nQUIT\n", "m.nex");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const std::string first = r.out;
    ASSERT_TRUE(dir.exists("copy.nex"));
    const std::string copy = dir.read("copy.nex");
    EXPECT_TRUE(contains(copy, "\tLumenia_alba  0120\n\tB             01{12}1\n")) << copy;
    EXPECT_TRUE(contains(copy, "CHARPARTITION parts = a: 1-2, b: 3-4;")) << copy;
    EXPECT_TRUE(contains(copy, "WTSET * UNTITLED = 2: 4;")) << copy;
    TempFolder again;
    again.write("copy.nex", copy);
    r = runBatch(again, "EXACT\nQUIT\n", "copy.nex");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    // The same exact figures, by set too, on the same tree.
    const std::string second = r.out;
    const auto figures = [](const std::string& t) {
        const std::size_t at = t.find("EXACT COUNT:");
        return at == std::string::npos ? std::string()
                                       : t.substr(at, t.find("THE TWO COUNTS", at) - at);
    };
    EXPECT_FALSE(figures(first).empty()) << first;
    EXPECT_EQ(figures(second), figures(first)) << second;
}

TEST(ArbrixNexus, AHennig86SaveOfANexusMatrixSaysWhatItCannotHold) {
    TempFolder dir;
    const std::string whole(60, 'x');
    dir.write(
        "m.nex",
        "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=4 NCHAR=2; MATRIX\n" + whole +
            " 01\nB 11\nC 10\nD 00\n;\nEND;\nBEGIN SETS; CHARSET c = 1; TAXSET t = B C; END;\n");
    const auto r = runBatch(dir, "SAVE copy.tnt\nSAVE copy.ss\nQUIT\n", "m.nex");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const std::string transcript = r.out;
    EXPECT_TRUE(
        contains(transcript,
                 "HENNIG86 FORM: 1 TAXON NAME CUT TO 49 CHARACTERS, CHARACTER SETS AND "
                 "PARTITIONS WRITTEN AS xgroup GROUPS, THE TAXON SETS (A .nex NAME KEEPS THEM)"))
        << transcript;
    // A .ss name asks first, since Hennig86's rules read no sets; answered
    // n, the sets are left out and it says so, with the rest.
    EXPECT_TRUE(contains(transcript,
                         "copy.ss IS READ BY HENNIG86'S RULES, WHICH CANNOT READ THE CHARACTER "
                         "SETS: n SAVES copy.ss WITH THE REST LEFT OUT; ANY OTHER ANSWER SAVES "
                         "NOTHING\nSAVE AS copy.tnt INSTEAD? (y or n)"))
        << transcript;
    EXPECT_TRUE(
        contains(transcript,
                 "copy.ss SAVED IN HENNIG86'S FORMS, LEFT OUT: THE CHARACTER SETS; HENNIG86 "
                 "FORM: 1 TAXON NAME CUT TO 49 CHARACTERS, THE TAXON SETS"))
        << transcript;
    EXPECT_TRUE(contains(dir.read("copy.tnt"), "xgroup =0 (c) 0;")) << dir.read("copy.tnt");
    EXPECT_FALSE(contains(dir.read("copy.ss"), "xgroup")) << dir.read("copy.ss");
}

}  // namespace
}  // namespace arbrix_e2e
