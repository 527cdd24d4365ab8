// The tree search of the tree program: SEARCH from a batch run and on the
// screen, Esc during a search, undo after it, and a data file that asks for
// one.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// Twelve taxa whose eleven characters nest without conflict, shuffled, and
// a comb as the tree: the shortest tree has 11 steps and is the only one.
std::string nested(const std::string& tail = "") {
    return "xread\n'nested groups'\n11 12\n"
           "A 00000000000\nB 10000000000\nC 11000000000\nD 11100000000\n"
           "E 11110000000\nF 11111000000\nG 11111100000\nH 11111110000\n"
           "I 11111111000\nJ 11111111100\nK 11111111110\nL 11111111111\n;\n"
           "cc - .;\ntread (0 (6 (2 (9 (4 (11 (1 (8 (3 (10 (5 7))))))))));\n"
           "proc /;\n" +
           tail;
}

e2e::RunResult batch(const TempFolder& dir, const std::string& commands) {
    dir.write("batch.txt", commands);
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.timeoutSeconds = 60;
    return e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", "nested.ss"}, options);
}

TEST(ArbrixSearch, FromABatchRunTheShortestTreeIsKeptAndShown) {
    TempFolder dir;
    dir.write("nested.ss", nested());
    const auto r = batch(dir, "SEARCH\nTREES\nTSAVE found.tre\n");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "SEARCH: EXACT Lw=11 L=11, 1 TREE, KEPT AS 1")) << r.out;
    EXPECT_TRUE(contains(r.out, "\"search 1/1 Lw=11\"  *")) << r.out;
    EXPECT_TRUE(contains(dir.read("found.tre"), "tread")) << dir.read("found.tre");
    // A second search finds the same tree and keeps it once.
    const auto again = batch(dir, "SEARCH SEED=9 HITS=2\nSEARCH SEED=4 HITS=2\n");
    EXPECT_TRUE(contains(again.out, "1 TREE, 1 KEPT ALREADY")) << again.out;
}

// Eight taxa whose six characters conflict: sixteen shortest trees.
const char* conflicting =
    "xread\n6 8\nA 000000\nB 110000\nC 101000\nD 011100\nE 000110\nF 000011\n"
    "G 100001\nH 010010\n;\ncc - .;\nproc /;\n";

// The replicates run on the session's threads: a seed finds the same trees
// in the same order on one of them or on several, with the optimiser's
// threads (--threads) as many or fewer.
TEST(ArbrixSearch, ASeedFindsTheSameTreesOnAnyNumberOfThreads) {
    TempFolder dir;
    dir.write("nested.ss", conflicting);
    std::string first;
    for (const char* threads : {"1", "3", "8"}) {
        SCOPED_TRACE(threads);
        dir.write("batch.txt", std::string("SEARCH SEED=5 HITS=0 REPLICATES=12 THREADS=") +
                                   threads + "\nTSAVE found" + threads + ".tre\n");
        e2e::RunOptions options;
        options.workingDirectory = dir.path;
        options.timeoutSeconds = 60;
        const auto r = e2e::runProgram(
            ARBRIX_EXE, {"--batch", "batch.txt", "--threads", "2", "nested.ss"}, options);
        EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
        const std::string found = dir.read(std::string("found") + threads + ".tre");
        EXPECT_TRUE(contains(found, "tread 'search 1/16 Lw=11'")) << found;
        if (first.empty()) first = found;
        EXPECT_EQ(found, first);
    }
}

// A store of four places and eight taxa whose characters conflict, so that
// there are more shortest trees than places. The search leaves the last
// place to a consensus; a consensus kept in a full store takes the place of
// the oldest consensus; KEEP= fills the store, and then a consensus cannot
// be kept, and says so.
TEST(ArbrixSearch, AConsensusOfTheTreesFoundCanBeKept) {
    TempFolder dir;
    dir.write("autoarbx.arx", "MAXTREE 5;\n");
    dir.write("nested.ss", conflicting);
    const auto r = batch(dir, "SEARCH\nTREES MAJORITY KEEP\nTREES KEEP\nTREES\n");
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "3 TREES, KEPT AS 0-2")) << r.out;
    EXPECT_TRUE(contains(r.out, "3. L=12  Lw=12  CI=50  RI=33  \"majority-rule consensus\""))
        << r.out;
    EXPECT_TRUE(contains(
        r.out, "CONSENSUS KEPT AS TREE 3 IN PLACE OF THE OLDEST CONSENSUS: THE STORE IS FULL"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "\"strict consensus\"")) << r.out;
    const auto full = batch(dir, "SEARCH KEEP=4\nTREES KEEP\n");
    EXPECT_EQ(full.returnCode, 42) << full.out;
    EXPECT_TRUE(contains(full.out, "4 TREES, KEPT AS 0-3")) << full.out;
    EXPECT_TRUE(contains(full.out, "CONSENSUS NOT KEPT: THE STORE IS FULL, SEE MAXTREE"))
        << full.out;
}

