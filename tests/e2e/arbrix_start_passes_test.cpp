// Start-up does each pass once, yet what is stale is still done again: codes
// read after the tree was stored give the figures they would have given
// before it.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::TempFolder;

// The status line's length field of the first frame.
std::string firstLength(const std::string& data) {
    TempFolder dir;
    dir.write("data.ss", data);
    const auto r = runArbrix(dir, "qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const std::string t = dir.read("transcript.txt");
    const std::size_t at = t.find("  L=");
    if (at == std::string::npos) return "no status line in: " + t;
    return t.substr(at, t.find_first_not_of("0123456789", at + 4) - at);
}

TEST(ArbrixStartPasses, CodesAfterTheTreeCountAsIfReadBeforeIt) {
    // One character 0 2 0 2 on ((0 1)(2 3)): two changes of two steps
    // additive, of one step nonadditive.
    const std::string matrix = "xread\n'codes'\n1 4\nA 0\nB 2\nC 0\nD 2\n;\n";
    const std::string tree = "tread ((0 1)(2 3));\n";
    const std::string codes = "ccode - 0;\n";
    EXPECT_EQ(firstLength(matrix + tree + "proc /;\n"), "  L=4");
    EXPECT_EQ(firstLength(matrix + codes + tree + "proc /;\n"), "  L=2");
    EXPECT_EQ(firstLength(matrix + tree + codes + "proc /;\n"), "  L=2");
}

}  // namespace
}  // namespace arbrix_e2e
