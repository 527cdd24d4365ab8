// Files with states above 15 (the later dialect's letters up to V) are
// optimised on all their states: changes to and from such states count.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

TEST(ArbrixWideStates, ChangesBetweenStatesAboveFifteenCount) {
    struct Case {
        const char* codes;
        const char* length;
    };
    // Character 0: 0 V V 0 on ((0 1)(2 3)), two changes between 0 and 31.
    // Character 1: G H H G, two changes between 16 and 17. Additive: 2 x 31
    // + 2 x 1; nonadditive: one step a change.
    const Case cases[] = {
        {"cc + .;", "  L=64 "},
        {"cc - .;", "  L=4 "},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.write("wide.tnt", std::string("nstates num 32;\nxread\n2 4\nA 0G\nB VH\nC VH\nD 0G\n;\n") +
                                  c.codes + "\ntread ((0 1)(2 3));\nproc /;\n");
        const auto r = runArbrix(dir, "qy", {"wide.tnt"});
        ASSERT_EQ(r.returnCode, 0) << r.out << r.err;
        EXPECT_TRUE(contains(dir.read("transcript.txt"), c.length))
            << c.codes << "\n" << dir.read("transcript.txt");
    }
}

// State V (31) arises twice, to taxa 1 and 3: both changes are homoplastic,
// as a state below 10 arising twice is; state 1 of character 1 arises once.
TEST(ArbrixWideStates, TableOfChangesJudgesHighStatesHomoplasticByTheirOrigins) {
    TempFolder dir;
    dir.write("wide.tnt",
              "nstates num 32;\nxread\n2 6\nA 00\nB V1\nC 00\nD V0\nE 00\nF 00\n;\n"
              "cc - .;\ntread ((0 1) (2 3) (4 5));\nproc /;\n");
    dir.write("batch.txt", "LIST changes.csv\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    const auto r = e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", "wide.tnt"}, options);
    ASSERT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(dir.read("changes.csv"),
              "node,parent,character,from,to,steps,change,homoplastic\n"
              "3,7,0,0,31,1,forward,1\n"
              "1,8,0,0,31,1,forward,1\n"
              "1,8,1,0,1,1,forward,0\n");
}

}  // namespace
}  // namespace arbrix_e2e