// A store the data file's own trees fill: the search's tree cannot be kept
// but is shown, and the message says how to keep it; SEARCH REPLACE keeps the
// trees found in place of the trees kept before.
TEST(ArbrixSearch, AStoreFullOfTheFilesTreesIsReplacedOnlyWhenAsked) {
    TempFolder dir;
    dir.write("autoarbx.arx", "MAXTREE 3;\n");
    std::string file = nested();
    file.replace(file.find("tread "), std::string("tread ").size(),
                 "tread (0 (11 (1 (10 (2 (9 (3 (8 (4 (7 (5 6))))))))))) * ");
    dir.write("nested.ss", file);
    const auto full = batch(dir, "SEARCH\nEXACT\n");
    EXPECT_EQ(full.returnCode, 42) << full.out;
    EXPECT_TRUE(contains(full.out,
                         "1 TREE, 1 NOT KEPT: STORE FULL (MAXTREE), THE FIRST SHOWN; "
                         "SEARCH REPLACE KEEPS THEM INSTEAD OF THE KEPT TREES"))
        << full.out;
    EXPECT_TRUE(contains(full.out, "Lw=11")) << full.out;
    const auto replaced = batch(dir, "SEARCH REPL\nTREES\n");
    EXPECT_EQ(replaced.returnCode, 0) << replaced.out;
    EXPECT_TRUE(contains(replaced.out, "1 TREE, KEPT AS 0, IN PLACE OF 2 KEPT BEFORE"))
        << replaced.out;
    EXPECT_TRUE(contains(replaced.out, "\"search 1/1 Lw=11\"")) << replaced.out;
}

TEST(ArbrixSearch, OptionsTheSearchDoesNotKnowAreNamedAndItDoesNotRun) {
    TempFolder dir;
    dir.write("nested.ss", nested());
    const auto r = batch(dir, "SEARCH HITS=2 WIDELY\nSEARCH EXACT\n");
    EXPECT_EQ(r.returnCode, 40) << r.out;
    EXPECT_TRUE(contains(r.out, "SEARCH: OPTION WIDELY NOT UNDERSTOOD")) << r.out;
    EXPECT_TRUE(contains(r.out, "(SHORTEST, PROVEN)")) << r.out;
}

TEST(ArbrixSearch, ADataFileCannotStartASearch) {
    TempFolder dir;
    dir.write("nested.ss", nested("$\nSEARCH;\n$\n"));
    const auto r = runArbrix(dir, "<F10>QUIT<Enter>", {"nested.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(
        contains(dir.read("transcript.txt"), "COMMAND: SEARCH REFUSED: IT CAME FROM A DATA FILE"))
        << dir.read("transcript.txt");
}

// f starts a search, here one that would not stop by itself; Esc stops it
// with the trees it has; undo brings back the tree shown before, redo the
// one found.
TEST(ArbrixSearch, EscKeepsWhatWasFoundAndUndoBringsBackTheTreeShown) {
    TempFolder dir;
    dir.write("nested.ss", nested());
    const auto r =
        runArbrix(dir,
                  "fHITS=0 REPLICATES=1000000<Enter><Esc><F10>TREES<Enter><Enter>n<Enter><Enter>"
                  "<C-z><F10>EXACT<Enter><Enter><Enter>"
                  "<C-y><F10>EXACT<Enter><Enter><Enter>qy",
                  {"nested.ss"});
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "SEARCH OPTIONS (ENTER FOR THE DEFAULTS): ")) << t;
    EXPECT_TRUE(contains(t, "SEARCH: STOPPING, KEEPING WHAT IT FOUND")) << t;
    EXPECT_TRUE(contains(t, "KEPT AS 1")) << t;
    EXPECT_TRUE(contains(t, "\"search 1/")) << t;
    // The comb needs more than 11 steps; undone, it is back.
    const std::size_t undone = t.find("UNDONE");
    ASSERT_NE(undone, std::string::npos) << t;
    const std::size_t exactAfterUndo = t.find("EXACT COUNT:      L=", undone);
    ASSERT_NE(exactAfterUndo, std::string::npos) << t;
    EXPECT_NE(t.compare(exactAfterUndo, 23, "EXACT COUNT:      L=11 "), 0)
        << t.substr(exactAfterUndo, 40);
    const std::size_t redone = t.find("REDONE", undone);
    ASSERT_NE(redone, std::string::npos) << t;
    EXPECT_NE(t.find("EXACT COUNT:      L=", redone), std::string::npos);
}

}  // namespace
}  // namespace arbrix_e2e
