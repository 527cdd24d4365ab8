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

}  // namespace
}  // namespace arbrix_e2e
